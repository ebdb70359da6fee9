// Material records, the material file and its dictionary, and the copy of
// the dictionary into the kernel's material array.
#include "app/domain/Qel_Material.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/framework/Qel_File.h"
#include "kernel/scene/city.h"
#include "kernel/scene/qz_token.h"
#include "tests/app/domain/domain_env_testing.h"
#include "tests/app/framework/app_testing.h"

namespace {

// First line of a material file. The reader checks both the kind and the format in it, so the
// bodies below are put after it.
const char* kHeader = "kolvarinthe version 2 material ascii\n";

// Qel_Materials() is one dictionary shared by the whole process. It is emptied before and after
// each test so that neither an earlier test nor a later one sees these records.
class MaterialFile : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    Qel_Materials().clear();
  }
  void TearDown() override { Qel_Materials().clear(); }

  // Reads `text` as a material file; the messages shown go to `boxes`.
  bool Read(const std::string& text, std::vector<std::string>* boxes = nullptr) {
    // The text goes through a real file and the file handle, so the header check runs too. `path`
    // points into `name`, which must therefore live as long as the handle, and the log has to
    // exist before the read to collect its boxes.
    const std::string name = TempFileWith(text);
    const char* path = name.c_str();
    MessageLog log;
    Qel_File file(path, KIND_MATERIAL, MaterialReadFile, nullptr);
    testing::internal::CaptureStderr();
    const int ok = file.OpenAndRead();
    testing::internal::GetCapturedStderr();
    remove(path);
    if (boxes) *boxes = log.Texts();
    return ok != 0;
  }
};

