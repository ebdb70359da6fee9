#include "kernel/base/err.h"
#include "kernel/scene/city.h"
#include "kernel/scene/engine/obj.h"
#include "engine/obj.h"
