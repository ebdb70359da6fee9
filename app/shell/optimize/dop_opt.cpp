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
#include "app/shell/runs/run_commands.h"
#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_File.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "kernel/base/command.h"
#include "kernel/base/err.h"
#include "kernel/propagation/compute.h"
#include "kernel/propagation/dop.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"

namespace {

constexpr int kRunSearch = RUNFLAG_DOP | RUNFLAG_DOPSTATS;
constexpr int kRunFinal = RUNFLAG_DOP | RUNFLAG_DOPSTATS | RUNFLAG_DOPRECORDS;
constexpr int kLogLine = 79;  // the longest message the error log keeps

// The pattern search's fixed parameters.
constexpr double kMsdStep = 5, kMsdComponent = 0.01, kMsdExpansion = 1.8, kMsdReduction = 0.2;

const char* const kNoRxArea = "No receiver area or region specified.";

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

// A new kernel receiver set from the set-up.  The set-up writes its own
// antenna first: the transmitters handed over just before have left a
// transmitting antenna in uidata.
void ReceiversToKernel() {
  RxAreaToUidata();
  ReceiverSet(0);
}

}  // namespace

const char* const kDopNoAreas = "No areas to optimize Tx locations specified.";

// The same, telling the refusal in `mode` when it is neither.
bool DopRxAreaReady(int mode) {
  if (RxAreaToUidata()) return true;
  Tell(mode, kNoRxArea);
  return false;
}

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
    Tell(mode, kDopNoAreas);
    return 0;
  }
  if (!DopRxAreaReady(mode)) return 0;
  if (!DopSetsCheck(mode)) return 0;
  // the coverage file is written after the optimisation: a name that
  // cannot take it fails the run before it
  if (!Qel_File(uidata_cpp.dop_file.Name(), KIND_DOP, HEADER_ASCII, nullptr).CanWrite()) {
    if (iterations) *iterations = 0;
    if (evaluations) *evaluations = 0;
    if (mode != RUN_INTERACTIVE) Tell(mode, DopOptResultText(0, 0, 0));
    return 0;
  }
  uidata_cpp.Draw(uidata_cpp.main_window);
  uidata.runflags = kRunSearch;
  ControlSet();
  DopClear();

  leda::vector x(n), lower(n), upper(n);
  env->TxGetAreas(x, lower, upper);
  // an optimisation whose command fails (no memory, a result file that
  // cannot be written) leaves the transmitters where they stood and no
  // DOP values behind
  const leda::vector start = x;
  CommandRelease restore([&] {
    DopClear();
    env->TxResetAreas(start);
  });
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
