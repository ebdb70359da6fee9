// Token file library: every data, settings, script and result file of the
// system is read and written through it.  Four input and four output stream
// slots (the caller picks the slot); every read works on the current input
// slot, every write on the current output slot.  An input is ASCII until
// its header has been read and it is switched to binary; the lexer then no
// longer applies and only the typed value readers work on it.
//
// Input errors never stop the program: they are reported at level 3 with
// line number and file name and leave a sticky error number that the caller
// fetches (and clears) with TokenError after a read.  Misuse of the library
// (no TokenCreate, a second push-back, text asked of a binary stream) is a
// fatal internal error.
#pragma once
#include <cstdint>
#include <cstdio>

#include "kernel/base/c.h"
#include "kernel/base/m2.h"
#include "kernel/base/m3.h"
#include "kernel/base/token_keywords.h"
#include "kernel/base/v2.h"
#include "kernel/base/v3.h"

// Token codes returned by NextToken.  Application keyword i of the table is
// -(i + 1): see TokenKeyword below for this system's table.
enum TokenCode : int {
  TOKEN_ERROR = 0,
  TOKEN_COMMENT = 1,  // built-in words 1..7
  TOKEN_OSMILON = 2,
  TOKEN_END = 3,
  TOKEN_FENDRA = 4,
  TOKEN_OFF = 5,
  TOKEN_ON = 6,
  TOKEN_VERSION = 7,
  TOKEN_LBRACE = 8,
  TOKEN_RBRACE = 9,
  TOKEN_NEWLINE = 10,  // output only
  TOKEN_USR = 11,      // quoted string
  TOKEN_NUMBER = 12,
  TOKEN_VARIABLE = 13,  // $name
  TOKEN_EOF = 14,
  TOKEN_WORD = 15,  // a word that is no keyword
};

// Error numbers left by the library (fetched with TokenError).
enum TokenErrorNumber : int {
  TOKEN_ERR_WRITE = 1,
  TOKEN_ERR_READ = 2,
  TOKEN_ERR_EOF = 3,
  TOKEN_ERR_EOF_EXPECTED = 4,
  TOKEN_ERR_TOKEN = 5,
  TOKEN_ERR_BRACES = 6,
  TOKEN_ERR_USR = 7,
  TOKEN_ERR_LONG = 8,
  TOKEN_ERR_VALUE = 9,
  TOKEN_ERR_VARIABLE = 10,
};

// Limits: characters of a word, quoted string or kept file name.
constexpr int TOKEN_TEXT_MAX = 126;
constexpr int TOKEN_SLOTS = 4;

// The application keyword table of this system (lower case, grouped by
// first letter in letter order; the order inside a group decides what an
// abbreviation means) and its length, handed to TokenCreate at start-up.
extern const char* const token_str[];
extern const int token_number;

// Positions in the keyword table, made from the same list as the texts.
enum TokenKeywordIndex : int {
#define KOLV_KEYWORD_INDEX(name, text) TOKEN_KEYWORD_INDEX_##name,
  KOLV_TOKEN_KEYWORDS(KOLV_KEYWORD_INDEX)
#undef KOLV_KEYWORD_INDEX
  TOKEN_KEYWORD_COUNT
};

// The codes of this system's application keywords.
enum TokenKeyword : int {
#define KOLV_KEYWORD_CODE(name, text) TK_##name = -(TOKEN_KEYWORD_INDEX_##name + 1),
  KOLV_TOKEN_KEYWORDS(KOLV_KEYWORD_CODE)
#undef KOLV_KEYWORD_CODE
};

// Format bits of a stream slot.
enum TokenFormat : unsigned {
  TOKEN_FORMAT_OUT_BINARY = 1u,
  TOKEN_FORMAT_IN_BINARY = 2u,
};

// One stream slot.  Input lines are read whole into a buffer that grows to
// the longest line met.
struct TDTokenStream {
  char text[TOKEN_TEXT_MAX + 2];  // last token read
  int length;                     // its length (quoted string: characters + 1)
  int code;                       // its TokenCode, 0 after an error
  int pushed;                     // 1 when it is to be returned again
  int tokens_on_line;             // output layout
  int depth;                      // output: open braces
  int at_line_start;              // output: nothing written on this line yet
  char* line;                     // input: the current line, NUL-terminated
  size_t line_capacity;
  size_t line_length;
  char* pos;                      // input: next character; null after the end
  int line_number;
  int fresh;                      // input: no line read since the slot was bound
  int failed;                     // input: a line could not be read (reported)
  char comment;
  char name[TOKEN_TEXT_MAX + 1];
  FILE* file;                     // not owned
  unsigned format;                // TokenFormat bits
  uint32_t crc;
  uint32_t bits;
  int bit_count;
  void (*write_failure)(int slot);  // output: see TokenSetWriteFailure
  int write_failed;                 // output: the hook has been called
};

// Lifecycle
// kind 2 installs the keyword table, kind 0 none (built-in words only);
// other kinds are fatal, and so is a second call.  The third argument is
// not looked at.
void TokenCreate(int kind, int slots, int unused, const char* const* table, int count);
// Releases the slots; safe to call any number of times.
void TokenDestroy();

