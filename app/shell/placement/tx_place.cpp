// The transmitter placement commands.  The dialogs that edit an antenna
// lend it the settings store's default transmit-antenna slot, where the
// antenna chooser and the antenna's own dialog act, and put the default
// back on every path; a cancelled dialog so discards every antenna edit.
#include "app/shell/placement/tx_place.h"

#include <initializer_list>
#include <utility>

#include "app/shell/dialogs/diag_dialog.h"
#include "app/shell/dialogs/diag_lock.h"
#include "app/domain/Qel_Antenna.h"
#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Transmitter.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/dialog.h"
#include "app/framework/message.h"
#include "app/shell/placement/picks.h"
#include "kernel/scene/ui.h"
#include "platform/leda/gui/window.h"

namespace {

leda::list<leda::string> AntennaNames() {
  leda::list<leda::string> names;
  AntennaNameList(names);
  return names;
}

// The default transmit antenna set aside while `working` (owned) sits in
// its slot; whatever is in the slot at the end is deleted and the default
// returns.
class TxAntennaLoan {
 public:
  explicit TxAntennaLoan(Qel_Antenna* working)
      : saved(std::exchange(uidata_cpp.tx_antenna, working)) {}
  ~TxAntennaLoan() {
    delete uidata_cpp.tx_antenna;
    uidata_cpp.tx_antenna = saved;
  }
  TxAntennaLoan(const TxAntennaLoan&) = delete;
  TxAntennaLoan& operator=(const TxAntennaLoan&) = delete;
  // Empties the slot; the caller owns the antenna.
  Qel_Antenna* Take() const { return std::exchange(uidata_cpp.tx_antenna, nullptr); }

 private:
  Qel_Antenna* saved;
};

leda::string AntennaName() {
  return uidata_cpp.tx_antenna ? uidata_cpp.tx_antenna->Name() : leda::string("");
}

void AntennaItem(leda::window& p, const char* label, leda::string& name) {
  p.string_item(label, name, AntennaNames(), 10, AntennaTxChoose);
}

// The first line as the panel writes it (with the line-break command) and
// the rule of 42 dashes under it.
void Head(leda::window& p, const char* line) {
  p.text_item(line);
  p.text_item("------------------------------------------\\n");
}

// Buttons numbered 0, 1, ... in the order given; `def` is the default.
void Buttons(leda::window& p, std::initializer_list<const char*> labels, int def) {
  int value = 0;
  for (const char* label : labels) p.button(label, value++);
  p.set_default_button(def);
}

void AntennaSetup() {
  if (uidata_cpp.tx_antenna) uidata_cpp.tx_antenna->UiDialog(uidata_cpp.main_window);
}

// The checks of the defaults' panels and of Modify's Ok, in order.
bool AntennaAndHeightValid(double height) {
  if (!uidata_cpp.tx_antenna) return DiagRefuse("Invalid antenna type specified.");
  if (!(height > 0)) return DiagRefuse("Invalid height value specified.");
  return true;
}

// The selected index names a transmitter, or is 0 for an empty list.
void KeepSelectionValid(const Qel_Env& env) {
  if (!env.TxSelected(uidata_cpp.tx_selected)) uidata_cpp.tx_selected = 0;
}

// The main window redrawn whole: a replaced or deleted transmitter must
// not stay on the screen.
void ShowScene() { uidata_cpp.Draw(uidata_cpp.main_window); }

Qel_Env* Env() { return Qel_EnvOf(uidata_cpp); }

// ---- Modify

enum ModifyButton { kModifyAntenna, kModifyDelete, kModifyOk, kModifyCancel };

// The typed values of the Modify panel.
struct TxValues {
  double x, y, height;
  double area[4] = {0, 0, 0, 0};  // xmin, ymin, xmax, ymax (an area transmitter's)
  bool is_area;
  int index;

