// The optimisation vector holds x and y of every area transmitter in list
// order; an evaluation moves them, hands every transmitter and the
// receiver set-up to the kernel and runs a DOP computation that keeps only
// statistics (no file).  An evaluation costs one line-of-sight search per
// receiver, so the budgets, not this code, set the running time.
#include "app/shell/optimize/dop_opt.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/shell/optimize/Qel_Dfmpr.h"
#include "app/shell/optimize/Qel_NelderMead.h"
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
  if (mode == 1) {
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

// The seed of a randomized optimisation: in the log, and on the terminal
// as well in a run without a main window whose log goes to a file.
void TellSeed(unsigned seed) {
  ZuErrorHandler(ERR_WARNING, "DOP optimization random seed %u.", seed);
  if (!uidata_cpp.main_window && uidata_cpp.logging) {
    std::fprintf(stderr, "DOP optimization random seed %u.\n", seed);
    std::fflush(stderr);
  }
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
  if (!DopSetsCheck(mode)) return 0;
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
  // a minimiser starts from seed 0; a seed from the clock is told, so that
  // the run can be repeated
  if (uidata_cpp.dop_random) TellSeed(opt->SetRandomSeed());

  int r = opt->Run(x, &lower, &upper);
  DopClear();
  if (r != 0) {
    env->TxResetAreas(x);
    env->TxSetList();
    ReceiversToKernel();
    uidata_cpp.Draw(uidata_cpp.main_window);
    uidata.runflags = kRunFinal;
    ControlSet();
    // the place found is the run's result only with its coverage file:
    // a file that cannot be written makes the whole run a failed one
    Qel_File out(uidata_cpp.dop_file.Name(), KIND_DOP, HEADER_ASCII, nullptr);
    if (out.OpenToWrite()) {
      DoCompute();
      if (!out.Close()) r = 0;
    } else {
      GenerateError();
      r = 0;
    }
  }
  const int it = int(opt->Iterations()), ev = int(opt->Evaluations());
  if (iterations) *iterations = it;
  if (evaluations) *evaluations = ev;
  if (mode != 1) Tell(mode, DopOptResultText(r, it, ev));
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
  if (!GenerateCheck(1)) return;
  if (!RxAreaReady(1)) return;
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

void DiagGenerateDopOpt(int) {
  DiagPanelLock lock;
  if (!GenerateCheck(1)) return;
  if (Env()->TxNumberOfAreas() == 0) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, kNoAreas);
    return;
  }
  if (!RxAreaReady(1)) return;
  Qel_Uidata& s = uidata_cpp;
  int type, method, worst, optimizer, maxit, maxev;
  bool randomize, smooth, delta;
  double weight, penalty, nodop, tol;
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
  if (!run || !DopSetsCheck(1)) return;

  s.CursorPush(leda::cursor_watch);
  int iterations = 0, evaluations = 0;
  const int r = GenerateDopOpt(1, &iterations, &evaluations);
  s.CursorPop();
  ErrorMessage(MESSAGE_ACKNOWLEDGE, DopOptResultText(r, iterations, evaluations));
}
