#include <vector>
#include "kernel/base/err.h"
