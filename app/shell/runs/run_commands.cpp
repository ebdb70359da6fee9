#include "app/shell/runs/run_commands.h"

#include <functional>
#include <new>

#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Voltage.h"
#include "app/framework/Qel_File.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/command_run.h"
#include "app/framework/message.h"
#include "kernel/propagation/compute.h"
#include "kernel/base/token.h"
#include "kernel/propagation/dop.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/file_write.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"
#include "platform/leda/cursor.h"

namespace {

// Messages of the run commands' own checks: a box in mode 1, a line in the
// error log in mode 2 (ErrorMessage would open a box while a script runs
// from the menu).
int Say(int mode, int kind, const leda::string& text) {
  return mode == RUN_INTERACTIVE ? ErrorMessage(kind, text) : ErrorMessageHeadless(kind, text);
}

// Routes what the aggregate's mode-1 check shows to the log in mode 2.
class ModeMessages {
 public:
  explicit ModeMessages(int mode)
      : previous(mode == RUN_INTERACTIVE ? nullptr
                                         : ErrorMessageSetHandler(ErrorMessageHeadless)),
        swapped(mode != RUN_INTERACTIVE) {}
  ~ModeMessages() {
    if (swapped) ErrorMessageSetHandler(previous);
  }
  ModeMessages(const ModeMessages&) = delete;
  ModeMessages& operator=(const ModeMessages&) = delete;

 private:
  ErrorMessageHandler previous;
  bool swapped;
};

Qel_Env* Env() { return Qel_EnvOf(uidata_cpp); }

void RedrawMainWindow() { uidata_cpp.Draw(uidata_cpp.main_window); }

// One run kind of the file-writing runs.
struct RunKind {
  int flags;
  int file_kind;
  Qel_Filename Qel_Uidata::*file;
  const char* area_message;  // receiver-area kinds: the refusal; else null
};

constexpr RunKind kPaths{RUNFLAG_PATHS, KIND_PATH, &Qel_Uidata::path_file, nullptr};
constexpr RunKind kField{RUNFLAG_FIELD, KIND_FIELD, &Qel_Uidata::field_file, nullptr};
constexpr RunKind kMcv{RUNFLAG_MULTILOS, KIND_MCV, &Qel_Uidata::mcv_file,
                       "No receiver area specified."};
constexpr RunKind kDop{RUNFLAG_DOP | RUNFLAG_DOPRECORDS, KIND_DOP, &Qel_Uidata::dop_file,
                       "No receiver area or region specified."};
constexpr RunKind kFresnel{RUNFLAG_FRESNEL, KIND_FRESNEL, &Qel_Uidata::fresnel_file, nullptr};

// The result file of one run, written by the kernel's writers into a
// token slot of the file handles.  It goes to a temporary file beside its
// name and takes the name only when complete: a stop signal or a fatal
// exit removes it, and a failed write, during the run or at the close,
// ends the run at once (its command fails with the file and the reason,
// kernel/base/command.h) instead of computing on into a lost file.
class ResultFile {
 public:
  ResultFile(const Qel_Filename& file, int kind, int form)
      : handle(file.Name(), kind, form, nullptr) {}
  ~ResultFile() {
    if (open) ResultFileDiscard(handle.index);
    handle.FreeIndex();
  }
  ResultFile(const ResultFile&) = delete;
  ResultFile& operator=(const ResultFile&) = delete;

  // Creates the file and writes its header; false after "Cannot write
  // file <name>.".
  bool Open() {
    const leda::string name = handle.name.Name();
    handle.AllocIndex();
    if (!ResultFileOpen(handle.index, name.cstring())) {
      handle.FreeIndex();
      ErrorMessage(MESSAGE_ACKNOWLEDGE, "Cannot write file " + name + ".");
      return false;
    }
    open = true;
    WriteHeader(handle.type, handle.format, handle.index);
    return true;
  }
  // The closing tokens, and the file in its place: 1; a file that cannot
  // be completed (the old file of that name stays) fails the run's command.
  int Close() {
    open = false;
    if (handle.format != HEADER_BINARY) {
      const int keep = TokenGetCurrentOut();
      TokenSetCurrentOut(handle.index);
      PutToken(1, TOKEN_NEWLINE);
      PutToken(1, TOKEN_END);
      TokenSetCurrentOut(keep);
    }
    return ResultFileClose(handle.index);
  }

