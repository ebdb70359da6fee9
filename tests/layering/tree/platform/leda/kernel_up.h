// expect: refused
#include "kernel/base/err.h"
