/*
 * Holds the one settings record, fills it with defaults and manages its two point buffers. UiInit
 * can be called again to reset everything; it drops the buffers first. The counts stored beside
 * the buffers also give the sizes for freeing them, so buffers and counts must change together,
 * through the create and destroy functions here.
 */
#include "kernel/scene/ui.h"

#include <unistd.h>

#include <cstdlib>

#include "kernel/base/err.h"
#include "kernel/base/zumem.h"

// Static storage starts zeroed, so the first UiInit finds null buffers and has nothing to free.
TDUidata uidata;

void UiInitAntenna() {
  uidata.antennarole = 2;
  uidata.antennatype = 1;
  uidata.polarisation = 0;
  uidata.patternrows = 1;
  uidata.patterncols = 1;
  uidata.orientation[0] = uidata.orientation[1] = 0.0;
  const double params[5] = {0.0, 0.0, 0.0, 3.0, 2.0};
  for (int i = 0; i < 5; ++i) uidata.antparams[i] = params[i];
  uidata.sinn = 2;
  uidata.cosn = 2;
  uidata.radius = 0.1;
  uidata.biconic = 40.0;
  uidata.length = 0.5;
  uidata.power = 1.0;
  uidata.frequency = 900000000.0;
  for (double& w : uidata.wavevalues) w = 0.0;
}

void UiInit() {
  // Keeps a repeated UiInit from registering the exit handler again.
  static bool registered = false;
  // The command processor `run system` hands its commands to is the one
  // std::system runs; asking std::system(nullptr) would start it once.
  if (access("/bin/sh", X_OK) != 0) ZuErrorHandler(ERR_WARNING, "in UiInit(): no system call available?");
  UiIPointsDestroy();
  UiOPointsDestroy();

  uidata.interactions = 1;
  uidata.maxreflections = 1;
  uidata.maxvdiffractions = 1;
  uidata.maxinteractions = 1;
  uidata.countground = 1;
  uidata.diffreflection = 0;
  uidata.matchnumber = 0;
  uidata.maxpathlength = 0.0;
  uidata.shadowboundary = 20.0;
  uidata.edgelength = 0.02;
  uidata.diffheight = 0.02;
  uidata.reflheight = 0.02;
  uidata.minpower = -240.0;
  uidata.leafsegments = 100;
  uidata.depth = 100;
  uidata.force2d = 0;
  uidata.doptype = 0;
  uidata.dopmethod = 0;
  uidata.dopdelta = 0;
  uidata.maxfresnelradius = 0.0;
  uidata.fresnelzone = 0.0;
  uidata.rxheight = 3.0;
  uidata.speed = 10.0;
  uidata.spacing = 1.0;
  uidata.rxkind = 0;
  // Only the pointer is dropped, as with gridheights below; the memory stays with its owner.
  uidata.regionmask = nullptr;
  uidata.nx = 10;
  uidata.ny = 10;
  uidata.rxxmin = 0.0;
  uidata.rxymin = 0.0;
  uidata.rxxmax = 1.0;
  uidata.rxymax = 1.0;
  uidata.gridheights = nullptr;
  uidata.txheight = 20.0;
  uidata.txindex = 0;
  uidata.fileformat = 1;

  UiInitAntenna();

  for (double& b : uidata.envbox) b = -1.0;
  uidata.scatterers = 0;
  uidata.drawpaths = 1;
  uidata.progresstotal = 0;
  uidata.progress = 0;
  uidata.pathcount = 0;
  uidata.runflags = 0;

  if (!registered) {
    registered = true;
    std::atexit(UiDestroyAtExit);
  }
}

void UiDestroyAtExit() {
  UiIPointsDestroy();
  UiOPointsDestroy();
}

// A pointer from an earlier call is invalid afterwards, and a negative n counts as 0.
double* UiIPointsCreate(int n) {
  UiIPointsDestroy();
  if (n < 0) n = 0;
  // The product is formed in size_t because 3 * n can exceed an int: n = 800000000 needs
  // 2400000000 doubles.
  uidata.inpoints = static_cast<double*>(ZuMemAllocArray(3 * size_t(n), sizeof(double)));
  uidata.ninpoints = n;
  return uidata.inpoints;
}

void UiIPointsDestroy() {
  if (uidata.inpoints) ZuMemFreeArray(uidata.inpoints, 3 * size_t(uidata.ninpoints), sizeof(double));
  uidata.inpoints = nullptr;
  uidata.ninpoints = 0;
}

int* UiOPointsCreate(int n) {
  UiOPointsDestroy();
  if (n < 0) n = 0;
  uidata.outpoints = static_cast<double*>(ZuMemAllocArray(3 * size_t(n), sizeof(double)));
  uidata.outtypes = static_cast<int*>(ZuMemAllocArray(size_t(n), sizeof(int)));
  uidata.noutpoints = n;
  return uidata.outtypes;
}

// Both sizes come from noutpoints, for example 12 doubles and 4 ints for 4 points, so the count is
// reset only after both arrays are freed. The null pointers left behind make a second call
// harmless.
void UiOPointsDestroy() {
  if (uidata.outpoints) ZuMemFreeArray(uidata.outpoints, 3 * size_t(uidata.noutpoints), sizeof(double));
  if (uidata.outtypes) ZuMemFreeArray(uidata.outtypes, size_t(uidata.noutpoints), sizeof(int));
  uidata.outpoints = nullptr;
  uidata.outtypes = nullptr;
  uidata.noutpoints = 0;
}
