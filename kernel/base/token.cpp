// Token streams and lexer.
//
// Design: a line is read once, whole, into the slot's buffer (grown to the
// longest line met, so no token is ever split at a buffer boundary) and
// tokens are cut from it in place.  Keyword lookup starts at the first
// letter's group of the table (tokentab) and stops at the first keyword of
// another letter, so a lookup costs a handful of compares.  The CRC
// register sees only the characters that make up tokens, so comments,
// blanks and the line-end style never change a file's stamp.
#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "kernel/base/crc32.h"
#include "kernel/base/err.h"
#include "kernel/base/str.h"
#include "kernel/base/sym.h"
#include "kernel/base/token_private.h"
#include "kernel/base/zumem.h"

const char* const token_str[] = {
#define KOLV_KEYWORD_TEXT(name, text) text,
    KOLV_TOKEN_KEYWORDS(KOLV_KEYWORD_TEXT)
#undef KOLV_KEYWORD_TEXT
};
const int token_number = static_cast<int>(sizeof token_str / sizeof token_str[0]);
static_assert(sizeof token_str / sizeof token_str[0] == TOKEN_KEYWORD_COUNT);
static_assert(TOKEN_KEYWORD_COUNT == 187);

namespace {

const char* const default_str[] = {"comment", "osmilon", "end", "fendra", "off", "on", "version"};
constexpr int default_number = 7;
constexpr size_t kFirstLine = 512;
// The longest line read: a longer one is an input error, not a reason to
// hold (or fail to get) ever more memory.
constexpr size_t kMaxLine = size_t(64) << 20;

int init_token = 0;
int n_token = 0;
TDTokenStream* token_in = nullptr;
TDTokenStream* token_out = nullptr;
int cit = 0;
int cot = 0;
const char* const* key_str = nullptr;  // installed application table
int key_number = 0;
int word_count = 0;  // entries of token_words
// Keyword groups by first character: one slot per digit, then one per
// letter.  After the running sums slot s holds how many keywords start in
// the slots up to s, so a letter's group starts at the sum of the slot
// before its own.
constexpr int kDigitSlot = 2;                // slot of '0'
constexpr int kLetterSlot = kDigitSlot + 10;  // slot of 'a'
constexpr int kSlots = kLetterSlot + 26;
int tokentab[kSlots];

int GroupSlot(char c) { return c >= '0' && c <= '9' ? kDigitSlot + (c - '0') : kLetterSlot + (c - 'a'); }
int token_error = 0;
long fault_at = 0;     // event that fails, 0 for none
long fault_count = 0;  // events since TokenFaultSet

void ResetSlot(TDTokenStream* s) {
  s->text[0] = '\0';
  s->length = 0;
  s->code = 0;
  s->pushed = 0;
  s->tokens_on_line = 0;
  s->depth = 0;
  s->at_line_start = 1;
  if (s->line) s->line[0] = '\0';
  s->line_length = 0;
  s->pos = s->line;
  s->line_number = 1;
  s->fresh = 1;
  s->failed = 0;
  s->comment = '*';
  s->format = 0;
  s->crc = 0;
  s->bits = 0;
  s->bit_count = 0;
  s->write_failure = nullptr;
  s->write_failed = 0;
}

TDTokenStream* Slot(TDTokenStream* slots, int slot, const char* caller) {
  if (!init_token) ZuErrorHandler(ERR_FATAL, "in %s(): no previous init?", caller);
  if (slot < 0 || slot >= n_token) ZuErrorHandler(ERR_FATAL, "in %s(): slot?", caller);
  return &slots[slot];
}

void Bind(TDTokenStream* s, FILE* file, const char* name) {
  // a buffer grown for a long line goes back with the file it was read from
  if (s->line && s->line_capacity > kFirstLine) {
    ZuMemFree(s->line, s->line_capacity);
    s->line = static_cast<char*>(ZuMemAlloc(kFirstLine));
    s->line_capacity = kFirstLine;
  }
  ResetSlot(s);
  s->name[0] = '\0';
  if (name) {
    strncpy(s->name, name, TOKEN_TEXT_MAX);
    s->name[TOKEN_TEXT_MAX] = '\0';
  }
  s->file = file;
}

const char* FileName(const TDTokenStream* s) { return TokenStreamName(s); }

// Reads the next whole line (with its line end) into the buffer.  Returns 1
// for a line, 0 at the end of the file, and -1 after reporting a line
// longer than kMaxLine or a failed read (error 8 or 2; the buffer is then
// empty).  A NUL byte inside a line ends what the lexer sees of it.
// A failed read leaves an empty buffer, error 2 and the system's reason.
int ReadFailed(TDTokenStream* s, int reason) {
  s->failed = 1;
  s->line[0] = '\0';
  s->line_length = 0;
  s->pos = s->line;
  token_error = TOKEN_ERR_READ;
  errno = reason;
  ZuErrorHandler(ERR_SYSTEM, "cannot read file %s", FileName(s));
  return -1;
}

int ReadLine(TDTokenStream* s) {
  FILE* f = s->file;
  size_t n = 0;
  if (f) {
    if (TokenFaultHit()) return ReadFailed(s, EIO);
    int ch;
    while ((ch = getc_unlocked(f)) != EOF) {
      if (n + 2 > s->line_capacity) {
        if (s->line_capacity >= kMaxLine) {
          s->line[0] = '\0';
          s->line_length = 0;
          s->pos = s->line;
          s->failed = 1;
          token_error = TOKEN_ERR_LONG;
          ZuErrorHandler(ERR_WARNING, "Line %d: Line of more than %zu characters in file %s.", s->line_number,
                         kMaxLine - 2, FileName(s));
          return -1;
        }
        if (TokenFaultHit()) return ReadFailed(s, ENOMEM);
        size_t cap = s->line_capacity * 2;
        char* grown = static_cast<char*>(ZuMemAlloc(cap));
        memcpy(grown, s->line, n);
        ZuMemFree(s->line, s->line_capacity);
        s->line = grown;
        s->line_capacity = cap;
      }
      s->line[n++] = static_cast<char>(ch);
      if (ch == '\n') break;
    }
    if (ch == EOF && ferror(f)) return ReadFailed(s, errno);  // the read's own reason
  }
  s->line[n] = '\0';
  s->line_length = n;
  s->pos = s->line;
  s->fresh = 0;
  return n > 0;
}

void SetEof(TDTokenStream* s) {
  s->pos = nullptr;
  s->text[0] = '\0';
  s->length = 0;
  s->code = TOKEN_EOF;
}

bool IsWordEnd(char c, char comment) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0' || c == comment;
}

