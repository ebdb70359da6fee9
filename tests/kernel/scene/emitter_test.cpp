/*
 * Checks the transmitter set behind the global pointer emitter: how EmitterSet builds it from the
 * input points, how positions are read by index or iterator, and how they are marked by their
 * place relative to rooms and roofs. Positions handed out are copies that share the set's
 * antennas, so the tests also look at who owns what. Satellite and sky dome sources are covered
 * too, along with the fatal exits for a wrong kind or missing input. The fixture destroys the set
 * after each test.
 */
#include <cmath>

#include "kernel/base/barray.h"
#include "kernel/base/physics.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/igloo.h"
#include "sets_testing.h"

namespace {
// Transmitters at the given plan points, in this order, at txheight.
void BuildEmitters(std::initializer_list<std::pair<double, double>> xy, double height) {
  // EmitterSet takes the height from uidata, not from the point, whose z is 0. The first call,
  // with append 0, starts a new set; the later ones add to it.
  uidata.txheight = height;
  int append = 0;
  for (auto [x, y] : xy) {
    SetInputPoints({x, y, 0.0});
    EmitterSet(append);
    append = 1;
  }
}

class EmitterTest : public testing::Test {
 protected:
  void SetUp() override { SetsUp(); }
  void TearDown() override { EmitterDestroyAtExit(); }
};
}  // namespace

TEST_F(EmitterTest, DistancesIndicesAndOwnAntennas) {
  uidata.antennatype = 1;
  uidata.polarisation = 1;
  BuildEmitters({{0, 0}, {3, 4}, {3, 0}}, 25.0);
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(emitter->kind, EMITTER_LOCLIST);
  EXPECT_EQ(EmitterNumber(emitter), 3);
  EXPECT_DOUBLE_EQ(EmitterMaxHeight(emitter), 25.0);
  // Distances add up along the order of the points: 5 from (0, 0) to (3, 4), then 4 more to (3,
  // 0).
  const double distance[3] = {0, 5, 9};
  TDAntenna* seen[3];
  for (int i = 0; i < 3; ++i) {
    TDAposition* p = EmitterAposition(emitter, i);
    EXPECT_EQ(p->index, i);
    EXPECT_DOUBLE_EQ(p->distance, distance[i]);
    EXPECT_EQ(p->copy, 0);
    ASSERT_NE(p->antenna, nullptr);
    EXPECT_EQ(p->antenna->kind, ANTENNA_TRANSMITTING);
    EXPECT_EQ(p->antenna->polarisation, 1);
    seen[i] = p->antenna;
  }
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  TDAposition pos;
  EmitterIndex(emitter, 1, &pos);
  EXPECT_EQ(pos.x, 3.0);
  EXPECT_EQ(pos.y, 4.0);
  // A copy shares the antenna of the stored position, whose own copy field is 0; the mark keeps
  // the antenna from being destroyed twice.
  EXPECT_EQ(pos.copy, 1);
  EXPECT_EQ(pos.antenna, seen[1]);
}

