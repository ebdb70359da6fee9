#include "testsupport/city.h"
#include "tests/layering/helper.h"
