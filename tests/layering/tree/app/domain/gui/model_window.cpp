// a window file of the domain: window headers are its own
#include "app/domain/model.h"
#include "app/framework/gui/dialog.h"
#include "platform/leda/gui/window.h"
