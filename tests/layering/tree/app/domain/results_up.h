// expect: refused
#include "app/results/table.h"
