// expect: refused
// a headless run command that includes the shell's menus
#include "app/shell/window/menus.h"
