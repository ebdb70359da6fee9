// the run commands' window half: the shell's menus are its own
#include "app/shell/window/menus.h"
#include "app/framework/gui/dialog.h"
