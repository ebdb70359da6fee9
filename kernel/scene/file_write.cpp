// Result files and their header records.
//
// A result file is opened under a temporary name in the target's directory
// and renamed over the target only after a clean close, so a run that ends
// early (a fatal error, a full disk) never replaces a good file with a
// truncated one; the exit handler removes the temporary file.
//
// The header records say where every later record belongs: the environment
// stamp, the run settings and the transmitter and receiver sets as the run
// built them.  They are written from the kernel's current sets, so the sets
// must exist before the file is opened.
#include "kernel/scene/file_write.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/token.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/file_write_private.h"
#include "kernel/scene/igloo.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"

TDFileWriteHooks filewritehooks;

namespace {

// ---- result files

struct PendingFile {
  FILE* file;     // open temporary file, or null
  char* target;   // name it replaces on a clean close (malloc'd)
  char* temp;     // its own name (malloc'd)
};
PendingFile pending[TOKEN_SLOTS];

PendingFile* Pending(const char* caller, int slot) {
  if (slot < 0 || slot >= TOKEN_SLOTS) ZuErrorHandler(ERR_FATAL, "in %s(): slot?", caller);
  return &pending[slot];
}

// ---- termination signals
//
// A run stopped by SIGTERM, SIGINT or SIGHUP removes its temporary files and
// then dies of the signal as it would have (the shell sees 128 + signal).
// The handler may only make async-signal-safe calls: it unlinks the names
// and re-raises; closing the streams is left to the process's end.  The
// table changes only while these signals are blocked, so the handler never
// sees a name being freed.  A signal that the process ignores (a run
// started with nohup) stays ignored, and a handler of the program's own
// stays in place.

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

void StopSignal(int sig) {
  for (const PendingFile& p : pending)
    if (p.temp) unlink(p.temp);
  signal(sig, SIG_DFL);
  raise(sig);  // delivered once the handler returns: the signal is blocked in it
}

void InstallStopSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig : kStopSignals) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) continue;
    struct sigaction act{};
    act.sa_handler = StopSignal;
    sigemptyset(&act.sa_mask);
    for (int other : kStopSignals) sigaddset(&act.sa_mask, other);
    sigaction(sig, &act, nullptr);
  }
}

// Blocks the stop signals for its lifetime.
class StopSignalsBlocked {
 public:
  StopSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kStopSignals) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~StopSignalsBlocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  StopSignalsBlocked(const StopSignalsBlocked&) = delete;
  StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

 private:
  sigset_t saved_;
};

void Forget(PendingFile* p) {
  StopSignalsBlocked blocked;
  free(p->target);
  free(p->temp);
  *p = PendingFile{};
}

// The first failed write of a result file ends the process: the run could
// only go on computing what it can no longer store, and report the failure
// at every record.  Every temporary file goes first, so nothing is
// published and an earlier file of the name stays as it was.
void ResultWriteFailed(int slot) {
  const int reason = errno ? errno : EIO;
  const std::string name = pending[slot].target ? pending[slot].target : "";
  ResultFileDiscardAll();  // also without the kernel's exit handlers
  errno = reason;
  ZuErrorHandler(ERR_SYSTEM_FATAL, "cannot write %s", name.c_str());
}

