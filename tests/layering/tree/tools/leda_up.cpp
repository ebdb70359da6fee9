// expect: refused
#include "platform/leda/window.h"
