// expect: refused
// the angle helpers would hand the sweep to the field
#include "kernel/base/err.h"
#include "kernel/propagation/sweep.h"
