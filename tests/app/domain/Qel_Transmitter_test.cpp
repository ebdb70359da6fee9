// Transmitters: records that fail, the transmitter section of result-file
// headers, the rectangle of an area transmitter, copies, drawing and the
// hand-over to the kernel's transmitter set.
#include "app/domain/Qel_Transmitter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/emitter.h"
#include "kernel/scene/ui.h"
#include "platform/leda/ps_file.h"
#include "tests/app/framework/app_testing.h"
#include "tests/app/framework/recording_drawable_testing.h"
#include "testsupport/temp_dir.h"

namespace {

// The tests share the global store, so the aggregate is attached once and stays; a test that swaps
// the store's antenna puts the old one back before it ends.
class Transmitters : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    // the program's start-up hands the store its aggregate and antennas
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
    // Called for its effect, not its result: asking for the error also clears it, so one left by
    // an earlier test cannot show up in this one's checks.
    TokenError();
  }
};

// A record that leaves a token error fails, and stops before its antenna.
TEST_F(Transmitters, ARecordWithABadOrMissingValueFails) {
  // `ok` is both the value Read must return and the token state it must leave. The bare "1 2 20"
  // passes because the labels may be left out; "power -2" fails although it is a readable number.
  struct Case {
    const char* text;
    int ok;
  } cases[] = {
      {"point 1 2 height 20 antenna dipole 0.2 900 power 2 end", 1},
      {"1 2 20", 1},
      {"point 1 abc height 20", 0},
      {"", 0},
      {"point 1 2 height", 0},
      {"point 1 2 height 20 antenna dipole 0.2 900 power -2 end", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TokenInput in(c.text);
    Qel_Transmitter_Point t(0, 0, 0, 20);
    // The failing records may complain on stderr; the capture keeps that out of the test log, and
    // its text is not compared.
    testing::internal::CaptureStderr();
    EXPECT_EQ(t.Read(), c.ok);
    testing::internal::GetCapturedStderr();
    // Asking clears the error too, so the next case starts without one.
    EXPECT_EQ(TokenError() == 0, c.ok == 1);
  }
  // The fourth coordinate of the rectangle is `x`, so the area record fails before its point is
  // reached.
  TokenInput in("area 0 0 10 x point 5 5 height 3");
  Qel_Transmitter_Area a(0, 0, 0, 1, 1, 20);
  testing::internal::CaptureStderr();
  EXPECT_EQ(a.Read(), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_NE(TokenError(), 0);
}

// Without an antenna section a record gets the plain isotropic 1 W antenna,
// not the store's default.
TEST_F(Transmitters, RecordWithoutAntennaGetsAPlainIsotropicOne) {
  // The store holds a plain pointer. The test owns the dipole it puts there and must delete it
  // before restoring the saved one.
  Qel_Antenna* saved = uidata_cpp.tx_antenna;
  uidata_cpp.tx_antenna = new Qel_Antenna_Dipole(ANTENNA_TRANSMITTING);
  Qel_Transmitter_Point t(0, 0, 0, 20);
  EXPECT_EQ(t.antenna->Type(), 2);  // made with the default
  {
    TokenInput in("point 1 2 height 3 zoom");
    EXPECT_EQ(t.Read(), 1);
    // To find out that no antenna follows, Read has to look at `zoom`; it must leave that token
    // for the next reader.
    EXPECT_EQ(NextToken(), TK_ZOOM);
  }
  EXPECT_EQ(t.antenna->Type(), 1);
  EXPECT_EQ(t.antenna->Power(), 1.0);
  EXPECT_EQ(t.antenna->Frequency(), 900e6);
  delete uidata_cpp.tx_antenna;
  uidata_cpp.tx_antenna = saved;
}

TEST_F(Transmitters, TxReadIndexReadsTheWantedTransmitter) {
  // Each record has x = n + 1 and height = 10 + x, so x alone identifies it: n = 1 gives x = 2 and
  // height 12. The simple cases that succeed keep the same height rule with x = 4.
  const std::string three =
      "list number 3 point 1 1 height 11 point 2 2 height 12 antenna dipole 0.3 1800 power 2 end "
      "point 3 3 height 13 zoom";
  struct Case {
    const char* what;
    std::string text;
    int n;
    double x;  // of the transmitter returned; -1 for none
    // The exact texts of the message boxes. A malformed record or count shows none, while an index
    // that does not fit or an unknown kind does.
    std::vector<std::string> boxes;
    bool consumed;  // the next token is the `zoom` after the section
  } cases[] = {
      {"simple, its own index", "simple index 0 point 4 5 height 14 zoom", 0, 4, {}, true},
      {"simple, labels left out", "simple 2 4 5 14 zoom", 2, 4, {}, true},
      {"simple, another index", "simple index 0 point 4 5 height 6 zoom", 2, -1,
       {"Index exceeds list size in file."}, false},
      {"list, the middle record", three, 1, 2, {}, true},
      {"list, the last record", three, 2, 3, {}, true},
      {"list, past the end", three, 3, -1, {"Index exceeds list size in file."}, false},
      {"list, a negative index", three, -1, -1, {"Index exceeds list size in file."}, false},
      {"list cut short", "list number 2000000000 point 1 1 height 11", 5, -1, {}, false},
      {"bad value in a record", "list 2 point 1 1 height 11 point 2 x height 12 zoom", 0, -1, {},
       false},
      {"bad count", "list number -3 point 1 1 height 11", 0, -1, {}, false},
      {"unknown kind", "grid 2 2", 0, -1, {"Unknown transmitter type found in file."}, false},
  };
  // A list is read beyond the wanted record: asking for the middle one still ends at `zoom`, and a
  // bad second record fails a request for the first. The count of 2000000000 must end in a failure
  // when the text runs out after one record.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageLog messages;
    TokenInput in(c.text);
    testing::internal::CaptureStderr();
    std::unique_ptr<Qel_Transmitter_Point> t(TxReadIndex(c.n));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages.Texts(), c.boxes);
    if (c.x < 0) {
      EXPECT_EQ(t, nullptr);
      // Drops an error the failed read may have left, which would otherwise fail the next
      // successful case.
      TokenError();
      continue;
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->index, c.n);
    EXPECT_EQ(t->x, c.x);
    EXPECT_EQ(t->Height(), 10 + c.x);
    EXPECT_EQ(TokenError(), 0);
    if (c.consumed) { EXPECT_EQ(NextToken(), TK_ZOOM); }
  }
  // the record's own antenna comes with it
  TokenInput in(three);
  std::unique_ptr<Qel_Transmitter_Point> t(TxReadIndex(1));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->antenna->Type(), 2);
  // Records give the frequency in MHz, the object holds Hz: 1800 becomes 1800e6.
  EXPECT_EQ(t->antenna->Frequency(), 1800e6);
  EXPECT_EQ(t->antenna->Power(), 2.0);
}

