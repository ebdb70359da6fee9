// Typed values of the token library and the layout of written ASCII text.
//
// Binary values are raw little-endian bytes with nothing between them; the
// byte order is produced explicitly, so files are the same on any host.
// ASCII writers share one pattern (indent at line start, write, count the
// numbers, end the line after the 15th token) and keep the numbers of one
// vector or matrix on one line.
//
// A search writes its result file a token at a time: a 13 m Munich path
// run puts 4 million words and numbers (26 MB), and writing them once cost
// a third of the search.  So a token is composed in the file's own buffer
// where it has room (see Compose), keywords are copied from a padded table
// (TokenCodeWord) and numbers made by token_format.cpp; no C library call
// is made per token, only one per buffer.
#include <cerrno>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <clocale>
#include <cstring>
#include <locale.h>

#include "kernel/base/err.h"
#include "kernel/base/str.h"
#include "kernel/base/sym.h"
#include "kernel/base/token_format.h"
#include "kernel/base/token_private.h"

namespace {

constexpr int kLineTokens = 14;  // a line end follows once a line holds more

int token_precision = 6;

// ---- binary input

// Reads n bytes; a short read is error 2 at level 1 and the value read is
// then 0, whatever part of it was there.
bool ReadBytes(TDTokenStream* s, unsigned char* out, size_t n) {
  errno = 0;
  if (s->file && TokenFaultHit()) {
    memset(out, 0, n);
    TokenSetErrorNumber(TOKEN_ERR_READ);
    errno = EIO;
    ZuErrorHandler(ERR_SYSTEM, "cannot read from binary file %s", TokenStreamName(s));
    return false;
  }
  size_t got = s->file ? fread_unlocked(out, 1, n, s->file) : 0;
  if (got == n) return true;
  int e = errno;
  memset(out + got, 0, n - got);
  TokenSetErrorNumber(TOKEN_ERR_READ);
  const char* name = TokenStreamName(s);
  if (s->file && ferror(s->file)) {
    // the read's own reason, not whatever an earlier call left
    errno = e ? e : EIO;
    ZuErrorHandler(ERR_SYSTEM, "cannot read from binary file %s", name);
  } else {
    // a truncated file is no system failure
    ZuErrorHandler(ERR_WARNING, "cannot read from binary file %s: unexpected end of file", name);
  }
  return false;
}

uint64_t LoadLE(const unsigned char* b, size_t n) {
  uint64_t v = 0;
  for (size_t i = n; i-- > 0;) v = (v << 8) | b[i];
  return v;
}

bool ReadU32(TDTokenStream* s, uint32_t* v) {
  unsigned char b[4];
  bool ok = ReadBytes(s, b, 4);
  *v = static_cast<uint32_t>(LoadLE(b, 4));
  return ok;
}

bool ReadF64(TDTokenStream* s, double* v) {
  unsigned char b[8];
  bool ok = ReadBytes(s, b, 8);
  uint64_t bits = LoadLE(b, 8);
  memcpy(v, &bits, 8);
  return ok;
}

// ---- ASCII input

// The text of the next number, or of the value of a defined $ variable;
// null after reporting any other token.
const char* NumberText() {
  int code = NextToken();
  if (code == TOKEN_NUMBER) return ZuGetToken();
  if (code == TOKEN_VARIABLE) {
    const char* text = static_cast<const char*>(SymbolFind(SYMBOL_VARIABLE, ZuGetToken()));
    if (!text) UnDefinedVarToken();
    return text;
  }
  if (code == TOKEN_EOF) UnExpectedEof();
  else UnExpectedToken();
  return nullptr;
}

// Reads a number or a defined $ variable as an integer in [low, high].
bool ReadIntegerToken(long long low, long long high, long long* value) {
  *value = 0;
  const char* text = NumberText();
  if (!text) return false;
  if (!Str2IntRange(text, low, high, value)) {
    UnExpectedToken();
    return false;
  }
  return true;
}

bool ReadRealToken(double* value) {
  *value = 0.0;
  const char* text = NumberText();
  if (!text) return false;
  if (!Str2Double(text, value)) {
    UnExpectedToken();
    return false;
  }
  return true;
}

TDTokenStream* In(const char* caller) { return TokenCurrentInSlot(caller); }
bool Binary(const TDTokenStream* s) { return (s->format & TOKEN_FORMAT_IN_BINARY) != 0; }

bool ReadReals(const char* caller, double* v, int n) {
  TDTokenStream* s = In(caller);
  for (int i = 0; i < n; ++i) {
    bool ok = Binary(s) ? ReadF64(s, &v[i]) : ReadRealToken(&v[i]);
    if (!ok) {
      // components read so far stay; the failed one and the rest read as 0
      for (int k = i; k < n; ++k) v[k] = 0.0;
      return false;
    }
  }
  return true;
}

void SkipBytes(const char* caller, size_t n) {
  TDTokenStream* s = In(caller);
  unsigned char b[8];
  ReadBytes(s, b, n);
}

// A skipped ASCII real must be a number or a $ word, which is not looked up.
void SkipRealToken() {
  int code = NextToken();
  if (code != TOKEN_NUMBER && code != TOKEN_VARIABLE) UnExpectedToken();
}

// ---- output

TDTokenStream* Out(const char* caller) { return TokenCurrentOutSlot(caller); }
bool BinaryOut(const TDTokenStream* s) { return (s->format & TOKEN_FORMAT_OUT_BINARY) != 0; }

// A failed write: error 1 and the library's report, or the slot's hook
// once (TokenSetWriteFailure) and silence after it.
void WriteFailed(TDTokenStream* s, int level, const char* text) {
  TokenSetErrorNumber(TOKEN_ERR_WRITE);
  if (s->write_failed) return;
  if (s->write_failure) {
    s->write_failed = 1;
    s->write_failure(TokenGetCurrentOut());  // writers write to the current slot
    return;
  }
  ZuErrorHandler(level, "%s", text);
}

// Text reaches the file through its buffer.  Where the buffer has room
// for the longest text a writer may make, the text is composed right in
// it and only counted in afterwards, the way putc_unlocked puts a byte
// (the C library's own inline code relies on the same two pointers, so
// every kind of stream keeps them right).  Otherwise, and with any other
// C library, it is composed in a local buffer and handed to fwrite, which
// passes the full buffer on to the file.

// The free end of the file's buffer where it has room for `most` bytes,
// else null.
inline char* ComposeInPlace(FILE* f, size_t most) {
#ifdef __GLIBC__
  if (f && static_cast<size_t>(f->_IO_write_end - f->_IO_write_ptr) >= most) return f->_IO_write_ptr;
#else
  (void)f;
  (void)most;
#endif
  return nullptr;
}

// Where a text of at most `most` bytes is composed: the free end of the
// file's buffer, or `local`.
inline char* Compose(FILE* f, char* local, size_t most) {
  char* at = ComposeInPlace(f, most);
  return at ? at : local;
}

// Hands over the text [begin, end) composed where Compose said; false
// when the file did not take it.
inline bool Hand(FILE* f, const char* local, char* begin, char* end) {
#ifdef __GLIBC__
  if (begin != local) {
    f->_IO_write_ptr = end;
    return true;
  }
#endif
  const size_t n = static_cast<size_t>(end - begin);
  return f && fwrite_unlocked(begin, 1, n, f) == n;
}

// Appends n bytes (n <= 16, known where it is called) to the file.
inline bool Emit(FILE* f, const void* bytes, size_t n) {
  char local[16];
  char* at = Compose(f, local, n);
  memcpy(at, bytes, n);
  return Hand(f, local, at, at + n);
}

void WriteBytes(TDTokenStream* s, const unsigned char* b, size_t n) {
  FILE* f = s->file;
  bool ok = n <= 8 ? Emit(f, b, n) : f && fwrite_unlocked(b, 1, n, f) == n;
  if (!ok) WriteFailed(s, ERR_SYSTEM, "cannot write to binary file");
}

void WriteLE(TDTokenStream* s, uint64_t v, size_t n) {
  unsigned char b[8];
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
  WriteBytes(s, b, n);
}

void WriteF64(TDTokenStream* s, double v) {
  uint64_t bits;
  memcpy(&bits, &v, 8);
  WriteLE(s, bits, 8);
}

void IndentLine(TDTokenStream* s) {
  for (int i = 0; i < s->depth; ++i)
    if (!Emit(s->file, "  ", 2)) {
      WriteFailed(s, ERR_WARNING, "cannot write BLANK to file");
      break;
    }
}

// Blanks for the open levels at the start of a line.
inline void Indent(TDTokenStream* s) {
  if (s->at_line_start) IndentLine(s);
}

void NewLine(TDTokenStream* s) {
  if (!Emit(s->file, "\n", 1)) WriteFailed(s, ERR_WARNING, "cannot write NEW_LINE to file");
  s->tokens_on_line = 0;
  s->at_line_start = 1;
}

// Counts n tokens written on the line and ends it once it holds over 14.
void Count(TDTokenStream* s, int n) {
  s->at_line_start = 0;
  s->tokens_on_line += n;
  if (s->tokens_on_line > kLineTokens) NewLine(s);
}

// Where n tokens of at most `most` bytes in all are composed when they do
// not end their line, as most tokens do: the free end of the file's
// buffer, after the blanks of the indent where the line begins and the
// tokens are indented.  Null in every other case (binary, a line to end,
// no room), which the general path takes.  The caller hands the text over
// with EndInLine.
inline char* InLine(TDTokenStream* s, int n, size_t most, bool indent) {
  if (BinaryOut(s) || s->tokens_on_line + n > kLineTokens) return nullptr;
  const int levels = indent && s->at_line_start ? s->depth : 0;
  char* at = ComposeInPlace(s->file, 2 * static_cast<size_t>(levels) + most);
  if (!at) return nullptr;
  for (int i = 0; i < levels; ++i, at += 2) memcpy(at, "  ", 2);
  return at;
}

// Hands over the n tokens composed in place from `at` to `end` (where
// InLine said) and counts them on the line.
inline void EndInLine(TDTokenStream* s, char* at, char* end, int n) {
  Hand(s->file, nullptr, at, end);
  s->at_line_start = 0;
  s->tokens_on_line += n;
}

// Formats one real with its trailing blank into buf, which holds at least
// TOKEN_REAL_CHARS: "%.*e " with the precision, "%a " for a negative one.
// The decimal form is TokenFormatReal's, which gives the digits and the
// exponent form of the C library's "%.*e" without its locale: files hold a
// decimal point whatever locale the program runs in.  The hexadecimal form
// (rare: exact reals) stays the C library's; the caller puts the "C"
// locale in force for it.
inline size_t FormatReal(char* buf, double v, int precision) {
  if (precision < 0) return static_cast<size_t>(snprintf(buf, TOKEN_REAL_CHARS, "%a ", v));
  size_t n = TokenFormatReal(buf, v, precision);
  buf[n] = ' ';
  return n + 1;
}

// PutReals in every case, out of line.
[[gnu::noinline]] void PutAnyReals(TDTokenStream* s, const double* v, int n, bool indent) {
  if (BinaryOut(s)) {
    for (int i = 0; i < n; ++i) WriteF64(s, v[i]);
    return;
  }
  if (indent) Indent(s);
  // the longest number is "-d.<digits>e-308 ", or "-0x1.<13 digits>p-1022 "
  // (and its NUL); at the precision ceiling of TokenSetPrecision it fits
  // TOKEN_REAL_CHARS
  char local[9 * TOKEN_REAL_CHARS];
  const size_t most = static_cast<size_t>(token_precision < 0 ? 32 : token_precision + 10);
  char* begin = Compose(s->file, local, static_cast<size_t>(n) * most);
  char* end = begin;
  if (token_precision < 0) {
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    locale_t previous = uselocale(c_locale);
    for (int i = 0; i < n; ++i) end += FormatReal(end, v[i], token_precision);
    uselocale(previous);
  } else {
    for (int i = 0; i < n; ++i) end += FormatReal(end, v[i], token_precision);
  }
  if (!Hand(s->file, local, begin, end)) WriteFailed(s, ERR_SYSTEM, "cannot write to file");
  Count(s, n);
}

// Writes n reals as one value: indented (unless told not to), the numbers
// kept on one line.
void PutReals(const char* caller, const double* v, int n, bool indent) {
  TDTokenStream* s = Out(caller);
  const int precision = token_precision;
  char* at =
      precision >= 0 ? InLine(s, n, static_cast<size_t>(n) * static_cast<size_t>(precision + 10), indent) : nullptr;
  if (!at) {
    PutAnyReals(s, v, n, indent);
    return;
  }
  char* end = at;
  for (int i = 0; i < n; ++i) end += FormatReal(end, v[i], precision);
  EndInLine(s, at, end, n);
}

// Writes a word and a blank, in double quotes when asked; one report of a
// failed write however much of it failed.  A word of a usual length is
// copied as it is measured.
constexpr size_t kShortWord = 40;
void WriteWord(TDTokenStream* s, const char* text, bool quoted) {
  FILE* f = s->file;
  char local[kShortWord + 3];
  char* begin = Compose(f, local, sizeof local);
  char* p = begin;
  if (quoted) *p++ = '"';
  const char* t = text;
  while (*t && t < text + kShortWord) *p++ = *t++;
  bool ok;
  if (!*t) {
    if (quoted) *p++ = '"';
    *p++ = ' ';
    ok = Hand(f, local, begin, p);
  } else {
    // a long one is written from where it is
    size_t n = strlen(text);
    ok = f && (!quoted || fputc_unlocked('"', f) != EOF) && fwrite_unlocked(text, 1, n, f) == n &&
         (!quoted || fputc_unlocked('"', f) != EOF) && fputc_unlocked(' ', f) != EOF;
  }
  if (!ok) WriteFailed(s, ERR_SYSTEM, "cannot write to file");
}

void PutText(TDTokenStream* s, const char* text, bool quoted, int tokens) {
  Indent(s);
  WriteWord(s, text, quoted);
  Count(s, tokens);
}

// Writes an integer followed by a blank: decimal ("%d "), or upper-case
// hexadecimal ("%X ") of a value that is not negative.
void PutIntText(TDTokenStream* s, int value, int base) {
  Indent(s);
  char local[16];
  char* begin = Compose(s->file, local, sizeof local);
  char* end;
  if (base == 10) {
    end = begin + TokenFormatInt(begin, value);
  } else {
    end = std::to_chars(begin, begin + sizeof local - 1, value, base).ptr;
    for (char* c = begin; c < end; ++c)
      if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
  }
  *end++ = ' ';
  if (!Hand(s->file, local, begin, end)) WriteFailed(s, ERR_SYSTEM, "cannot write to file");
  Count(s, 1);
}

}  // namespace

