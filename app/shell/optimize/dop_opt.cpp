// The optimisation vector holds x and y of every area transmitter in list
// order; an evaluation moves them, hands every transmitter and the
// receiver set-up to the kernel and runs a DOP computation that keeps only
// statistics (no file).  An evaluation costs one line-of-sight search per
// receiver, so the budgets, not this code, set the running time.
#include "app/shell/optimize/dop_opt.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "app/shell/optimize/Qel_Dfmpr.h"
#include "app/shell/optimize/Qel_NelderMead.h"
#include "app/shell/dialogs/diag_bind.h"
#include "app/shell/dialogs/diag_dialog.h"
#include "app/shell/dialogs/diag_lock.h"
#include "app/shell/runs/run_commands.h"
#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_File.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "kernel/base/err.h"
#include "kernel/propagation/compute.h"
#include "kernel/propagation/dop.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"
#include "platform/leda/window.h"

namespace {

constexpr int kRunSearch = RUNFLAG_DOP | RUNFLAG_DOPSTATS;
constexpr int kRunFinal = RUNFLAG_DOP | RUNFLAG_DOPSTATS | RUNFLAG_DOPRECORDS;
constexpr int kTdop = 2;
constexpr int kLogLine = 79;  // the longest message the error log keeps

// The pattern search's fixed parameters.
constexpr double kMsdStep = 5, kMsdComponent = 0.01, kMsdExpansion = 1.8, kMsdReduction = 0.2;

const char* const kNoAreas = "No areas to optimize Tx locations specified.";
const char* const kNoRxArea = "No receiver area or region specified.";
const char* const kDeltaTdop = "Setting DOP delta and TDOP makes no sense.";

// A refusal or a result: a message box in mode 1, the log at level 3 in
// mode 2, in two lines when one would be cut.
void Tell(int mode, const leda::string& text) {
  if (mode == RUN_INTERACTIVE) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, text);
    return;
  }
  const char* s = text.cstring();
  const char* split = std::strstr(s, ". (");
  if (std::strlen(s) > size_t(kLogLine) && split) {
    const int head = int(split - s) + 1;
    ZuErrorHandler(ERR_WARNING, "%.*s", head, s);
    ZuErrorHandler(ERR_WARNING, "%s", split + 2);
    return;
  }
  ZuErrorHandler(ERR_WARNING, "%s", s);
}

Qel_Env* Env() { return Qel_EnvOf(uidata_cpp); }

// The receiver set-up into uidata; whether the kernel will see an area
// grid or a region.
bool RxAreaToUidata() {
  if (const Qel_Env* env = Env()) env->RxSetUidata();
  return uidata.rxkind == RECEIVER_GRID || uidata.rxkind == RECEIVER_REGION;
}

// The same, telling the refusal in `mode` when it is neither.
bool RxAreaReady(int mode) {
  if (RxAreaToUidata()) return true;
  Tell(mode, kNoRxArea);
  return false;
}

// A new kernel receiver set from the set-up.  The set-up writes its own
// antenna first: the transmitters handed over just before have left a
// transmitting antenna in uidata.
void ReceiversToKernel() {
  RxAreaToUidata();
  ReceiverSet(0);
}

// The choices of both dialogs, in the order of the kernel's codes.
leda::list<leda::string> DopTypes() { return {"GDOP", "PDOP", "TDOP"}; }
leda::list<leda::string> DopMethods() { return {"Min3D", "All3D", "Min2D", "All2D"}; }

}  // namespace

double dop_cost_function(const leda::vector& v) {
  Qel_Env* env = Env();
  env->TxResetAreas(v);
  env->TxSetList();
  ReceiversToKernel();
  const double outside = env->TxDistanceArea();
  DopClear();
  Compute();
  return DopCostFunction(uidata_cpp.dop_weight, uidata_cpp.dop_penalty, uidata_cpp.dop_nodop,
                         outside, uidata_cpp.dop_maximum, uidata_cpp.dop_smooth);
}

int GenerateDopOpt(int mode, int* iterations, int* evaluations) {
  if (!GenerateCheck(mode)) return 0;
  Qel_Env* env = Env();
  const int n = 2 * env->TxNumberOfAreas();
  if (n == 0) {
    Tell(mode, kNoAreas);
    return 0;
  }
  if (!RxAreaReady(mode)) return 0;
  uidata_cpp.Draw(uidata_cpp.main_window);
  uidata.runflags = kRunSearch;
  ControlSet();
  DopClear();

  leda::vector x(n), lower(n), upper(n);
  env->TxGetAreas(x, lower, upper);
  const unsigned maxit = unsigned(std::max(uidata_cpp.dop_iterations, 0));
  const unsigned maxev = unsigned(std::max(uidata_cpp.dop_evaluations, 0));
  std::unique_ptr<qel::Optimize<leda::vector>> opt;
  if (uidata_cpp.dop_optimizer == 0) {
    opt = std::make_unique<qel::NelderMead<leda::vector>>(
        unsigned(n), dop_cost_function, maxit, maxev, uidata_cpp.dop_tolerance, false);
    // the first simplex may reach half a rectangle beyond each side; the
    // penalty brings the transmitters back
    for (int i = 0; i < n; ++i) {
      const double h = (upper[i] - lower[i]) / 2;
      upper[i] += h;
      lower[i] -= h;
    }
  } else {
    opt = std::make_unique<qel::Dfmpr<leda::vector>>(
        unsigned(n), dop_cost_function, maxit, maxev, uidata_cpp.dop_tolerance, kMsdStep,
        kMsdComponent, kMsdExpansion, kMsdReduction);
  }
  // a minimiser starts from seed 0
  if (uidata_cpp.dop_random) opt->SetRandomSeed();

  const int r = opt->Run(x, &lower, &upper);
  DopClear();
  if (r != 0) {
    env->TxResetAreas(x);
    env->TxSetList();
    ReceiversToKernel();
    uidata_cpp.Draw(uidata_cpp.main_window);
    uidata.runflags = kRunFinal;
    ControlSet();
    Qel_File out(uidata_cpp.dop_file.Name(), KIND_DOP, HEADER_ASCII, nullptr);
    if (out.OpenToWrite())
      DoCompute();
    else
      GenerateError();
  }
  const int it = int(opt->Iterations()), ev = int(opt->Evaluations());
  if (iterations) *iterations = it;
  if (evaluations) *evaluations = ev;
  if (mode != RUN_INTERACTIVE) Tell(mode, DopOptResultText(r, it, ev));
  return r;
}