// Copies handed out by the iterators do not own the antennas: destroying
// them (the sanitizer build watches) leaves the set intact, and an
// iteration that reached its end starts again at index 0.
TEST_F(EmitterTest, IteratorsHandOutCopiesAndRestart) {
  BuildEmitters({{0, 0}, {3, 4}, {3, 0}}, 10.0);
  for (int round = 0; round < 2; ++round) {
    int expect = 0;
    TDAposition* pos = ApositionCreate();
    for (TDAposition* p = EmitterFirst(emitter, pos); p; p = EmitterNext(emitter, pos)) {
      EXPECT_EQ(p, pos);
      EXPECT_EQ(p->index, expect++);
      EXPECT_EQ(p->copy, 1);
      EXPECT_EQ(p->inside, 0);
      EXPECT_EQ(p->antenna, EmitterAposition(emitter, p->index)->antenna);
    }
    EXPECT_EQ(expect, 3);
    EXPECT_EQ(EmitterNext(emitter, pos), nullptr);
    ApositionDestroy(pos);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(EmitterAposition(emitter, i)->antenna->kind, 2);
}

TEST_F(EmitterTest, InsideIndoorCountsRoomsAndCaches) {
  // Two rooms side by side, 3 m high.
  TestCity c({{0, 0, 5, 5, 3}, {5, 0, 10, 5, 3}}, false);
  uidata.txheight = 1.5;
  BuildEmitters({{2, 2}, {7, 2}, {12, 2}}, 1.5);
  SetInputPoints({2.0, 3.0, 0.0});
  // The height is read when EmitterSet runs, so only the fourth transmitter is at 4 m.
  uidata.txheight = 4.0;  // above the highest object
  EmitterSet(1);
  EXPECT_EQ(EmitterInsideIndoor(emitter, &c.city), 2);
  // The mark is 1 for a position in neither room: x = 12 lies past both, and the last is above
  // their 3 m. These two make up the returned 2.
  const int want[4] = {0, 0, 1, 1};
  TDAposition pos;
  int i = 0;
  for (TDAposition* p = EmitterFirst(emitter, &pos); p; p = EmitterNext(emitter, &pos), ++i) {
    ASSERT_LT(i, 4);
    EXPECT_EQ(p->inside, want[i]) << i;
  }
  EXPECT_EQ(i, 4);
  // The answer is kept: a changed city is not looked at again.
  c.city.maxheight = -DBL_MAX;
  EXPECT_EQ(EmitterInsideIndoor(emitter, &c.city), 2);
  // Both functions share the one stored answer, so this call returns the indoor result without
  // tracing anything.
  EXPECT_EQ(EmitterInsideOutside(emitter, &c.city), 2);
}

TEST_F(EmitterTest, InsideOutsideTracesStraightUp) {
  TestCity c({{0, 0, 10, 10, 12}, {20, 0, 30, 10, 6}}, true);
  // At 8 m the first lies below a 12 m roof, the second above a 6 m one, and the third in the gap
  // between x = 10 and 20.
  BuildEmitters({{5, 5}, {25, 5}, {15, 5}}, 8.0);  // under a roof, above one, outdoors
  EXPECT_EQ(EmitterInsideOutside(emitter, &c.city), 1);
  TDAposition pos;
  EmitterIndex(emitter, 0, &pos);
  EXPECT_EQ(pos.inside, 1);
  EmitterIndex(emitter, 1, &pos);
  EXPECT_EQ(pos.inside, 0);
  EmitterIndex(emitter, 2, &pos);
  EXPECT_EQ(pos.inside, 0);
  EXPECT_EQ(EmitterInsideOutside(emitter, &c.city), 1);
}

// Elevations below the horizon keep the sign of their tangent.
TEST_F(EmitterTest, SkyDomeDirections) {
  emitter = EmitterCreate();
  TDIgloo* g = IglooCreate();
  g->elevmindeg = -30.0;
  g->elevmaxdeg = 30.0;
  g->nelevation = 3;
  g->nazimuth = 4;
  EmitterIgloo(emitter, g);
  EXPECT_EQ(EmitterNumber(emitter), 12);
  EXPECT_EQ(EmitterMaxHeight(emitter), DBL_MAX);
  // Azimuth runs fastest: k = 6 is elevation 0 and azimuth 180 degrees. Three elevations from -30
  // to 30 are 30 degrees apart.
  for (int k = 0; k < 12; ++k) {
    const TDDirection& d = g->dirarray[k];
    const double e = (-30.0 + 30.0 * (k / 4)) * kPi / 180.0;
    const double a = (k % 4) * kPi / 2;
    EXPECT_NEAR(d.elevation, e, 1e-15);
    EXPECT_NEAR(d.azimuth, a, 1e-15);
    EXPECT_NEAR(d.tanelevation, std::tan(e), 1e-15);
    EXPECT_NEAR(d.direction[0], std::cos(e) * std::cos(a), 1e-15);
    EXPECT_NEAR(d.direction[2], std::sin(e), 1e-15);
  }
  EXPECT_LT(g->dirarray[0].tanelevation, 0.0);
  // The upper limit is now below the lower one, -30, which IglooCheck must reject.
  g->elevmaxdeg = -40.0;
  EXPECT_EQ(IglooCheck(g), 0);
}

TEST_F(EmitterTest, WrongKindsAndMissingInputAreFatal) {
  emitter = EmitterCreate();
  EmitterSatellite(emitter);
  TDAposition pos;
  EXPECT_EQ(EmitterNumber(emitter), 1);
  EXPECT_EXIT(EmitterFirst(emitter, &pos), testing::ExitedWithCode(255),
              "in EmitterFirst\\(\\): type\\?");
  EXPECT_EXIT(EmitterIndex(emitter, 0, &pos), testing::ExitedWithCode(255),
              "in EmitterIndex\\(\\): type\\?");
  // Kind 0 is an empty set: iterating yields nothing, but asking for its height is fatal.
  emitter->kind = 0;
  EXPECT_EQ(EmitterFirst(emitter, &pos), nullptr);
  EXPECT_EXIT(EmitterMaxHeight(emitter), testing::ExitedWithCode(255),
              "in EmitterMaxHeight\\(\\): type\\?");
  emitter->kind = 7;
  EXPECT_EXIT(EmitterNumber(emitter), testing::ExitedWithCode(255),
              "in EmitterNumber\\(\\): type\\?");
  // Kind 7 must not remain, since TearDown still destroys this emitter.
  emitter->kind = 0;
  UiIPointsDestroy();
  EXPECT_EXIT(EmitterSet(0), testing::ExitedWithCode(255), "in EmitterSet\\(\\): no input point\\?");
  EXPECT_EXIT(LoclistCopy(), testing::ExitedWithCode(255), "in LoclistCopy\\(\\): not implemented");
}
