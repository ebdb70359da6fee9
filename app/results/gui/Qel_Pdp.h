// The power delay profile window: the ray paths of one transmitter at one
// receiver sample of a field file as impulses over their excess delay (the
// delay behind the straight line, in ns), with the power each path delivers
// to the receive antenna [dBm] as height, and the same profile as column
// text.  The line-of-sight path stands at delay 0 (result_field.h says how
// it is told apart).
#pragma once
#include <cstdio>
#include <vector>

#include "app/results/gui/Qel_PlotWin.h"
#include "app/results/result_field.h"

class Qel_Pdp_item {
 public:
  Qel_Pdp_item(double excess_length = 0, double dbm = 0) : excess(excess_length), power(dbm) {}
  virtual ~Qel_Pdp_item() = default;
  double excess;  // m
  double power;   // dBm
};

// Ascending by excess length, then by power: -1, 0 or 1.
int compare(const Qel_Pdp_item& a, const Qel_Pdp_item& b);

class Qel_Pdp : public Qel_PlotWin {
 public:
  // Lifecycle
  // The field file, the receiver sample, the transmitter and whether the
  // receive antenna is asked while reading (1).
  Qel_Pdp(const leda::string& name, int rxindex, int txindex, int ask);

  // Files
  // The body reader: 1, or 0 after the reason.
  int Read() override;
  // Reads the file and writes the profile sorted by `compare` as column
  // text (form 1); see result_export.h for refusals.
  bool WriteCustom(int form, const leda::string& output);

  // Drawing
  void Draw(leda::drawable& d) const override;
  using Qel_PlotWin::Draw;

  // Queries
  leda::string Information() const override;
  const std::vector<Qel_Pdp_item>& Paths() const { return paths; }
  double Minimum() const { return field.minimum; }
  double Maximum() const { return field.maximum; }
  int ReceiverIndex() const { return field.rxindex; }
  int TransmitterIndex() const { return field.txindex; }
  const Qel_Receiver* Receiver() const { return field.receiver; }

  // Nanoseconds per metre: 1e9 over the speed of light.
  static constexpr double kNsPerMetre = 3.3356409519815204;

 protected:
  leda::string PanelTitle() const override { return "Power Delay Profile Information"; }

 private:
  static void WriteColumns(void* self, FILE* out);

  ResultFieldRead field;
  std::vector<Qel_Pdp_item> paths;
};
