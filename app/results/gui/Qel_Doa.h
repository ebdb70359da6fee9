// The direction-of-arrival window: the ray paths of one transmitter at one
// receiver sample (or at every sample) of a field file as impulses in a
// polar diagram, pointing at the angle at which each path arrives at the
// receiver or leaves the transmitter, in azimuth or in elevation, as long
// as the power it delivers to the receive antenna [dBm].  Line-of-sight
// paths come first, so that the green first stem is the line of sight
// when there is one (result_field.h says how it is told apart).
#pragma once
#include <vector>

#include "app/results/gui/Qel_PlotWin.h"
#include "app/results/result_field.h"

class Qel_Doa_item {
 public:
  Qel_Doa_item(double a = 0, double dbm = 0, bool los = false)
      : angle(a), power(dbm), line_of_sight(los) {}
  virtual ~Qel_Doa_item() = default;
  double angle;  // radians
  double power;  // dBm
  bool line_of_sight;
};

class Qel_Doa : public Qel_PlotWin {
 public:
  // Lifecycle
  // The field file; the receiver side (true) or the transmitter side; the
  // receiver sample (negative: every sample); the transmitter; whether the
  // receive antenna is asked while reading (1); azimuth (true) or
  // elevation.
  Qel_Doa(const leda::string& name, bool receiver_side, int rxindex, int txindex, int ask,
          bool azimuth);

  // Files
  // The body reader: 1, or 0 after the reason.
  int Read() override;

  // Drawing
  void Draw(leda::drawable& d) const override;
  using Qel_PlotWin::Draw;

  // Queries
  leda::string Information() const override;
  const std::vector<Qel_Doa_item>& Paths() const { return paths; }
  double Minimum() const { return field.minimum; }
  double Maximum() const { return field.maximum; }
  int ReceiverIndex() const { return field.rxindex; }
  int TransmitterIndex() const { return field.txindex; }
  bool ReceiverSide() const { return side_flag; }
  bool Azimuth() const { return azimuth_flag; }
  // The angle of a path for this window's side and plane.
  double Angle(const ResultFieldPath& p) const;

 protected:
  leda::string PanelTitle() const override;
  bool ShowsCoordinates() const override { return false; }

 private:
  leda::string Variant() const;  // "(Rx Azimuth)" and the like

  ResultFieldRead field;
  std::vector<Qel_Doa_item> paths;
  bool azimuth_flag, side_flag;
};