// Each record starts from the values of the one before. In the third row "leaf" names just its rcs
// and so keeps 3 and 0.1 from the dielectric; the conductor then sets its own epsilon,
// conductivity, third and rms but still carries rcs 2.
TEST_F(MaterialFile, RecordsAndCarryOver) {
  struct Expect {
    int key;
    const char* name;
    int kind;
    double epsilon, conductivity, third, rms, rcs;
  };
  // On a failing row the list stays empty and is not compared.
  struct Case {
    const char* body;
    bool ok;
    std::vector<Expect> materials;
  } cases[] = {
      {"end\n", true, {}},
      {"dielectric \"brick\" { epsilon 4.5 conductivity 0.02 rms 0.01 }\nend\n",
       true,
       {{0, "brick", 0, 4.5, 0.02, 1, 0.01, 0}}},
      // labels and braces may be left out; a conductor without a name as
      // the third record is mat0002
      {"dielectric 3 0.1 0\nscatterer \"leaf\" rcs 2\nconductor\nend\n",
       true,
       {{0, "mat0000", 0, 3, 0.1, 1, 0, 0},
        {1, "leaf", 2, 3, 0.1, 1, 0, 2},
        {2, "mat0002", 1, -1, 0, 0, 0, 2}}},
      // a record keeps what the one before it set and did not name
      {"dielectric \"a\" { 6.5 0.08 0.02 }\nscatterer { rcs 1.5 }\nend\n",
       true,
       {{0, "a", 0, 6.5, 0.08, 1, 0.02, 0}, {1, "mat0001", 2, 6.5, 0.08, 1, 0.02, 1.5}}},
      // an opened brace that is never closed
      {"dielectric { epsilon 4.5\nend\n", false, {}},
      {"dielectric { epsilon 4.5 conductivity 0.02 rms 0.01\nend\n", false, {}},
      {"dielectric epsilon 4.5 conductivity 0.02 rms 0.01 }\nend\n", false, {}},
      {"metal\nend\n", false, {}},
      {"conductor\n", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // A failed read leaves the dictionary alone, so without this the records of the previous row
    // would still be there.
    Qel_Materials().clear();
    ASSERT_EQ(Read(std::string(kHeader) + c.body), c.ok);
    if (!c.ok) continue;
    const auto& m = Qel_Materials();
    ASSERT_EQ(m.size(), c.materials.size());
    for (const Expect& e : c.materials) {
      SCOPED_TRACE(e.key);
      // Keys count up from 0 in file order and equal the record's index. An unnamed record takes
      // its number from that count, not from the number of unnamed ones.
      const Qel_Material& got = m.at(e.key);
      EXPECT_EQ(got.index, e.key);
      EXPECT_STREQ(got.name.cstring(), e.name);
      EXPECT_EQ(got.kind, e.kind);
      EXPECT_EQ(got.epsilon, e.epsilon);
      EXPECT_EQ(got.conductivity, e.conductivity);
      EXPECT_EQ(got.third, e.third);
      EXPECT_EQ(got.rms, e.rms);
      EXPECT_EQ(got.rcs, e.rcs);
    }
  }
}

// A failed read used to leave the records read so far as the dictionary.
TEST_F(MaterialFile, FailedReadKeepsTheDictionary) {
  ASSERT_TRUE(Read(std::string(kHeader) + "dielectric \"a\" 4 0.1 0\nconductor \"b\"\nend\n"));
  // The scatterer is complete before the dielectric fails, so records put straight into the
  // dictionary would show here. They may replace it only once the whole file has been read.
  ASSERT_FALSE(Read(std::string(kHeader) + "scatterer \"x\" 3\ndielectric { 5\nend\n"));
  ASSERT_EQ(Qel_Materials().size(), 2u);
  EXPECT_STREQ(Qel_Materials().at(0).name.cstring(), "a");
  EXPECT_STREQ(Qel_Materials().at(1).name.cstring(), "b");

  std::vector<std::string> boxes;
  EXPECT_FALSE(Read("kolvarinthe version 2 material bin\nend\n", &boxes));
  ASSERT_FALSE(boxes.empty());
  // Just the first box is compared; others may follow it.
  EXPECT_EQ(boxes.front(), "Only ASCII material files supported.");
  EXPECT_FALSE(Read("kolvarinthe version 2 scene ascii\nend\n", &boxes));
  EXPECT_EQ(boxes.front(), "Only ASCII material files supported.");
  EXPECT_EQ(Qel_Materials().size(), 2u);
}

// Write() puts out only the values its kind uses, none for a conductor. On reading back, the rest
// comes from the record before, so "leaf" gets the epsilon of "brick".
TEST_F(MaterialFile, WrittenRecordsReadBack) {
  Qel_Material d("brick", 0);
  d.kind = 0;
  d.epsilon = 4.5;
  d.conductivity = 0.02;
  d.rms = 0.01;
  Qel_Material s("leaf", 1);
  s.kind = 2;
  s.rcs = 2.5;
  Qel_Material c(2);
  // The precision is global, and the expected text depends on its six decimals.
  TokenSetPrecision(6);
  std::string text;
  {
    TokenOutput out;
    d.Write();
    s.Write();
    c.Write();
    text = out.Text();
  }
  // kind, quoted name, braces, labelled values in their order
  EXPECT_EQ(text,
            "dielectric \"brick\" {\n  epsilon 4.500000e+00 conductivity 2.000000e-02 rms "
            "1.000000e-02 }\n\n"
            "scatterer \"leaf\" {\n  rcs 2.500000e+00 }\n\n"
            "conductor \"default\" {\n  }\n\n");
  // The records carry neither header nor closing word; both are added to make a readable file.
  ASSERT_TRUE(Read(std::string(kHeader) + text + "end\n"));
  EXPECT_STREQ(Qel_Materials().at(0).name.cstring(), "brick");
  EXPECT_EQ(Qel_Materials().at(0).conductivity, 0.02);
  EXPECT_EQ(Qel_Materials().at(1).rcs, 2.5);
  EXPECT_EQ(Qel_Materials().at(2).kind, 1);
}

TEST_F(MaterialFile, KernelRecordAndPanelText) {
  Qel_Material m("brick", 3);
  m.kind = 0;
  m.epsilon = 4.5;
  m.conductivity = 0.02;
  m.rms = 0.01;
  m.rcs = 7;
  // No initialiser here: all the fields checked below have to be filled by Get(), including the
  // rcs that a dielectric does not use.
  TDMaterial k;
  m.Get(&k);
  EXPECT_EQ(k.epsilon, 4.5);
  EXPECT_EQ(k.conductivity, 0.02);
  EXPECT_EQ(k.third, 1);
  EXPECT_EQ(k.rms, 0.01);
  EXPECT_EQ(k.rcs, 7);
  EXPECT_EQ(k.kind, 0);
  EXPECT_EQ(k.index, 3);

  using Lines = std::vector<std::string>;
  // Turned into std::string so that the lists can be compared and printed on failure.
  auto lines = [](const Qel_Material& x) {
    Lines out;
    for (const leda::string& s : x.PanelText()) out.push_back(s.cstring());
    return out;
  };
  // The panel shows only what the kind uses, so the rcs of 7 is missing. The doubled backslashes
  // are single ones in the text: it holds a backslash and an n, not a line break.
  EXPECT_EQ(lines(m), (Lines{"DIELECTRIC \\n", "\\tt Index..: 3 \\n", "\\tt Epsilon: 4.500000 \\n",
                             "\\tt Rho....: 0.020000 \\n", "\\tt RMS....: 0.010000 \\n"}));
  Qel_Material s(7);
  s.kind = 2;
  s.rcs = 2.5;
  // The dots pad the labels to the longest in the panel, here the five letters of Index instead of
  // the seven of Epsilon.
  EXPECT_EQ(lines(s), (Lines{"SCATTERER \\n", "\\tt Index: 7 \\n", "\\tt RCS..: 2.500000 \\n"}));
  EXPECT_EQ(lines(Qel_Material(0)), (Lines{"CONDUCTOR \\n", "\\tt Index: 0 \\n"}));
}

}  // namespace
