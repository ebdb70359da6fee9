// The ray paths of a field file as the direction-of-arrival and delay
// windows take them: the header (stamp, transmitter, receiver set-up, the
// receive-antenna question), then per accepted record the power that the
// path delivers to the receive antenna and whether it is the line of
// sight.
//
// The line of sight of a (transmitter, sample) pair is its shortest path
// whose length lies within `ResultLosTolerance` of the straight distance.
// A field file keeps lengths as delays and positions as rounded reals, so
// an exact comparison misses it: the tolerance follows the file's precision
// and the size of the coordinates.
//
// A relative area's file carries no heights: they are computed from the
// loaded environment when the file's stamp is its CRC, otherwise after the
// conversion's question (yes: the grid height for every sample).
#pragma once
#include <cfloat>
#include <cstddef>
#include <vector>

#include "platform/leda/string.h"

class Qel_Receiver;
class Qel_Transmitter_Point;

// The acknowledge texts of a window's reader, and where its optional `end`
// after the receiver section stands.
struct ResultFieldTexts {
  const char* binary;       // the binary form refused
  const char* no_transmitter;
  const char* no_receiver;
  bool end_before_question;  // skip `end` before the antenna question
};

struct ResultFieldPath {
  double power;   // dBm, at least the cut-off
  double excess;  // path length minus the straight distance (m)
  double rxtheta, rxphi, txtheta, txphi;
  int rxindex;
  bool line_of_sight;
};

struct ResultFieldRead {
  // In: the transmitter, the receiver sample (negative: every sample, when
  // `all_samples` admits that), whether the antenna is asked.
  int txindex = 0;
  int rxindex = 0;
  bool all_samples = true;
  int ask = 0;
  // Out: the sets (kept also after a failed read), the
  // file's stamp (0 without one), the extremes (DBL_MAX, -DBL_MAX while
  // no path was taken) and the paths in file order.
  Qel_Receiver* receiver = nullptr;
  Qel_Transmitter_Point* transmitter = nullptr;
  unsigned stamp = 0;
  double minimum = DBL_MAX, maximum = -DBL_MAX;
  std::vector<ResultFieldPath> paths;

  ResultFieldRead() = default;
  ResultFieldRead(const ResultFieldRead&) = delete;
  ResultFieldRead& operator=(const ResultFieldRead&) = delete;
  ~ResultFieldRead();  // deletes the sets
};

// Reads the open field file into `r` (the handle's reader body): 1, or 0
// after the reason was shown or left for the file handle.
int ResultFieldReadBody(const ResultFieldTexts& texts, ResultFieldRead& r);

// The Update panel's lines of both windows: the heading, a rule, the
// indices, the extremes ("none" while there is no path) and the count.
leda::string ResultPathsInformation(const leda::string& heading, int txindex, int rxindex,
                                    double maximum, double minimum, size_t paths);

// Line-of-sight tolerance (m) for a path of length `length` when the
// largest coordinate magnitude of transmitter and receiver is `extent`
// and reals were written with `precision` digits (negative: exactly).
double ResultLosTolerance(double length, double extent, int precision);