// ---- form and precision

void SetBinaryFileFormatOut(int slot) {
  int keep = TokenGetCurrentOut();
  TokenSetCurrentOut(slot);
  Out("SetBinaryFileFormatOut")->format |= TOKEN_FORMAT_OUT_BINARY;
  TokenSetCurrentOut(keep);
}

void SetBinaryFileFormatIn(int slot) {
  int keep = TokenGetCurrentIn();
  TokenSetCurrentIn(slot);
  In("SetBinaryFileFormatIn")->format |= TOKEN_FORMAT_IN_BINARY;
  TokenSetCurrentIn(keep);
}

int IsBinaryFileFormatOut() { return BinaryOut(Out("IsBinaryFileFormatOut")) ? 1 : 0; }
int IsBinaryFileFormatIn() { return static_cast<int>(In("IsBinaryFileFormatIn")->format & TOKEN_FORMAT_IN_BINARY); }
int TokenFileIsAscii() { return Binary(In("TokenFileIsAscii")) ? 0 : 1; }

void TokenSetPrecision(int precision) {
  // more digits than a double holds only bloat the file
  token_precision = precision > 120 ? 120 : precision;
}
int TokenGetPrecision() { return token_precision; }

// ---- structure and text

namespace {

// PutToken for every code and every state of the line.
[[gnu::noinline]] void PutAnyToken(int required, int code) {
  TDTokenStream* s = Out("PutToken");
  const TDTokenWord* word = TokenCodeWord(code);
  bool structural = code == TOKEN_LBRACE || code == TOKEN_RBRACE || code == TOKEN_NEWLINE;
  if (code == TOKEN_ERROR || (!word && !structural))
    ZuErrorHandler(ERR_FATAL, "in PutToken(): any token?");
  if (BinaryOut(s)) {
    if (!required) return;
    if (const char* text = TokenCodeText(code))
      ZuErrorHandler(ERR_FATAL, "in PutToken(): binary but required token: %s?", text);
    ZuErrorHandler(ERR_FATAL, "in PutToken(): binary but required token: no-string?");
  }
  Indent(s);
  if (code == TOKEN_NEWLINE) {
    NewLine(s);
    return;
  }
  if (code == TOKEN_LBRACE || code == TOKEN_RBRACE) {
    if (!Emit(s->file, code == TOKEN_LBRACE ? "{" : "}", 1))
      WriteFailed(s, ERR_SYSTEM, "cannot write to file");
    NewLine(s);
    if (code == TOKEN_LBRACE) ++s->depth;
    else if (s->depth > 0) --s->depth;
    return;
  }
  if (word->length > 0) {
    char local[TOKEN_WORD_SLOT];
    char* at = Compose(s->file, local, sizeof local);
    memcpy(at, word->text, sizeof local);
    if (!Hand(s->file, local, at, at + word->length)) WriteFailed(s, ERR_SYSTEM, "cannot write to file");
  } else {
    WriteWord(s, TokenCodeText(code), false);
  }
  if (code == TOKEN_END) {
    // "end" closes a level the way "}" does
    NewLine(s);
    if (s->depth > 0) --s->depth;
    return;
  }
  Count(s, 1);
}

}  // namespace

