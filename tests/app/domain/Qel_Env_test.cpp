// The file sections of the domain classes that the configuration file
// holds: antennas, the transmitter list and the receiver set-ups.
#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/scene/antenna.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/framework/app_testing.h"

namespace {

// Result of one guarded read, filled by position in Read, so the order of the members matters. ok
// needs both a true return from the reader and a clear token error state; next stays 0 when either
// fails.
struct Outcome {
  bool ok;
  std::string err;
  std::vector<std::string> boxes;
  int next;  // the token after the section
};

class Sections : public ::testing::Test {
 protected:
  // The expected texts below depend on this precision: 900 is written as 9.000000e+02, so another
  // setting would break each literal comparison.
  void SetUp() override {
    AppKernelUp();
    TokenSetPrecision(6);
  }

  // Runs a reader over the text with the word zoom appended as a sentinel. A section that reads
  // its own tokens and no more leaves zoom as the next token, while one cut short runs into zoom
  // instead of a value or its end. The token input and the message log live until the return, so
  // the reader must do all its work inside the call.
  template <typename F>
  Outcome Read(const std::string& text, F read) {
    MessageLog messages;
    TokenInput in(text + " zoom");
    testing::internal::CaptureStderr();
    bool ok = read();
    std::string err = testing::internal::GetCapturedStderr();
    // The error state is taken before the sentinel is fetched, so reading one token further cannot
    // change the verdict on the section itself.
    int error = TokenError();
    int next = ok && !error ? NextToken() : 0;
    return {ok && !error, err, messages.Texts(), next};
  }

