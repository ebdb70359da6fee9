// expect: refused
// named like a window file, but outside gui/: headless, whatever its name
#include "app/domain/model.h"
#include "platform/leda/gui/window.h"
