// The DOP dialogs of the Generate menu: the DOP computation and the
// transmitter-location optimisation with their settings.
#include "app/shell/optimize/dop_opt.h"

#include "app/shell/dialogs/diag_dialog.h"
#include "app/shell/dialogs/diag_lock.h"
#include "app/shell/runs/run_commands.h"
#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "kernel/scene/control.h"
#include "kernel/scene/ui.h"
#include "platform/leda/window.h"

namespace {

// Position of "TDOP" in the DopTypes list, which is also the value kept in uidata.doptype. The two
// have to change together, or the delta check refuses the wrong type.
constexpr int kTdop = 2;

const char* const kDeltaTdop = "Setting DOP delta and TDOP makes no sense.";

Qel_Env* Env() { return Qel_EnvOf(uidata_cpp); }

// The choices of both dialogs, in the order of the kernel's codes.
leda::list<leda::string> DopTypes() { return {"GDOP", "PDOP", "TDOP"}; }
leda::list<leda::string> DopMethods() { return {"Min3D", "All3D", "Min2D", "All2D"}; }

}  // namespace

// The panel edits local copies, and uidata takes them only in the accept callback, so leaving the
// panel any other way keeps the old settings. The run flag carries the acceptance out of the
// callback, and the coverage run starts once DiagRunPanel has returned.
void DiagGenerateDop(int) {
  DiagPanelLock lock;
  if (!GenerateCheck(1)) return;
  if (!DopRxAreaReady(1)) return;
  ControlGet();
  int type = uidata.doptype, method = uidata.dopmethod;
  bool delta = uidata.dopdelta != 0;

  leda::panel p("Calculate DOP coverage");
  Qel_DialogHead(p, "Calculate DOP coverage");
  p.choice_item("DOP type: ", type, DopTypes());
  p.choice_item("DOP method: ", method, DopMethods());
  p.bool_item("DOP delta: ", delta);
  bool run = false;
  DiagRunPanel(
      p,
      [&] {
        // Tested before the first assignment, so a refused combination leaves all three uidata
        // fields as they were.
        if (delta && type == kTdop) {
          ErrorMessage(MESSAGE_ACKNOWLEDGE, kDeltaTdop);
          return false;
        }
        uidata.doptype = type;
        uidata.dopmethod = method;
        uidata.dopdelta = delta ? 1 : 0;
        run = true;
        return true;
      },
      [&] {
        type = uidata.doptype;
        method = uidata.dopmethod;
        delta = uidata.dopdelta != 0;
      });
  if (run) GenerateDop(1);
}

// The settings live in two records: type, method and delta in uidata, which the coverage dialog
// edits too, and the others in uidata_cpp. GenerateDopOpt takes its settings from the records and
// not from the panel, so they must be stored before it is called.
void DiagGenerateDopOpt(int) {
  DiagPanelLock lock;
  if (!GenerateCheck(1)) return;
  // GenerateCheck has to come first, since the result of Env() is used here without a null test.
  if (Env()->TxNumberOfAreas() == 0) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, kDopNoAreas);
    return;
  }
  if (!DopRxAreaReady(1)) return;
  Qel_Uidata& s = uidata_cpp;
  int type, method, worst, optimizer, maxit, maxev;
  bool randomize, smooth, delta;
  double weight, penalty, nodop, tol;
  // The locals have no values until this has run, so it is called once before the panel items are
  // made. The same lambda is then handed to DiagRunPanel as its second callback.
  auto load = [&] {
    type = uidata.doptype;
    method = uidata.dopmethod;
    randomize = s.dop_random;
    worst = s.dop_maximum ? 1 : 0;
    weight = s.dop_weight;
    penalty = s.dop_penalty;
    nodop = s.dop_nodop;
    tol = s.dop_tolerance;
    smooth = s.dop_smooth;
    optimizer = s.dop_optimizer;
    delta = uidata.dopdelta != 0;
    maxit = s.dop_iterations;
    maxev = s.dop_evaluations;
  };
  load();

  leda::panel p("Optimize DOP coverage");
  Qel_DialogHead(p, "Optimize DOP coverage");
  p.choice_item("DOP type: ", type, DopTypes());
  p.choice_item("DOP method: ", method, DopMethods());
  p.bool_item("Randomize: ", randomize);
  p.choice_item("Optimize: ", worst, {"Min", "Max"});
  p.real_item("Weight: ", weight);
  p.real_item("Penalty: ", penalty);
  p.real_item("Value for no-DOP: ", nodop);
  p.real_item("Tolerance: ", tol);
  p.bool_item("Smooth cost function: ", smooth);
  p.choice_item("DOP optimization: ", optimizer, {"Nelder", "Msd"});
  p.bool_item("DOP delta: ", delta);
  p.int_item("Max. Iterations: ", maxit);
  p.int_item("Max. Evaluations: ", maxev);
  bool run = false;
  DiagRunPanel(
      p,
      [&] {
        // values that are no numbers fail their checks as well
        const char* refusal = nullptr;
        // The first failing check supplies the message. Both ends of the weight range are allowed,
        // and budgets of 0 pass. A tolerance of 1e-12 passes as well, but the minimiser raises it
        // to 1e-10.
        if (delta && type == kTdop)
          refusal = kDeltaTdop;
        else if (!(weight >= 0 && weight <= 1))
          refusal = "Invalid weight specified.";
        else if (!(penalty >= 0))
          refusal = "Invalid penalty specified.";
        else if (!(tol > 0))
          refusal = "Invalid tolerance specified.";
        else if (maxit < 0)
          refusal = "Invalid number of iterations specified.";
        else if (maxev < 0)
          refusal = "Invalid number of evaluations specified.";
        if (refusal) {
          ErrorMessage(MESSAGE_ACKNOWLEDGE, refusal);
          return false;
        }
        s.dop_evaluations = maxev;
        s.dop_weight = weight;
        s.dop_nodop = nodop;
        s.dop_maximum = worst != 0;
        s.dop_penalty = penalty;
        s.dop_optimizer = optimizer;
        s.dop_random = randomize;
        s.dop_tolerance = tol;
        s.dop_iterations = maxit;
        s.dop_smooth = smooth;
        uidata.doptype = type;
        uidata.dopmethod = method;
        uidata.dopdelta = delta ? 1 : 0;
        run = true;
        return true;
      },
      load);
  // The accepted settings are already stored here and stay so if DopSetsCheck refuses.
  // GenerateDopOpt makes the same check, but its 0 would then be shown below as a failed
  // optimisation.
  if (!run || !DopSetsCheck(1)) return;

  s.CursorPush(leda::cursor_watch);
  // GenerateDopOpt leaves the counts untouched when it refuses early, so the result text needs
  // these zeros.
  int iterations = 0, evaluations = 0;
  const int r = GenerateDopOpt(1, &iterations, &evaluations);
  s.CursorPop();
  // In mode 1 GenerateDopOpt does not tell its result, so it is shown here, after the watch cursor
  // is gone.
  ErrorMessage(MESSAGE_ACKNOWLEDGE, DopOptResultText(r, iterations, evaluations));
}
