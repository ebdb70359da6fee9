/*
 * Runs a modal loop around a clone of the receiver's antenna, kept in a global slot that the
 * chooser callback and the antenna's own dialog also use. Scope objects set up the slot and the
 * cursor and undo both on return. Ok moves the working antenna into the receiver; on other exits
 * it is deleted.
 */
#include "app/domain/gui/diag_power.h"

#include <utility>

#include "app/domain/Qel_Antenna.h"
#include "app/domain/Qel_Receiver.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/dialog.h"
#include "platform/leda/gui/window.h"

namespace {

constexpr int kAntennaSetup = 0, kOk = 1;
constexpr int kArrowCursor = 2;

// The store's receive-antenna slot lent to the dialog: a copy of the
// set-up's antenna works there, and the slot's own antenna returns when
// the loan ends, whatever happened in between.
class SlotLoan {
 public:
  explicit SlotLoan(const Qel_Antenna& own)
      : saved(std::exchange(uidata_cpp.rx_antenna, own.Clone())) {}
  ~SlotLoan() {
    // Frees whichever antenna is in the slot by now; after Ok the slot is null and the delete does
    // nothing.
    delete uidata_cpp.rx_antenna;
    uidata_cpp.rx_antenna = saved;
  }
  // A copied loan would delete and restore the slot a second time.
  SlotLoan(const SlotLoan&) = delete;
  SlotLoan& operator=(const SlotLoan&) = delete;

 private:
  Qel_Antenna* saved;
};

class CursorScope {
 public:
  explicit CursorScope(int shape) { uidata_cpp.CursorPush(shape); }
  ~CursorScope() { uidata_cpp.CursorPop(); }
  CursorScope(const CursorScope&) = delete;
  CursorScope& operator=(const CursorScope&) = delete;
};

}  // namespace

bool DiagCalculatePower(Qel_Receiver* receiver, double frequency) {
  CursorScope cursor(kArrowCursor);
  SlotLoan loan(*receiver->Antenna());
  leda::string name = uidata_cpp.rx_antenna->Name();
  double mhz = frequency * 1e-6;
  leda::list<leda::string> names;
  AntennaNameList(names);

  leda::panel p("Calculate received power");
  Qel_DialogHead(p, "Calculate received power");
  p.string_item("Receiver Antenna: ", name, names, 10, AntennaRxChoose);
  leda::item f = p.real_item("Transmitter frequency [MHz]: ", mhz);
  p.disable_item(f);
  p.button("Antenna Setup", kAntennaSetup);
  p.button("Ok", kOk);
  p.button("Cancel", 2);
  p.set_default_button(kOk);

  Qel_DialogScope scope(&p);
  for (;;) {
    const int r = Qel_DialogOpen(p, uidata_cpp.main_window);
    if (r == kAntennaSetup) {
      uidata_cpp.rx_antenna->UiDialog(uidata_cpp.main_window);
      continue;
    }
    if (r != kOk) return false;
    // Emptying the slot passes ownership on; otherwise the loan's destructor would delete the
    // antenna the receiver has just been given.
    receiver->SetAntenna(std::exchange(uidata_cpp.rx_antenna, nullptr));
    return true;
  }
}
