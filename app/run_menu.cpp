/*
 * Runs the generation commands as menu callbacks, each holding the main window's panel locked
 * until it returns. The power commands also show a watch cursor, and the Mcv and Fresnel commands
 * go on only when GenerateCheck passes.
 */
#include "app/run_menu.h"

#include "app/framework/Qel_Uidata.h"
#include "app/framework/dialog.h"
#include "app/run_commands.h"
#include "platform/leda/window.h"

namespace {

constexpr int kWatchCursor = 150;

// The main window's panel locked for the scope's life.
class PanelLock {
 public:
  // The window is remembered so that the destructor unlocks the same one; without a main window
  // both do nothing.
  PanelLock() : w(uidata_cpp.main_window) {
    if (w) w->disable_panel(true);
  }
  ~PanelLock() {
    if (w) w->enable_panel();
  }
  PanelLock(const PanelLock&) = delete;
  PanelLock& operator=(const PanelLock&) = delete;

 private:
  leda::window* w;
};

class Watch {
 public:
  Watch() { uidata_cpp.CursorPush(kWatchCursor); }
  ~Watch() { uidata_cpp.CursorPop(); }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
};

}  // namespace

void DiagGenerateRayPaths(int) {
  PanelLock lock;
  GenerateRayPaths(1);
}

void DiagGenerateField(int) {
  PanelLock lock;
  GenerateField(1);
}

void DiagGeneratePower(int) {
  PanelLock lock;
  Watch watch;
  GeneratePower(1);
}

void DiagFieldToPower(int) {
  PanelLock lock;
  Watch watch;
  FieldToPower(1);
}

void DiagGenerateMcv(int) {
  PanelLock lock;
  if (GenerateCheck(1)) GenerateMcv(1);
}

int FresnelClearanceApply(int button, int zone) {
  // Any button but 0 leaves the stored zone as it was, since the panel edits a local copy.
  if (button != 0) return 0;
  uidata_cpp.fresnel_zone = zone;
  return GenerateFresnelClearance(1);
}

void DiagFresnelClearance(int) {
  PanelLock lock;
  if (!GenerateCheck(1)) return;
  int zone = uidata_cpp.fresnel_zone;
  leda::panel p("Generate Fresnel Clearance");
  Qel_DialogHead(p, "Generate Fresnel Clearance");
  p.int_item("Fresnel Zone: ", zone, 1, 5);
  Qel_DialogButtons(p, false);
  int button;
  {
    // The scope ends before the panel is closed.
    Qel_DialogScope scope(&p);
    button = p.open(10, 10);
  }
  p.close();
  FresnelClearanceApply(button, zone);
}
