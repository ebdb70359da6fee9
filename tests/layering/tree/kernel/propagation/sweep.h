#include "kernel/base/err.h"
