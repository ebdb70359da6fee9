// expect: refused
// a headless result file that includes a window header of the framework
#include "app/framework/gui/dialog.h"
