#include "kernel/scene/city.h"
#include "kernel/scene/engine/obj.h"
#include "kernel/base/err.h"
