#include "app/results/table.h"
#include "app/domain/model.h"
#include "platform/leda/gui/window.h"
#include "app/shell/other_shell.h"
