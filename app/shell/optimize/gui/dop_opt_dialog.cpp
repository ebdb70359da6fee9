// The DOP dialogs of the Generate menu: the DOP computation and the
// transmitter-location optimisation with their settings.
#include "app/shell/optimize/dop_opt.h"

#include "app/shell/dialogs/diag_bind.h"
#include "app/shell/dialogs/diag_dialog.h"
#include "app/shell/dialogs/diag_lock.h"
#include "app/shell/runs/run_commands.h"
#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "kernel/scene/control.h"
#include "kernel/scene/ui.h"
#include "platform/leda/gui/window.h"

namespace {

// Both dialogs refuse with this text, so that they word the same conflict alike.
const char* const kDeltaTdop = "Setting DOP delta and TDOP makes no sense.";

Qel_Env* Env() { return Qel_EnvOf(uidata_cpp); }

// The choices of both dialogs, in the order of the kernel's codes.
leda::list<leda::string> DopTypes() { return {"GDOP", "PDOP", "TDOP"}; }
// The position in the list is the value bound to uidata.dopmethod: choosing "Min2D" gives 2. A new
// method must therefore take the place that matches its code.
leda::list<leda::string> DopMethods() { return {"Min3D", "All3D", "Min2D", "All2D"}; }

}  // namespace

// The panel items work on values handed out by the bindings, and uidata is written by b.Store() in
// the accept callback. Without that call the settings stay as they were, and run stays false, so
// no coverage run follows.
void DiagGenerateDop(int) {
  DiagPanelLock lock;
  if (!GenerateCheck(RUN_INTERACTIVE)) return;
  if (!DopRxAreaReady(RUN_INTERACTIVE)) return;
  ControlGet();
  // Declared before the panel and so destroyed after it, which keeps the bindings alive as long as
  // the items that use them.
  DiagBindings b;
  leda::panel p("Calculate DOP coverage");
  Qel_DialogHead(p, "Calculate DOP coverage");
  // Kept as a reference because the accept callback has to see what the user chose; the method
  // needs no check and is bound in place.
  int& type = b.Bind<int>(uidata.doptype);
  p.choice_item("DOP type: ", type, DopTypes());
  p.choice_item("DOP method: ", b.Bind<int>(uidata.dopmethod), DopMethods());
  bool& delta = b.Bind<bool>(uidata.dopdelta);
  p.bool_item("DOP delta: ", delta);
  bool run = false;
  DiagRunPanel(
      p,
      [&] {
        // DOPTYPE_TDOP is compared with a list position, so it has to equal the place of "TDOP" in
        // DopTypes, which is 2.
        if (delta && type == DOPTYPE_TDOP) {
          ErrorMessage(MESSAGE_ACKNOWLEDGE, kDeltaTdop);
          return false;
        }
        b.Store();
        run = true;
        return true;
      },
      [&] { b.Load(); });
  if (run) GenerateDop(RUN_INTERACTIVE);
}

