// The time series along a receiver trajectory: for the transmitter and the
// trajectory of one voltage file, one curve over the distance travelled
// from the route's start: 1 the coherent power, 2 the power sum (both in
// dBm, never below the minimum-power cut-off c), 3 the fast variation
// (power minus sum, a ratio in dB; 0 unless both lie above 0 W and at or
// above c) or 4 the phase of the coherent voltage (stored in radians,
// drawn in degrees).
//
// The same object writes all four curves as column text (the batch
// command "store timeseries"); the export does not depend on the kind.
// Every number read or computed is finite, else the read fails as an
// unexpected value.
#pragma once
#include <cstdio>
#include <iosfwd>

#include "app/results/Qel_PlotWin.h"
#include "platform/leda/list.h"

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

class Qel_Timeseries : public Qel_PlotWin {
 public:
  // Lifecycle
  // The voltage file, the curve (1..4) and the selected transmitter's
  // index (shown only until a file has been read: then the file's own).
  Qel_Timeseries(const leda::string& name, int kind, int transmitter_index);
  ~Qel_Timeseries() override;

  // Files
  // The body reader: 1, or 0 after the reason was shown.
  int Read() override;
  // Reads the voltage file and writes the four curves as column text
  // (form 1), rows sorted by `compare`.  False when refused or failed;
  // see result_export.h for what a refusal leaves.
  bool WriteCustom(int form, const leda::string& output);

  // Drawing: the chosen curve as a red line over the distance.
  void Draw(leda::drawable& d) const override;
  using Qel_PlotWin::Draw;

  // Queries
  leda::string Information() const override;
  int Kind() const { return kind; }
  // The index read from the file, else the one the object was built with.
  int TransmitterIndex() const;
  const leda::list<Qel_Timeseries_item>& Samples() const { return samples; }
  const Qel_Timeseries_item& Minimum() const { return minimum; }
  const Qel_Timeseries_item& Maximum() const { return maximum; }
  const Qel_Receiver_Tra* Receiver() const { return receiver; }
  const Qel_Transmitter_Point* Transmitter() const { return transmitter; }
  // The kind's title ("Power Variation", ...), "" for another.
  static const char* KindName(int kind);
  // The points the window draws: (distance, value), the phase in degrees.
  leda::list<leda::point> Points() const;

 protected:
  leda::string PanelTitle() const override { return "Timeseries Information"; }

 private:
  void Clear();
  static void WriteColumns(void* self, FILE* out);

  leda::list<Qel_Timeseries_item> samples;
  Qel_Receiver_Tra* receiver = nullptr;
  Qel_Transmitter_Point* transmitter = nullptr;
  int kind;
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
std::istream& operator>>(std::istream& in, Qel_Timeseries& t);
std::ostream& operator<<(std::ostream& out, const Qel_Timeseries& t);
