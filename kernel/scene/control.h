// The kernel's own run settings: run control with the per-path callback
// slots, the ray-search settings and the tolerances.  The search code reads
// only these records; values travel to and from uidata by the explicit
// Get/Set copies below.
#pragma once

struct TDList;
struct TDField;

using TDPathListFunc = void (*)(TDList* path);
using TDFieldFunc = void (*)(TDField* field);

// Run-kind bits of `runflags`.
enum RunFlag : int {
  RUNFLAG_FIELD = 0x1,          // field file
  RUNFLAG_PATHS = 0x2,          // ray-path file
  RUNFLAG_FRESNEL = 0x4,        // Fresnel clearance
  RUNFLAG_POWER = 0x8,          // power
  RUNFLAG_MULTILOS = 0x10000,   // multi-line-of-sight coverage
  RUNFLAG_DOP = 0x20000,        // DOP
  RUNFLAG_DOPSTATS = 0x40000,   // DOP statistics for the optimiser
  RUNFLAG_DOPRECORDS = 0x80000, // one DOP record per receiver
};

// The dilution of precision a DOP run computes (`doptype`).
enum DopType : int {
  DOPTYPE_GDOP = 0,  // geometric: position and clock
  DOPTYPE_PDOP = 1,  // position
  DOPTYPE_TDOP = 2,  // time: the clock term alone
};

// Interaction bits of `uidata.interactions`, one per switch of
// TDTracecontrol (the same name without the prefix): the six interactions,
// the same six after a ground reflection (shifted by 8), attenuation inside
// passed objects and scatterers.
enum InteractionFlag : int {
  INTERACTION_LOS = 0x1,
  INTERACTION_REFLECTION = 0x2,
  INTERACTION_VDIFF = 0x4,        // vertical diffraction
  INTERACTION_ADJVDIFF = 0x8,     // adjacent vertical diffraction
  INTERACTION_ROOFEDGE = 0x10,    // diffraction at a roof edge (horizontal)
  INTERACTION_ACROSSROOF = 0x20,  // diffraction across a roof
  INTERACTION_LOSGROUND = 0x100,
  INTERACTION_REFLECTIONGROUND = 0x200,
  INTERACTION_VDIFFGROUND = 0x400,
  INTERACTION_ADJVDIFFGROUND = 0x800,
  INTERACTION_ROOFEDGEGROUND = 0x1000,
  INTERACTION_ACROSSROOFGROUND = 0x2000,
  INTERACTION_ATTENUATION = 0x10000,
  INTERACTION_SCATTERER = 0x20000,
};

struct TDControl {
  double maxfresnelradius;
  int fresnelzone;
  int leafsegments;
  int depth;
  int force2d;
  int scatterers;   // 1 when the environment holds trees or trunk trees
  int runflags;     // RunFlag bits
  int dopmethod;
  int doptype;      // DopType
  int dopdelta;
  TDPathListFunc pathlistfunc;  // path-list writer
  TDFieldFunc fieldfunc;        // field writer
  TDFieldFunc powerfunc;        // power hook
  TDPathListFunc drawfunc;      // ray-path drawing
};

struct TDTolerance {
  double edgelength;
  double diffheight;
  double reflheight;
  double minpower;
};

struct TDTracecontrol {
  double maxpathlength;
  double shadowboundary;
  int txfirst;
  int raynumber;
  int maxvdiffractions;
  int maxreflections;
  int maxinteractions;
  int vdiff, vdiffground;
  int adjvdiff, adjvdiffground;
  int roofedge, roofedgeground;
  int acrossroof, acrossroofground;
  int reflection, reflectionground;
  int los, losground;
  int diffreflection;
  int countground;
  int matchnumber;
  int scatterer;
  int attenuation;
  int search2d;
};

// The writers and hooks that ControlSet may install.  The modules that own
// them register them here (the result writers and the application's power
// hook live above this module); an empty entry installs nothing.
struct TDControlHooks {
  TDPathListFunc pathlistqz;   // ray-path record writer
  TDPathListFunc pathlistmcv;  // multi-line-of-sight bit writer
  TDFieldFunc field;           // field record writer
  TDFieldFunc power;           // power hook of power runs
  TDPathListFunc draw;         // ray-path drawing
  // Services of the application that the kernel calls; nothing happens
  // while they are unset.
  void (*insidepower)(int rxindex);  // marks a receiver inside an object in the power result
  void (*drawraypath)();             // draws the output points of uidata
};

extern TDControl control;
extern TDTolerance tolerance;
extern TDTracecontrol tracecontrol;
extern TDControlHooks controlhooks;

// Lifecycle
// Initial values of control and tolerance (the slots empty).
void ControlInit();
TDTracecontrol* TracecontrolCreate();                 // allocated and cleared
TDTracecontrol* TracecontrolDestroy(TDTracecontrol* t);  // returns null
void TracecontrolCopy(const TDTracecontrol* source, TDTracecontrol* target);
// Everything off, no path-length limit, countground on; search2d is kept.
void TracecontrolClear(TDTracecontrol* t);
// The kernel defaults: line of sight and vertical diffraction, one
// diffraction, two interactions, 2-D search.
void TracecontrolInit(TDTracecontrol* t);

// Exchange with uidata
// control -> uidata: quadtree limits, 2-D switch, Fresnel values, scatterers,
// DOP settings, run flags.
void ControlGet();
// uidata -> control (all but scatterers), the Fresnel zone truncated toward
// zero; then the callback slots for uidata.runflags from controlhooks.
void ControlSet();
// Marks receiver rxindex as inside an object in the power result of the
// running power run (controlhooks.insidepower); nothing while it is unset.
void ControlMarkInsidePower(int rxindex);
void TolerancesGet();
void TolerancesSet();
// tracecontrol -> uidata: interactions rebuilt from the switches (other
// bits cleared), path length, shadow boundary, limits and switches.
void TracecontrolGet();
// uidata -> tracecontrol: each switch receives interactions & its bit.
void TracecontrolSet();
