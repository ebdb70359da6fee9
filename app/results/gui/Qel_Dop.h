// The DOP coverage window: the dilution of precision that the transmitters
// in sight give at every sample of a receiver grid, read from a DOP file in
// either form, coloured by a legend with the transmitters marked, and its
// statistics over the samples that have a DOP.
//
// A value of 0 or below (the kernel writes -2) is a sample without DOP: it
// shows in the legend's undefined colour and stays out of the statistics.
// A value that is not finite is refused as an unexpected value.
#pragma once
#include <vector>

#include "app/domain/Qel_Grid.h"
#include "app/results/gui/Qel_GridWin.h"

class Qel_Dop : public Qel_GridWin {
 public:
  // Lifecycle
  // The DOP file, the environment CRC, the low and high thresholds, the
  // legend's mode and whether it is shown.
  Qel_Dop(const leda::string& name, unsigned crc, double low, double high, bool use_thresholds,
          bool show_legend);
  ~Qel_Dop() override;

  // Files
  // The body reader (through Qel_Dop_Read): 1, or 0 after the reason.
  int Read();

  // Queries
  leda::string Information() const override;
  double Value(int sample) const override;
  int Number() const { return int(values.size()); }
  int Transmitters() const { return int(tx_xy.size() / 2); }
  const std::vector<double>& TransmitterPositions() const { return tx_xy; }
  int Type() const { return type; }      // 0 GDOP, 1 PDOP, 2 TDOP
  int Method() const { return method; }  // 0 min 3-D, 1 all 3-D, 2 min 2-D, 3 all 2-D
  int NoDop() const { return no_dop; }
  double Minimum() const { return minimum; }
  double Maximum() const { return maximum; }
  // Mean and population deviation of the values above 0; the largest
  // double (shown as "none") while there is none.
  double Average() const { return average; }
  double Deviation() const { return deviation; }
  // "GDOP", ...; "Min 3D", ...; "" for another number.
  static const char* TypeName(int type);
  static const char* MethodName(int method);

 protected:
  int ReadFile() override;
  const Qel_GridWinTexts& Texts() const override;
  const Qel_Grid* Grid() const override { return &grid; }
  void LegendClasses(double& lowest, int& n, double& start, double& step) const override;
  bool OutlineOnly() const override { return false; }
  bool PrintSetupOverWindow() const override { return true; }
  void DrawCells(leda::drawable& d) const override;
  void DrawTransmitters(leda::drawable& d) const override;

 private:
  bool ReadSettings(bool binary);
  void Statistics();

  Qel_Grid grid;
  std::vector<double> tx_xy;
  std::vector<double> values;
  int type = 0;
  int method = 0;
  int no_dop = 0;
  double minimum, maximum, average, deviation;
};

// The file handle's reader: the object being read.
int Qel_Dop_Read();