// Fields of uidata and uidata_cpp share one set of bindings, so a single Store or Load covers both
// records. Only values that are checked before storing get a named reference; the others go
// straight from binding to item.
void DiagGenerateDopOpt(int) {
  DiagPanelLock lock;
  if (!GenerateCheck(RUN_INTERACTIVE)) return;
  // Env() is used without a null test, so this has to stay behind GenerateCheck.
  if (Env()->TxNumberOfAreas() == 0) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, kDopNoAreas);
    return;
  }
  if (!DopRxAreaReady(RUN_INTERACTIVE)) return;
  Qel_Uidata& s = uidata_cpp;
  // The rows describe the settings fields and bring their permitted ranges. The checks below ask
  // them instead of repeating limits here, so a changed range needs no edit in this dialog.
  const Qel_Statement& weight_row = Qel_StatementOf(&Qel_Uidata::dop_weight);
  const Qel_Statement& penalty_row = Qel_StatementOf(&Qel_Uidata::dop_penalty);
  const Qel_Statement& tolerance_row = Qel_StatementOf(&Qel_Uidata::dop_tolerance);
  const Qel_Statement& iterations_row = Qel_StatementOf(&Qel_Uidata::dop_iterations);
  const Qel_Statement& evaluations_row = Qel_StatementOf(&Qel_Uidata::dop_evaluations);
  DiagBindings b;
  leda::panel p("Optimize DOP coverage");
  Qel_DialogHead(p, "Optimize DOP coverage");
  int& type = b.Bind<int>(uidata.doptype);
  p.choice_item("DOP type: ", type, DopTypes());
  p.choice_item("DOP method: ", b.Bind<int>(uidata.dopmethod), DopMethods());
  p.bool_item("Randomize: ", b.Bind<bool>(s.dop_random));
  // Bound as int because a choice item works with list positions: 0 is "Min" and 1 is "Max".
  p.choice_item("Optimize: ", b.Bind<int>(s.dop_maximum), {"Min", "Max"});
  double& weight = b.BindRow<double>(weight_row);
  p.real_item("Weight: ", weight);
  double& penalty = b.BindRow<double>(penalty_row);
  p.real_item("Penalty: ", penalty);
  p.real_item("Value for no-DOP: ", b.Bind<double>(s.dop_nodop));
  double& tol = b.BindRow<double>(tolerance_row);
  p.real_item("Tolerance: ", tol);
  p.bool_item("Smooth cost function: ", b.Bind<bool>(s.dop_smooth));
  p.choice_item("DOP optimization: ", b.Bind<int>(s.dop_optimizer), {"Nelder", "Msd"});
  bool& delta = b.Bind<bool>(uidata.dopdelta);
  p.bool_item("DOP delta: ", delta);
  int& maxit = b.BindRow<int>(iterations_row);
  p.int_item("Max. Iterations: ", maxit);
  int& maxev = b.BindRow<int>(evaluations_row);
  p.int_item("Max. Evaluations: ", maxev);
  bool run = false;
  DiagRunPanel(
      p,
      [&] {
        // values that are no numbers fail their checks as well
        const char* refusal = nullptr;
        // The tests form one chain, so the user gets a single message, for the first value that
        // fails, even when several are wrong.
        if (delta && type == DOPTYPE_TDOP)
          refusal = kDeltaTdop;
        else if (!weight_row.InRange(weight))
          refusal = "Invalid weight specified.";
        else if (!penalty_row.InRange(penalty))
          refusal = "Invalid penalty specified.";
        else if (!tolerance_row.InRange(tol))
          refusal = "Invalid tolerance specified.";
        else if (!iterations_row.InRange(maxit))
          refusal = "Invalid number of iterations specified.";
        else if (!evaluations_row.InRange(maxev))
          refusal = "Invalid number of evaluations specified.";
        if (refusal) {
          ErrorMessage(MESSAGE_ACKNOWLEDGE, refusal);
          return false;
        }
        // Has to follow all the checks: it writes every bound value at once, so a refusal must
        // return before it.
        b.Store();
        run = true;
        return true;
      },
      [&] { b.Load(); });
  // Run here although GenerateDopOpt repeats it: a refusal ends the command quietly after its own
  // message, where a returned 0 would bring up the failure text as well. The stored settings are
  // kept.
  if (!run || !DopSetsCheck(RUN_INTERACTIVE)) return;

  s.CursorPush(leda::cursor_watch);
  // These stay 0 when GenerateDopOpt refuses before its minimiser starts, and the result text
  // prints them in any case.
  int iterations = 0, evaluations = 0;
  // The minimiser's result comes back as the value of the lambda, while the two counts come out
  // through the captured variables.
  const int r = WithinRun(RUN_INTERACTIVE, [&] {
    return GenerateDopOpt(RUN_INTERACTIVE, &iterations, &evaluations);
  });
  s.CursorPop();
  ErrorMessage(MESSAGE_ACKNOWLEDGE, DopOptResultText(r, iterations, evaluations));
}
