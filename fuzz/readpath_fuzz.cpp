// Feeds arbitrary bytes to the ray-path record reader, record after record,
// against two transmitters, three receivers and a square building.  The
// first byte chooses the form (bit 0 set: binary); the rest is the body of
// the path file.  Every input must end in a result, never a crash, a hang,
// a leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kernel/base/item.h"
#include "kernel/base/list.h"
#include "kernel/base/token.h"
#include "kernel/base/zumem.h"
#include "kernel/scene/city.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/file_read.h"
#include "kernel/scene/point.h"
#include "kernel/scene/receiver.h"
#include "kernel/scene/rpp.h"

namespace {

TDLoclist* Positions(const double (*xyz)[3], int n) {
  TDLoclist* l = LoclistCreate();
  for (int i = 0; i < n; ++i) {
    TDAposition* p = ApositionCreate();
    p->x = xyz[i][0];
    p->y = xyz[i][1];
    p->z = xyz[i][2];
    ListAppend(l->list, ItemCreate(p));
  }
  return l;
}

// (10,10)-(20,20), corner k and wall k from corner k to k + 1.
TDCity city;
TDPoint corners[4];
TDSegment walls[4];
TDPoint* points[4];
TDSegment* segments[4];

void Setup() {
  ZuMemoryInit();
  TokenCreate(2, 4, 0, token_str, token_number);
  const double tx[2][3] = {{0, 0, 30}, {5, -5, 25}};
  const double rx[3][3] = {{40, 0, 1.5}, {40, 30, 2}, {0, 30, 1.5}};
  emitter = EmitterCreate();
  EmitterLoclist(emitter, Positions(tx, 2));
  receiver = ReceiverCreate();
  ReceiverLoclist(receiver, Positions(rx, 3));
  const double xy[4][2] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  const double normal[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (int k = 0; k < 4; ++k) {
    corners[k].x = xy[k][0];
    corners[k].y = xy[k][1];
    corners[k].z = 15.0;
    corners[k].index = k;
    corners[k].prev = &corners[(k + 3) % 4];
    corners[k].next = &corners[(k + 1) % 4];
    walls[k].normal = {normal[k][0], normal[k][1]};
    walls[k].index = walls[k].position = k;
    walls[k].total = 4;
    points[k] = &corners[k];
    segments[k] = &walls[k];
  }
  city.npoints = city.nsegments = 4;
  city.points = points;
  city.segments = segments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    // No error sink: input messages are dropped, fatal errors still end
    // the process (and so show up as crashes).
    Setup();
    ready = true;
  }
  if (size == 0) return 0;
  const int binary = data[0] & 1;
  FILE* f = tmpfile();
  if (!f) return 0;
  if (size > 1) fwrite(data + 1, 1, size - 1, f);
  rewind(f);
  TokenSetIn(0, f, "fuzz.dat");
  if (binary) SetBinaryFileFormatIn(0);
  // every record read takes at least one byte, so this ends the loop
  for (size_t record = 0; record < size; ++record) {
    TDList* list = ListCreate();
    int ok = ReadPath(list, &city, binary);
    RayPathListDestroy(list);
    if (!ok || EndTokenFile()) break;
  }
  TokenError();
  fclose(f);
  return 0;
}
