#include "app/framework/frame.h"
#include "kernel/base/err.h"
