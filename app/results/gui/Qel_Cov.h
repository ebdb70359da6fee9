// The power coverage window: the received power of one transmitter over a
// receiver grid, read from a voltage file, as a map in dBm of one of three
// kinds: 1 the coherent power |V|^2, 2 the power sum, 5 the power sum with
// the samples inside buildings filled in from their neighbours less a wall
// loss (the interpolated map), with the shares of indoor and outdoor
// samples that are lost or weak.
//
// Values are never below the minimum-power cut-off c of the kernel's
// tolerance record (a power of 0 W or less shows c).  Every number read
// or computed is finite, else the read fails as an unexpected value.
#pragma once
#include <iosfwd>
#include <vector>

#include "app/results/gui/Qel_GridWin.h"

class Qel_Receiver_Grid;
class Qel_Transmitter_Point;

class Qel_Cov : public Qel_GridWin {
 public:
  // Lifecycle
  // The voltage file, the environment CRC the result belongs to, the kind
  // (1, 2 or 5), the low and high thresholds [dBm], the wall loss [dB],
  // the legend's mode and whether it is shown.
  Qel_Cov(const leda::string& name, unsigned crc, int kind, double low, double high, double wall,
          bool use_thresholds, bool show_legend);
  ~Qel_Cov() override;

  // Files
  // The body reader (through Qel_Cov_Read): 1, or 0 after the reason was
  // shown; a failed read leaves what was read for the destructor.
  int Read();
  // Reads the file again and writes its map as a PostScript page under the
  // print set-up's name (no overwrite question, no footer); false when the
  // read failed or the page was not written.
  bool Print(bool use_thresholds);
  // Reads the file again and writes the map as column text (form 1):
  // comments, then "x y power" per sample.  False when refused or failed;
  // see result_export.h for what a refusal leaves.
  bool WriteCustom(int form, const leda::string& output);

  // Queries
  leda::string Information() const override;
  int Kind() const { return kind; }
  int Number() const { return count; }
  double Value(int sample) const override;
  double Minimum() const { return minimum; }
  double Maximum() const { return maximum; }
  // Shares (0..1): inside; inside at the cut-off; outside at the cut-off;
  // inside below the low threshold; outside below the high threshold.
  double InsideShare() const { return inside; }
  double InsideCutoffShare() const { return inside_cutoff; }
  double OutsideCutoffShare() const { return outside_cutoff; }
  double InsideLowShare() const { return inside_low; }
  double OutsideHighShare() const { return outside_high; }
  const Qel_Receiver_Grid* Receiver() const { return receiver; }
  const Qel_Transmitter_Point* Transmitter() const { return transmitter; }
  // The name of a kind ("Power Coverage Map", ...), "" for another.
  static const char* KindName(int kind);

 protected:
  int ReadFile() override;
  const Qel_GridWinTexts& Texts() const override;
  const Qel_Grid* Grid() const override;
  void LegendClasses(double& lowest, int& n, double& start, double& step) const override;
  bool HasLabelStep() const override { return true; }
  bool OutlineOnly() const override { return kind == 5; }
  void DrawCells(leda::drawable& d) const override;
  void DrawTransmitters(leda::drawable& d) const override;

 private:
  void FreeValues();
  // Kind 5: fills the inside samples (values below the cut-off c).
  void Interpolate(double c);
  // The five shares over the values as shown; `marked` flags the samples
  // the file marks as inside an object.
  void Statistics(double c, const std::vector<char>& marked);
  static void WriteColumns(void* self, FILE* out);

  Qel_Receiver_Grid* receiver = nullptr;
  Qel_Transmitter_Point* transmitter = nullptr;
  double minimum;
  double maximum;
  double* values = nullptr;
  int count = 0;  // samples in `values`
  double wall_loss;
  double inside = 0, inside_cutoff = 0, outside_cutoff = 0, inside_low = 0, outside_high = 0;
  int kind;
};

// The file handle's reader: the object being read.
int Qel_Cov_Read();

// Neither reads nor writes anything.
std::istream& operator>>(std::istream& in, Qel_Cov& c);
std::ostream& operator<<(std::ostream& out, const Qel_Cov& c);
