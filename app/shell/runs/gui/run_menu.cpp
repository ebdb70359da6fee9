/*
 * Passes Run menu choices to the run functions in RUN_INTERACTIVE mode, so that their own refusals
 * appear as message boxes. The lock is the first object in each command and so the last destroyed,
 * after any watch cursor is popped.
 */
#include "app/shell/runs/gui/run_menu.h"

#include "app/shell/dialogs/diag_lock.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/dialog.h"
#include "app/shell/runs/run_commands.h"
#include "platform/leda/gui/window.h"

namespace {

// FieldToPower never reaches DoCompute, which pushes a watch cursor itself, so the command has to
// show one.
class Watch {
 public:
  Watch() { uidata_cpp.CursorPush(leda::cursor_watch); }
  ~Watch() { uidata_cpp.CursorPop(); }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
};

}  // namespace

void DiagGenerateRayPaths(int) {
  DiagPanelLock lock;
  GenerateRayPaths(RUN_INTERACTIVE);
}

void DiagGenerateField(int) {
  DiagPanelLock lock;
  GenerateField(RUN_INTERACTIVE);
}

void DiagGeneratePower(int) {
  DiagPanelLock lock;
  Watch watch;
  GeneratePower(RUN_INTERACTIVE);
}

void DiagFieldToPower(int) {
  DiagPanelLock lock;
  Watch watch;
  FieldToPower(RUN_INTERACTIVE);
}

void DiagGenerateMcv(int) {
  DiagPanelLock lock;
  if (GenerateCheck(RUN_INTERACTIVE)) GenerateMcv(RUN_INTERACTIVE);
}

void DiagFresnelClearance(int) {
  DiagPanelLock lock;
  // Checked before the panel opens, so no zone is asked for when the run would be refused.
  if (!GenerateCheck(RUN_INTERACTIVE)) return;
  int zone = uidata_cpp.fresnel_zone;
  leda::panel p("Generate Fresnel Clearance");
  Qel_DialogHead(p, "Generate Fresnel Clearance");
  p.int_item("Fresnel Zone: ", zone, 1, 5);
  Qel_DialogButtons(p, false);
  int button;
  {
    Qel_DialogScope scope(&p);
    button = p.open(10, 10);
  }
  p.close();
  FresnelClearanceApply(button, zone);
}
