// The multi-line-of-sight coverage window: for every sample of a receiver
// grid the number of transmitters in line of sight, read from a
// multi-line-of-sight file in either form (one bit per sample and
// transmitter), as a coloured map with the transmitters marked.
//
// The uniform legend has a class per count while the legend's colours go
// round once (up to 14 transmitters); above that each class holds
// ceil(n / 14) counts, so that no two classes share a colour.
#pragma once
#include <vector>

#include "app/domain/Qel_Grid.h"
#include "app/results/gui/Qel_GridWin.h"

class Qel_Mcv : public Qel_GridWin {
 public:
  // Lifecycle
  // The file, the environment CRC, the low and high thresholds (counts),
  // the legend's mode and whether it is shown.
  Qel_Mcv(const leda::string& name, unsigned crc, int low, int high, bool use_thresholds,
          bool show_legend);
  ~Qel_Mcv() override;

  // Files
  // The body reader (through Qel_Mcv_Read): 1, or 0 after the reason.
  int Read();

  // Queries
  leda::string Information() const override;
  double Value(int sample) const override;
  int Number() const { return int(counts.size()); }
  int Count(int sample) const { return int(Value(sample)); }
  int Transmitters() const { return int(tx_xy.size() / 2); }
  const std::vector<double>& TransmitterPositions() const { return tx_xy; }
  int Minimum() const { return minimum; }
  int Maximum() const { return maximum; }
  // Counts per uniform class: 1 up to 14 transmitters, else ceil(n / 14).
  static int ClassWidth(int transmitters);

  // The grab of the result window that "Cancel" in the Update panel
  // writes: the next numbered PPM screenshot (WindowScreenShot) unless
  // replaced; null writes none.
  using ScreenShot = void (*)(leda::window* w);
  static ScreenShot SetScreenShot(ScreenShot grab);

 protected:
  int ReadFile() override;
  const Qel_GridWinTexts& Texts() const override;
  const Qel_Grid* Grid() const override { return &grid; }
  void LegendClasses(double& lowest, int& n, double& start, double& step) const override;
  bool IntThresholds() const override { return true; }
  int IntThresholdMax() const override { return Transmitters(); }
  void PanelCancelled(leda::window* w) override;
  bool ClipEnvironment() const override { return false; }
  bool OutlineOnly() const override { return true; }
  void DrawCells(leda::drawable& d) const override;
  void DrawTransmitters(leda::drawable& d) const override;

 private:
  Qel_Grid grid;
  std::vector<double> tx_xy;
  std::vector<int> counts;
  int minimum = 0;
  int maximum = 0;
};

// The file handle's reader: the object being read.
int Qel_Mcv_Read();