// Most tokens are keywords and braces in a text line, with room in the
// buffer: copied in place, the line counted on without ending it or ended
// by the brace.
void PutToken(int required, int code) {
  TDTokenStream* s = token_current_out;
  if (s && code < 0 && code >= -token_keyword_count) {
    const TDTokenWord* word = TokenCodeWord(code);
    char* at = InLine(s, 1, TOKEN_WORD_SLOT, true);
    if (at && word->length > 0) {
      memcpy(at, word->text, TOKEN_WORD_SLOT);
      EndInLine(s, at, at + word->length, 1);
      return;
    }
  } else if (s && (code == TOKEN_LBRACE || code == TOKEN_RBRACE)) {
    if (char* at = InLine(s, 0, 2, true)) {
      at[0] = code == TOKEN_LBRACE ? '{' : '}';
      at[1] = '\n';
      Hand(s->file, nullptr, at, at + 2);
      s->tokens_on_line = 0;
      s->at_line_start = 1;
      if (code == TOKEN_LBRACE) ++s->depth;
      else if (s->depth > 0) --s->depth;
      return;
    }
  }
  PutAnyToken(required, code);
}

void PutTokens(const int* codes, int n) {
  TDTokenStream* s = token_current_out;
  if (char* at = s ? InLine(s, n, static_cast<size_t>(n) * TOKEN_WORD_SLOT, true) : nullptr) {
    char* end = at;
    int i = 0;
    for (; i < n; ++i) {
      const TDTokenWord* word = codes[i] < 0 ? TokenCodeWord(codes[i]) : nullptr;
      if (!word || word->length <= 0) break;
      memcpy(end, word->text, TOKEN_WORD_SLOT);
      end += word->length;
    }
    if (i == n) {
      EndInLine(s, at, end, n);
      return;
    }
  }
  for (int i = 0; i < n; ++i) PutToken(0, codes[i]);
}