bool Matches(const char* word, const char* keyword) {
  int c = StrCmp(word, keyword);
  return c == 0 || c == -2;
}

// The code of a lower-cased word.
int TokenNum(const char* word) {
  char c = word[0];
  if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') return TOKEN_NUMBER;
  if (c == '$') return TOKEN_VARIABLE;
  if (c < 'a' || c > 'z') return TOKEN_WORD;
  if (key_number > 0) {
    for (int i = tokentab[GroupSlot(c) - 1]; i < key_number && key_str[i][0] == c; ++i)
      if (Matches(word, key_str[i])) return -(i + 1);
  }
  for (int i = 0; i < default_number; ++i)
    if (Matches(word, default_str[i])) return i + 1;
  return TOKEN_WORD;
}

int LexQuoted(TDTokenStream* s) {
  const char* start = s->pos + 1;
  const char* p = start;
  while (*p != '"' && *p != '\n' && *p != '\0') ++p;
  size_t n = static_cast<size_t>(p - start);
  size_t kept = n < static_cast<size_t>(TOKEN_TEXT_MAX) ? n : TOKEN_TEXT_MAX;
  memcpy(s->text, start, kept);
  s->text[kept] = '\0';
  bool closed = *p == '"';
  const char* end = closed ? p + 1 : p;
  for (const char* q = s->pos; q < end; ++q) s->crc = AddCrcByte(s->crc, static_cast<unsigned char>(*q));
  // The lexer always moves on past what it looked at, so a reader that
  // goes on after the error cannot meet the same string again.
  s->pos = const_cast<char*>(end);
  if (!closed || n > static_cast<size_t>(TOKEN_TEXT_MAX)) {
    ZuErrorHandler(ERR_WARNING, "usr token exceeds line");
    token_error = TOKEN_ERR_USR;
    s->length = static_cast<int>(kept);
    s->code = TOKEN_ERROR;
    return TOKEN_ERROR;
  }
  s->length = static_cast<int>(n) + 1;
  s->code = TOKEN_USR;
  return TOKEN_USR;
}

