#include "kernel/propagation/wdc.h"
#include "kernel/scene/city.h"
#include "platform/leda/point.h"
#include "app/framework/other.h"
