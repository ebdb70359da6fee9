// The Fresnel-clearance window: over a receiver area, how far the Fresnel
// zone between one transmitter and every sample is free of obstacles (0 to
// 1), read from a Fresnel file (ASCII form only), coloured by a legend with
// the environment's outlines and the transmitter over it.
//
// Samples without a record for the transmitter hold -1 and show in the
// legend's undefined colour; the extremes are over the values that are not
// negative ("none" while there is none).  A grid of more than 2^24 samples
// is refused: records are optional, so the file's size cannot vouch for it.
#pragma once

#include "app/results/gui/Qel_GridWin.h"

class Qel_Receiver_Grid;
class Qel_Transmitter_Point;

class Qel_Fresnel : public Qel_GridWin {
 public:
  // Lifecycle
  // The file, the environment CRC, the transmitter index (-1: asked while
  // reading), the low and high thresholds, the legend's mode and whether it
  // is shown.
  Qel_Fresnel(const leda::string& name, unsigned crc, int tx_index, double low, double high,
              bool use_thresholds, bool show_legend);
  ~Qel_Fresnel() override;

  // Files
  // The body reader (through Qel_Fresnel_Read): 1, or 0 after the reason
  // (or silently after a refused or cancelled question).
  int Read();

  // Queries
  leda::string Information() const override;
  double Value(int sample) const override;
  int Number() const { return count; }
  int TransmitterIndex() const { return tx_index; }
  int Zone() const { return zone; }
  double Minimum() const { return minimum; }
  double Maximum() const { return maximum; }
  const Qel_Receiver_Grid* Receiver() const { return receiver; }
  const Qel_Transmitter_Point* Transmitter() const { return transmitter; }

  // The largest grid read.
  static constexpr int kMaxSamples = 1 << 24;

  // The question for the transmitter index when the window was opened
  // without one (DiagAskForIndex unless replaced): the answer for `label`,
  // negative when cancelled.  Null counts as cancelled.
  using AskIndex = int (*)(const leda::string& label);
  static AskIndex SetAskIndex(AskIndex ask);

 protected:
  int ReadFile() override;
  const Qel_GridWinTexts& Texts() const override;
  const Qel_Grid* Grid() const override;
  void LegendClasses(double& lowest, int& n, double& start, double& step) const override;
  bool OutlineOnly() const override { return true; }
  bool OutlineOnlyOnPaper() const override { return false; }
  void DrawCells(leda::drawable& d) const override;
  void DrawTransmitters(leda::drawable& d) const override;

 private:
  void FreeValues();

  Qel_Receiver_Grid* receiver = nullptr;
  Qel_Transmitter_Point* transmitter = nullptr;
  int tx_index;
  int zone = 0;
  double* values = nullptr;
  int count = 0;
  double minimum;
  double maximum;
};

// The file handle's reader: the object being read.
int Qel_Fresnel_Read();
