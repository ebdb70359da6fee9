#include "kernel/propagation/wdc.h"
#include "kernel/scene/city.h"
#include "tools/other.h"
#include <vector>
