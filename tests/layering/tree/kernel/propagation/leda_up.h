// expect: refused
#include <platform/leda/gui/window.h>
