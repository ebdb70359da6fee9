// expect: refused
#include "app/shell/shell.h"