leda::string DopOptResultText(int r, int iterations, int evaluations) {
  const char* text;
  switch (r) {
    case 1: text = "DOP optimization succeeded."; break;
    case 2: text = "DOP optimization exceeded maximum number of iterations."; break;
    case 3: text = "DOP optimization exceeded maximum number of cost function evaluations."; break;
    case 4: text = "DOP optimization returned with stagnation."; break;
    default: text = "DOP optimization failed!"; break;
  }
  return leda::string(text) + leda::string(" (%d iterations, %d evaluations)", iterations, evaluations);
}

// ---- dialogs

void DiagGenerateDop(int) {
  DiagPanelLock lock;
  if (!GenerateCheck(RUN_INTERACTIVE)) return;
  if (!RxAreaReady(RUN_INTERACTIVE)) return;
  ControlGet();
  DiagBindings b;
  leda::panel p("Calculate DOP coverage");
  Qel_DialogHead(p, "Calculate DOP coverage");
  int& type = b.Bind<int>(uidata.doptype);
  p.choice_item("DOP type: ", type, DopTypes());
  p.choice_item("DOP method: ", b.Bind<int>(uidata.dopmethod), DopMethods());
  bool& delta = b.Bind<bool>(uidata.dopdelta);
  p.bool_item("DOP delta: ", delta);
  bool run = false;
  DiagRunPanel(
      p,
      [&] {
        if (delta && type == kTdop) {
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

void DiagGenerateDopOpt(int) {
  DiagPanelLock lock;
  if (!GenerateCheck(RUN_INTERACTIVE)) return;
  if (Env()->TxNumberOfAreas() == 0) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, kNoAreas);
    return;
  }
  if (!RxAreaReady(RUN_INTERACTIVE)) return;
  Qel_Uidata& s = uidata_cpp;
  const Qel_Statement& weight_row = Qel_StatementOf(&Qel_Uidata::dop_weight);
  const Qel_Statement& penalty_row = Qel_StatementOf(&Qel_Uidata::dop_penalty);
  const Qel_Statement& tolerance_row = Qel_StatementOf(&Qel_Uidata::dop_tolerance);
  DiagBindings b;
  leda::panel p("Optimize DOP coverage");
  Qel_DialogHead(p, "Optimize DOP coverage");
  int& type = b.Bind<int>(uidata.doptype);
  p.choice_item("DOP type: ", type, DopTypes());
  p.choice_item("DOP method: ", b.Bind<int>(uidata.dopmethod), DopMethods());
  p.bool_item("Randomize: ", b.Bind<bool>(s.dop_random));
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
  int& maxit = b.Bind<int>(s.dop_iterations);
  p.int_item("Max. Iterations: ", maxit);
  int& maxev = b.Bind<int>(s.dop_evaluations);
  p.int_item("Max. Evaluations: ", maxev);
  bool run = false;
  DiagRunPanel(
      p,
      [&] {
        // values that are no numbers fail their checks as well
        const char* refusal = nullptr;
        if (delta && type == kTdop)
          refusal = kDeltaTdop;
        else if (!weight_row.InRange(weight))
          refusal = "Invalid weight specified.";
        else if (!penalty_row.InRange(penalty))
          refusal = "Invalid penalty specified.";
        else if (!tolerance_row.InRange(tol))
          refusal = "Invalid tolerance specified.";
        else if (maxit < 0)
          refusal = "Invalid number of iterations specified.";
        else if (maxev < 0)
          refusal = "Invalid number of evaluations specified.";
        if (refusal) {
          ErrorMessage(MESSAGE_ACKNOWLEDGE, refusal);
          return false;
        }
        b.Store();
        run = true;
        return true;
      },
      [&] { b.Load(); });
  if (!run) return;

  s.CursorPush(leda::cursor_watch);
  int iterations = 0, evaluations = 0;
  const int r = GenerateDopOpt(RUN_INTERACTIVE, &iterations, &evaluations);
  s.CursorPop();
  ErrorMessage(MESSAGE_ACKNOWLEDGE, DopOptResultText(r, iterations, evaluations));
}
