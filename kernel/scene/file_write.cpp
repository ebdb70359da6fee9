// Result files and their header records.
//
// A result file is opened through the output files (kernel/base/outfile.h):
// under a temporary name in the target's directory, renamed over the
// target only after a clean close, so a run that ends early (a fatal
// error, a full disk) never replaces a good file with a truncated one; the
// exit handler removes the temporary file.  A device or a FIFO is written
// in place, and a name of any other kind is refused.
//
// The header records say where every later record belongs: the environment
// stamp, the run settings and the transmitter and receiver sets as the run
// built them.  They are written from the kernel's current sets, so the sets
// must exist before the file is opened.
#include "kernel/scene/file_write.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/base/command.h"
#include "kernel/base/err.h"
#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/outfile.h"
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
  TDOutFile out;  // the open file (kernel/base/outfile.h)
  char* target;   // its name, for the messages (malloc'd)
};
PendingFile pending[TOKEN_SLOTS];

PendingFile* Pending(const char* caller, int slot) {
  if (slot < 0 || slot >= TOKEN_SLOTS) ZuErrorHandler(ERR_FATAL, "in %s(): slot?", caller);
  return &pending[slot];
}

void Forget(PendingFile* p) {
  free(p->target);
  p->target = nullptr;
}

// The first failed write of a result file ends the run at once: it could
// only go on computing what it can no longer store, and report the failure
// at every record.  Inside a command the file is discarded (the temporary
// goes, an earlier file of the name stays) and the command ends with
// "cannot write NAME: REASON"; outside one the process ends with that
// message after every temporary file has gone.
void ResultWriteFailed(int slot) {
  const int reason = errno ? errno : EIO;
  if (CommandActive()) {
    char name[128];
    snprintf(name, sizeof name, "%s", pending[slot].target ? pending[slot].target : "");
    ResultFileDiscard(slot);
    throw CommandFailure(COMMAND_WRITE, "cannot write %s: %s", name, strerror(reason));
  }
  const std::string name = pending[slot].target ? pending[slot].target : "";
  ResultFileDiscardAll();  // also without the kernel's exit handlers
  errno = reason;
  ZuErrorHandler(ERR_SYSTEM_FATAL, "cannot write %s", name.c_str());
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
  if (p->out.file) ResultFileDiscard(slot);
  if (!name || !*name) ZuErrorHandler(ERR_FATAL, "in ResultFileOpen(): no name?");
  char* target = strdup(name);
  if (!target) ZuErrorHandler(ERR_FATAL, "memory exhausted");
  FILE* f = OutFileOpen(&p->out, name);
  if (!f) {
    ZuErrorHandler(ERR_SYSTEM, "cannot open %s", name);
    free(target);
    return nullptr;
  }
  p->target = target;
  TokenSetOut(slot, f, name);
  TokenSetWriteFailure(slot, ResultWriteFailed);
  return f;
}

int ResultFileClose(int slot) {
  PendingFile* p = Pending("ResultFileClose", slot);
  if (!p->out.file) ZuErrorHandler(ERR_FATAL, "in ResultFileClose(): no file?");
  const int keep = TokenGetCurrentOut();
  TokenSetCurrentOut(slot);
  PutBits();
  TokenSetCurrentOut(keep);
  ClearTokenOut(slot);
  const int ok = OutFileClose(&p->out);
  if (!ok && CommandActive()) {
    // the same end as a write that fails during the run
    const int reason = errno ? errno : EIO;
    char name[128];
    snprintf(name, sizeof name, "%s", p->target ? p->target : "");
    Forget(p);
    throw CommandFailure(COMMAND_WRITE, "cannot write %s: %s", name, strerror(reason));
  }
  if (!ok) ZuErrorHandler(ERR_SYSTEM, "cannot write %s", p->target);
  Forget(p);
  return ok;
}

void ResultFileDiscard(int slot) {
  PendingFile* p = Pending("ResultFileDiscard", slot);
  if (!p->out.file) return;
  // the slot must not keep a closed file; only touch it while the token
  // library is up (this also runs from the exit handlers)
  if (TokenGetOut(slot) == p->out.file) ClearTokenOut(slot);
  OutFileDiscard(&p->out);
  Forget(p);
}

void ResultFileDiscardAll() {
  for (int slot = 0; slot < TOKEN_SLOTS; ++slot) {
    PendingFile* p = &pending[slot];
    if (!p->out.file) continue;
    OutFileDiscard(&p->out);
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