  // Returns what the callable writes through the token layer. The output object has to exist
  // before the call, since it is what collects the text.
  template <typename F>
  std::string Write(F write) {
    TokenOutput out;
    write();
    return out.Text();
  }
};

TEST_F(Sections, AntennaSections) {
  // Frequencies are in MHz here and in Hz in the antenna, so 1800 is compared as 1.8e9. Rows with
  // ok false leave the remaining numbers at 0 because the loop moves on before comparing them.
  struct Case {
    const char* text;
    int role;
    bool ok;
    int type;
    int polarisation;
    double mhz, watts;
  } cases[] = {
      {"antenna isotropic polarisation rhcp frequency 1800 power 2.5 end", 2, true, 1, 2, 1800, 2.5},
      {"antenna isotropic lhcp 2400 end", 1, true, 1, 3, 2400, 0},
      {"antenna dipole length 0.3 frequency 450 power 0 end", 2, true, 2, 0, 450, 0},
      {"antenna shortmonopole 0.01 polarisation vertical 900 end", 1, true, 5, 0, 900, 0},
      {"antenna monopole length 0.3 polarisation horizontal 900 end", 1, false, 0, 0, 0, 0},
      {"antenna dipole length 0 900 end", 1, false, 0, 0, 0, 0},
      {"antenna isotropic circular 900 end", 1, false, 0, 0, 0, 0},
      {"antenna isotropic vertical -900 end", 1, false, 0, 0, 0, 0},
      {"antenna isotropic vertical 900 power -1 end", 2, false, 0, 0, 0, 0},
      {"antenna isotropic vertical 900 power 1", 2, false, 0, 0, 0, 0},
      {"antenna yagi 900 end", 1, false, 0, 0, 0, 0},
      // no section: a default isotropic antenna, the next word unread
      {"", 2, true, 1, 0, 900, 1},
  };
  for (const Case& c : cases) {
    Qel_Antenna* a = nullptr;
    // Read wants a truth value only, so the antenna itself comes out through the captured pointer.
    Outcome o = Read(c.text, [&] {
      a = AntennaRead(c.role);
      return a != nullptr;
    });
    SCOPED_TRACE(c.text);
    // A fatal check, because the lines after it dereference the antenna on the strength of this
    // verdict.
    ASSERT_EQ(o.ok, c.ok) << o.err;
    if (!c.ok) {
      // A refused section must hand back null; the loop frees nothing on this path.
      EXPECT_EQ(a, nullptr);
      continue;
    }
    // For a full section this shows that its closing end was consumed and nothing after it. For
    // the empty row it shows that the default antenna was made without taking a token.
    EXPECT_EQ(o.next, TK_ZOOM);
    EXPECT_EQ(a->Type(), c.type);
    EXPECT_EQ(a->Role(), c.role);
    EXPECT_EQ(a->Polarisation(), c.polarisation);
    EXPECT_DOUBLE_EQ(a->Frequency(), c.mhz * 1e6);
    EXPECT_EQ(a->Power(), c.watts);
    delete a;
  }
}

// The written form depends on role and type: the transmitting antenna carries a power entry, the
// receiving one does not, and the dipole gives its length where the isotropic one gives its
// polarisation.
TEST_F(Sections, AntennaWritesWhatItReads) {
  Qel_Antenna_Isotropic tx(2);
  tx.SetPolarisation(1);
  tx.SetPower(3);
  EXPECT_EQ(Write([&] { tx.Write(); }),
            "antenna isotropic polarisation horizontal frequency 9.000000e+02 power 3.000000e+00 "
            "end \n");
  Qel_Antenna_Dipole rx(1);
  EXPECT_EQ(Write([&] { rx.Write(); }),
            "antenna dipole length 1.665514e-01 frequency 9.000000e+02 end \n");
  // The default length is half a wavelength at 900 MHz: 299792458 / 900e6 / 2 = 0.166551... m. The
  // member keeps full precision, while the text above holds six decimals.
  EXPECT_NEAR(rx.Length(), 0.16655136555555556, 1e-15);
}

TEST_F(Sections, TransmitterLists) {
  Qel_Env env(nullptr);
  // The first end closes the antenna of the second transmitter and the last one closes the list.
  // The first transmitter has no antenna section and so gets the default isotropic one with power
  // 1.
  Outcome o = Read("transmitter list number 2 point 1 2 height 3 area 0 0 10 10 point 5 5 height 20 "
                   "antenna dipole 0.2 900 power 4 end end",
                   [&] { return env.TxReadList(); });
  ASSERT_TRUE(o.ok) << o.err;
  ASSERT_EQ(env.TxNumber(), 2);
  const Qel_Transmitter* first = env.Transmitters().head();
  const Qel_Transmitter* second = env.Transmitters().tail();
  EXPECT_EQ(first->Type(), 0);
  EXPECT_EQ(first->index, 0);
  EXPECT_EQ(first->antenna->Type(), 1);
  EXPECT_EQ(first->antenna->Power(), 1.0);
  EXPECT_EQ(second->Type(), 1);
  EXPECT_EQ(second->index, 1);
  EXPECT_EQ(second->antenna->Type(), 2);
  EXPECT_EQ(second->antenna->Power(), 4.0);
  // The extent takes in the whole area of the second transmitter, 0 to 10 both ways; the two
  // points alone would give (1, 2) to (5, 5).
  EXPECT_EQ(env.LowerLeft(), leda::point(0, 0));
  EXPECT_EQ(env.UpperRight(), leda::point(10, 10));
  // labels left out
  Qel_Env bare(nullptr);
  // The transmitter, point and height keywords can all be missing; the three bare numbers are x, y
  // and height.
  ASSERT_TRUE(Read("simple 7 8 9 end", [&] { return bare.TxReadList(); }).ok);
  EXPECT_EQ(bare.LowerLeft(), leda::point(7, 8));

  Qel_Env three(nullptr);
  // Three transmitters are announced and two follow. The read fails, yet the two already read stay
  // in the aggregate.
  o = Read("transmitter list 3 point 1 2 height 3 point 4 5 height 6 end",
           [&] { return three.TxReadList(); });
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.boxes, std::vector<std::string>{"Inconsistent transmitter list found in file."});
  EXPECT_EQ(three.TxNumber(), 2);
  o = Read("transmitter cluster 1 2 3 end", [&] { return three.TxReadList(); });
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.boxes, std::vector<std::string>{"Unknown transmitter type found in file."});
  // The count is still 2 from the read before: an unknown kind is refused without emptying the
  // list.
  EXPECT_EQ(three.TxNumber(), 2);
  // a section cut short fails instead of reading on
  EXPECT_FALSE(Read("transmitter list 2 point 1 2 3", [&] { return three.TxReadList(); }).ok);
}

