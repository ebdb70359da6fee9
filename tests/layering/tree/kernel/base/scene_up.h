// expect: refused
#include "kernel/scene/city.h"
