#include "kernel/scene/city.h"