  explicit TxValues(const Qel_Transmitter& t) : index(t.index) {
    double p[3];
    t.Position(p);
    x = p[0];
    y = p[1];
    height = p[2];
    is_area = t.GetArea(area) != 0;
  }
  // Ok's checks after the antenna's and the height's, in order; the
  // bounds are inside.
  bool AreaValid() const {
    if (!is_area) return true;
    if (!(area[2] > area[0]) || !(area[3] > area[1]))
      return DiagRefuse("Invalid area specified.");
    if (!(x >= area[0] && x <= area[2] && y >= area[1] && y <= area[3]))
      return DiagRefuse("Location outside of area.");
    return true;
  }
};

// The panel over the main window until Delete, a valid Ok, Cancel or its
// close.  Ok gives the transmitter the values and the working antenna.
void ModifyPanel(Qel_Env& env, Qel_Transmitter* t, const TxAntennaLoan& loan) {
  TxValues v(*t);
  leda::string name = AntennaName();
  leda::panel p("Modify Transmitter");
  Qel_DialogHead(p, "Modify Transmitter");
  p.real_item("X-Coord: ", v.x);
  p.real_item("Y-Coord: ", v.y);
  if (v.is_area) {
    p.real_item("X-Min: ", v.area[0]);
    p.real_item("Y-Min: ", v.area[1]);
    p.real_item("X-Max: ", v.area[2]);
    p.real_item("Y-Max: ", v.area[3]);
  }
  p.real_item("Height [m]: ", v.height);
  p.disable_item(p.int_item("Index: ", v.index));
  AntennaItem(p, "Antenna: ", name);
  Buttons(p, {"Antenna Setup", "Delete", "Ok", "Cancel"}, kModifyOk);
  Qel_DialogScope scope(&p);
  for (;;) {
    switch (Qel_DialogOpen(p, uidata_cpp.main_window)) {
      case kModifyAntenna: AntennaSetup(); break;
      case kModifyDelete:
        env.TxRemove(t);
        KeepSelectionValid(env);
        return;
      case kModifyOk: {
        if (!AntennaAndHeightValid(v.height) || !v.AreaValid()) break;
        if (auto* a = dynamic_cast<Qel_Transmitter_Area*>(t); a && v.is_area) a->SetArea(v.area);
        const double at[3] = {v.x, v.y, v.height};
        t->SetPosition(at);
        t->SetAntenna(loan.Take());
        KeepSelectionValid(env);
        return;
      }
      default: return;  // Cancel, or the panel closed
    }
  }
}

}  // namespace

namespace {

// The pick commands: a point (or a rectangle) picked with the prompt, then
// `place` on the aggregate and the scene redrawn; a cancelled pick changes
// nothing.
template <class Place>
void PickAndPlace(bool area, const char* prompt, Place place) {
  DiagPanelLock lock;
  Qel_Env* env = Env();
  if (!env || !(area ? AreaGet(prompt) : LocationGet(prompt))) return;
  place(*env);
  ShowScene();
}

double PickedX() { return uidata.inpoints[0]; }
double PickedY() { return uidata.inpoints[1]; }

}  // namespace

void DiagTxGraphic(int) {
  PickAndPlace(false, "Set transmitter as point.", [](Qel_Env& env) {
    env.TxCreate(PickedX(), PickedY(), uidata_cpp.tx_height);
    uidata_cpp.tx_selected = 0;
  });
}

void DiagTxAreaGraphic(int) {
  PickAndPlace(true, "Set transmitter as area.", [](Qel_Env& env) {
    env.TxCreateArea(uidata.rxxmin, uidata.rxymin, uidata.rxxmax, uidata.rxymax,
                     uidata_cpp.tx_height);
    uidata_cpp.tx_selected = 0;
  });
}

void DiagTxList(int) {
  DiagPanelLock lock;
  Qel_Env* env = Env();
  if (!env || !env->TxCreateList()) return;
  uidata_cpp.tx_selected = 0;
  ShowScene();
}

