// expect: refused
#include "kernel/propagation/findrays.h"
