#include "kernel/base/err.h"
#include "kernel/scene/engine/obj.h"
#include "obj.h"
