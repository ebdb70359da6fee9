// One statement of the configuration file: its keywords, the setting it
// changes, how its value is read, checked, normalised and written, and
// which files hold it.  The store's table of statements
// (Qel_Uidata::Statements) lists them in the order they are written; the
// reader matches a statement's keywords against the table and applies the
// row, the writer walks it.  Most rows are one of the value kinds below;
// the few statements that do more (the colour legend, indexed thresholds,
// zoom areas, the default antennas and domain sections, ...) bring their
// own reader or writer.
#pragma once
#include <limits>

#include "platform/leda/string.h"

class Qel_Uidata;
class Qel_Filename;
struct TDUidata;

struct Qel_Statement {
  enum Kind {
    kReal,         // a finite real
    kCount,        // a non-negative int
    kOnOff,        // on or off, into a flag or an int
    kInteraction,  // on or off, into a bit of uidata.interactions (bit 0: read and ignored, not written)
    kColor,        // a colour number, clamped to -1..16, into colors[role]
    kChoice,       // one keyword of a list, each standing for a value
    kFile,         // a quoted file name
    kDirectory,    // a quoted directory name; one that does not exist gives a message and "./"
    kCommand,      // a quoted command text
    kSpecial,      // its own reader and writer only
  };
  enum Outcome {
    kApplied,   // read (a pending token error still ends the read)
    kRejected,  // the last token is reported as unexpected and the read fails
    kFailed,    // a section reader reported its own failure
  };
  // The files that hold a statement, by the kind Qel_Uidata::Write takes.
  enum Files { kConfigFile = 1, kReceiverFile = 2, kTransmitterFile = 4 };
  struct Choice {
    int word;
    int value;
  };
  using Reader = Outcome (*)(const Qel_Statement&, Qel_Uidata&);
  using Writer = void (*)(const Qel_Statement&, const Qel_Uidata&);

  static constexpr int kMaxWords = 5;
  int words[kMaxWords + 1] = {};  // as written, 0-terminated
  int optional = -1;              // index of a word the reader may miss, -1 for none
  Kind kind = kSpecial;

  // The target: one of these, by kind.
  double Qel_Uidata::*store_real = nullptr;
  int Qel_Uidata::*store_int = nullptr;
  bool Qel_Uidata::*store_flag = nullptr;
  double TDUidata::*kernel_real = nullptr;
  int TDUidata::*kernel_int = nullptr;
  int index = 0;                  // colour role, interaction bit
  Qel_Filename Qel_Uidata::*file = nullptr;
  leda::string Qel_Uidata::*text = nullptr;
  const char* what = nullptr;     // a text's name in messages; a directory's message
  Choice choices[4] = {};         // 0-terminated; the first is written for a value none has

  // Value rules: `normalise` (null: none) maps the value read to the value
  // stored; a range as data, so that a dialog checks a typed value against
  // the same bounds and names them: [low, high], low itself outside where
  // `low_open`.  A value read outside the range is moved onto the nearer
  // bound (kClamped) or rejects the statement (kRefused).
  double (*normalise)(double) = nullptr;
  enum RangeRule { kNoRange, kClamped, kRefused };
  static constexpr double kUnbounded = std::numeric_limits<double>::infinity();
  RangeRule range = kNoRange;
  double low = -kUnbounded;
  double high = kUnbounded;
  bool low_open = false;
  // Own handlers in place of the kind's (null: the kind's).
  Reader read = nullptr;
  Writer write = nullptr;

  int files = kConfigFile;
  bool gap = false;  // a blank line follows

  // Whether v lies in the range (every number for a row without one; NaN
  // never).
  bool InRange(double v) const;
  // The rules as the reader applies them to a value read: whether the row
  // takes it, and the value it then stores.
  bool Accepts(double v) const;
  double Normalised(double v) const;

  // Numeric access (reals, counts, switches, colours, choices): false for
  // the text kinds, specials without a target and ignored switches.
  bool HasValue() const;
  double Value(const Qel_Uidata& s) const;
  void SetValue(Qel_Uidata& s, double v) const;
};

// The row that stores into `member`: the dialogs take a setting's value
// rule from it.  A member no row stores into is a fatal internal error.
const Qel_Statement& Qel_StatementOf(double Qel_Uidata::*member);
const Qel_Statement& Qel_StatementOf(int Qel_Uidata::*member);
const Qel_Statement& Qel_StatementOf(int TDUidata::*member);
