#include <FL/Fl.H>
#include <X11/Xlib.h>
#include "platform/leda/other.h"
