/*
 * Opens result windows by combining two independent parts: a builder, which turns a file name into
 * a window, and Current or Chosen, which supply that name. Both then hand the new window to Show,
 * which has it read its file and settles who owns it. Builders read the settings store when they
 * are called, not when the command names them. A new result type therefore needs one builder and
 * two short commands, with no locking or clean-up of its own.
 */
#include "app/shell/runs/gui/view_results.h"

#include "app/shell/dialogs/diag_lock.h"
#include "app/framework/Qel_Filename.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "app/results/gui/Qel_Cov.h"
#include "app/results/gui/Qel_Doa.h"
#include "app/results/gui/Qel_Dop.h"
#include "app/results/gui/Qel_Fresnel.h"
#include "app/results/gui/Qel_Mcv.h"
#include "app/results/gui/Qel_Pdp.h"
#include "app/results/gui/Qel_Timeseries.h"
#include "kernel/base/err.h"

namespace {

constexpr int kAskAntenna = 1;  // the field-file windows ask the receive antenna
constexpr bool kShowLegend = true;

// Lets the window read its file; the window list owns it afterwards, or it
// is deleted when the file cannot be shown.
template <class W>
void Show(W* w) {
  // W is deduced from the builder's return type, so Display and delete act on the concrete window
  // class. After a successful Display the pointer must not be used here again.
  if (!w->Display()) delete w;
}

// The command's two forms.  `make` builds the window on a file name.  The
// current form opens the store's file; the chosen form opens the file the
// user picks in the chooser titled `title`, starting at the store's name,
// which it never changes (the chooser works on a copy).
template <class Make>
void Current(const Qel_Filename& stored, Make make) {
  // Declared first so that the panel stays locked through both the building and the reading of the
  // window.
  DiagPanelLock lock;
  Show(make(stored.Name()));
}

template <class Make>
void Chosen(const Qel_Filename& stored, const char* title, Make make) {
  DiagPanelLock lock;
  Qel_Filename copy = stored;
  // Leaves before `make` is called, so a cancelled chooser has no window to free.
  if (!leda::FileNameGet(copy, true, title)) return;
  Show(make(copy.Name()));
}

// Window builders with the store's thresholds and selections.
auto Coverage(int kind) {
  // Captures `kind` alone. The thresholds and the entities' CRC are fetched inside the call, which
  // in the chosen form comes after the chooser has closed.
  return [kind](const leda::string& name) {
    const Qel_Uidata& s = uidata_cpp;
    return new Qel_Cov(name, s.EntitiesCrc(), kind, s.power_thresh[0], s.power_thresh[1],
                       s.power_thresh[2], s.use_power_thresh, kShowLegend);
  };
}

Qel_Dop* Dop(const leda::string& name) {
  const Qel_Uidata& s = uidata_cpp;
  return new Qel_Dop(name, s.EntitiesCrc(), s.dop_thresh[0], s.dop_thresh[1], s.use_dop_thresh,
                     kShowLegend);
}

Qel_Mcv* Mcv(const leda::string& name) {
  const Qel_Uidata& s = uidata_cpp;
  return new Qel_Mcv(name, s.EntitiesCrc(), s.mcv_thresh[0], s.mcv_thresh[1], s.use_mcv_thresh,
                     kShowLegend);
}

// -1: the window asks for the transmitter.
auto Fresnel(int txindex) {
  // Unlike the thresholds, the transmitter is fixed when the builder is made: the current form
  // passes the store's selection, the chosen form passes -1.
  return [txindex](const leda::string& name) {
    const Qel_Uidata& s = uidata_cpp;
    return new Qel_Fresnel(name, s.EntitiesCrc(), txindex, s.fresnel_thresh[0],
                           s.fresnel_thresh[1], s.use_fresnel_thresh, kShowLegend);
  };
}

// A plain function serves as `make` just as a closure does, since Current and Chosen only call it
// with a name. Dop and Mcv rely on the same.
Qel_Pdp* Pdp(const leda::string& name) {
  return new Qel_Pdp(name, uidata_cpp.rx_selected, uidata_cpp.tx_selected, kAskAntenna);
}

auto Doa(bool receiver_side, bool azimuth) {
  // The two flags select one of four diagrams from the same field file: true, false is the
  // receiver side by elevation, and false, true the transmitter side by azimuth.
  return [receiver_side, azimuth](const leda::string& name) {
    return new Qel_Doa(name, receiver_side, uidata_cpp.rx_selected, uidata_cpp.tx_selected,
                       kAskAntenna, azimuth);
  };
}

auto Timeseries(int kind) {
  return [kind](const leda::string& name) {
    return new Qel_Timeseries(name, kind, uidata_cpp.tx_selected);
  };
}

void CustomExport(const char* text) {
  DiagPanelLock lock;
  ErrorMessage(MESSAGE_ACKNOWLEDGE, text);
}

}  // namespace

