// expect: refused
#include "app/shell.h"
