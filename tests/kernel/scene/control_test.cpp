/*
 * Checks how settings pass between uidata, the record a user interface fills, and the kernel's own
 * records control, tolerance and tracecontrol. The Set functions copy from uidata into a record
 * and the Get functions copy back. The tests therefore write one side, call Set or Get, and look
 * at the other, often after overwriting the source so that a stale value cannot pass. All these
 * records are global, so the fixture gives each test the initial settings. The remaining tests
 * cover the defaults, the choice of callbacks by run kind and the point buffers that uidata holds.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>

#include "kernel/base/zumem.h"
#include "scene_testing.h"
#include "kernel/scene/control.h"
#include "kernel/scene/ui.h"

namespace {

// The kernel's initial settings for each test; the run records, the
// writers' hooks and the kernel settings record go back to what they were
// after it, however it ends.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneKernelUp();
    // The guard is created before the Init calls below, so it holds the state from before the test
    // and not the defaults.
    records_ = std::make_unique<RunRecordsGuard>();
    ControlInit();
    TracecontrolInit(&tracecontrol);
    UiInit();
    // With every hook null, ControlSet has no callback to install unless a test provides its own.
    controlhooks = TDControlHooks{};
  }
  void TearDown() override {
    // The point buffers are released while uidata still holds the pointers to them; only then does
    // the guard go and put the records back.
    UiDestroyAtExit();
    records_.reset();
  }

 private:
  std::unique_ptr<RunRecordsGuard> records_;
};

// Empty functions that serve only as distinct addresses: the callback test compares pointers and
// has no need to run them.
void PathA(TDList*) {}
void PathB(TDList*) {}
void Draw(TDList*) {}
void FieldW(TDField*) {}
void Power(TDField*) {}

// Checks the run records and a choice of uidata fields in the state that the fixture's Init calls
// leave; the next test goes through the fields of uidata one by one.
TEST_F(Settings, EffectiveDefaults) {
  ExpectInitialRunRecords();

  EXPECT_EQ(uidata.interactions, 1);
  EXPECT_EQ(uidata.maxinteractions, 1);
  EXPECT_DOUBLE_EQ(uidata.shadowboundary, 20.0);
  EXPECT_EQ(uidata.antennarole, 2);
  EXPECT_EQ(uidata.antennatype, 1);
  EXPECT_DOUBLE_EQ(uidata.frequency, 900e6);
  EXPECT_DOUBLE_EQ(uidata.power, 1.0);
  EXPECT_DOUBLE_EQ(uidata.antparams[3], 3.0);
  EXPECT_DOUBLE_EQ(uidata.antparams[4], 2.0);
  EXPECT_DOUBLE_EQ(uidata.rxheight, 3.0);
  EXPECT_DOUBLE_EQ(uidata.txheight, 20.0);
  EXPECT_EQ(uidata.nx, 10);
  EXPECT_DOUBLE_EQ(uidata.rxxmax, 1.0);
  for (double b : uidata.envbox) EXPECT_EQ(b, -1.0);
  EXPECT_EQ(uidata.drawpaths, 1);
  EXPECT_EQ(uidata.fileformat, 1);
  EXPECT_EQ(uidata.inpoints, nullptr);
  EXPECT_EQ(uidata.outpoints, nullptr);
}

// UiInit sets every field, whatever the record held before.
TEST_F(Settings, UiInitSetsEveryDefault) {
  // The buffers are released before the record is overwritten, as their addresses would otherwise
  // be lost.
  UiDestroyAtExit();
  // Every byte becomes nonzero, so a field that UiInit forgets shows up: an int would read
  // 0x5a5a5a5a, which is none of the defaults.
  std::memset(static_cast<void*>(&uidata), 0x5a, sizeof uidata);
  // These three may own memory and must not hold a garbage address when UiInit runs. regionmask
  // and gridheights keep the pattern, so their null checks at the end show that UiInit sets them
  // itself.
  uidata.inpoints = nullptr;
  uidata.outpoints = nullptr;
  uidata.outtypes = nullptr;
  UiInit();
  const TDUidata& u = uidata;
  // The fields are listed with their names, so a failure says which default is wrong, and a new
  // int field needs only one more row.
  struct IntField { const char* name; int value, want; };
  const IntField ints[] = {
      {"doptype", u.doptype, 0},           {"dopmethod", u.dopmethod, 0},
      {"dopdelta", u.dopdelta, 0},         {"interactions", u.interactions, 1},
      {"maxreflections", u.maxreflections, 1}, {"maxvdiffractions", u.maxvdiffractions, 1},
      {"maxinteractions", u.maxinteractions, 1}, {"countground", u.countground, 1},
      {"diffreflection", u.diffreflection, 0}, {"matchnumber", u.matchnumber, 0},
      {"antennarole", u.antennarole, 2},   {"antennatype", u.antennatype, 1},
      {"polarisation", u.polarisation, 0}, {"patternrows", u.patternrows, 1},
      {"patterncols", u.patterncols, 1},   {"sinn", u.sinn, 2},
      {"cosn", u.cosn, 2},                 {"leafsegments", u.leafsegments, 100},
      {"depth", u.depth, 100},             {"force2d", u.force2d, 0},
      {"rxkind", u.rxkind, 0},             {"txindex", u.txindex, 0},
      {"nx", u.nx, 10},                    {"ny", u.ny, 10},
      {"ninpoints", u.ninpoints, 0},       {"noutpoints", u.noutpoints, 0},
      {"scatterers", u.scatterers, 0},     {"drawpaths", u.drawpaths, 1},
      {"fileformat", u.fileformat, 1},     {"runflags", u.runflags, 0},
  };
  for (const IntField& f : ints) EXPECT_EQ(f.value, f.want) << f.name;
  EXPECT_EQ(u.progresstotal, 0);
  EXPECT_EQ(u.progress, 0);
  EXPECT_EQ(u.pathcount, 0);
  struct RealField { const char* name; double value, want; };
  const RealField reals[] = {
      {"maxpathlength", u.maxpathlength, 0.0}, {"shadowboundary", u.shadowboundary, 20.0},
      {"orientation0", u.orientation[0], 0.0}, {"orientation1", u.orientation[1], 0.0},
      {"antparams0", u.antparams[0], 0.0},     {"antparams1", u.antparams[1], 0.0},
      {"antparams2", u.antparams[2], 0.0},     {"antparams3", u.antparams[3], 3.0},
      {"antparams4", u.antparams[4], 2.0},     {"radius", u.radius, 0.1},
      {"biconic", u.biconic, 40.0},            {"length", u.length, 0.5},
      {"power", u.power, 1.0},                 {"frequency", u.frequency, 900000000.0},
      {"wavevalues0", u.wavevalues[0], 0.0},   {"wavevalues1", u.wavevalues[1], 0.0},
      {"wavevalues2", u.wavevalues[2], 0.0},   {"edgelength", u.edgelength, 0.02},
      {"diffheight", u.diffheight, 0.02},      {"reflheight", u.reflheight, 0.02},
      {"minpower", u.minpower, -240.0},        {"maxfresnelradius", u.maxfresnelradius, 0.0},
      {"fresnelzone", u.fresnelzone, 0.0},     {"rxheight", u.rxheight, 3.0},
      {"speed", u.speed, 10.0},                {"spacing", u.spacing, 1.0},
      {"txheight", u.txheight, 20.0},          {"rxxmin", u.rxxmin, 0.0},
      {"rxymin", u.rxymin, 0.0},               {"rxxmax", u.rxxmax, 1.0},
      {"rxymax", u.rxymax, 1.0},               {"envbox0", u.envbox[0], -1.0},
      {"envbox1", u.envbox[1], -1.0},          {"envbox2", u.envbox[2], -1.0},
      {"envbox3", u.envbox[3], -1.0},
  };
  // Exact comparison is right even for 0.1 and 0.02: the default and the expected value are the
  // same literal, and nothing is computed in between.
  for (const RealField& f : reals) EXPECT_EQ(f.value, f.want) << f.name;
  EXPECT_EQ(u.regionmask, nullptr);
  EXPECT_EQ(u.gridheights, nullptr);
  EXPECT_EQ(u.inpoints, nullptr);
  EXPECT_EQ(u.outpoints, nullptr);
  EXPECT_EQ(u.outtypes, nullptr);
}

TEST_F(Settings, ControlSetTruncatesFresnelZoneAndSkipsScatterers) {
  struct Case { double in; int out; };
  // The fraction is cut towards zero, so -2.9 gives -2, where rounding down would give -3. 1e300
  // does not fit an int and a plain conversion would be undefined, so it ends at the largest int.
  const Case cases[] = {{2.9, 2}, {-2.9, -2}, {0.0, 0}, {1e300, 2147483647}};
  for (const Case& c : cases) {
    uidata.fresnelzone = c.in;
    ControlSet();
    EXPECT_EQ(control.fresnelzone, c.out) << c.in;
  }
  // The two sides are made to differ on purpose. ControlSet must leave the 1 alone, since that
  // switch is derived from the environment by CityUpdate and does not come from uidata.
  control.scatterers = 1;
  uidata.scatterers = 0;
  uidata.leafsegments = 7;
  uidata.runflags = RUNFLAG_DOP;
  ControlSet();
  EXPECT_EQ(control.scatterers, 1);
  EXPECT_EQ(control.leafsegments, 7);
  EXPECT_EQ(control.runflags, RUNFLAG_DOP);

  // In the other direction nothing is skipped: ControlGet turns the int 3 into 3.0 and also brings
  // back the scatterers switch that ControlSet left alone.
  control.fresnelzone = 3;
  ControlGet();
  EXPECT_EQ(uidata.fresnelzone, 3.0);
  EXPECT_EQ(uidata.scatterers, 1);
}

// Every setting that travels between a kernel record and uidata arrives
// both ways: values set in uidata reach the record by Set and come back by
// Get into a uidata overwritten in between.
template <class Record>
struct Travel {
  // One row of a table, describing a setting by its place on both sides. Either the two double
  // members are set or the two int members, never a mixture; the other pair is null, and that null
  // decides which branch is taken. value is a double for both kinds, which holds every int
  // exactly.
  const char* name;
  double TDUidata::*ui_real;
  int TDUidata::*ui_int;
  double Record::*real;
  int Record::*integer;
  double value;
};
// The type of the member pointers selects this overload for double fields and the next one for int
// fields. A setting whose type differs between the two sides, such as fresnelzone, fits neither
// and has its own test.
template <class Record>
Travel<Record> Both(const char* name, double TDUidata::*u, double Record::*r, double v) {
  return {name, u, nullptr, r, nullptr, v};
}
template <class Record>
Travel<Record> Both(const char* name, int TDUidata::*u, int Record::*r, int v) {
  return {name, nullptr, u, nullptr, r, double(v)};
}

// Every row is written before the single call of set, and read only after it. A Set or Get that
// puts a value into the wrong field is thus noticed wherever the two rows hold different values.
// Taking the array by reference lets the compiler find N, so a table can grow without a count to
// maintain.
template <class Record, size_t N>
void ExpectTravelsBothWays(Record& record, const Travel<Record> (&rows)[N], void (*set)(),
                           void (*get)()) {
  for (const Travel<Record>& t : rows) {
    if (t.ui_real) uidata.*t.ui_real = t.value;
    else uidata.*t.ui_int = int(t.value);
  }
  set();
  // Both kinds are compared as double, so one line serves them.
  for (const Travel<Record>& t : rows)
    EXPECT_EQ(t.real ? record.*t.real : double(record.*t.integer), t.value) << "Set " << t.name;
  // Without this step the values written at the start would still be in uidata, and a Get that
  // copied nothing would pass.
  for (const Travel<Record>& t : rows) {  // a value none of the rows holds
    if (t.ui_real) uidata.*t.ui_real = -7;
    else uidata.*t.ui_int = -7;
  }
  get();
  for (const Travel<Record>& t : rows)
    EXPECT_EQ(t.ui_real ? uidata.*t.ui_real : double(uidata.*t.ui_int), t.value) << "Get " << t.name;
}

// When a setting is added to one of the records, it needs a row here with a value other than its
// default; otherwise a Set that leaves it out would go unnoticed.
TEST_F(Settings, EverySettingTravelsBothWays) {
  const Travel<TDControl> control_rows[] = {
      Both("leafsegments", &TDUidata::leafsegments, &TDControl::leafsegments, 11),
      Both("depth", &TDUidata::depth, &TDControl::depth, 12),
      Both("force2d", &TDUidata::force2d, &TDControl::force2d, 1),
      Both("maxfresnelradius", &TDUidata::maxfresnelradius, &TDControl::maxfresnelradius, 3.25),
      Both("dopmethod", &TDUidata::dopmethod, &TDControl::dopmethod, 3),
      Both("doptype", &TDUidata::doptype, &TDControl::doptype, 2),
      Both("dopdelta", &TDUidata::dopdelta, &TDControl::dopdelta, 1),
      Both("runflags", &TDUidata::runflags, &TDControl::runflags, RUNFLAG_DOP | RUNFLAG_DOPSTATS),
  };
  ExpectTravelsBothWays(control, control_rows, ControlSet, ControlGet);
  const Travel<TDTolerance> tolerance_rows[] = {
      Both("edgelength", &TDUidata::edgelength, &TDTolerance::edgelength, 0.5),
      Both("diffheight", &TDUidata::diffheight, &TDTolerance::diffheight, 0.25),
      Both("reflheight", &TDUidata::reflheight, &TDTolerance::reflheight, 0.125),
      Both("minpower", &TDUidata::minpower, &TDTolerance::minpower, -120.5),
  };
  ExpectTravelsBothWays(tolerance, tolerance_rows, TolerancesSet, TolerancesGet);
  // uidata.interactions has no row, because Set spreads its bits over many switches; the round
  // trip test for masked bits covers it. countground travels as 0 since its default is 1.
  const Travel<TDTracecontrol> trace_rows[] = {
      Both("maxpathlength", &TDUidata::maxpathlength, &TDTracecontrol::maxpathlength, 987.5),
      Both("shadowboundary", &TDUidata::shadowboundary, &TDTracecontrol::shadowboundary, 0.75),
      Both("maxvdiffractions", &TDUidata::maxvdiffractions, &TDTracecontrol::maxvdiffractions, 3),
      Both("maxreflections", &TDUidata::maxreflections, &TDTracecontrol::maxreflections, 4),
      Both("maxinteractions", &TDUidata::maxinteractions, &TDTracecontrol::maxinteractions, 5),
      Both("countground", &TDUidata::countground, &TDTracecontrol::countground, 0),
      Both("diffreflection", &TDUidata::diffreflection, &TDTracecontrol::diffreflection, 1),
      Both("matchnumber", &TDUidata::matchnumber, &TDTracecontrol::matchnumber, 1),
  };
  ExpectTravelsBothWays(tracecontrol, trace_rows, TracecontrolSet, TracecontrolGet);
}

TEST_F(Settings, ControlSetInstallsCallbacksByRunKind) {
  // Two different path functions are installed, so the test can tell which one ControlSet picks:
  // PathB belongs to a multi-LOS run, but PathA wins as soon as paths are asked for too.
  controlhooks = TDControlHooks{PathA, PathB, FieldW, Power, Draw, nullptr, nullptr};
  struct Case { int flags; int draw; TDPathListFunc path; TDFieldFunc field; TDFieldFunc power; };
  const Case cases[] = {
      {RUNFLAG_PATHS, 1, PathA, nullptr, nullptr},
      {RUNFLAG_FIELD, 1, nullptr, FieldW, nullptr},
      {RUNFLAG_POWER, 0, nullptr, nullptr, Power},
      {RUNFLAG_MULTILOS, 1, PathB, nullptr, nullptr},
      {RUNFLAG_MULTILOS | RUNFLAG_PATHS, 1, PathA, nullptr, nullptr},
      {RUNFLAG_DOP, 0, nullptr, nullptr, nullptr},
  };
  // Nothing is reset between the cases, so the expected nulls also prove that ControlSet removes
  // the callback of the run before: the power case must clear the field function. The draw
  // function follows drawpaths alone, whatever the run kind.
  for (const Case& c : cases) {
    uidata.runflags = c.flags;
    uidata.drawpaths = c.draw;
    ControlSet();
    EXPECT_EQ(control.pathlistfunc, c.path) << c.flags;
    EXPECT_EQ(control.fieldfunc, c.field) << c.flags;
    EXPECT_EQ(control.powerfunc, c.power) << c.flags;
    EXPECT_EQ(control.drawfunc, c.draw ? Draw : nullptr) << c.flags;
  }
}

// The interaction bits as the settings record and the dialogs know them.
static_assert(INTERACTION_LOS == 0x1 && INTERACTION_REFLECTION == 0x2 && INTERACTION_VDIFF == 0x4 &&
              INTERACTION_ADJVDIFF == 0x8 && INTERACTION_ROOFEDGE == 0x10 &&
              INTERACTION_ACROSSROOF == 0x20 && INTERACTION_LOSGROUND == 0x100 &&
              INTERACTION_REFLECTIONGROUND == 0x200 && INTERACTION_VDIFFGROUND == 0x400 &&
              INTERACTION_ADJVDIFFGROUND == 0x800 && INTERACTION_ROOFEDGEGROUND == 0x1000 &&
              INTERACTION_ACROSSROOFGROUND == 0x2000 && INTERACTION_ATTENUATION == 0x10000 &&
              INTERACTION_SCATTERER == 0x20000);

// A switch holds the masked bit and not a plain 1: losground becomes 0x100. That lets Get rebuild
// the word by combining the switches, here 0x1 and 0x100 to 0x101. Code that tests a switch must
// ask for nonzero and not for 1.
TEST_F(Settings, TracecontrolRoundTripKeepsMaskedBits) {
  uidata.interactions = INTERACTION_LOS | INTERACTION_LOSGROUND;
  TracecontrolSet();
  EXPECT_EQ(tracecontrol.los, 1);
  EXPECT_EQ(tracecontrol.losground, INTERACTION_LOSGROUND);
  EXPECT_EQ(tracecontrol.vdiff, 0);
  TracecontrolGet();
  EXPECT_EQ(uidata.interactions, INTERACTION_LOS | INTERACTION_LOSGROUND);

  const int all = INTERACTION_LOS | INTERACTION_REFLECTION | INTERACTION_VDIFF |
                  INTERACTION_ADJVDIFF | INTERACTION_ROOFEDGE | INTERACTION_ACROSSROOF |
                  INTERACTION_LOSGROUND | INTERACTION_REFLECTIONGROUND | INTERACTION_VDIFFGROUND |
                  INTERACTION_ADJVDIFFGROUND | INTERACTION_ROOFEDGEGROUND |
                  INTERACTION_ACROSSROOFGROUND | INTERACTION_ATTENUATION | INTERACTION_SCATTERER;
  // The bits with a switch add up to 0x33f3f. The two extra ones lie in gaps of that pattern, so
  // they have nowhere to go in tracecontrol.
  uidata.interactions = all | 0x40000 | 0x80;  // two bits without a switch
  uidata.maxreflections = 4;
  uidata.maxpathlength = 1234.5;
  uidata.matchnumber = 1;
  TracecontrolSet();
  EXPECT_EQ(tracecontrol.acrossroofground, INTERACTION_ACROSSROOFGROUND);
  EXPECT_EQ(tracecontrol.scatterer, INTERACTION_SCATTERER);
  EXPECT_EQ(tracecontrol.attenuation, INTERACTION_ATTENUATION);
  // Clearing uidata makes sure that what is checked below can only have come out of tracecontrol.
  uidata = TDUidata{};
  TracecontrolGet();
  EXPECT_EQ(uidata.interactions, all);  // unknown bits are lost on the way
  EXPECT_EQ(uidata.maxreflections, 4);
  EXPECT_EQ(uidata.maxpathlength, 1234.5);
  EXPECT_EQ(uidata.matchnumber, 1);
}

// A newly created record has no path length limit in effect, DBL_MAX, unlike uidata, whose default
// is 0.
TEST_F(Settings, TracecontrolRecords) {
  TDTracecontrol* t = TracecontrolCreate();
  EXPECT_EQ(t->countground, 1);
  EXPECT_EQ(t->maxpathlength, DBL_MAX);
  // These two values show what Clear touches: the los switch goes back to 0 while search2d
  // survives, so a caller cannot count on Clear to reset the whole record.
  t->search2d = 7;
  t->los = 1;
  TracecontrolClear(t);
  EXPECT_EQ(t->search2d, 7);
  EXPECT_EQ(t->los, 0);
  EXPECT_EQ(t->countground, 1);
  // The source comes first and the target second. The 2 belongs to the kernel's initial settings;
  // the default of 1 in uidata plays no part, because TracecontrolSet has not run.
  TracecontrolCopy(&tracecontrol, t);
  EXPECT_EQ(t->maxinteractions, 2);
  EXPECT_EQ(TracecontrolDestroy(t), nullptr);
}

TEST_F(Settings, TolerancesRoundTrip) {
  uidata.edgelength = 0.5;
  uidata.minpower = -100.0;
  TolerancesSet();
  EXPECT_EQ(tolerance.edgelength, 0.5);
  EXPECT_EQ(tolerance.minpower, -100.0);
  uidata = TDUidata{};
  TolerancesGet();
  EXPECT_EQ(uidata.edgelength, 0.5);
  // reflheight was not changed by this test, so its 0.02 is the UiInit default, which went through
  // tolerance and came back after uidata was cleared.
  EXPECT_EQ(uidata.reflheight, 0.02);
}

TEST_F(Settings, PointBuffers) {
  // Each point takes three doubles, so two points give room for in[0] to in[5]. The loop fills
  // them all, which lets a memory checker notice a buffer that is too short.
  double* in = UiIPointsCreate(2);
  for (int i = 0; i < 6; ++i) in[i] = i;
  // The returned pointer is the type array, one int per point; the coordinates are reached only
  // through uidata.outpoints.
  int* types = UiOPointsCreate(4);
  ASSERT_NE(types, nullptr);
  EXPECT_EQ(types, uidata.outtypes);
  EXPECT_EQ(uidata.noutpoints, 4);
  for (int i = 0; i < 12; ++i) uidata.outpoints[i] = -i;  // room for 3 n doubles
  EXPECT_EQ(uidata.inpoints, in);
  EXPECT_EQ(uidata.ninpoints, 2);
  EXPECT_EQ(in[5], 5.0);
  UiOPointsDestroy();
  EXPECT_EQ(uidata.outpoints, nullptr);
  EXPECT_EQ(uidata.outtypes, nullptr);
  EXPECT_EQ(uidata.noutpoints, 0);
  // The buffer for two points is still in place here, so this also covers creating over an
  // existing one. The pointer in must not be used from here on.
  UiIPointsCreate(1);
  EXPECT_EQ(uidata.ninpoints, 1);
  UiDestroyAtExit();
  UiDestroyAtExit();  // a second release finds nothing to do
  EXPECT_EQ(uidata.inpoints, nullptr);
  EXPECT_EQ(uidata.ninpoints, 0);
}

}  // namespace
