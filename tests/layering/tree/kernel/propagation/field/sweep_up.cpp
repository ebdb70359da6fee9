// expect: refused
#include "kernel/propagation/sweep.h"