TEST_F(Transmitters, AreaRectangleDistanceAndSamples) {
  Qel_Transmitter_Area a(0, 10, 20, 50, 60, 30);
  // A new area transmitter stands at the centre of its rectangle: ((10 + 50) / 2, (20 + 60) / 2).
  EXPECT_EQ(a.Point(), leda::point(30, 40));
  EXPECT_EQ(a.DistanceArea(), 0.0);
  const double left_above[3] = {7, 64, 30};
  a.SetPosition(left_above);
  // The distance to the rectangle is the sum of the overshoots along the axes, not the straight
  // line: 10 - 7 = 3 and 64 - 60 = 4 give 7, where the straight line would give 5.
  EXPECT_EQ(a.DistanceArea(), 7.0);
  const double right_below[3] = {52, 15, 30};
  a.SetPosition(right_below);
  EXPECT_EQ(a.DistanceArea(), 7.0);
  // Distance between points is the straight line: from (52, 15) the steps 3 and 4 give 5.
  EXPECT_EQ(a.Distance(leda::point(55, 19)), 5.0);

  double r[4] = {0, 0, 0, 0};
  EXPECT_EQ(a.GetArea(r), 1);
  EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{10, 20, 50, 60}));
  // A null array is allowed and just asks whether there is a rectangle.
  EXPECT_EQ(a.GetArea(nullptr), 1);
  const double moved[4] = {0, 0, 4, 8};
  a.SetArea(moved);
  EXPECT_EQ(a.Point(), leda::point(52, 15));  // the position stays
  // The arguments are column, columns, row, rows, and the samples include the edges: column 2 of 3
  // and row 3 of 5 on the 4 x 8 rectangle give x = 4 * 2 / 2 = 4 and y = 8 * 3 / 4 = 6. The result
  // is the number of rows still to come, 5 - 1 - 3 = 1, and 0 on the last row.
  EXPECT_EQ(a.SampleArea(0, 3, 0, 5), 4);
  EXPECT_EQ(a.Point(), leda::point(0, 0));
  EXPECT_EQ(a.SampleArea(2, 3, 3, 5), 1);
  EXPECT_EQ(a.Point(), leda::point(4, 6));
  EXPECT_EQ(a.SampleArea(1, 3, 4, 5), 0);
  EXPECT_EQ(a.Point(), leda::point(2, 8));

  Qel_Transmitter_Point p(0, 1, 2, 3);
  double untouched[4] = {9, 9, 9, 9};
  // A point transmitter has no rectangle: it returns 0 and leaves the caller's array alone.
  EXPECT_EQ(p.GetArea(untouched), 0);
  EXPECT_EQ(untouched[0], 9.0);
  EXPECT_EQ(p.DistanceArea(), 0.0);
  double pos[3];
  p.Position(pos);
  EXPECT_EQ(std::vector<double>(pos, pos + 3), (std::vector<double>{1, 2, 3}));
  const double arr[3] = {4, 5, 6};
  Qel_Transmitter_Point q(3, arr);
  EXPECT_EQ(q.Point(), leda::point(4, 5));
  EXPECT_EQ(q.Height(), 6.0);
}