void PutComment(const char* text) {
  TDTokenStream* s = Out("PutComment");
  if (BinaryOut(s)) return;
  if (!s->file || fprintf(s->file, "%c %s\n", s->comment, text) < 0)
    WriteFailed(s, ERR_SYSTEM, "cannot write to file");
}

void PutUsrToken(const char* text) {
  TDTokenStream* s = Out("PutUsrToken");
  PutText(s, text, true, 1);
}

void PutString(const char* text) {
  TDTokenStream* s = Out("PutString");
  if (BinaryOut(s)) {
    WriteBytes(s, reinterpret_cast<const unsigned char*>(text), strlen(text) + 1);
    return;
  }
  PutText(s, text, false, 1);
}

int SkipOptionalToken(int code) {
  if (Binary(In("SkipOptionalToken"))) return 0;
  if (NextToken() == code) return 1;
  PopToken();
  return 0;
}

int SkipToToken(int code) {
  for (;;) {
    int found = NextToken();
    if (found == TOKEN_EOF || found == TOKEN_ERROR) {
      UnExpectedEof();
      return 0;
    }
    if (code != 0 ? (found == code || found == TOKEN_END) : found < 0) return found;
  }
}

// ---- integer readers

int GetInt() {
  TDTokenStream* s = In("GetInt");
  if (Binary(s)) {
    uint32_t v;
    if (!ReadU32(s, &v)) return 0;
    return static_cast<int32_t>(v);
  }
  long long v;
  ReadIntegerToken(INT32_MIN, INT32_MAX, &v);
  return static_cast<int>(v);
}