 private:
  Qel_File handle;  // name, kind, form and slot
  bool open = false;
};

bool IsAreaKind() { return uidata.rxkind == RECEIVER_GRID || uidata.rxkind == RECEIVER_REGION; }

// The receivers a run is over: those of the aggregate's receiver set-up,
// which every run hands to the kernel (the kernel's set may be gone, or
// not yet built, when the run's memory ran out).
long long RunReceivers() {
  const Qel_Env* env = Env();
  return env ? env->RxNumber() : 0;
}

// The pattern every file-writing run follows.  The file is the result only
// when it was closed whole: a failed close replaced nothing and is no run.
int GenerateFile(int mode, const RunKind& kind) {
  if (!GenerateCheck(mode)) return 0;
  const Qel_Env& env = *Env();
  if (kind.area_message) {
    env.RxSetUidata();
    if (!IsAreaKind()) {
      Say(mode, MESSAGE_ACKNOWLEDGE, kind.area_message);
      return 0;
    }
  }
  if ((kind.flags & RUNFLAG_DOP) && !DopSetsCheck(mode)) return 0;
  RedrawMainWindow();
  // multi-line-of-sight and DOP keep the DOP settings the dialogs put
  // into uidata
  if (!kind.area_message) ControlGet();
  if (kind.flags == RUNFLAG_FRESNEL) {
    uidata.maxfresnelradius = env.MaxFresnelRadius();
    uidata.fresnelzone = uidata_cpp.fresnel_zone;
  }
  uidata.runflags = kind.flags;
  ControlSet();
  if (!kind.area_message) env.RxSetUidata();
  ReceiverSet(0);
  env.TxSetList();
  const int form = kind.area_message ? uidata.fileformat : HEADER_ASCII;
  ResultFile file(uidata_cpp.*kind.file, kind.file_kind, form);
  if (!file.Open()) {
    GenerateError();
    return 0;
  }
  if (kind.flags == RUNFLAG_FIELD) env.MaterialMakeArray();
  if (kind.flags & RUNFLAG_DOP) DopClear();
  DoCompute();
  if (kind.flags & RUNFLAG_DOP) DopClear();
  return file.Close();
}

}  // namespace

int GenerateCheck(int mode) {
  const Qel_Env* env = Env();
  if (!env) {
    Say(mode, MESSAGE_ACKNOWLEDGE, "No environment specified.");
    return 0;
  }
  ModeMessages messages(mode);
  return env->CanSimulate(RUN_INTERACTIVE);
}

bool DopSetsCheck(int mode) {
  const int method = uidata.dopmethod;
  if (method != 0 && method != 2) return true;  // the methods that take all at once
  const int k = method == 0 ? 4 : 3;
  const int n = Env()->TxNumber();
  // C(n, k), stopped as soon as it passes the bound
  double sets = 1;
  for (int i = 0; i < k && sets <= kDopSetsMax; ++i) sets = sets * (n - i) / (i + 1);
  if (sets <= kDopSetsMax) return true;
  Say(mode, MESSAGE_ACKNOWLEDGE,
      leda::string("%s over %d transmitters exceeds %.0f sets per receiver; use %s.",
                   method == 0 ? "Min3D" : "Min2D", n, kDopSetsMax,
                   method == 0 ? "All3D" : "All2D"));
  return false;
}

void DoCompute() {
  uidata_cpp.CursorPush(leda::cursor_watch);
  // the cursor comes back also when the run's memory ran out
  struct Pop {
    ~Pop() { uidata_cpp.CursorPop(); }
  } pop;
  if (uidata.runflags & RUNFLAG_FRESNEL)
    ComputeFresnel();
  else
    Compute();
}

