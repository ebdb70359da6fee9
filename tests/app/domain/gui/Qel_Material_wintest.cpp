// The material panel under the private X server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/domain/Qel_Env.h"
#include "app/domain/Qel_Material.h"
#include "app/framework/Qel_Uidata.h"
#include "tests/app/framework/gui/window_testing.h"

namespace {

using wintest::ClickButton;
using wintest::DialogScript;

class MaterialPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    AppKernelUp();
    // The store is global and outlives a single test, so an environment is attached only when none
    // is there yet.
    if (!uidata_cpp.env) Qel_EnvAttach(uidata_cpp);
  }
  wintest::MainWindow main;
};

TEST_F(MaterialPanel, ScattererShowsIndexAndCrossSection) {
  Qel_Material m(7);
  m.kind = 2;
  m.rcs = 2.5;
  std::string shown;
  // The script is set up before UiDialog and runs while the panel is open; shown is captured by
  // reference so its text can be checked once the panel has closed.
  DialogScript script({[&](leda::window& p) {
    EXPECT_EQ(p.label(), "Material Panel");
    for (int i = 0; i < 3; ++i)
      for (const std::string& line : leda::test::text_lines(p, i)) shown += line + "|";
    ClickButton(p, 0);
  }});
  m.UiDialog();
  EXPECT_NE(shown.find("SCATTERER"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Index: 7"), std::string::npos) << shown;
  // The rcs of 2.5 must appear with six decimals, so a changed number format fails here too.
  EXPECT_NE(shown.find("RCS..: 2.500000"), std::string::npos) << shown;
}

}  // namespace