int GetPosInt() {
  TDTokenStream* s = In("GetPosInt");
  if (Binary(s)) {
    uint32_t u;
    if (!ReadU32(s, &u)) return 0;
    int v = static_cast<int32_t>(u);
    if (v < 0) {
      // a corrupt binary file is an input error, never the end of the run
      TokenSetErrorNumber(TOKEN_ERR_VALUE);
      ZuErrorHandler(ERR_WARNING, "Unexpected value <%d> in binary file %s", v,
                     TokenStreamName(s));
      return 0;
    }
    return v;
  }
  long long v;
  if (!ReadIntegerToken(INT32_MIN, INT32_MAX, &v)) return 0;
  if (v < 0) {
    UnExpectedToken();
    return 0;
  }
  return static_cast<int>(v);
}

int GetInt16() {
  TDTokenStream* s = In("GetInt16");
  if (Binary(s)) {
    unsigned char b[2];
    if (!ReadBytes(s, b, 2)) return 0;
    return static_cast<int16_t>(static_cast<uint16_t>(LoadLE(b, 2)));
  }
  long long v;
  ReadIntegerToken(INT32_MIN, INT32_MAX, &v);
  return static_cast<int16_t>(static_cast<uint16_t>(v));
}

int GetPosInt16() {
  TDTokenStream* s = In("GetPosInt16");
  if (Binary(s)) return GetInt16();
  long long v;
  if (!ReadIntegerToken(INT32_MIN, INT32_MAX, &v)) return 0;
  // a negative text is refused before the cut, which could make it look
  // positive (-65536 cuts to 0); a cut that comes out negative is refused too
  int16_t cut = static_cast<int16_t>(static_cast<uint16_t>(v));
  if (v < 0 || cut < 0) {
    UnExpectedToken();
    return 0;
  }
  return cut;
}

