// expect: refused
#include "tests/layering/helper.h"
