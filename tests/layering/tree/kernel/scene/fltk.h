// expect: refused
#include <FL/Fl.H>
