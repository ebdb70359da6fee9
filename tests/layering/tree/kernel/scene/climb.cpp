// expect: refused
#include "../propagation/wdc.h"