TEST_F(Transmitters, CopiesKeepTheirOwnAntenna) {
  Qel_Antenna* saved = uidata_cpp.tx_antenna;
  auto* dipole = new Qel_Antenna_Dipole(ANTENNA_TRANSMITTING);
  dipole->SetFrequency(1800e6);
  dipole->SetPower(5);
  uidata_cpp.tx_antenna = dipole;
  Qel_Transmitter_Area a(4, 0, 0, 10, 10, 20);
  // The constructor copies the store's antenna instead of keeping the pointer.
  ASSERT_NE(a.antenna, dipole);
  std::unique_ptr<Qel_Transmitter> copy(a.Clone());
  uidata_cpp.tx_antenna = new Qel_Antenna_Isotropic(ANTENNA_TRANSMITTING);
  // With the dipole gone, an object still sharing it would read freed memory in the checks below.
  delete dipole;
  for (const Qel_Transmitter* t : {static_cast<const Qel_Transmitter*>(&a), static_cast<const Qel_Transmitter*>(copy.get())}) {
    EXPECT_EQ(t->antenna->Type(), 2);
    EXPECT_EQ(t->antenna->Frequency(), 1800e6);
    EXPECT_EQ(t->antenna->Power(), 5.0);
  }
  EXPECT_NE(copy->antenna, a.antenna);
  // Clone goes through the base class but must keep the area type, its index and its rectangle.
  EXPECT_EQ(copy->Type(), 1);
  EXPECT_EQ(copy->index, 4);
  double r[4];
  copy->GetArea(r);
  EXPECT_EQ(r[2], 10.0);
  // assignment replaces the target's antenna by a copy of the source's
  Qel_Transmitter_Point p(0, 1, 1, 1), q(9, 2, 2, 2);
  p.SetAntenna(new Qel_Antenna_Sh_Monopole(ANTENNA_TRANSMITTING));
  q = p;
  EXPECT_EQ(q.index, 0);
  EXPECT_EQ(q.antenna->Type(), 5);
  EXPECT_NE(q.antenna, p.antenna);
  // Self-assignment must not delete the antenna before copying it.
  q = q;
  EXPECT_EQ(q.antenna->Type(), 5);
  delete uidata_cpp.tx_antenna;
  uidata_cpp.tx_antenna = saved;
}

TEST_F(Transmitters, DrawMarksThePositionAndTheRectangle) {
  RecordingDrawable d(0, 100, 0);
  Qel_Transmitter_Point p(0, 30, 40, 20);
  p.Draw(d, 2);
  ASSERT_EQ(d.Of(Shape::kLine, 2).size(), 2u);  // the cross
  const std::vector<Shape> nodes = d.Of(Shape::kCircle, 2);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_NEAR(nodes[0].x[0], 30, 1e-9);
  EXPECT_NEAR(nodes[0].y[0], 40, 1e-9);
  // The node has a fixed size on the device, so the recorded radius, in world units, has to be
  // scaled before it is compared.
  EXPECT_NEAR(nodes[0].r * d.scale(), leda::drawable::node_radius, 1e-9);
  EXPECT_EQ(d.shapes.size(), 3u);

  d.shapes.clear();
  Qel_Transmitter_Area a(0, 10, 20, 50, 60, 20);
  a.Draw(d, 4);
  const std::vector<Shape> lines = d.Of(Shape::kLine, 4);
  ASSERT_EQ(lines.size(), 3u);
  // The rectangle comes after the two strokes of the cross, as one line of four corners. Minimum
  // and maximum are compared so that the starting corner and direction do not matter.
  const Shape& rect = lines[2];
  ASSERT_EQ(rect.x.size(), 4u);
  EXPECT_NEAR(*std::min_element(rect.x.begin(), rect.x.end()), 10, 1e-9);
  EXPECT_NEAR(*std::max_element(rect.x.begin(), rect.x.end()), 50, 1e-9);
  EXPECT_NEAR(*std::min_element(rect.y.begin(), rect.y.end()), 20, 1e-9);
  EXPECT_NEAR(*std::max_element(rect.y.begin(), rect.y.end()), 60, 1e-9);
  EXPECT_EQ(d.Of(Shape::kCircle, 4).size(), 1u);
  EXPECT_EQ(d.shapes.size(), 4u);

  d.shapes.clear();
  // Colour -1 means nothing is drawn.
  a.Draw(d, -1);
  p.Draw(d, -1);
  EXPECT_TRUE(d.shapes.empty());
}

