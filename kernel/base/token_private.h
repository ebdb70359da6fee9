// Internals shared by the lexer (token.cpp) and the value readers and
// writers (token_value.cpp); no other module includes this.
#pragma once
#include "kernel/base/token.h"

// The current input and output slot; fatal (naming the caller) before
// TokenCreate.
TDTokenStream* TokenCurrentInSlot(const char* caller);
TDTokenStream* TokenCurrentOutSlot(const char* caller);
void TokenSetErrorNumber(int number);
// The slot's file name for messages, "UNKNOWN" when it was bound without one.
const char* TokenStreamName(const TDTokenStream* s);
// The text of a code for messages: keyword, built-in word or null.
const char* TokenCodeText(int code);
// Counts one fault-injection event; true when it is the one to fail.
bool TokenFaultHit();