uint32_t GetUInt32() {
  TDTokenStream* s = In("GetUInt32");
  if (Binary(s)) {
    uint32_t v;
    if (!ReadU32(s, &v)) return 0;
    return v;
  }
  long long v;
  ReadIntegerToken(INT32_MIN, UINT32_MAX, &v);
  return static_cast<uint32_t>(v);
}

// ---- real readers

double GetReal() {
  double v;
  ReadReals("GetReal", &v, 1);
  return v;
}

double GetDouble() {
  double v;
  ReadReals("GetDouble", &v, 1);
  return v;
}

double GetFiniteDouble() {
  double v = GetDouble();
  if (TokenErrorPeek() || std::isfinite(v)) return v;
  UnExpectedValue();
  return 0;
}

float GetFloat() {
  TDTokenStream* s = In("GetFloat");
  if (Binary(s)) {
    uint32_t bits;
    if (!ReadU32(s, &bits)) return 0.0f;
    float f;
    memcpy(&f, &bits, 4);
    return f;
  }
  double v;
  ReadRealToken(&v);
  // out of the float range narrows to an infinity, as the hardware would
  if (v > FLT_MAX) return INFINITY;
  if (v < -FLT_MAX) return -INFINITY;
  return static_cast<float>(v);
}

float GetFiniteFloat() {
  float v = GetFloat();
  if (TokenErrorPeek() || std::isfinite(v)) return v;
  UnExpectedValue();
  return 0;
}

