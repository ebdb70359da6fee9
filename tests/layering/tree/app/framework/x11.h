// expect: refused
#include <X11/Xlib.h>
