// Internals shared by the lexer (token.cpp) and the value readers and
// writers (token_value.cpp); no other module includes this.
#pragma once
#include "kernel/base/token.h"

// The current input and output slot; fatal (naming the caller) before
// TokenCreate.  The output slot is asked for once per written token, so
// its pointer is kept at hand (null while there are no slots).
TDTokenStream* TokenCurrentInSlot(const char* caller);
extern TDTokenStream* token_current_out;
TDTokenStream* TokenCurrentOutChecked(const char* caller);
inline TDTokenStream* TokenCurrentOutSlot(const char* caller) {
  return token_current_out ? token_current_out : TokenCurrentOutChecked(caller);
}
void TokenSetErrorNumber(int number);
// The slot's file name for messages, "UNKNOWN" when it was bound without one.
const char* TokenStreamName(const TDTokenStream* s);
// The text of a code for messages: keyword, built-in word or null.
const char* TokenCodeText(int code);
// A code's text as a writer puts it: the word and its blank, padded so
// that a writer copies the whole slot and counts `length` on.  Null for
// a code without a text; `length` 0 for a word too long for the slot.
constexpr int TOKEN_WORD_SLOT = 24;
struct TDTokenWord {
  char text[TOKEN_WORD_SLOT];
  int length;
};
// (built-in words 1..TOKEN_VERSION first, then the application table; null
// while there is no library)
extern TDTokenWord* token_words;
extern int token_keyword_count;
inline const TDTokenWord* TokenCodeWord(int code) {
  if (code < 0 && code >= -token_keyword_count) return &token_words[TOKEN_VERSION - code - 1];
  if (code >= 1 && code <= TOKEN_VERSION) return token_words ? &token_words[code - 1] : nullptr;
  return nullptr;
}
// Counts one fault-injection event; true when it is the one to fail.
bool TokenFaultHit();
