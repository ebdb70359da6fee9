// Messages to the user from the application layers.  A program with
// windows installs the handler that shows boxes over its main window as it
// starts (ShellInstall), which answers as the headless handler below while
// there is no main window; without it (a build without windows, headless
// tests) the headless handler answers.  Tests install a handler of their
// own to see the texts and to answer questions.
#pragma once
#include "platform/leda/string.h"

// Message kinds.
constexpr int MESSAGE_ACKNOWLEDGE = 1;  // a text the user acknowledges
constexpr int MESSAGE_QUESTION = 3;     // a yes/no question, 1 = yes

// Run modes of the commands: how a command that cannot go on says why.
enum RunMode : int {
  RUN_INTERACTIVE = 1,  // from a menu or a key: message boxes, dialogs shown
  RUN_SCRIPT = 2,       // from a script: the texts to the error log, no dialog
};

using ErrorMessageHandler = int (*)(int kind, const leda::string& text);

// Lifecycle
// Installs `handler` (null: the headless one) and returns the one it
// replaces.
ErrorMessageHandler ErrorMessageSetHandler(ErrorMessageHandler handler);

// Reporting
// Kind 1 shows the text and answers 1; kind 3 asks it and answers 1 for
// yes, 0 for no.  What another kind does is up to the handler.
int ErrorMessage(int kind, const leda::string& text);
// Without a main window: kind 1 writes the text through the kernel error
// handler at level 3 and answers 1; kind 3 answers 1 (yes) without asking,
// so batch runs overwrite; another kind is the fatal internal error
// "Internal error: unknown message type!".
int ErrorMessageHeadless(int kind, const leda::string& text);