TEST_F(Sections, TransmitterListWrites) {
  Qel_Env env(nullptr);
  // An empty list writes no text at all, not even a header with a count of 0.
  EXPECT_EQ(Write([&] { env.TxWriteList(); }), "");
  Qel_Transmitter_Point* t = new Qel_Transmitter_Point(0, 1, 2, 3);
  t->SetAntenna(new Qel_Antenna_Isotropic(ANTENNA_TRANSMITTING));
  env.TxAdd(t);
  EXPECT_EQ(Write([&] { env.TxWriteList(); }),
            "transmitter simple \n"
            "point 1.000000e+00 2.000000e+00 height 3.000000e+00 \n"
            "antenna isotropic polarisation vertical frequency 9.000000e+02 power 1.000000e+00 "
            "end \n"
            "end \n");
  // A clone gives the list a second object of its own. With two entries the header changes from
  // simple to list with a count.
  env.TxAdd(t->Clone());
  std::string two = Write([&] { env.TxWriteList(); });
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(two.rfind("transmitter list 2 \n", 0), 0u) << two;
}

TEST_F(Sections, ReceiverSetUps) {
  Qel_Env env(nullptr);
  // the caller has read the kind keyword
  auto read = [&](const std::string& text, int kind) {
    // RxRead gets the kind as an argument and expects its keyword to be consumed already, so the
    // closure skips one token first. The kind passed must therefore agree with the first word of
    // the text.
    return Read(text, [&] {
      NextToken();
      return env.RxRead(kind);
    });
  };
  Outcome o = read("simple 7 point 1 2 height 3", TK_SIMPLE);
  ASSERT_TRUE(o.ok) << o.err;
  const auto* list = dynamic_cast<const Qel_Receiver_List*>(env.Receiver());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Number(), 1);
  // The 7 in the text is read past and not kept: the single point is numbered 0.
  EXPECT_EQ(list->points[0].index, 0);
  EXPECT_EQ(list->points[0].height, 3);
  EXPECT_EQ(list->Antenna()->Type(), 1);
  EXPECT_EQ(list->Antenna()->Role(), 1);

  ASSERT_TRUE(read("list 2 1 2 3 4 5 6", TK_LIST).ok);
  EXPECT_EQ(env.Receiver()->Number(), 2);
  EXPECT_EQ(env.LowerLeft(), leda::point(1, 2));
  EXPECT_EQ(env.UpperRight(), leda::point(4, 5));
  ASSERT_TRUE(read("list number 0", TK_LIST).ok);
  EXPECT_EQ(env.Receiver()->Number(), 0);
  EXPECT_EQ(env.LowerLeft(), leda::point(0, 0));  // nothing placed

  ASSERT_TRUE(read("grid size 3 4 0 10 0 20 1.5 relative", TK_GRID).ok);
  // The two sizes multiply to the number of samples, 3 * 4 = 12.
  EXPECT_EQ(env.Receiver()->Number(), 12);
  EXPECT_EQ(env.Receiver()->relative, 1);
  ASSERT_TRUE(read("grid 3 4 0 10 0 20 1.5 absolute", TK_GRID).ok);
  EXPECT_EQ(env.Receiver()->relative, 0);
  // One sample along x is too few for a grid. The next case has enough samples but an interval
  // from 5 to 5, which has no width.
  o = read("grid 1 4 0 10 0 20 1.5", TK_GRID);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.boxes, std::vector<std::string>{"No grid specified in file."});
  o = read("grid 2 2 5 5 0 1 1", TK_GRID);
  EXPECT_EQ(o.boxes, std::vector<std::string>{"No valid x interval for grid specified in file."});

  ASSERT_TRUE(read("trajectory delta 2 number 3 point 0 0 height 3 point 10 0 height 5 point 10 10 "
                   "height 8",
                   TK_TRAJECTORY)
                  .ok);
  const auto* tra = dynamic_cast<const Qel_Receiver_Tra*>(env.Receiver());
  ASSERT_NE(tra, nullptr);
  // The corners were given heights 3, 5 and 8; the last one read applies to the whole trajectory.
  for (const Qel_Trajectory_item& c : tra->trajectory.corners) EXPECT_EQ(c.z, 8);
  // A step of exactly 0 is refused with this message too.
  o = read("trajectory delta 0 number 2 0 0 1 1 1 1", TK_TRAJECTORY);
  EXPECT_EQ(o.boxes, std::vector<std::string>{"Negative step distance delta found for trajectory."});
  o = read("trajectory 1 number 1 0 0 1", TK_TRAJECTORY);
  EXPECT_EQ(o.boxes, std::vector<std::string>{"Trajectory must have at least two points."});

  // a square given clockwise is kept counter-clockwise; labels may go
  ASSERT_TRUE(read("grid 2 2 0 1 0 1 1 polygon 4 0 0 0 1 1 1 1 0", TK_REGION).ok);
  const auto* region = dynamic_cast<const Qel_Receiver_Region*>(env.Receiver());
  ASSERT_NE(region, nullptr);
  std::vector<leda::point> ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::vector<leda::point> got = region->polygon.vertices();
  // The polygon may start at any of its vertices, so the list is turned to begin at (0, 0) before
  // comparing. Turning keeps the cyclic order, so a clockwise result would still fail.
  std::rotate(got.begin(), std::find(got.begin(), got.end(), leda::point(0, 0)), got.end());
  EXPECT_EQ(got, ccw);
  // The edges (0, 0) to (1, 1) and (1, 0) to (0, 1) cross at (0.5, 0.5).
  o = read("region 2 2 0 1 0 1 1 4 0 0 1 1 1 0 0 1", TK_REGION);
  EXPECT_EQ(o.boxes, std::vector<std::string>{"Receiver region is not simple."});
}

