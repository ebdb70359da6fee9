// expect: refused
#include "bench/city.h"