// Makes the directory entries of `file`'s directory durable; file systems
// that cannot sync a directory are let be.
void SyncDirectory(const char* file) {
  const char* slash = strrchr(file, '/');
  const std::string dir = slash ? std::string(file, size_t(slash - file) + (slash == file ? 1 : 0)) : ".";
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Permissions of a new file as the process would create it (mkstemp makes
// the temporary file private).
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// ---- tokens that are keywords in ASCII and code bytes in binary

using file_write::Binary;
using file_write::KeywordOrByte;

void Newline() { PutToken(0, TOKEN_NEWLINE); }

// [point] x y [height] z
void PutPosition(double x, double y, double z) {
  PutToken(0, TK_POINT);
  PutReal(x);
  PutReal(y);
  PutToken(0, TK_HEIGHT);
  PutReal(z);
}

// The environment stamp: the CRC of the loaded environment as a signed
// 32-bit integer (readers take it back as unsigned).
void PutStamp(int required) {
  PutToken(required, TK_ENVIRONMENT);
  PutInt(static_cast<int>(pcity ? pcity->crc : 0u));
}

TDEmitter* NeedEmitter(const char* caller) {
  if (!emitter) ZuErrorHandler(ERR_FATAL, "in %s(): no transmitters?", caller);
  return emitter;
}

TDReceiver* NeedReceiver(const char* caller) {
  if (!receiver) ZuErrorHandler(ERR_FATAL, "in %s(): no receivers?", caller);
  return receiver;
}

// Multi-line-of-sight and DOP headers: the transmitter count and positions,
// then the receiver grid without antenna and without height mark.
void WriteCoverageSets(const char* caller) {
  TDEmitter* tx = NeedEmitter(caller);
  if (tx->kind != EMITTER_LOCLIST || !tx->loclist) ZuErrorHandler(ERR_FATAL, "in %s(): emitter type?", caller);
  TDReceiver* rx = NeedReceiver(caller);
  if ((rx->kind != RECEIVER_GRID && rx->kind != RECEIVER_REGION) || !rx->grid)
    ZuErrorHandler(ERR_FATAL, "in %s(): receiver type?", caller);
  PutToken(0, TK_TRANSMITTER);
  PutToken(0, TK_NUMBER);
  PutInt(EmitterNumber(tx));
  for (const TDItem* it = tx->loclist->list->first; it; it = it->succ) {
    const TDAposition* p = static_cast<const TDAposition*>(it->data);
    PutPosition(p->x, p->y, p->z);
  }
  Newline();
  PutToken(0, TK_RECEIVER);
  WriteGrid(rx->grid, 0, 0);
}

// DOP type and method: ASCII keyword (and dimension), binary code bytes.
struct DopMethodForm {
  int keyword;
  int dimension;
  int code;
};
constexpr int kDopTypeKeyword[3] = {TK_GDOP, TK_PDOP, TK_TDOP};
constexpr int kDopTypeCode[3] = {1, 2, 3};
constexpr DopMethodForm kDopMethod[4] = {
    {TK_MINIMUM, 3, 4},  // 0 minimum over subsets, 3-D
    {TK_ALL, 3, 1},      // 1 all transmitters, 3-D
    {TK_MINIMUM, 2, 3},  // 2 minimum over subsets, 2-D
    {TK_ALL, 2, 2},      // 3 all transmitters, 2-D
};

void WriteDopSettings() {
  const int type = control.doptype, method = control.dopmethod;
  if (type < 0 || type > 2) ZuErrorHandler(ERR_FATAL, "in WriteHeaderDopFile(): type?");
  if (method < 0 || method > 3) ZuErrorHandler(ERR_FATAL, "in WriteHeaderDopFile(): method?");
  if (Binary()) {
    PutByte(kDopTypeCode[type]);
    PutByte(kDopMethod[method].code);
    return;
  }
  PutToken(1, kDopTypeKeyword[type]);
  PutToken(1, kDopMethod[method].keyword);
  PutInt(kDopMethod[method].dimension);
}

// Antenna types: keyword and what follows it.
enum AntennaValues { VALUES_NONE, VALUES_LENGTH, VALUES_COSN, VALUES_SINN, VALUES_BICONIC, VALUES_MONOCIR };
struct AntennaForm {
  int keyword;  // 0: none
  AntennaValues values;
};
constexpr AntennaForm kAntennaForms[] = {
    {0, VALUES_NONE},                      // 0
    {TK_ISOTROPIC, VALUES_NONE},           // 1
    {TK_DIPOLE, VALUES_LENGTH},            // 2
    {TK_SHORTDIPOLE, VALUES_LENGTH},       // 3
    {TK_MONOPOLE, VALUES_LENGTH},          // 4
    {TK_SHORTMONOPOLE, VALUES_LENGTH},     // 5
    {TK_APTI, VALUES_NONE},                // 6
    {TK_SGT, VALUES_NONE},                 // 7
    {TK_COSN, VALUES_COSN},                // 8
    {TK_SINN, VALUES_SINN},                // 9
    {TK_BICONIC, VALUES_BICONIC},          // 10
    {TK_RECTANGULAR, VALUES_NONE},         // 11
    {TK_MONOCIR, VALUES_MONOCIR},          // 12
    {TK_APERTURE, VALUES_LENGTH},          // 13
    {TK_MEASURED, VALUES_NONE},            // 14
};
constexpr int kAntennaTypes = int(sizeof kAntennaForms / sizeof kAntennaForms[0]);
constexpr int kPolarisationKeyword[4] = {TK_VERTICAL, TK_HORIZONTAL, TK_RHCP, TK_LHCP};

void PutLength() {
  Newline();
  PutToken(1, TK_LENGTH);
  PutReal(uidata.length);
}

}  // namespace

// ---- result files

FILE* ResultFileOpen(int slot, const char* name) {
  PendingFile* p = Pending("ResultFileOpen", slot);
  if (p->file) ResultFileDiscard(slot);
  if (!name || !*name) ZuErrorHandler(ERR_FATAL, "in ResultFileOpen(): no name?");
  const size_t n = strlen(name);
  char* temp = static_cast<char*>(malloc(n + 8));
  char* target = strdup(name);
  if (!temp || !target) ZuErrorHandler(ERR_FATAL, "memory exhausted");
  memcpy(temp, name, n);
  memcpy(temp + n, ".XXXXXX", 8);
  InstallStopSignals();
  FILE* f = nullptr;
  {
    // from its creation on, the temporary file is in the table
    StopSignalsBlocked blocked;
    int fd = mkstemp(temp);
    f = fd < 0 ? nullptr : fdopen(fd, "w");
    if (f) {
      fchmod(fd, NewFileMode());
      p->file = f;
      p->temp = temp;
      p->target = target;
    } else {
      const int e = errno;
      if (fd >= 0) {
        close(fd);
        unlink(temp);
      }
      errno = e;
    }
  }
  if (!f) {
    ZuErrorHandler(ERR_SYSTEM, "cannot open %s", name);
    free(temp);
    free(target);
    return nullptr;
  }
  TokenSetOut(slot, f, name);
  TokenSetWriteFailure(slot, ResultWriteFailed);
  return f;
}

int ResultFileClose(int slot) {
  PendingFile* p = Pending("ResultFileClose", slot);
  if (!p->file) ZuErrorHandler(ERR_FATAL, "in ResultFileClose(): no file?");
  const int keep = TokenGetCurrentOut();
  TokenSetCurrentOut(slot);
  PutBits();
  TokenSetCurrentOut(keep);
  // the data reach the disk before the name does, so that a crash after
  // the rename cannot leave an empty or partial file under the name
  bool ok = fflush(p->file) == 0 && !ferror(p->file) && fsync(fileno(p->file)) == 0;
  ok = (fclose(p->file) == 0) && ok;
  p->file = nullptr;
  ClearTokenOut(slot);
  if (ok && rename(p->temp, p->target) == 0) {
    SyncDirectory(p->target);
    Forget(p);
    return 1;
  }
  ZuErrorHandler(ERR_SYSTEM, "cannot write %s", p->target);
  unlink(p->temp);
  Forget(p);
  return 0;
}

void ResultFileDiscard(int slot) {
  PendingFile* p = Pending("ResultFileDiscard", slot);
  if (!p->file) return;
  fclose(p->file);
  unlink(p->temp);
  // the slot must not keep a closed file; only touch it while the token
  // library is up (this also runs from the exit handlers)
  if (TokenGetOut(slot) == p->file) ClearTokenOut(slot);
  Forget(p);
}

void ResultFileDiscardAll() {
  for (int slot = 0; slot < TOKEN_SLOTS; ++slot) {
    PendingFile* p = &pending[slot];
    if (!p->file) continue;
    fclose(p->file);
    p->file = nullptr;
    unlink(p->temp);
    Forget(p);
  }
}

// ---- header records

void WriteHeaderPathFile() {
  WriteTransmode();
  WriteEmitter(NeedEmitter("WriteHeaderPathFile"), 0);
  WriteReceiver(NeedReceiver("WriteHeaderPathFile"), 0);
}

void WriteHeaderFieldFile() {
  PutStamp(1);
  Newline();
  WriteEmitter(NeedEmitter("WriteHeaderFieldFile"), 1);
  WriteReceiver(NeedReceiver("WriteHeaderFieldFile"), 1);
  Newline();
}

void WriteHeaderMcvFile() {
  PutStamp(0);
  WriteCoverageSets("WriteHeaderMcvFile");
}

void WriteHeaderDopFile() {
  PutStamp(0);
  WriteDopSettings();
  Newline();
  WriteCoverageSets("WriteHeaderDopFile");
}

void WriteHeaderFresnelFile() {
  PutStamp(1);
  Newline();
  PutToken(1, TK_ZONE);
  PutInt(control.fresnelzone);
  Newline();
  WriteEmitter(NeedEmitter("WriteHeaderFresnelFile"), 1);
  WriteReceiver(NeedReceiver("WriteHeaderFresnelFile"), 1);
  Newline();
}

void WriteTransmode() {
  if (Binary()) {
    PutByte(1);
    return;
  }
  PutToken(0, TK_TRANSMODE);
  PutToken(1, TK_COMBINED);
}

void WriteEmitter(TDEmitter* set, int antennas) {
  if (!set) ZuErrorHandler(ERR_FATAL, "in WriteEmitter(): no transmitters?");
  PutToken(1, TK_TRANSMITTER);
  switch (set->kind) {
    case EMITTER_LOCLIST:
      WriteLoclist(set->loclist, antennas, WRITE_TRANSMITTERS);
      break;
    case EMITTER_SATELLITE:
      KeywordOrByte(TK_SATELLITE, 5);
      PutToken(0, TK_THETA);
      PutReal(set->theta);
      PutToken(0, TK_PHI);
      PutReal(set->phi);
      PutToken(0, TK_DISTANCE);
      PutReal(set->distance);
      break;
    case EMITTER_IGLOO: {
      const TDIgloo* g = set->igloo;
      const int n = g ? g->ndirections : 0;
      KeywordOrByte(TK_IGLOO, 6);
      PutToken(0, TK_RADIUS);
      PutReal(g ? g->radius : 0.0);
      PutToken(0, TK_NUMBER);
      PutInt(n);
      for (int i = 0; i < n; ++i) {
        PutToken(0, TK_THETA);
        PutReal(g->dirarray[i].elevation);
        PutToken(0, TK_PHI);
        PutReal(g->dirarray[i].azimuth);
      }
      break;
    }
    default:
      ZuErrorHandler(ERR_FATAL, "in WriteEmitter(): emitter type?");
  }
  PutToken(1, TOKEN_END);
}

void WriteReceiver(TDReceiver* set, int antennas) {
  if (!set) ZuErrorHandler(ERR_FATAL, "in WriteReceiver(): no receivers?");
  PutToken(1, TK_RECEIVER);
  switch (set->kind) {
    case RECEIVER_LOCLIST:
      WriteLoclist(set->loclist, antennas, WRITE_RECEIVERS);
      break;
    case RECEIVER_TRAJECTORY:
      WriteTrajectory(set->trajectory, antennas);
      break;
    case RECEIVER_GRID:
    case RECEIVER_REGION:
      WriteGrid(set->grid, antennas, 1);
      break;
    default:
      ZuErrorHandler(ERR_FATAL, "in WriteReceiver(): type?");
  }
  PutToken(1, TOKEN_END);
}

void WriteLoclist(TDLoclist* list, int antennas, int role) {
  if (role != WRITE_TRANSMITTERS && role != WRITE_RECEIVERS) ZuErrorHandler(ERR_FATAL, "in WriteLoclist(): role?");
  Newline();
  const int n = LoclistNumber(list);
  if (n == 0) return;
  if (n == 1) {
    KeywordOrByte(TK_SIMPLE, 1);
    PutToken(0, TK_INDEX);
    PutInt(0);
  } else {
    KeywordOrByte(TK_LIST, 2);
    PutToken(0, TK_NUMBER);
    PutInt(n);
    Newline();
  }
  int i = 0;
  for (const TDItem* it = list->list->first; it; it = it->succ, ++i) {
    const TDAposition* p = static_cast<const TDAposition*>(it->data);
    PutPosition(p->x, p->y, p->z);
    if (antennas && role == WRITE_TRANSMITTERS) {
      uidata.antennarole = 2;
      uidata.txindex = i;
      WriteAntenna();
    }
  }
  if (antennas && role == WRITE_RECEIVERS) {
    uidata.antennarole = 1;
    WriteAntenna();
  }
  Newline();
}

void WriteTrajectory(TDTrajectory* trajectory, int antennas) {
  if (!trajectory) ZuErrorHandler(ERR_FATAL, "in WriteTrajectory(): no trajectory?");
  KeywordOrByte(TK_TRAJECTORY, 3);
  PutToken(0, TK_DELTA);
  PutReal(trajectory->spacing);
  PutToken(0, TK_NUMBER);
  PutInt(trajectory->points ? trajectory->points->count : 0);
  for (const TDItem* it = trajectory->points ? trajectory->points->first : nullptr; it; it = it->succ) {
    const TDTraPoint* p = static_cast<const TDTraPoint*>(it->data);
    PutReal(p->x);
    PutReal(p->y);
    PutToken(0, TK_HEIGHT);
    PutReal(p->z);
  }
  if (antennas) {
    uidata.antennarole = 1;
    WriteAntenna();
  }
  Newline();
}

void WriteGrid(TDGrid* grid, int antennas, int heightmark) {
  if (!grid) ZuErrorHandler(ERR_FATAL, "in WriteGrid(): no grid?");
  KeywordOrByte(TK_GRID, 4);
  PutToken(0, TK_SIZE);
  PutInt(grid->nx);
  PutInt(grid->ny);
  Newline();
  PutToken(0, TK_XMIN);
  PutReal(grid->xmin);
  PutToken(0, TK_XMAX);
  PutReal(grid->xmax);
  PutToken(0, TK_YMIN);
  PutReal(grid->ymin);
  PutToken(0, TK_YMAX);
  PutReal(grid->ymax);
  Newline();
  PutToken(0, TK_HEIGHT);
  PutReal(grid->height);
  // an ASCII-only mark: never in a binary file
  if (heightmark && grid->gridheights && !Binary()) PutToken(1, TK_RELATIVE);
  Newline();
  if (antennas) {
    uidata.antennarole = 1;
    WriteAntenna();
  }
}

void WriteAntenna() {
  if (!filewritehooks.antennaget) ZuErrorHandler(ERR_FATAL, "in WriteAntenna(): no antenna source?");
  filewritehooks.antennaget();
  const int type = uidata.antennatype, polarisation = uidata.polarisation;
  // checked before anything is written: an unreadable section is worse
  // than none
  if (type < 0 || type >= kAntennaTypes) ZuErrorHandler(ERR_FATAL, "in WriteAntenna(): type %d?", type);
  if (polarisation < 0 || polarisation > 3)
    ZuErrorHandler(ERR_FATAL, "in WriteAntenna(): polarisation %d?", polarisation);
  PutToken(1, TK_ANTENNA);
  const AntennaForm& form = kAntennaForms[type];
  if (form.keyword) PutToken(1, form.keyword);
  switch (form.values) {
    case VALUES_NONE:
      break;
    case VALUES_LENGTH:
      PutLength();
      break;
    case VALUES_COSN:
      PutInt(uidata.cosn);
      break;
    case VALUES_SINN:
      PutInt(uidata.sinn);
      break;
    case VALUES_BICONIC:
      PutReal(uidata.biconic);
      break;
    case VALUES_MONOCIR:
      PutLength();
      Newline();
      PutToken(1, TK_RADIUS);
      PutReal(uidata.radius);
      break;
  }
  PutToken(1, TK_POLARISATION);
  PutToken(1, kPolarisationKeyword[polarisation]);
  PutToken(1, TK_FREQUENCY);
  PutReal(uidata.frequency * 1e-6);
  if (uidata.antennarole == 2) {
    PutToken(1, TK_POWER);
    PutReal(uidata.power);
  }
  PutToken(1, TOKEN_END);
}

// ---- start-up

void FileWriteInit() {
  WriteHeaderSetRecords(KIND_PATH, WriteHeaderPathFile);
  WriteHeaderSetRecords(KIND_FIELD, WriteHeaderFieldFile);
  WriteHeaderSetRecords(KIND_MCV, WriteHeaderMcvFile);
  WriteHeaderSetRecords(KIND_DOP, WriteHeaderDopFile);
  WriteHeaderSetRecords(KIND_FRESNEL, WriteHeaderFresnelFile);
  controlhooks.pathlistqz = WritePathListQZ;
  controlhooks.pathlistmcv = WritePathListMcv;
  controlhooks.field = WriteFieldQZ;
  controlhooks.draw = RayPathDraw;
}
