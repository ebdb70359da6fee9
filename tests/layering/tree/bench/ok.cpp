#include "kernel/base/err.h"
#include "testsupport/city.h"