void GenerateError() {
  receiver = ReceiverDestroy(receiver);
  emitter = EmitterDestroy(emitter);
}

// A run is one command (app/framework/command_run.h): a run that cannot
// get its memory, from either allocator, or that cannot write its result
// file, is a failed run, not the program's end.  The kernel gives back its
// search state and settings as the failure passes, the result file's
// temporary goes with its owner, the sets are released here, and the one
// message says why: the write's "cannot write NAME: REASON", or "Not enough
// memory for a run over N receivers." with the run's own receivers.
int WithinRun(int mode, const std::function<int()>& run) {
  int result = 0;
  const bool finished = CommandRun(
      mode == RUN_INTERACTIVE ? ErrorMessage : ErrorMessageHeadless,
      [] { return leda::string("Not enough memory for a run over %lld receivers.", RunReceivers()); },
      [&] {
        try {
          result = run();
        } catch (...) {
          GenerateError();
          throw;
        }
      });
  return finished ? result : 0;
}

int GenerateRayPaths(int mode) { return WithinRun(mode, [=] { return GenerateFile(mode, kPaths); }); }
int GenerateField(int mode) { return WithinRun(mode, [=] { return GenerateFile(mode, kField); }); }
int GenerateMcv(int mode) { return WithinRun(mode, [=] { return GenerateFile(mode, kMcv); }); }
int GenerateDop(int mode) { return WithinRun(mode, [=] { return GenerateFile(mode, kDop); }); }
int GenerateFresnelClearance(int mode) {
  return WithinRun(mode, [=] { return GenerateFile(mode, kFresnel); });
}

namespace {

bool PowerFileWritable() {
  return Qel_File(uidata_cpp.voltage_file.Name(), KIND_VOLTAGE, HEADER_ASCII, nullptr).CanWrite();
}

int GeneratePowerRun(int mode) {
  if (!GenerateCheck(mode)) return 0;
  const Qel_Env& env = *Env();
  // A selection left over from another list ("by index" on an empty one,
  // or an index beyond a shorter list read later) names nobody: the power
  // result needs the transmitter itself.
  Qel_Transmitter* tx = env.TxSelected(uidata_cpp.tx_selected);
  if (!tx) {
    Say(mode, MESSAGE_ACKNOWLEDGE, "No transmitter specified.");
    return 0;
  }
  // the power file is written after the computation: a name that cannot
  // take it is refused before
  if (!PowerFileWritable()) return 0;
  RedrawMainWindow();
  ControlGet();
  uidata.runflags = RUNFLAG_POWER;
  Qel_Voltage power(uidata_cpp.voltage_file.Name(), env.RxClone(), tx, env.EntitiesCrc());
  ControlSet();
  env.RxSetUidata();
  ReceiverSet(0);
  env.TxSetSelected(uidata_cpp.tx_selected);
  env.MaterialMakeArray();
  DoCompute();
  return power.Write(mode);
}

}  // namespace

int GeneratePower(int mode) { return WithinRun(mode, [=] { return GeneratePowerRun(mode); }); }

// One command as the runs are: a field file too large for the memory, or
// a power file that cannot be written, is a failed conversion.
int FieldToPower(int mode) {
  if (!PowerFileWritable()) return 0;
  int result = 0;
  CommandRun(mode == RUN_INTERACTIVE ? ErrorMessage : ErrorMessageHeadless,
             [] { return "Not enough memory to convert field file <" + uidata_cpp.field_file.Name() + ">."; },
             [&] {
               Qel_Voltage power(uidata_cpp.field_file.Name(), uidata_cpp.voltage_file.Name());
               power.crc = uidata_cpp.EntitiesCrc();
               result = power.Read(uidata_cpp.tx_selected, mode) ? 1 : 0;
             });
  return result;
}

int FresnelClearanceApply(int button, int zone) {
  if (button != 0) return 0;
  uidata_cpp.fresnel_zone = zone;
  return GenerateFresnelClearance(RUN_INTERACTIVE);
}
