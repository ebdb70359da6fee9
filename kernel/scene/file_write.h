// The kernel's file writer: the header records of result files (the
// environment stamp, the run settings a file depends on, the transmitter and
// receiver sets), the records a run appends to them, and the opening and
// closing of result files through a temporary name.
//
// Every writer writes to the current token output.  A keyword in the ASCII
// form is either optional (left out of the binary form) or required (the
// binary form then carries a code byte instead, or the section exists only
// in ASCII).  The transmitter, receiver and antenna sections are also the
// format of the application's own list files.
#pragma once
#include <cstdio>

#include "kernel/base/cv2.h"
#include "kernel/base/v2.h"

struct TDList;
struct TDItem;
struct TDField;
struct TDFacet;
struct TDRayPathPoint;
struct TDEmitter;
struct TDReceiver;
struct TDLoclist;
struct TDTrajectory;
struct TDGrid;

// What a field record carries, as the propagation engine hands it over.
struct TDFieldValues {
  TDCVector2 field;                // (E-theta, E-phi) at the receiver
  double rxsintheta, rxcostheta;   // arrival direction
  double rxsinphi, rxcosphi;
  double txsintheta, txcostheta;   // departure direction
  double txsinphi, txcosphi;
  double length;                   // unfolded path length, m
  int rxindex;
  int txindex;
};

// Services of the propagation engine that writers of this layer need.  The
// engine installs them (FileWriteHooksInstall, kernel/propagation/field/antenna.h)
// in the kernel start-up (KernelInit), after QZInit; a writer that needs an
// empty one is a fatal internal error naming it.
struct TDFileWriteHooks {
  void (*antennaget)();  // AntennaGet: the antenna that uidata selects into its block
  void (*fieldvalues)(const TDField* field, TDFieldValues* out);
};
extern TDFileWriteHooks filewritehooks;

// Sets of a list form.
enum WriteRole : int {
  WRITE_TRANSMITTERS = 1,
  WRITE_RECEIVERS = 2,
};

// Lifecycle
// Installs the header writers of the path, field, mcv, dop and fresnel
// kinds (WriteHeaderSetRecords) and the path-list, bit, field and drawing
// writers in controlhooks.  Called by QZInit.
void FileWriteInit();

// Result files
// A result file is written as every output file is (kernel/base/outfile.h):
// a missing name or a regular file through a new temporary file beside it
// (same directory, so the final rename cannot cross file systems), a
// symbolic link through its final target, a device or a FIFO in place; any
// other kind of name is refused.  The file is bound to
// output slot `slot`, which becomes current; the messages of the token
// library name `name`.  Returns the file, or null after a level-1 message
// when it cannot be created (nothing is changed on disk then).  A slot that
// still holds a result file is discarded first.
// The first failed write to the file ends the run: inside a command
// (command.h) the file is discarded and the CommandFailure "cannot write
// NAME: REASON" is thrown; outside one the process ends (status 255) with
// that message after discarding every pending result file.  Pending
// temporary files go on SIGTERM, SIGINT, SIGHUP and SIGABRT as well
// (outfile.h).
FILE* ResultFileOpen(int slot, const char* name);
// Ends the result file of the slot: the last partial word of bit records,
// flush, sync, close; on success the temporary file replaces `name` (and
// the directory is synced, so that the new name survives a crash) and 1 is
// returned.  On any write or close failure the temporary file is removed,
// an existing file of that name is left as it was, and, inside a command,
// the CommandFailure "cannot write NAME: REASON" ends the command as a
// failed write during the run does; outside one 0 is returned after a
// level-1 message.  The slot is cleared either way.
int ResultFileClose(int slot);
// Closes and removes the temporary file of the slot; `name` is untouched.
void ResultFileDiscard(int slot);
// ResultFileDiscard of every slot: the exit handler, so that a fatal exit
// during a run leaves neither a truncated result nor a temporary file.
void ResultFileDiscardAll();

// Header records (after the header line; called by WriteHeader)
void WriteHeaderPathFile();
void WriteHeaderFieldFile();
void WriteHeaderMcvFile();
void WriteHeaderDopFile();
void WriteHeaderFresnelFile();
// The transmission mode: [transmode] combined, binary the byte 1.
void WriteTransmode();
// The transmitter and receiver sections: keyword, the set's form, "end".
// antennas (non-zero) adds the antenna sections.  A missing set, or a set
// of a kind without a form, is a fatal internal error.
void WriteEmitter(TDEmitter* set, int antennas);
void WriteReceiver(TDReceiver* set, int antennas);
// The list form of a location list of the given role (WriteRole).
void WriteLoclist(TDLoclist* list, int antennas, int role);
void WriteTrajectory(TDTrajectory* trajectory, int antennas);
// The grid form.  heightmark (non-zero) writes the ASCII-only "relative"
// mark after the height when the grid has per-sample heights; the
// multi-line-of-sight and DOP headers write none (their readers do not
// know it, and it has no binary form).
void WriteGrid(TDGrid* grid, int antennas, int heightmark);
// The antenna section of the antenna that uidata selects (antennarole,
// txindex), copied into uidata's antenna block first.  An unknown type or
// polarisation is a fatal internal error (the section could not be read).
void WriteAntenna();

// Records of a run
// Ray-path record of a path list (either end may be the receiver); counts
// it in uidata.pathcount.  A null path is ignored.
void WritePathListQZ(TDList* path);
// The ray-path record: receiver and transmitter index, the n interaction
// points that follow `first`, the distance inside objects of first's point.
void WritePath(const TDRayPathPoint* rx, const TDItem* first, int n, int txindex);
// One interaction point; positions are where the ray passes.
void WriteRayPathPoint(const TDRayPathPoint* point);
// Field record; the values come through filewritehooks.fieldvalues.
void WriteFieldQZ(TDField* field);
// One multi-line-of-sight bit: 0 for null, else 1 and pathcount counted.
void WritePathListMcv(TDList* path);
// DOP record: the value as a float and four transmitter indices (bytes in
// a binary file of fewer than 256 transmitters, ints otherwise).  A value
// that is no DOP (not finite, not positive, the largest double, beyond a
// float) is written as -2 with the indices 0 0 0 0.
void WriteDop(double value, int i1, int i2, int i3, int i4);
// Fresnel-clearance record, transmitter first.
void WriteFresnel(int txindex, int rxindex, double value);
// Replaces the output points of uidata by the path's plan positions and
// point types, then asks the application to draw them (controlhooks.
// drawraypath; nothing while it is unset).  A null path is ignored.
void RayPathDraw(TDList* path);

// Writers kept for dumps and tools (no run installs them)
// Empty records for a pair without a path, from the path's two ends.
void WritePathListNoLOS(TDList* path);
// An empty record; a negative txindex leaves the transmitter out.
void WritePathNoLOS(int rxindex, int txindex);
// A visibility-graph node and edge as plain values (the graph's records
// belong to the propagation engine, which hands its fields over).
void NodeWrite(int number, int index, int type);
void EdgeWrite(int node1, int node2, int type, double distance, double phi, const TDVector2* direction);
void FacetWrite(const TDFacet* facet);  // writes nothing
void WritePowerQZ(TDField* field);      // writes nothing
