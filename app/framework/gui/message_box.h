// The message handler of an interactive run: boxes over the main window.
#pragma once

#include "platform/leda/string.h"

// With a main window in an interactive run: kind 1 an acknowledge box with
// one button (answers 1), kind 3 a yes/no box (1 for yes), any other kind
// the box "Internal error: unknown message type!" (answers 1); the arrow
// cursor (shape 2) stands on the main window while a box is open.
// Otherwise it answers as ErrorMessageHeadless.  The program's install
// call (ShellInstall) installs it with ErrorMessageSetHandler.
int ErrorMessageBox(int kind, const leda::string& text);
