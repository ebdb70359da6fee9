// The kernel settings record shared with the application layers: what the
// settings store and dialogs hand to the kernel for a run, and what the
// kernel hands back (picked points, the last drawn ray path, the
// environment box, run counters).
#pragma once

struct TDBarray;

struct TDUidata {
  int doptype;           // DopType (control.h): 0 gdop, 1 pdop, 2 tdop
  int dopmethod;         // 0 minimum 3-D, 1 all 3-D, 2 minimum 2-D, 3 all 2-D
  int dopdelta;
  int interactions;      // interaction flags, see TracecontrolGet
  int maxreflections;
  int maxvdiffractions;
  int maxinteractions;
  int countground;
  int diffreflection;
  int matchnumber;
  double maxpathlength;  // 0 here; the kernel's own default is no limit
  double shadowboundary; // half-width in radians; the default exceeds pi
  // antenna block, mirrors the kernel antenna record
  int antennarole;       // 1 receiving antenna of the receiver set, 2 of transmitter txindex
  int antennatype;
  int polarisation;      // 0 vertical, 1 horizontal, 2 rhcp, 3 lhcp
  int patternrows, patterncols;
  double orientation[2]; // degrees
  double antparams[5];
  int sinn, cosn;
  double radius;
  double biconic;
  double length;
  double power;          // watts
  double frequency;      // Hz
  double wavevalues[3];
  // quadtree, search and tolerances
  int leafsegments;
  int depth;
  int force2d;
  double edgelength;
  double diffheight;
  double reflheight;
  double minpower;       // dBm
  double maxfresnelradius;
  double fresnelzone;    // a double here, an int in control
  // receivers and transmitters
  double rxheight;
  double speed;          // m/s, kept for the application only
  double spacing;
  int rxkind;            // 0 none, 2 list, 3 trajectory, 4 grid, 5 region
  TDBarray* regionmask;  // owned by the application
  double txheight;
  int txindex;
  int nx, ny;
  double rxxmin, rxymin, rxxmax, rxymax;
  int ninpoints;
  double* inpoints;      // 3 * ninpoints doubles (x, y, z each)
  int noutpoints;
  double* outpoints;     // room for 3 * noutpoints doubles, the first 2 * noutpoints used
  int* outtypes;         // noutpoints ray-path point types
  double* gridheights;   // owned by the application
  double envbox[4];      // x min, x max, y min, y max of the loaded environment
  int scatterers;
  int drawpaths;
  int fileformat;        // DOP and multi-line-of-sight files: 1 ASCII, 2 binary
  // 64 bits: transmitters x receivers of one run exceed an int
  long long progresstotal;
  long long progress;
  long long pathcount;
  int runflags;
};

extern TDUidata uidata;

// Lifecycle
// Sets every default of uidata; releases point buffers still held.  Warns
// when the system has no command shell.  Registers UiDestroyAtExit once.
void UiInit();
// The antenna block: a transmitting isotropic antenna, vertical, 1 W, 900 MHz.
void UiInitAntenna();
// Releases both point buffers; safe to call any number of times.
void UiDestroyAtExit();

// Point buffers
// Replaces the input points by an array of 3 n doubles for the caller to
// fill (ninpoints = n) and returns it.
double* UiIPointsCreate(int n);
void UiIPointsDestroy();
// Replaces the output points: room for 3 n doubles in outpoints (the first
// 2 n hold the points) and n ints in outtypes, which is returned.  The input
// points are not touched.
int* UiOPointsCreate(int n);
void UiOPointsDestroy();
