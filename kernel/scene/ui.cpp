// Stand-in until the settings-record module lands: only the record itself.
#include "kernel/scene/ui.h"
TDUidata uidata;
