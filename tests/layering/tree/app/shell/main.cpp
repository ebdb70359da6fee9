#include "app/shell/shell.h"
