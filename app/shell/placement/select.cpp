// The Select menu's commands.  The two selected indices live in the
// settings store; these commands and the placement commands are the only
// ones that change them.
#include "app/shell/placement/select.h"

#include <algorithm>

#include "app/shell/dialogs/diag_dialog.h"
#include "app/shell/dialogs/diag_lock.h"
#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/dialog.h"
#include "app/framework/message.h"
#include "app/shell/placement/picks.h"
#include "kernel/scene/ui.h"
#include "platform/leda/gui/window.h"

namespace {

// The receiver index is typed rather than slid once a slider's steps get
// finer than a pixel can show.
constexpr int kSliderLimit = 200;

leda::point PickedPoint() { return leda::point(uidata.inpoints[0], uidata.inpoints[1]); }

// An index shown in the panel: the stored one brought into 0..max (a
// stored index may name nothing after the list shrank, or be the -1 of an
// earlier empty list); -1 when there is nothing to choose from.
int Shown(int stored, int max) { return max < 0 ? -1 : std::clamp(stored, 0, max); }

// One line of the panel for an index over 0..max: a slider, or with a
// `typed` label (a format naming max) a field once max reaches the limit.
void IndexLine(leda::window& p, const char* label, const char* typed, const char* none,
               int& value, int max) {
  if (max < 0)
    p.text_item(none);
  else if (max == 0)
    p.disable_item(p.int_item(label, value));
  else if (typed && max >= kSliderLimit)
    p.int_item(leda::string(typed, max), value);
  else
    p.int_item(label, value, 0, max);
}

}  // namespace

void DiagSelectTx(int) {
  DiagPanelLock lock;
  const Qel_Env* env = Qel_EnvOf(uidata_cpp);
  if (!env) return;
  const int index = env->TxSelect();
  if (index < 0) return;
  uidata_cpp.tx_selected = index;
  uidata_cpp.TxDraw(uidata_cpp.main_window);
}

// A set-up without samples (a region with none inside) has no nearest
// sample: the selection stays.
void DiagSelectRx(int) {
  DiagPanelLock lock;
  const Qel_Env* env = Qel_EnvOf(uidata_cpp);
  if (!env || !uidata_cpp.HaveRx()) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "No receiver specified.");
    return;
  }
  if (!LocationGet("Select receiver.")) return;
  const int index = env->RxGetClosest(PickedPoint());
  if (index < 0) return;
  uidata_cpp.rx_selected = index;
  uidata_cpp.RxDraw(uidata_cpp.main_window);
}

// Ok with an empty list (or without a set-up) stores -1, which names
// nothing: the commands that use the selection look the index up first.
void DiagSelectRxTx(int) {
  DiagPanelLock lock;
  const Qel_Env* env = Qel_EnvOf(uidata_cpp);
  int t_max = 0, r_max = 0, tx = 0, rx = 0;
  auto load = [&] {
    t_max = (env ? env->TxNumber() : 0) - 1;
    r_max = (env ? env->RxNumber() : 0) - 1;
    tx = Shown(uidata_cpp.tx_selected, t_max);
    rx = Shown(uidata_cpp.rx_selected, r_max);
  };
  load();
  leda::panel p("Select Tx and Rx");
  Qel_DialogHead(p, "Select Tx and Rx");
  IndexLine(p, "Transmitter index: ", nullptr, "No transmitter specified.", tx, t_max);
  IndexLine(p, "Receiver index: ", "Receiver index (0..%d): ", "No receiver specified.", rx,
            r_max);
  DiagRunPanel(
      p,
      [&] {
        if (r_max >= 0 && (rx < 0 || rx > r_max))
          return DiagRefuse("Invalid receiver index specified.");
        if (t_max >= 0 && (tx < 0 || tx > t_max))
          return DiagRefuse("Invalid transmitter index specified.");
        uidata_cpp.tx_selected = tx;
        uidata_cpp.rx_selected = rx;
        uidata_cpp.TxDraw(uidata_cpp.main_window);
        uidata_cpp.RxDraw(uidata_cpp.main_window);
        return true;
      },
      load);
}

// The texts stay over the main window while the picks go on; the redraw at
// the end takes them away again.
void DiagEntityHeight(int) {
  DiagPanelLock lock;
  if (!uidata_cpp.HaveEntities()) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "No environment specified.");
    return;
  }
  while (LocationGet("Select building block.")) {
    const leda::point at = PickedPoint();
    uidata_cpp.InfoTextAppend(at, leda::string("%g", uidata_cpp.EntityHeight(at)));
    uidata_cpp.InfoTextDraw();
  }
  uidata_cpp.InfoTextClear();
  uidata_cpp.Draw(uidata_cpp.main_window);
}

void DiagEntityMaterial(int) {
  DiagPanelLock lock;
  if (!uidata_cpp.HaveEntities()) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "No environment specified.");
    return;
  }
  while (LocationGet("Select building block.")) uidata_cpp.EntityMaterial(PickedPoint());
}