// Paper gets the same marks: two cross strokes, the node's arc and the
// rectangle's closed outline.
TEST_F(Transmitters, DrawOnPaperMakesTheSameMarks) {
  const TempDir dir("tx");
  const std::string name = dir / "tx.ps";
  {
    leda::ps_file ps(15, 23, name.c_str());
    ps.init(0, 100, 0);
    Qel_Transmitter_Area(0, 10, 20, 50, 60, 20).Draw(&ps, 2);
    // The file is read back below, so it has to be closed first.
    ASSERT_TRUE(ps.close());
  }
  std::ifstream in(name);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto count = [&](const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("0 360 arc closepath stroke\n"), 1);
  // The counts nest, as each text is the tail of the one before: the arc and the rectangle both
  // end in "closepath stroke", and the two cross strokes bring the plain "stroke" lines to 4.
  EXPECT_EQ(count("closepath stroke\n"), 2);
  EXPECT_EQ(count("stroke\n"), 4);
}

// SetUidata, then the kernel's EmitterSet, gives the kernel a transmitter
// where the object stands with its antenna.
TEST_F(Transmitters, HandOverToTheKernelsTransmitterSet) {
  Qel_Transmitter_Area t(0, 0, 0, 100, 100, 25);
  const double pos[3] = {12, 34, 25};
  // Moved off the centre (50, 50), so that a hand-over of the centre instead of the position would
  // be noticed.
  t.SetPosition(pos);
  auto* a = new Qel_Antenna_Monopole(ANTENNA_TRANSMITTING);
  a->SetFrequency(1800e6);
  a->SetPower(2.0);
  t.SetAntenna(a);
  t.SetUidata();
  // A set left in the global would upset the count; EmitterSet(0) is to yield exactly one
  // transmitter.
  if (emitter) emitter = EmitterDestroy(emitter);
  EmitterSet(0);
  ASSERT_EQ(EmitterNumber(emitter), 1);
  const TDAposition* k = EmitterAposition(emitter, 0);
  EXPECT_EQ(k->x, 12.0);
  EXPECT_EQ(k->y, 34.0);
  EXPECT_EQ(k->z, 25.0);
  ASSERT_NE(k->antenna, nullptr);
  EXPECT_EQ(k->antenna->type, 4);
  EXPECT_EQ(k->antenna->kind, 2);
  EXPECT_EQ(k->antenna->frequency, 1800e6);
  EXPECT_EQ(k->antenna->amplitude, a->Amplitude());
  EXPECT_EQ(k->antenna->power, 2.0);
  EXPECT_EQ(k->antenna->length, a->Length());
  EXPECT_EQ(uidata.txheight, 25.0);
  // a second one appended
  Qel_Transmitter_Point(1, 5, 6, 7).SetUidata();
  EmitterSet(1);
  ASSERT_EQ(EmitterNumber(emitter), 2);
  EXPECT_EQ(EmitterAposition(emitter, 1)->antenna->type, 1);
  EXPECT_EQ(EmitterAposition(emitter, 1)->z, 7.0);
  // The set is global: it is released and the pointer reassigned so that later tests do not meet
  // it.
  emitter = EmitterDestroy(emitter);
}

TEST_F(Transmitters, InspectionText) {
  std::ostringstream out;
  out << Qel_Transmitter_Point(0, 1.5, 2, 20);
  // Numbers appear in the stream's short form, and the antenna is left out of the text.
  EXPECT_EQ(out.str(), "emitter simple point 1.5 2 height 20 end\n");
}

}  // namespace
