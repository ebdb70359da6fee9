#include "kernel/propagation/angle.h"
#include "kernel/propagation/field/coef.h"
#include "kernel/propagation/sweep.h"
#include "field/coef.h"
