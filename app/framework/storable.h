// Texts a configuration file can hold as a quoted string: the check the
// settings store and the zoom areas apply before they store or write one.
#pragma once
#include "platform/leda/string.h"

// At most 126 characters, no double quote, no control character.
bool IsStorableText(const char* text);
// The same check for a writer: a value that is not storable is reported
// (naming it) and false tells the writer to leave its statement out.
bool CheckStorable(const char* what, const leda::string& text);
