// expect: refused
// a headless domain file that includes the toolkit's window header
#include "app/domain/model.h"
#include "platform/leda/gui/window.h"
