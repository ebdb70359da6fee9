// expect: refused
#include "tests/kernel/city_testing.h"
