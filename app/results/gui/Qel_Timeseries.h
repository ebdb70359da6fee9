// The time series along a receiver trajectory: for the transmitter and the
// trajectory of one voltage file, one curve over the distance travelled
// from the route's start: 1 the coherent power, 2 the power sum (both in
// dBm, never below the minimum-power cut-off c), 3 the fast variation
// (power minus sum, a ratio in dB; 0 unless both lie above 0 W and at or
// above c) or 4 the phase of the coherent voltage (stored in radians,
// drawn in degrees).
//
// The same object writes all four curves as column text; the export does
// not depend on the kind.  The samples, their reading and the column text
// are headless (timeseries_read.h), for the batch command "store
// timeseries".
#pragma once
#include <cstdio>
#include <iosfwd>

#include "app/results/gui/Qel_PlotWin.h"
#include "app/results/timeseries_read.h"
#include "platform/leda/list.h"

class Qel_Timeseries : public Qel_PlotWin, public Qel_TimeseriesSamples {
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

  // Queries (the samples' are Qel_TimeseriesSamples')
  leda::string Information() const override;
  int Kind() const { return kind; }
  // The kind's title ("Power Variation", ...), "" for another.
  static const char* KindName(int kind);
  // The points the window draws: (distance, value), the phase in degrees.
  leda::list<leda::point> Points() const;

 protected:
  leda::string PanelTitle() const override { return "Timeseries Information"; }

 private:
  static void WriteColumns(void* self, FILE* out);

  int kind;
};

// Neither reads nor writes anything.
std::istream& operator>>(std::istream& in, Qel_Timeseries& t);
std::ostream& operator<<(std::ostream& out, const Qel_Timeseries& t);