int LexWord(TDTokenStream* s) {
  const char* start = s->pos;
  const char* p = start;
  while (!IsWordEnd(*p, s->comment)) {
    s->crc = AddCrcByte(s->crc, static_cast<unsigned char>(*p));
    ++p;
  }
  size_t n = static_cast<size_t>(p - start);
  s->pos = const_cast<char*>(p);
  size_t kept = n < static_cast<size_t>(TOKEN_TEXT_MAX) ? n : TOKEN_TEXT_MAX;
  memcpy(s->text, start, kept);
  s->text[kept] = '\0';
  ToLower1(s->text);
  s->length = static_cast<int>(kept);
  if (n > static_cast<size_t>(TOKEN_TEXT_MAX)) {
    ZuErrorHandler(ERR_WARNING, "in NextToken(): token to long?");
    token_error = TOKEN_ERR_LONG;
    s->code = TOKEN_ERROR;
    return TOKEN_ERROR;
  }
  s->code = TokenNum(s->text);
  return s->code;
}

// Composes a reader's input-error message.  A binary input has no line
// structure, so its message names only the file.
//
// After a line that could not be read (reported with its reason) the
// stream ends; a reader that stumbles on that end adds no second message
// and the first error number stays.
void Report(int number, const char* ascii_format, const char* binary_format) {
  TDTokenStream* s = TokenCurrentInSlot("GetLinenum");
  if (s->failed) return;
  token_error = number;
  if (s->format & TOKEN_FORMAT_IN_BINARY) {
    ZuErrorHandler(ERR_WARNING, binary_format, FileName(s));
    return;
  }
  if (strstr(ascii_format, "<%s>"))
    ZuErrorHandler(ERR_WARNING, ascii_format, s->line_number, s->text, FileName(s));
  else
    ZuErrorHandler(ERR_WARNING, ascii_format, s->line_number, FileName(s));
}

}  // namespace

TDTokenStream* TokenCurrentInSlot(const char* caller) { return Slot(token_in, cit, caller); }
TDTokenStream* token_current_out = nullptr;
TDTokenStream* TokenCurrentOutChecked(const char* caller) { return Slot(token_out, cot, caller); }
void TokenSetErrorNumber(int number) { token_error = number; }

bool TokenFaultHit() { return ++fault_count == fault_at; }
void TokenFaultSet(long n) {
  fault_at = n > 0 ? n : 0;
  fault_count = 0;
}
long TokenFaultCount() { return fault_count; }
const char* TokenStreamName(const TDTokenStream* s) { return s->name[0] ? s->name : "UNKNOWN"; }

const char* TokenCodeText(int code) {
  if (code < 0 && code >= -key_number) return key_str[-code - 1];
  if (code >= 1 && code <= default_number) return default_str[code - 1];
  return nullptr;
}

TDTokenWord* token_words = nullptr;
int token_keyword_count = 0;
static_assert(TOKEN_VERSION == default_number, "token_words holds default_str first");

void TokenCreate(int kind, int slots, int, const char* const* table, int count) {
  if (init_token) ZuErrorHandler(ERR_FATAL, "in TokenCreate(): second call?");
  if (kind != 0 && kind != 2) ZuErrorHandler(ERR_FATAL, "in TokenCreate(): not implemented");
  if (slots < 1) ZuErrorHandler(ERR_FATAL, "in TokenCreate(): slot?");
  key_str = nullptr;
  key_number = 0;
  memset(tokentab, 0, sizeof tokentab);
  if (kind == 2) {
    for (int i = 0; i < count; ++i) {
      char c = table[i][0];
      if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) ++tokentab[GroupSlot(c)];
      else ZuErrorHandler(ERR_FATAL, "in TokenCreate(): invalid token?");
    }
    for (int i = kDigitSlot + 1; i < kSlots - 1; ++i) tokentab[i] += tokentab[i - 1];
    key_str = table;
    key_number = count;
  }
  word_count = default_number + key_number;
  token_words = static_cast<TDTokenWord*>(ZuMemAllocArray(static_cast<size_t>(word_count), sizeof(TDTokenWord)));
  token_keyword_count = key_number;
  for (int i = 0; i < word_count; ++i) {
    TDTokenWord* w = &token_words[i];
    const char* text = i < default_number ? default_str[i] : key_str[i - default_number];
    const size_t n = strlen(text);
    memset(w, 0, sizeof *w);
    if (n + 1 > sizeof w->text) continue;
    memcpy(w->text, text, n);
    w->text[n] = ' ';
    w->length = static_cast<int>(n + 1);
  }
  n_token = slots;
  token_in = static_cast<TDTokenStream*>(ZuMemAllocArray(static_cast<size_t>(slots), sizeof(TDTokenStream)));
  token_out = static_cast<TDTokenStream*>(ZuMemAllocArray(static_cast<size_t>(slots), sizeof(TDTokenStream)));
  for (int i = 0; i < slots; ++i) {
    for (TDTokenStream* s : {&token_in[i], &token_out[i]}) {
      memset(s, 0, sizeof *s);
      s->line = static_cast<char*>(ZuMemAlloc(kFirstLine));
      s->line_capacity = kFirstLine;
      Bind(s, nullptr, nullptr);
    }
  }
  cit = cot = 0;
  token_current_out = &token_out[0];
  token_error = 0;
  init_token = 1;
}

