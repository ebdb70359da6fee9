// a window header of the shell (its folder window/ is window code)
#include "platform/leda/gui/window.h"