void SkipReal() {
  if (Binary(In("SkipReal"))) SkipBytes("SkipReal", 8);
  else SkipRealToken();
}

void SkipDouble() {
  if (Binary(In("SkipDouble"))) SkipBytes("SkipDouble", 8);
  else SkipRealToken();
}

void SkipFloat() {
  if (Binary(In("SkipFloat"))) SkipBytes("SkipFloat", 4);
  else SkipRealToken();
}

// Vectors are read component by component, so a failure keeps what came
// before it.
static int ReadInto(const char* caller, double* const* parts, int n) {
  double v[9];
  bool ok = ReadReals(caller, v, n);
  for (int i = 0; i < n; ++i) *parts[i] = v[i];
  return ok;
}

int GetVector2(TDVector2* v) {
  double* parts[] = {&v->x, &v->y};
  return ReadInto("GetVector2", parts, 2);
}

int GetVector3(TDVector3* v) {
  double* parts[] = {&v->x, &v->y, &v->z};
  return ReadInto("GetVector3", parts, 3);
}

int GetPoint3(TDVector3* v) {
  double* parts[] = {&v->x, &v->y, &v->z};
  return ReadInto("GetPoint3", parts, 3);
}

int GetComplex(TDComplex* c) {
  double* parts[] = {&c->re, &c->im};
  return ReadInto("GetComplex", parts, 2);
}

int GetMatrix3(TDMatrix3 m) { return ReadReals("GetMatrix3", m, 9); }

void SkipVector3() {
  double v[3];
  ReadReals("SkipVector3", v, 3);
}

// ---- bytes, bits, switches

unsigned char GetByte() {
  TDTokenStream* s = In("GetByte");
  if (!Binary(s)) ZuErrorHandler(ERR_FATAL, "in GetByte(): file format?");
  unsigned char b = 0;
  if (!ReadBytes(s, &b, 1)) return 0;
  return b;
}

int GetBit() {
  TDTokenStream* s = In("GetBit");
  if (!Binary(s)) return GetPosInt();
  if (s->bit_count == 0) {
    if (!ReadU32(s, &s->bits)) {
      s->bits = 0;
      return 0;
    }
    s->bit_count = 32;
  }
  int bit = static_cast<int>(s->bits & 1u);
  s->bits >>= 1;
  --s->bit_count;
  return bit;
}

void GotBits() {
  TDTokenStream* s = In("GotBits");
  if (!Binary(s)) return;
  s->bits = 0;
  s->bit_count = 0;
}