// Compares the first written text with the second, not with the input, because the inputs leave
// out labels and antennas that the writer adds.
TEST_F(Sections, ReceiverSectionsReadBackWhatTheyWrite) {
  const char* sections[] = {
      "simple 0 1 2 3",
      "list 2 1 2 3 4 5 6 antenna dipole 0.25 1800 end",
      "grid 3 4 0 10 0 20 1.5 relative",
      "trajectory 2 3 0 0 8 10 0 8 10 10 8",
      "region 2 2 0 1 0 1 1 polygon 3 0 0 1 0 0 1 antenna isotropic rhcp 900 end",
  };
  // Runs parallel to the sections above, index by index; a new section needs its kind at the same
  // place.
  const int kinds[] = {TK_SIMPLE, TK_LIST, TK_GRID, TK_TRAJECTORY, TK_REGION};
  for (int i = 0; i < 5; ++i) {
    Qel_Env a(nullptr);
    ASSERT_TRUE(Read(sections[i], [&] { return NextToken() && a.RxRead(kinds[i]); }).ok);
    std::string text = Write([&] { a.RxWrite(); });
    Qel_Env b(nullptr);
    // Unlike the inputs above, written text starts with the receiver keyword, so two tokens are
    // taken here: that keyword, then the kind handed to RxRead.
    Outcome o = Read(text, [&] {
      if (NextToken() != TK_RECEIVER) return false;
      return b.RxRead(NextToken());
    });
    ASSERT_TRUE(o.ok) << text << o.err;
    EXPECT_EQ(Write([&] { b.RxWrite(); }), text);
    EXPECT_EQ(text.substr(text.size() - 5), "end \n") << text;
  }
}

}  // namespace

namespace {

// The store built before main holds an empty aggregate and the two default
// antennas once the program's start-up has handed it the aggregate.
TEST(GlobalStore, HoldsTheDomainDefaultsAfterStartUp) {
  Qel_EnvAttach(uidata_cpp);
  ASSERT_NE(uidata_cpp.env, nullptr);
  EXPECT_FALSE(uidata_cpp.HaveTx());
  EXPECT_FALSE(uidata_cpp.HaveRx());
  // Fatal checks, since both antennas are dereferenced below.
  ASSERT_NE(uidata_cpp.rx_antenna, nullptr);
  ASSERT_NE(uidata_cpp.tx_antenna, nullptr);
  EXPECT_EQ(uidata_cpp.rx_antenna->Type(), 1);
  EXPECT_EQ(uidata_cpp.rx_antenna->Role(), 1);
  EXPECT_EQ(uidata_cpp.tx_antenna->Role(), 2);
  EXPECT_EQ(uidata_cpp.tx_antenna->Power(), 1.0);
  EXPECT_DOUBLE_EQ(uidata_cpp.tx_antenna->Frequency(), 900e6);
  EXPECT_TRUE(uidata_cpp.interactive);
  EXPECT_EQ(uidata_cpp.env->LowerLeft(), leda::point(0, 0));
  // With no transmitter and no receiver set-up the aggregate still reports an extent of 100 by
  // 100, not an empty box.
  EXPECT_EQ(uidata_cpp.env->UpperRight(), leda::point(100, 100));
}

}  // namespace
