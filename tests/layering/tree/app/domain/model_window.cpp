// a window file of the domain: window headers are its own
#include "app/domain/model.h"
#include "app/framework/dialog.h"
#include "platform/leda/window.h"