int GetOnOff() {
  TDTokenStream* s = In("GetOnOff");
  if (Binary(s)) {
    unsigned char b = 0;
    if (!ReadBytes(s, &b, 1)) return 0;
    return b != 0;
  }
  int code = NextToken();
  if (code == TOKEN_OFF) return 0;
  if (code == TOKEN_ON) return 1;
  PopToken();
  return GetPosInt() != 0;
}

// ---- writers

void PutInt(int value) {
  TDTokenStream* s = Out("PutInt");
  if (char* at = InLine(s, 1, 12, true)) {
    char* end = at + TokenFormatInt(at, value);
    *end++ = ' ';
    EndInLine(s, at, end, 1);
  } else if (BinaryOut(s)) {
    WriteLE(s, static_cast<uint32_t>(value), 4);
  } else {
    PutIntText(s, value, 10);
  }
}

void PutInt16(int value) {
  TDTokenStream* s = Out("PutInt16");
  int16_t cut = static_cast<int16_t>(static_cast<uint16_t>(value));
  if (BinaryOut(s)) WriteLE(s, static_cast<uint16_t>(cut), 2);
  else PutIntText(s, cut, 10);
}

void PutReal(double value) { PutReals("PutReal", &value, 1, true); }
void PutDouble(double value) { PutReals("PutDouble", &value, 1, true); }

void PutFloat(float value) {
  TDTokenStream* s = Out("PutFloat");
  if (BinaryOut(s)) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    WriteLE(s, bits, 4);
    return;
  }
  double wide = value;
  PutReals("PutFloat", &wide, 1, true);
}

void PutVector2(const TDVector2* v) {
  double d[2] = {v->x, v->y};
  PutReals("PutVector2", d, 2, true);
}

void PutVector3(const TDVector3* v) {
  double d[3] = {v->x, v->y, v->z};
  PutReals("PutVector3", d, 3, true);
}

void PutComplex(const TDComplex* c) {
  double d[2] = {c->re, c->im};
  PutReals("PutComplex", d, 2, true);
}

void PutMatrix2(const TDMatrix2 m) { PutReals("PutMatrix2", m, 4, true); }
void PutMatrix3(const TDMatrix3 m) { PutReals("PutMatrix3", m, 9, true); }

void PutPoint(double x, double y) {
  double v[2] = {x, y};
  PutReals("PutPoint", v, 2, false);
}

void PutNormal(double x, double y) {
  double v[2] = {x, y};
  PutReals("PutNormal", v, 2, false);
}

void Put3DNormal(double x, double y, double z) {
  double v[3] = {x, y, z};
  PutReals("Put3DNormal", v, 3, false);
}

void PutByte(int value) {
  TDTokenStream* s = Out("PutByte");
  unsigned char b = static_cast<unsigned char>(value);
  if (BinaryOut(s)) WriteBytes(s, &b, 1);
  else PutIntText(s, b, 16);
}

void PutBit(int bit) {
  TDTokenStream* s = Out("PutBit");
  if (!BinaryOut(s)) {
    PutIntText(s, bit, 10);
    return;
  }
  s->bits = (s->bits >> 1) | (bit ? 0x80000000u : 0u);
  if (++s->bit_count == 32) {
    WriteLE(s, s->bits, 4);
    s->bits = 0;
    s->bit_count = 0;
  }
}

void PutBits() {
  TDTokenStream* s = Out("PutBits");
  if (!BinaryOut(s) || s->bit_count == 0) return;
  WriteLE(s, s->bits >> (32 - s->bit_count), 4);
  s->bits = 0;
  s->bit_count = 0;
}

void PutOnOff(int flag) {
  TDTokenStream* s = Out("PutOnOff");
  if (BinaryOut(s)) {
    unsigned char b = flag ? 1 : 0;
    WriteBytes(s, &b, 1);
    return;
  }
  PutToken(1, flag ? TOKEN_ON : TOKEN_OFF);
}