void TokenDestroy() {
  if (!init_token) return;
  for (int i = 0; i < n_token; ++i) {
    ZuMemFree(token_in[i].line, token_in[i].line_capacity);
    ZuMemFree(token_out[i].line, token_out[i].line_capacity);
  }
  ZuMemFreeArray(token_in, static_cast<size_t>(n_token), sizeof(TDTokenStream));
  ZuMemFreeArray(token_out, static_cast<size_t>(n_token), sizeof(TDTokenStream));
  ZuMemFreeArray(token_words, static_cast<size_t>(word_count), sizeof(TDTokenWord));
  token_words = nullptr;
  token_keyword_count = 0;
  word_count = 0;
  token_in = token_out = nullptr;
  token_current_out = nullptr;
  n_token = 0;
  init_token = 0;
}

void TokenSetIn(int slot, FILE* file, const char* name) {
  Bind(Slot(token_in, slot, "TokenSetIn"), file, name);
  cit = slot;
}

void TokenSetOut(int slot, FILE* file, const char* name) {
  Bind(Slot(token_out, slot, "TokenSetOut"), file, name);
  cot = slot;
  token_current_out = &token_out[slot];
}

void ClearTokenIn(int slot) { Bind(Slot(token_in, slot, "ClearTokenIn"), nullptr, nullptr); }
void ClearTokenOut(int slot) { Bind(Slot(token_out, slot, "ClearTokenOut"), nullptr, nullptr); }
FILE* TokenGetIn(int slot) { return Slot(token_in, slot, "TokenGetIn")->file; }
FILE* TokenGetOut(int slot) { return Slot(token_out, slot, "TokenGetOut")->file; }
int TokenGetCurrentIn() { return cit; }
int TokenGetCurrentOut() { return cot; }

int TokenSetCurrentIn(int slot) {
  TDTokenStream* s = Slot(token_in, slot, "TokenSetCurrentIn");
  cit = slot;
  return s->file != nullptr;
}

void TokenSetWriteFailure(int slot, void (*hook)(int slot)) {
  TDTokenStream* s = Slot(token_out, slot, "TokenSetWriteFailure");
  s->write_failure = hook;
  s->write_failed = 0;
}

int TokenSetCurrentOut(int slot) {
  TDTokenStream* s = Slot(token_out, slot, "TokenSetCurrentOut");
  cot = slot;
  token_current_out = s;
  return s->file != nullptr;
}

int EndTokenFile() {
  TDTokenStream* s = TokenCurrentInSlot("EndTokenFile");
  return s->file && feof(s->file) ? 1 : 0;
}