// Slots
// Reset the slot, keep the first 126 characters of the name (empty for
// null), bind the file (not owned) and make the slot current.
void TokenSetIn(int slot, FILE* file, const char* name);
void TokenSetOut(int slot, FILE* file, const char* name);
// The same reset without file or name; the current slot stays.
void ClearTokenIn(int slot);
void ClearTokenOut(int slot);
FILE* TokenGetIn(int slot);
FILE* TokenGetOut(int slot);
int TokenGetCurrentIn();
int TokenGetCurrentOut();
// Make a slot current; 1 when it has a file, else 0.
int TokenSetCurrentIn(int slot);
int TokenSetCurrentOut(int slot);
// The first failed write to the output slot's file calls `hook` with the
// slot (errno holds the system's reason) in place of the library's own
// report; should the hook return, later writes to that file are dropped
// without a word.  Binding the slot again removes the hook; a null hook
// keeps the library's reports.
void TokenSetWriteFailure(int slot, void (*hook)(int slot));
// 1 when the current input's file is at its end.
int EndTokenFile();

// Reading
// Reads the current input from its first line: an optional "comment X"
// that makes X the comment character, the body reader (non-zero on
// success), then "end" or the end of the file (not checked once the reader
// has switched the input to binary).  1 on success, 0 on failure.
int ReadTokenFile(int (*reader)());
// The next token of the current (ASCII) input.
int NextToken();
// Pushes the last token back, one level only (a second one is fatal).
void PopToken();
// 1 when nothing is pushed back (so PopToken may be called), 0 otherwise.
int HavePoppedToken();
// Text of the last token (words lower-cased, quoted strings without their
// quotes); fatal on a binary input, as are the three below.
const char* ZuGetToken();
const char* GetTokenAddress();
int GetTokenLength();
int GetLinenum();
// Bytes of the input slot's line buffer (grown for a long line, back to
// its first size when the slot is bound again).
size_t TokenLineCapacity(int slot);
// The sticky error number, reset to 0.
int TokenError();
// The sticky error number, left as it is (for readers that must stop at
// the first failed value while their caller still fetches the number).
int TokenErrorPeek();
// The CRC register of an input slot: CRC-32 (no complement, start 0) of
// every character of the words, numbers, variables and quoted strings
// (with their quotes) read so far.
uint32_t TokenCrc(int slot);

// Fault injection for the tests of the readers.  Every line read, every
// binary value read and every growth of a line buffer counts as one event
// from the call on; event n (from 1) fails as a failing device or exhausted
// memory would: error 2, "cannot read file NAME: Input/output error" (or
// "Cannot allocate memory"; for a binary value "cannot read from binary
// file NAME: ...").  n 0 switches it off and only counts.
void TokenFaultSet(long n);
// Events counted since the last TokenFaultSet.
long TokenFaultCount();

// Reporters for readers: level-3 message with line and file name and the
// error number (5, 9, 3, 10, 6).  On a binary input the message has no line
// number and no token.
void UnExpectedToken();
void UnExpectedValue();
void UnExpectedEof();
void UnDefinedVarToken();
void UnBalancedBraces();

// Form of a stream
void SetBinaryFileFormatOut(int slot);
void SetBinaryFileFormatIn(int slot);
int IsBinaryFileFormatOut();
int IsBinaryFileFormatIn();
int TokenFileIsAscii();
// Digits after the point of written reals; negative writes "%a".
void TokenSetPrecision(int precision);
int TokenGetPrecision();

// Structure and text writers
// Keyword (negative code or built-in word), brace, "end" or newline.  In
// binary nothing is written when required is 0 and the call is fatal when
// it is 1.
void PutToken(int required, int code);
// PutToken(0, code) for each of the n codes, at one go where they share
// a line: a record's run of labels.
void PutTokens(const int* codes, int n);
// "%c %s\n" with the stream's comment character, ASCII only.
void PutComment(const char* text);
// "\"%s\" ", ASCII only.
void PutUsrToken(const char* text);
// ASCII "%s ", binary the characters and a NUL byte.
void PutString(const char* text);
// On an ASCII input reads one token and pushes it back unless it has the
// code; returns 1 when the label was there.  Reads nothing on a binary one.
int SkipOptionalToken(int code);
// Reads on until the code or "end" (code 0: until any application
// keyword); returns the code found, 0 after reporting an unexpected end.
int SkipToToken(int code);

// Value readers: 0 (and an error number) on failure.  Vector readers keep
// the components read before a failure and return 1 on success.
int GetInt();
int GetPosInt();
int GetInt16();
int GetPosInt16();
uint32_t GetUInt32();
double GetReal();
double GetDouble();
// GetDouble, except that a value beyond the range of a double (which no
// writer could write back) is reported as an unexpected value, the error
// number set, and 0 returned.
double GetFiniteDouble();
float GetFloat();
// GetFloat, except that a value beyond the range of a float (an infinity
// or a NaN in either form) is reported as an unexpected value, the error
// number set, and 0 returned.
float GetFiniteFloat();
void SkipReal();
void SkipDouble();
void SkipFloat();
int GetVector2(TDVector2* v);
int GetVector3(TDVector3* v);
int GetPoint3(TDVector3* v);
void SkipVector3();
int GetComplex(TDComplex* c);
int GetMatrix3(TDMatrix3 m);
unsigned char GetByte();
int GetBit();
void GotBits();
int GetOnOff();

// Value writers
void PutInt(int value);
void PutInt16(int value);
void PutReal(double value);
void PutDouble(double value);
void PutFloat(float value);
void PutVector2(const TDVector2* v);
void PutVector3(const TDVector3* v);
void PutComplex(const TDComplex* c);
void PutMatrix2(const TDMatrix2 m);
void PutMatrix3(const TDMatrix3 m);
// Never indented.
void PutPoint(double x, double y);
void PutNormal(double x, double y);
void Put3DNormal(double x, double y, double z);
void PutByte(int value);
void PutBit(int bit);
void PutBits();
void PutOnOff(int flag);