void DiagFieldCoverage(int kind) { Current(uidata_cpp.voltage_file, Coverage(kind)); }
void DiagFieldCoverageFile(int kind) {
  Chosen(uidata_cpp.voltage_file, kind == 1 ? "Power Coverage" : "Power Sum Coverage",
         Coverage(kind));
}

void DiagDopCoverage(int) { Current(uidata_cpp.dop_file, Dop); }
void DiagDopCoverageFile(int) { Chosen(uidata_cpp.dop_file, "Dilution of Precision", Dop); }

void DiagLosMCoverage(int) { Current(uidata_cpp.mcv_file, Mcv); }
void DiagLosMCoverageFile(int) { Chosen(uidata_cpp.mcv_file, "LOS Multi-Coverage", Mcv); }

void DiagFresnelCoverage(int) {
  Current(uidata_cpp.fresnel_file, Fresnel(uidata_cpp.tx_selected));
}
void DiagFresnelCoverageFile(int) {
  Chosen(uidata_cpp.fresnel_file, "Fresnel Clearance Coverage", Fresnel(-1));
}

void DiagPowerDelayProfile(int) { Current(uidata_cpp.field_file, Pdp); }
void DiagPowerDelayProfileFile(int) {
  Chosen(uidata_cpp.field_file, "Power Delay Profile", Pdp);
}

void DiagDirectionOfArrivalRxPhi(int) { Current(uidata_cpp.field_file, Doa(true, true)); }
void DiagDirectionOfArrivalRxTheta(int) { Current(uidata_cpp.field_file, Doa(true, false)); }
void DiagDirectionOfArrivalTxPhi(int) { Current(uidata_cpp.field_file, Doa(false, true)); }
void DiagDirectionOfArrivalTxTheta(int) { Current(uidata_cpp.field_file, Doa(false, false)); }
void DiagDirectionOfArrivalRxPhiFile(int) {
  Chosen(uidata_cpp.field_file, "Direction of Arrival (Rx Azimuth)", Doa(true, true));
}
void DiagDirectionOfArrivalRxThetaFile(int) {
  Chosen(uidata_cpp.field_file, "Direction of Arrival (Rx Elevation)", Doa(true, false));
}
void DiagDirectionOfArrivalTxPhiFile(int) {
  Chosen(uidata_cpp.field_file, "Direction of Arrival (Tx Azimuth)", Doa(false, true));
}
void DiagDirectionOfArrivalTxThetaFile(int) {
  Chosen(uidata_cpp.field_file, "Direction of Arrival (Tx Elevation)", Doa(false, false));
}

// The kind goes to the window unchecked here, because this form looks up no title.
void DiagTimeseries(int kind) { Current(uidata_cpp.voltage_file, Timeseries(kind)); }
void DiagTimeseriesFile(int kind) {
  static const char* const kTitles[] = {"Power Variation", "Power Sum Variation",
                                        "Fast Variation", "Phase Variation"};
  // Guards the table index: kind 3 reads entry 2, "Fast Variation", while 0 or 5 would read
  // outside the four titles. The return keeps such a kind from the lookup even if the error
  // handler comes back.
  if (kind < 1 || kind > 4) {
    ZuErrorHandler(ERR_FATAL, "in DiagTimeseriesFile(): which?");
    return;
  }
  Chosen(uidata_cpp.voltage_file, kTitles[kind - 1], Timeseries(kind));
}

void DiagStoreCustomCoverage(int) {
  CustomExport(
      "To store a power coverage in a format of your own, write it in Qel_Cov::WriteCustom.");
}
void DiagStoreCustomPDP(int) {
  CustomExport(
      "To store a power delay profile in a format of your own, write it in "
      "Qel_Pdp::WriteCustom.");
}
void DiagStoreCustomTimeseries(int) {
  CustomExport(
      "To store a time series in a format of your own, write it in "
      "Qel_Timeseries::WriteCustom.");
}
