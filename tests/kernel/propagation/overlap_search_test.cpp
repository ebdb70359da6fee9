// Whole searches over footprints that overlap, nest and cross themselves,
// as building data has them: with roof-edge and across-roof diffraction
// (the transmitter's sweep then takes back faces too) every run ends,
// under a watchdog that names the transmitter, and its records are finite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kernel/propagation/compute.h"
#include "kernel/propagation/field/field.h"
#include "tests/kernel/propagation/search_testing.h"
#include "watchdog_testing.h"

namespace {

using Ring = std::vector<std::pair<double, double>>;

// Writes the footprints as environment text for LoadEnvironment: the building count first, then
// one flattop record per ring with its points, height and material 0. With %.17g every double
// reads back unchanged, so the overlaps keep their exact coordinates.
std::string Flattops(const std::vector<std::pair<Ring, double>>& buildings) {
  std::string s = "number " + std::to_string(buildings.size()) + "\n";
  char b[96];
  for (const auto& [ring, h] : buildings) {
    s += "flattop { number " + std::to_string(ring.size());
    for (auto [x, y] : ring) {
      std::snprintf(b, sizeof b, " point %.17g %.17g", x, y);
      s += b;
    }
    std::snprintf(b, sizeof b, " height %.17g material 0 }\n", h);
    s += b;
  }
  return s;
}

// The two overlapping flat roofs on which the sweep once never ended.
std::vector<std::pair<Ring, double>> TwoOverlappingRoofs() {
  // The squares share (10,10) to (20,20), where the 15 m roof stands above the 10 m one.
  return {{{{0, 0}, {20, 0}, {20, 20}, {0, 20}}, 10}, {{{10, 10}, {30, 10}, {30, 30}, {10, 30}}, 15}};
}

// Kind 0 overlapping rectangles, 1 nested ones (one through its block's
// side), 2 bow-ties.
std::vector<std::pair<Ring, double>> RandomRoofs(int kind, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(0, 1);
  auto h = [&] { return 5 + 30 * u(rng); };
  auto rect = [](double x0, double y0, double x1, double y1) { return Ring{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; };
  std::vector<std::pair<Ring, double>> out;
  if (kind == 1) {
    // The footprints are fixed and only two heights are drawn. The last rectangle runs from x = 40
    // to 70 and so crosses the block's side at x = 60; the 8 m one stays below the block's 12 m
    // roof.
    out = {{rect(0, 0, 60, 60), 12}, {rect(10, 10, 25, 30), h()}, {rect(35, 15, 50, 25), 8}, {rect(40, 40, 70, 50), h()}};
    return out;
  }
  for (int i = 0; i < 5; i++) {
    // Sides of 6 to 24 from a corner within 0 to 50 keep each footprint inside 0 to 74. Whether
    // two of them overlap is left to the draw.
    const double x = 50 * u(rng), y = 50 * u(rng), w = 6 + 18 * u(rng), d = 6 + 18 * u(rng);
    // The bow-tie visits the same four corners along both diagonals, so its outline crosses itself
    // in the middle: with x = y = 0, w = 10 and d = 6, at (5, 3).
    if (kind == 0)
      out.push_back({rect(x, y, x + w, y + d), h()});
    else
      out.push_back({{{x, y}, {x + w, y + d}, {x + w, y}, {x, y + d}}, h()});
  }
  return out;
}

bool Finite(const TDVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The callbacks receive only the record, so their tally lives in this static. It outlasts a test,
// hence each test sets it to 0 first.
int& BadRecords() {
  static int n = 0;
  return n;
}
// Adds one for each bad point, so a single path can count several times.
void CheckPath(TDList* path) {
  for (const TDItem* it = path->first; it; it = it->succ)
    if (!Finite(static_cast<const TDRayPathPoint*>(it->data)->pathpos)) ++BadRecords();
}
void CheckField(TDField* f) {
  if (!std::isfinite(f->field.first.re) || !std::isfinite(f->field.first.im) || !std::isfinite(f->field.second.re) ||
      !std::isfinite(f->field.second.im))
    ++BadRecords();
}

// One run per transmitter, each under the watchdog.
void RunEach(Watchdog* dog, const std::vector<TDVector3>& txs, const std::vector<TDVector3>& rxs, const char* scene) {
  for (const TDVector3& t : txs) {
    for (int across = 0; across < 2; across++) {
      char what[200];
      std::snprintf(what, sizeof what, "%s search from (%.9g, %.9g, %.9g) in %s", across ? "across-roof" : "roof-edge",
                    t.x, t.y, t.z, scene);
      // Armed anew for each search, so the report names the transmitter and search kind that hang.
      dog->Arm(what);
      MakeSets({t}, {t});  // the receivers follow
      MakeReceivers(rxs);
      if (across)
        SearchOnly({&TDTracecontrol::acrossroof, &TDTracecontrol::acrossroofground, &TDTracecontrol::los});
      else
        SearchOnly({&TDTracecontrol::roofedge, &TDTracecontrol::roofedgeground, &TDTracecontrol::vdiff}, 0, 1);
      // Both kinds of record are requested, as each has its own check below.
      control.runflags = RUNFLAG_PATHS | RUNFLAG_FIELD;
      control.pathlistfunc = CheckPath;
      control.fieldfunc = CheckField;
      Compute();
    }
  }
}

}  // namespace

TEST(OverlapSearch, TwoOverlappingRoofsEveryListedTransmitter) {
  AngularSweep sweep;
  PathRecording rec;
  Watchdog dog(60);
  LoadEnvironment(Flattops(TwoOverlappingRoofs()));
  BadRecords() = 0;
  testing::internal::CaptureStderr();
  // The first three transmitters stand about 1.3 m outside the edge y = 10 of the higher roof and
  // 5 m above it.
  RunEach(&dog, {{22, 8.7, 20}, {21.84, 8.66, 20}, {21.8, 8.7, 20}, {64, -13, 35}},
          {{-5, -5, 1.5}, {35, 35, 1.5}, {25, 5, 1.5}, {5, 25, 1.5}, {40, 0, 1.5}}, "the two overlapping roofs");
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_EQ(BadRecords(), 0);
  EXPECT_EQ(messages.find("sweep list closed"), std::string::npos) << messages;
  CityClear();
}

TEST(OverlapSearch, RandomTransmittersOverOverlappingNestedAndBowTieRoofs) {
  AngularSweep sweep;
  PathRecording rec;
  Watchdog dog(60);
  // The fixed seed repeats the scenes from run to run. Roofs and antennas draw from the same
  // generator, so one extra draw changes everything after it.
  std::mt19937 rng(4041);
  std::uniform_real_distribution<double> pos(-10, 80), zs(1, 45);
  BadRecords() = 0;
  std::string messages;
  const char* names[] = {"overlapping rectangles", "nested rectangles", "bow-ties", "the two overlapping roofs"};
  for (int kind = 0; kind < 4; kind++) {
    // Kinds 1 and 3 have fixed footprints and get one scene, the others three: 8 scenes of 25
    // transmitters and two searches, 400 runs.
    for (int scene = 0; scene < (kind == 1 || kind == 3 ? 1 : 3); scene++) {
      LoadEnvironment(Flattops(kind == 3 ? TwoOverlappingRoofs() : RandomRoofs(kind, rng)));
      std::vector<TDVector3> txs, rxs;
      for (int i = 0; i < 25; i++) txs.push_back({pos(rng), pos(rng), zs(rng)});
      for (int i = 0; i < 4; i++) rxs.push_back({pos(rng), pos(rng), 1.5});
      // Only one stderr capture may be open at a time, so each scene's text is fetched and
      // appended before the next begins.
      testing::internal::CaptureStderr();
      RunEach(&dog, txs, rxs, names[kind]);
      messages += testing::internal::GetCapturedStderr();
    }
  }
  EXPECT_EQ(BadRecords(), 0);
  EXPECT_EQ(messages.find("sweep list closed"), std::string::npos);
  CityClear();
}
