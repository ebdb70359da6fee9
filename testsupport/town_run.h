// Runs of the kernel over the example town for the power-result tests and
// benchmark: the environment read as the load command reads it, the
// search settings, the kernel's sets from a transmitter and a receiver
// grid, and the callbacks of a run kind as ControlSet installs them.
#pragma once
#include <cstdio>

#include "app/domain/Qel_Grid.h"
#include "app/domain/Qel_Transmitter.h"
#include "kernel/base/token.h"
#include "kernel/propagation/propinit.h"
#include "kernel/scene/city.h"
#include "kernel/scene/control.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/ui.h"

// Reads examples/town.dat into pcity (stamped with its token CRC); false
// when it cannot be read.
inline bool LoadTown(const char* path) {
  PropagationInit();
  FILE* f = fopen(path, "r");
  if (!f) return false;
  TokenSetIn(0, f, "town.dat");
  const int r = ReadTokenFile(ReadCityFile);
  pcity->crc = TokenCrc(0);
  TokenSetIn(0, nullptr, nullptr);
  fclose(f);
  if (r != 1) return false;
  CityUpdate(0);
  return true;
}

// Line of sight, up to two reflections and one vertical diffraction.
inline void TownSearch() {
  TracecontrolInit(&tracecontrol);
  tracecontrol.reflection = 1;
  tracecontrol.maxreflections = 2;
  tracecontrol.maxinteractions = 3;
}

// The receiver area around the town, nx x ny samples 1.5 m above ground.
inline Qel_Grid TownGrid(int nx, int ny) {
  return Qel_Grid(pcity->xmin - 5, pcity->xmax + 5, pcity->ymin - 5, pcity->ymax + 5,
                  uint32_t(nx), uint32_t(ny), 1.5);
}

// The kernel's transmitter and receiver sets of one run.
inline void TownSets(const Qel_Transmitter& tx, const Qel_Grid& g) {
  tx.SetUidata();
  EmitterSet(0);
  uidata.rxkind = RECEIVER_GRID;
  uidata.nx = int(g.nx);
  uidata.ny = int(g.ny);
  uidata.rxxmin = g.xmin;
  uidata.rxxmax = g.xmax;
  uidata.rxymin = g.ymin;
  uidata.rxymax = g.ymax;
  uidata.rxheight = g.height;
  uidata.gridheights = nullptr;
  ReceiverSet(0);
}

// The callbacks of run flags 0x1 (field), 0x2 (paths) and 0x8 (power).
inline void TownRunKind(int flags) {
  control.runflags = flags;
  control.drawfunc = nullptr;
  control.fieldfunc = flags & 0x1 ? controlhooks.field : nullptr;
  control.pathlistfunc = flags & 0x2 ? controlhooks.pathlistqz : nullptr;
  control.powerfunc = flags & 0x8 ? controlhooks.power : nullptr;
}