void DiagTxPointAddList(int) {
  PickAndPlace(false, "Add transmitter as point.", [](Qel_Env& env) {
    env.TxAdd(PickedX(), PickedY(), uidata_cpp.tx_height);
    KeepSelectionValid(env);
  });
}

void DiagTxAreaAddList(int) {
  PickAndPlace(true, "Add transmitter as area.", [](Qel_Env& env) {
    env.TxAddArea(uidata.rxxmin, uidata.rxymin, uidata.rxxmax, uidata.rxymax,
                  uidata_cpp.tx_height);
    KeepSelectionValid(env);
  });
}

void DiagTxModify(int) {
  DiagPanelLock lock;
  Qel_Env* env = Env();
  if (!env || !uidata_cpp.HaveTx()) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "No transmitter specified.");
    return;
  }
  Qel_Transmitter* t = env->TxGetOnlyOne();
  if (!t) {
    if (!LocationGet("Select transmitter to be modified.")) return;
    t = env->TxGetClosest(leda::point(PickedX(), PickedY()));
    if (!t) return;
  }
  env->TxDraw(uidata_cpp.main_window, t->index);
  {
    TxAntennaLoan loan(t->antenna ? t->antenna->Clone() : nullptr);
    ModifyPanel(*env, t, loan);
  }
  ShowScene();
}

void DiagTxParameter(int) {
  DiagPanelLock lock;
  DiagHeldAntenna held(uidata_cpp.tx_antenna);
  double height = uidata_cpp.tx_height;
  leda::string name = AntennaName();
  leda::panel p("Set Transmitter Parameter");
  Head(p, "Set Transmitter Parameter... \\n");
  p.real_item("Height for input with cursor [m]: ", height);
  AntennaItem(p, "Default Antenna: ", name);
  enum { kAntenna, kOk, kCancel };
  Buttons(p, {"Antenna Setup", "Ok", "Cancel"}, kOk);
  Qel_DialogScope scope(&p);
  for (;;) {
    const int button = Qel_DialogOpen(p, uidata_cpp.main_window);
    if (button == kAntenna) {
      AntennaSetup();
    } else if (button == kOk) {
      if (!AntennaAndHeightValid(height)) continue;
      uidata_cpp.tx_height = height;
      return;
    } else {  // Cancel, or the panel closed
      held.Restore();
      return;
    }
  }
}

// The typed height is the new transmitter's only; antenna changes go to it
// alone, since the default comes back at every end.
void DiagTxSet(int) {
  DiagPanelLock lock;
  Qel_Env* env = Env();
  TxAntennaLoan loan(uidata_cpp.tx_antenna ? uidata_cpp.tx_antenna->Clone() : nullptr);
  double x = 0, y = 0, height = uidata_cpp.tx_height;
  leda::string name = AntennaName();
  leda::panel p("Set Transmitter ...");
  Head(p, "Set Transmitter ... \\n");
  p.real_item("X-Coord: ", x);
  p.real_item("Y-Coord: ", y);
  p.real_item("Height [m]: ", height);
  AntennaItem(p, "Antenna: ", name);
  enum { kAntenna, kAdd, kSet, kCancel };
  Buttons(p, {"Antenna Setup", "Add", "Set", "Cancel"}, kSet);
  Qel_DialogScope scope(&p);
  for (;;) {
    const int button = Qel_DialogOpen(p, uidata_cpp.main_window);
    if (button == kAntenna) {
      AntennaSetup();
      continue;
    }
    if ((button != kAdd && button != kSet) || !env) return;  // Cancel, or closed
    if (!AntennaAndHeightValid(height)) continue;
    if (button == kAdd) {
      env->TxAdd(x, y, height);
      KeepSelectionValid(*env);
    } else {
      uidata_cpp.tx_selected = 0;
      env->TxCreate(x, y, height);
    }
    ShowScene();
    return;
  }
}
