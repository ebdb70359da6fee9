// The samples of a time series along a receiver trajectory, read from a
// voltage file: for the transmitter and the trajectory of the file, per
// sample the distance travelled from the route's start, the coherent power
// and the power sum (both in dBm, never below the minimum-power cut-off
// c), the fast variation (power minus sum, a ratio in dB; 0 unless both
// lie above 0 W and at or above c) and the phase of the coherent voltage
// (radians).  The time-series window (Qel_Timeseries) draws one curve of
// them; the column text of all four is the batch command "store
// timeseries".  Every number read or computed is finite, else the read
// fails as an unexpected value.
#pragma once
#include <cstdio>
#include <iosfwd>

#include "platform/leda/list.h"
#include "platform/leda/string.h"

class Qel_File;
class Qel_Receiver_Tra;
class Qel_Transmitter_Point;

// One receiver sample: distance [m], power [dBm], sum [dBm], fast [dB],
// phase [rad].
class Qel_Timeseries_item {
 public:
  Qel_Timeseries_item() = default;
  Qel_Timeseries_item(double d, double p, double s, double f, double ph)
      : distance(d), power(p), sum(s), fast(f), phase(ph) {}
  virtual ~Qel_Timeseries_item() = default;
  Qel_Timeseries_item(const Qel_Timeseries_item&) = default;
  Qel_Timeseries_item& operator=(const Qel_Timeseries_item&) = default;

  double distance = 0;
  double power = 0;
  double sum = 0;
  double fast = 0;
  double phase = 0;
};

// Ascending by distance, then power, sum, fast and phase: -1, 0 or 1.
int compare(const Qel_Timeseries_item& a, const Qel_Timeseries_item& b);

// The curves (`TimeseriesKind`).
enum { TS_POWER = 1, TS_SUM = 2, TS_FAST = 3, TS_PHASE = 4 };

// The samples of one voltage file with their extremes.
class Qel_TimeseriesSamples {
 public:
  // The selected transmitter's index (shown only until a file has been
  // read: then the file's own).
  explicit Qel_TimeseriesSamples(int transmitter_index);
  virtual ~Qel_TimeseriesSamples();
  Qel_TimeseriesSamples(const Qel_TimeseriesSamples&) = delete;
  Qel_TimeseriesSamples& operator=(const Qel_TimeseriesSamples&) = delete;

  // The index read from the file, else the one the object was built with.
  int TransmitterIndex() const;
  const leda::list<Qel_Timeseries_item>& Samples() const { return samples; }
  const Qel_Timeseries_item& Minimum() const { return minimum; }
  const Qel_Timeseries_item& Maximum() const { return maximum; }
  const Qel_Receiver_Tra* Receiver() const { return receiver; }
  const Qel_Transmitter_Point* Transmitter() const { return transmitter; }

  // The column text (form 1): the samples sorted by `compare`.
  void WriteSampleColumns(FILE* out);

 protected:
  // The body reader of the voltage file `file` (its token stream open):
  // 1, or 0 after the reason was shown; `longest` the largest distance.
  int ReadSamples(Qel_File& file, double& longest);
  void Clear();

  leda::list<Qel_Timeseries_item> samples;
  Qel_Receiver_Tra* receiver = nullptr;
  Qel_Transmitter_Point* transmitter = nullptr;
  int transmitter_index;
  Qel_Timeseries_item minimum;
  Qel_Timeseries_item maximum;
};

// The batch command "store timeseries": the column export (form 1) of the
// voltage file `power_file` into `output`, for the selected transmitter;
// the export shows its own failures.  True when the text was written.
bool Qel_StoreTimeseries(const leda::string& power_file, int transmitter,
                         const leda::string& output);

// Neither reads nor writes anything.
std::istream& operator>>(std::istream& in, Qel_Timeseries_item& t);
std::ostream& operator<<(std::ostream& out, const Qel_Timeseries_item& t);
