// The checks every result reader makes, so that no result file, however
// damaged or hostile, ends the program, exhausts memory or puts a value
// into a window that its drawing and statistics cannot take:
// - the header names the reader's kind, and a binary form is switched on
//   only for kinds that have one;
// - a count the file announces is believed only when that many records
//   could stand in the file (sizes in 64 bits);
// - every number stored or computed is finite.
// A failed check leaves the token library's error number set (where the
// failure is an input error), so that the file handle adds "Error while
// reading file X.".
#pragma once
#include <cstdint>

#include "platform/leda/string.h"

class Qel_Receiver_Grid;
class Qel_Transmitter_Point;

// Reads the header of a result file of `kind`.  0 after the acknowledge
// message `unknown` (a header of another kind or none); 2 binary form,
// after switching the input to it, when `binary_refused` is null; else
// 0 after that message.  1 ASCII form.
int ResultReadHeader(int kind, const char* unknown, const char* binary_refused);

// Whether `count` records can stand in the current input file: each takes
// at least `ascii_bytes` in the ASCII form and exactly `binary_bytes` in
// the binary form.  False after the unexpected-end-of-file report when
// they cannot (the read then fails as if the file ended early).
bool ResultCountFits(uint64_t count, uint64_t ascii_bytes, uint64_t binary_bytes);

// The least bytes of one ASCII number (a digit and a separator).
constexpr uint64_t kResultAsciiNumber = 2;

// True for a finite value; false after the unexpected-value report, as a
// finite reader refuses a number read.  For values a reader computes
// (a squared magnitude may overflow).
bool ResultFinite(double v);

// The text of an extreme of a value set: "none" while the set is empty
// (the extreme still holds its start value, the largest double either way),
// else "%g".
leda::string ResultExtreme(double v);

// The transmitter section (ASCII form) of a result file that holds one
// transmitter, after `transmitter`: `simple`, [`index`] i and one record,
// read as its first word says (an `area` record gives an area transmitter).
// Null after the message `not_simple` when the word after `transmitter` is
// not `simple`, or after the failing record's own messages.  The caller
// owns the result.
Qel_Transmitter_Point* ResultTransmitterRead(const char* not_simple);

// The receiver section (ASCII form) of a result file over a receiver grid,
// after the transmitter: `receiver` `grid` and the grid's record, into
// `receiver` (an earlier one deleted; it owns what was read even when the
// record fails).  False after the message `no_receiver` or `not_grid` when
// the word is another, or after the record's own failure or a token error.
bool ResultGridRead(Qel_Receiver_Grid*& receiver, const char* no_receiver, const char* not_grid);
