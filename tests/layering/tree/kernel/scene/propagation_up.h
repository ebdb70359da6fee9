// expect: refused
#include "kernel/propagation/wdc.h"