int NextToken() {
  TDTokenStream* s = TokenCurrentInSlot("NextToken");
  if (s->format & TOKEN_FORMAT_IN_BINARY) ZuErrorHandler(ERR_FATAL, "in NextToken(): binary file?");
  if (s->pushed) {
    s->pushed = 0;
    return s->code;
  }
  if (!s->pos) {
    SetEof(s);
    return TOKEN_EOF;
  }
  // skip blanks, line ends and comments
  for (;;) {
    char c = *s->pos;
    if (c == '\0' || c == s->comment) {
      if (!s->fresh) ++s->line_number;
      int got = ReadLine(s);
      if (got <= 0) {
        SetEof(s);  // nothing further is read after a failed line either
        if (got == 0) return TOKEN_EOF;
        s->code = TOKEN_ERROR;
        return TOKEN_ERROR;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++s->pos;
      continue;
    }
    break;
  }
  char c = *s->pos;
  if (c == '{' || c == '}') {
    s->text[0] = c;
    s->text[1] = '\0';
    s->length = 1;
    ++s->pos;
    s->code = c == '{' ? TOKEN_LBRACE : TOKEN_RBRACE;
    return s->code;
  }
  if (c == '"') return LexQuoted(s);
  return LexWord(s);
}

void PopToken() {
  TDTokenStream* s = TokenCurrentInSlot("PopToken");
  if (s->pushed) ZuErrorHandler(ERR_FATAL, "in PopToken(): nothing to pop?");
  s->pushed = 1;
}

int HavePoppedToken() { return TokenCurrentInSlot("HavePoppedToken")->pushed ? 0 : 1; }

static TDTokenStream* AsciiIn(const char* caller) {
  TDTokenStream* s = TokenCurrentInSlot(caller);
  if (s->format & TOKEN_FORMAT_IN_BINARY) ZuErrorHandler(ERR_FATAL, "in %s(): file format?", caller);
  return s;
}

const char* ZuGetToken() { return AsciiIn("ZuGetToken")->text; }
const char* GetTokenAddress() { return AsciiIn("GetTokenAddress")->text; }
int GetTokenLength() { return AsciiIn("GetTokenLength")->length; }
int GetLinenum() { return AsciiIn("GetLinenum")->line_number; }

int TokenError() {
  int e = token_error;
  token_error = 0;
  return e;
}

int TokenErrorPeek() { return token_error; }

size_t TokenLineCapacity(int slot) { return Slot(token_in, slot, "TokenLineCapacity")->line_capacity; }

uint32_t TokenCrc(int slot) { return Slot(token_in, slot, "TokenCrc")->crc; }

void UnExpectedToken() {
  Report(TOKEN_ERR_TOKEN, "Line %d: Unexpected token <%s> in file %s.",
         "Unexpected token in binary file %s.");
}
void UnExpectedValue() {
  Report(TOKEN_ERR_VALUE, "Line %d: Unexpected value <%s> in file %s",
         "Unexpected value in binary file %s");
}
void UnExpectedEof() {
  Report(TOKEN_ERR_EOF, "Line %d: Unexpected end-of-file, file %s.",
         "Unexpected end-of-file, binary file %s.");
}
void UnDefinedVarToken() {
  Report(TOKEN_ERR_VARIABLE, "Line %d: Unexpected variable token <%s> in file %s.",
         "Unexpected variable token in binary file %s.");
}
void UnBalancedBraces() {
  Report(TOKEN_ERR_BRACES, "Line %d: Unbalanced braces in file %s",
         "Unbalanced braces in binary file %s");
}

int ReadTokenFile(int (*reader)()) {
  if (!init_token) ZuErrorHandler(ERR_FATAL, "in ReadTokenFile(): no previous init?");
  TDTokenStream* s = TokenCurrentInSlot("ReadTokenFile");
  if (!s->file) ZuErrorHandler(ERR_FATAL, "in ReadTokenFile(): no file?");
  s->line_number = 1;
  int got = ReadLine(s);
  if (got <= 0) {
    SetEof(s);
    if (got == 0) ZuErrorHandler(ERR_WARNING, "in ReadTokenFile(): empty file?");
    return 0;
  }
  int code = NextToken();
  if (code != TOKEN_COMMENT) {
    PopToken();
  } else {
    code = NextToken();
    if (code == TOKEN_EOF || code == TOKEN_ERROR) {
      UnExpectedEof();
      return 0;
    }
    char c = s->text[0];
    bool single = code == TOKEN_WORD && s->length == 1 && strchr("$+-.{}\"", c) == nullptr &&
                  !(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9');
    if (!single) {
      UnExpectedToken();
      return 0;
    }
    s->comment = c;
  }
  if (!reader()) return 0;
  s = TokenCurrentInSlot("ReadTokenFile");
  if (s->format & TOKEN_FORMAT_IN_BINARY) return 1;
  code = NextToken();
  if (code == TOKEN_END || code == TOKEN_EOF) return 1;
  Report(TOKEN_ERR_EOF_EXPECTED, "Line %d: End-of-file token expected, file %s.",
         "End-of-file token expected, binary file %s.");
  return 0;
}
