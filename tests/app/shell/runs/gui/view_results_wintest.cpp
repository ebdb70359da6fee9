// The result-viewing commands under the private X server, run through the
// menu entries that bind them, on result files that the batch road writes
// from the example town: every entry of View and File with its window,
// file, values and chooser title; chosen files leaving the store's names
// alone, and refused ones leaving nothing behind; the Fresnel index
// question; out-of-range selections; the receive-antenna question of the
// field windows; the custom-export commands.  And the menu tree, walked
// entry by entry, runs no command that is not built yet.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/dialogs/diag_file.h"
#include "app/domain/Qel_Env.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/Qel_Win.h"
#include "app/framework/message.h"
#include "app/shell/window/menus.h"
#include "app/results/gui/Qel_Cov.h"
#include "app/results/gui/Qel_Doa.h"
#include "app/results/gui/Qel_Dop.h"
#include "app/results/gui/Qel_Fresnel.h"
#include "app/results/gui/Qel_Mcv.h"
#include "app/results/gui/Qel_Pdp.h"
#include "app/results/gui/Qel_Timeseries.h"
#include "app/shell/runs/gui/view_results.h"
#include "kernel/scene/city.h"
#include "tests/app/shell/dialogs/diag_testing.h"
#include "tests/app/framework/store_testing.h"
#include "tests/app/framework/gui/window_testing.h"
#include "tests/app/shell/tavro_testing.h"

namespace {

namespace fs = std::filesystem;
using diagtest::FilePanelAnswers;

const std::string kReturn = "key Return", kEscape = "key Escape";

// The chooser's answer with another file: its whole path typed over the
// preselected name.
class Typed {
 public:
  explicit Typed(const std::string& path)
      : action_("key ctrl+a type --delay 20 " + diagtest::Quoted(path) + "; xdotool key Return") {}
  const std::string& Action() const { return action_; }

 private:
  std::string action_;
};
constexpr int kPowerOk = 1, kPowerCancel = 2;  // the received-power dialog's buttons
constexpr int kIndexOk = 0, kIndexCancel = 1;  // the index query's buttons

// Two transmitters over ten listed samples of the town's receiver grid.
const char kTwoTen[] =
    "kolvarinthe version 2 configuration ascii\n"
    "file name field \"out/two/qz.em\"\n"
    "transmitter list 2\n"
    "point 27 22 height 15\n"
    "antenna isotropic polarisation vertical frequency 900 power 1 end\n"
    "point 46 21 height 20\n"
    "antenna isotropic polarisation vertical frequency 900 power 1 end\n"
    "end\n"
    "receiver list number 10\n"
    "point 40 15 height 1.5 point 45 15 height 1.5 point 50 15 height 1.5\n"
    "point 55 15 height 1.5 point 60 15 height 1.5 point 65 15 height 1.5\n"
    "point 70 15 height 1.5 point 75 15 height 1.5 point 40 20 height 1.5\n"
    "point 45 20 height 1.5\n"
    "antenna isotropic polarisation vertical frequency 900 end\n"
    "end\n";

// The result files, written once per program by the program itself: the
// example script's out/town/*, and from the same town a power grid
// (out/grid/qz.vol: the example's power run is along a trajectory) and a
// field file of two transmitters over ten samples (out/two/qz.em).
class Results {
 public:
  static const Results& Get() {
    static Results r;
    return r;
  }
  std::string File(const std::string& name) const { return (dir / name).string(); }

 private:
  TempDir folder_{"views"};

 public:
  const fs::path dir = folder_.path;
  std::string failure;  // empty when every run succeeded

 private:
  Results() {
    fs::create_directory_symlink(fs::path(KOLV_SOURCE_DIR) / "examples", dir / "examples");
    std::ofstream(dir / "grid.cnf") << "kolvarinthe version 2 configuration ascii\n"
                                       "file name voltage \"out/grid/qz.vol\"\nend\n";
    std::ofstream(dir / "two.cnf") << kTwoTen;
    std::ofstream(dir / "views.rts")
        << "kolvarinthe version 2 script ascii\n"
           "run system \"mkdir -p out/grid out/two\"\n"
           "load environment \"examples/town.dat\"\n"
           "load material \"examples/town.mtr\"\n"
           "load configuration \"examples/town.cnf\"\n"
           "load configuration \"grid.cnf\"\n"
           "run power\n"
           "load configuration \"two.cnf\"\n"
           "run field\n"
           "end\n";
    for (const char* script : {"examples/town.rts", "views.rts"}) {
      const tavrotest::Outcome o = tavrotest::Run(dir, {"-r", "-s", script});
      if (o.status != 0) failure += std::string(script) + ": " + o.err + "\n";
    }
  }
};

std::string TownPath() { return std::string(KOLV_SOURCE_DIR) + "/examples/town.dat"; }

// The main window with the town loaded (its stamp is the results' stamp),
// the store's result names on the example's files, and the windows closed
// at the end.
class ViewResults : public ::testing::Test {
 protected:
  // before the first test's watchdog starts: the runs take a while
  static void SetUpTestSuite() { Results::Get(); }
  void SetUp() override {
    ASSERT_EQ(results.failure, "");
    FreshKernelSettings();
    Qel_EnvAttach(uidata_cpp);
    ASSERT_EQ(LoadEnvironmentFile(TownPath().c_str(), false), ENV_LOADED);
    uidata_cpp.AdoptEnv(new Qel_Env(pcity));
    ASSERT_NE(uidata_cpp.EntitiesCrc(), 0u);
    uidata_cpp.voltage_file = Name("out/grid/qz.vol");
    uidata_cpp.dop_file = Name("out/town/qz.dop");
    uidata_cpp.mcv_file = Name("out/town/qz.mcv");
    uidata_cpp.fresnel_file = Name("out/town/qz.frs");
    uidata_cpp.field_file = Name("out/town/qz.em");
    uidata_cpp.rx_selected = 0;
    uidata_cpp.tx_selected = 0;
  }
  void TearDown() override {
    WindowsDelete(0);
    leda::test::pump();
    uidata_cpp.rx_selected = uidata_cpp.tx_selected = 0;
  }
  Qel_Filename Name(const std::string& file) const {
    return Qel_Filename(results.File(file).c_str());
  }
  static const leda::menu::entry& Entry(const leda::menu& m, int index) {
    return m.entries().at(size_t(index));
  }
  // Runs a menu entry as the kit does; false when it has no command.
  static bool Choose(const leda::menu& m, int index) {
    const leda::menu::entry& e = Entry(m, index);
    if (!e.cb) return false;
    e.cb(e.value);
    return true;
  }
  Qel_Win* Newest() const { return WL.empty() ? nullptr : WL.tail(); }
  static std::string FileOf(const Qel_Win* w) {
    if (auto* g = dynamic_cast<const Qel_GridWin*>(w)) return g->File().name.Name().cstring();
    if (auto* p = dynamic_cast<const Qel_PlotWin*>(w)) return p->File().name.Name().cstring();
    return "";
  }

  const Results& results = Results::Get();
  wintest::MainWindow main;
};

// One row per menu entry: where it is, the store's name it opens, what the
// window must be, and (File) the chooser's title.
struct EntryRow {
  const leda::menu* menu;
  int index;
  Qel_Filename Qel_Uidata::*slot;
  const char* file;
  // the window's class and values
  std::function<bool(const Qel_Win*)> window;
  const char* title;  // null for View
  int dialogs;        // 1: the received-power dialog is answered Ok
};

template <class W>
std::function<bool(const Qel_Win*)> Is(std::function<bool(const W&)> check = nullptr) {
  return [check](const Qel_Win* w) {
    auto* x = dynamic_cast<const W*>(w);
    return x && (!check || check(*x));
  };
}

std::function<bool(const Qel_Win*)> Cov(int kind) {
  return Is<Qel_Cov>([kind](const Qel_Cov& c) { return c.Kind() == kind; });
}
std::function<bool(const Qel_Win*)> Series(int kind) {
  return Is<Qel_Timeseries>([kind](const Qel_Timeseries& t) {
    return t.Kind() == kind && t.TransmitterIndex() == 0;
  });
}
std::function<bool(const Qel_Win*)> Doa(bool rx_side, bool azimuth) {
  return Is<Qel_Doa>([rx_side, azimuth](const Qel_Doa& d) {
    return d.ReceiverSide() == rx_side && d.Azimuth() == azimuth && d.ReceiverIndex() == 0 &&
           d.TransmitterIndex() == 0;
  });
}

std::vector<EntryRow> Rows(bool file_menu) {
  const leda::menu& p2p = file_menu ? menu_file_p2p : menu_view_p2p;
  const leda::menu& doa = file_menu ? menu_file_doa : menu_view_doa;
  const leda::menu& p2m = file_menu ? menu_file_p2m : menu_view_p2m;
  const leda::menu& m2m = file_menu ? menu_file_m2m : menu_view_m2m;
  // View > Point-to-Multi has a separator line of its own before Fresnel
  const int fresnel = 7;
  auto t = [file_menu](const char* title) { return file_menu ? title : nullptr; };
  const auto vol = &Qel_Uidata::voltage_file, em = &Qel_Uidata::field_file;
  return {
      {&p2p, 0, em, "out/town/qz.em", Is<Qel_Pdp>([](const Qel_Pdp& p) {
         return p.ReceiverIndex() == 0 && p.TransmitterIndex() == 0;
       }),
       t("Power Delay Profile"), 1},
      {&doa, 0, em, "out/town/qz.em", Doa(true, true), t("Direction of Arrival (Rx Azimuth)"), 1},
      {&doa, 1, em, "out/town/qz.em", Doa(true, false), t("Direction of Arrival (Rx Elevation)"),
       1},
      {&doa, 2, em, "out/town/qz.em", Doa(false, true), t("Direction of Arrival (Tx Azimuth)"), 1},
      {&doa, 3, em, "out/town/qz.em", Doa(false, false),
       t("Direction of Arrival (Tx Elevation)"), 1},
      {&p2m, 0, vol, "out/town/qz.vol", Series(1), t("Power Variation"), 0},
      {&p2m, 1, vol, "out/town/qz.vol", Series(2), t("Power Sum Variation"), 0},
      {&p2m, 2, vol, "out/town/qz.vol", Series(3), t("Fast Variation"), 0},
      {&p2m, 3, vol, "out/town/qz.vol", Series(4), t("Phase Variation"), 0},
      {&p2m, 4, vol, "out/grid/qz.vol", Cov(1), t("Power Coverage"), 0},
      {&p2m, 5, vol, "out/grid/qz.vol", Cov(2), t("Power Sum Coverage"), 0},
      // the interpolated map's chooser is titled as the power sum's
      {&p2m, 6, vol, "out/grid/qz.vol", Cov(5), t("Power Sum Coverage"), 0},
      {&p2m, fresnel, &Qel_Uidata::fresnel_file, "out/town/qz.frs",
       Is<Qel_Fresnel>([](const Qel_Fresnel& f) { return f.TransmitterIndex() == 0; }),
       t("Fresnel Clearance Coverage"), 0},
      {&m2m, 0, &Qel_Uidata::mcv_file, "out/town/qz.mcv", Is<Qel_Mcv>(),
       t("LOS Multi-Coverage"), 0},
      {&m2m, 1, &Qel_Uidata::dop_file, "out/town/qz.dop", Is<Qel_Dop>(),
       t("Dilution of Precision"), 0},
  };
}

// Answers the received-power dialog `n` times with `button`.
std::vector<wintest::DialogScript::Step> PowerAnswers(int n, int button) {
  std::vector<wintest::DialogScript::Step> steps;
  for (int i = 0; i < n; ++i)
    steps.push_back([button](leda::window& p) {
      EXPECT_EQ(p.label(), "Calculate received power");
      EXPECT_TRUE(uidata_cpp.main_window->panel_disabled()) << "locked while the command runs";
      wintest::ClickButton(p, button);
    });
  return steps;
}

}  // namespace

// Every entry of View (current file) and File (chosen file: the chooser,
// answered with the store's own file, titled as the table says): the
// window's class, file, kind, side and angle flags; it joins the window
// list, and the main panel is enabled afterwards.
TEST_F(ViewResults, EveryEntryOpensItsWindow) {
  MenuFill();
  for (bool file_menu : {false, true}) {
    for (const EntryRow& row : Rows(file_menu)) {
      const std::string label = Entry(*row.menu, row.index).label.std();
      SCOPED_TRACE((file_menu ? "File: " : "View: ") + label);
      MessageLog messages;
      uidata_cpp.*row.slot = Name(row.file);
      const int before = WL.size();
      std::vector<wintest::DialogScript::Step> steps = PowerAnswers(row.dialogs, kPowerOk);
      // the chosen Fresnel file asks for the transmitter
      if (file_menu && row.title && std::string(row.title) == "Fresnel Clearance Coverage")
        steps.push_back([](leda::window& p) {
          leda::test::set_item(p, 2, "0");
          wintest::ClickButton(p, kIndexOk);
        });
      wintest::DialogScript dialogs(steps);
      FilePanelAnswers panel(file_menu ? std::vector<std::string>{kReturn}
                                       : std::vector<std::string>{});
      ASSERT_TRUE(Choose(*row.menu, row.index));
      EXPECT_TRUE(dialogs.Done());
      if (file_menu) {
        EXPECT_EQ(panel.Titles(), std::vector<std::string>{row.title});
      } else {
        EXPECT_EQ(panel.Count(), 0u);
      }
      EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
      ASSERT_EQ(WL.size(), before + 1);
      EXPECT_TRUE(row.window(Newest()));
      EXPECT_EQ(FileOf(Newest()), results.File(row.file));
      EXPECT_EQ((uidata_cpp.*row.slot).Name(), leda::string(results.File(row.file).c_str()));
      EXPECT_FALSE(main.w.panel_disabled());
      WindowsDelete(0);
    }
  }
}

// A chosen file opens that file and leaves the store's name as it was, so
// the next View command (and the next run) still take the current file;
// Cancel in the chooser does nothing.
TEST_F(ViewResults, ChosenFileLeavesTheStoredNameAndCancelDoesNothing) {
  MenuFill();
  MessageLog messages;
  const leda::string stored = uidata_cpp.dop_file.Name();
  {
    Typed other(results.File("out/town/qz_opt.dop"));
    FilePanelAnswers panel({other.Action()});
    ASSERT_TRUE(Choose(menu_file_m2m, 1));
    EXPECT_EQ(panel.Count(), 1u);
  }
  ASSERT_EQ(WL.size(), 1);
  EXPECT_EQ(FileOf(Newest()), results.File("out/town/qz_opt.dop"));
  EXPECT_EQ(uidata_cpp.dop_file.Name(), stored);
  ASSERT_TRUE(Choose(menu_view_m2m, 1));
  ASSERT_EQ(WL.size(), 2);
  EXPECT_EQ(FileOf(Newest()), results.File("out/town/qz.dop"));
  WindowsDelete(0);

  for (int index : {0, 1}) {  // LOS M-Coverage, DOP Coverage
    FilePanelAnswers panel({kEscape});
    ASSERT_TRUE(Choose(menu_file_m2m, index));
    EXPECT_EQ(panel.Count(), 1u);
    EXPECT_EQ(WL.size(), 0);
    EXPECT_FALSE(main.w.panel_disabled());
  }
  EXPECT_EQ(uidata_cpp.dop_file.Name(), stored);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
}

// A file that is missing, of another kind, or refused by the window's
// reader: the reader's message, no window, the window list as it was, the
// panel enabled (and the object deleted: the leak check of the sanitizer
// build sees it).
TEST_F(ViewResults, UnreadableFilesLeaveNoWindow) {
  MenuFill();
  struct Row {
    const char* what;
    const leda::menu* menu;
    int index;
    Qel_Filename Qel_Uidata::*slot;
    const char* stored;  // the store's name
    const char* typed;   // the file typed in the chooser, null for View
    std::string message;
  } rows[] = {
      {"missing", &menu_view_m2m, 1, &Qel_Uidata::dop_file, "out/town/none.dop", nullptr,
       "Cannot read file " + results.File("out/town/none.dop") + "."},
      {"a multi-line-of-sight file as DOP", &menu_file_m2m, 1, &Qel_Uidata::dop_file,
       "out/town/qz.dop", "out/town/qz.mcv", "DOP file has unknown format."},
      {"a trajectory as coverage", &menu_file_p2m, 4, &Qel_Uidata::voltage_file,
       "out/grid/qz.vol", "out/town/qz.vol", "Receiver is not a grid in voltage file."},
      {"a grid as time series", &menu_file_p2m, 0, &Qel_Uidata::voltage_file,
       "out/town/qz.vol", "out/grid/qz.vol",
       "Receiver is not of type trajectory in voltage file."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    MessageLog messages;
    uidata_cpp.*r.slot = Name(r.stored);
    std::unique_ptr<Typed> typed;
    std::vector<std::string> answers;
    if (r.typed) {
      typed = std::make_unique<Typed>(results.File(r.typed));
      answers.push_back(typed->Action());
    }
    FilePanelAnswers panel(answers);
    ASSERT_TRUE(Choose(*r.menu, r.index));
    EXPECT_EQ(panel.Count(), answers.size());
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().front(), r.message);
    EXPECT_EQ(WL.size(), 0);
    EXPECT_EQ(leda::test::live_window_count(), 1) << "only the main window is left";
    EXPECT_FALSE(main.w.panel_disabled());
    EXPECT_EQ((uidata_cpp.*r.slot).Name(), leda::string(results.File(r.stored).c_str()));
  }
}

// The chosen Fresnel file asks for the transmitter ("Tx index to look
// for: "), and Cancel there opens nothing; the current file takes the
// selected transmitter and asks nothing.
TEST_F(ViewResults, FresnelAsksTheTransmitterOnlyForAChosenFile) {
  MenuFill();
  MessageLog messages;
  {
    wintest::DialogScript dialogs({[](leda::window& p) {
      EXPECT_EQ(p.label(), "Index query");
      EXPECT_EQ(leda::test::item_label(p, 2), "Tx index to look for: ");
      wintest::ClickButton(p, kIndexCancel);
    }});
    FilePanelAnswers panel({kReturn});
    ASSERT_TRUE(Choose(menu_file_p2m, 7));
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(panel.Titles(), std::vector<std::string>{"Fresnel Clearance Coverage"});
  }
  EXPECT_EQ(WL.size(), 0);
  EXPECT_FALSE(main.w.panel_disabled());
  // no dialog may open here: the test would wait for it
  ASSERT_TRUE(Choose(menu_view_p2m, 7));
  ASSERT_EQ(WL.size(), 1);
  auto* f = dynamic_cast<const Qel_Fresnel*>(Newest());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->TransmitterIndex(), 0);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
}

// Selections that name nothing in the file, through the delay profile and
// the four direction entries on two transmitters over ten samples: the
// window, or the window's own refusal; a negative sample is every sample
// to the direction windows and no sample to the delay profile.
TEST_F(ViewResults, SelectionsOutsideTheFileGiveTheWindowsOwnAnswer) {
  MenuFill();
  uidata_cpp.field_file = Name("out/two/qz.em");
  const std::string refused = "Index exceeds list size in file.";
  struct Row {
    int rx, tx;
    bool window;
  } rows[] = {
      {-1, 0, true}, {57, 0, false}, {9, 0, true},  // samples of 10
      {0, -1, false}, {0, 4, false}, {0, 1, true},  // transmitters of 2
  };
  const struct {
    const leda::menu* menu;
    int index;
  } entries[] = {{&menu_view_p2p, 0},
                 {&menu_view_doa, 0},
                 {&menu_view_doa, 1},
                 {&menu_view_doa, 2},
                 {&menu_view_doa, 3}};
  for (const Row& r : rows)
    for (const auto& e : entries) {
      SCOPED_TRACE("rx " + std::to_string(r.rx) + " tx " + std::to_string(r.tx) + ": " +
                   Entry(*e.menu, e.index).label.std());
      MessageLog messages;
      uidata_cpp.rx_selected = r.rx;
      uidata_cpp.tx_selected = r.tx;
      wintest::DialogScript dialogs(PowerAnswers(r.window ? 1 : 0, kPowerOk));
      ASSERT_TRUE(Choose(*e.menu, e.index));
      EXPECT_TRUE(dialogs.Done());
      EXPECT_FALSE(main.w.panel_disabled());
      if (!r.window) {
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{refused});
        EXPECT_EQ(WL.size(), 0);
        continue;
      }
      EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
      ASSERT_EQ(WL.size(), 1);
      if (auto* d = dynamic_cast<const Qel_Doa*>(Newest())) {
        EXPECT_EQ(d->ReceiverIndex(), r.rx);
        EXPECT_EQ(d->TransmitterIndex(), r.tx);
        EXPECT_FALSE(d->Paths().empty());
        // every sample sees transmitter 0 at least once
        if (r.rx < 0) {
          EXPECT_GE(d->Paths().size(), 10u);
        }
      } else {
        auto* p = dynamic_cast<const Qel_Pdp*>(Newest());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->ReceiverIndex(), r.rx);
        EXPECT_EQ(p->Paths().empty(), r.rx < 0);
      }
      WindowsDelete(0);
    }
}

// The other windows that take the selected transmitter: the Fresnel map
// refuses one its file lacks; the time series shows the one transmitter of
// its voltage file whatever is selected.
TEST_F(ViewResults, SelectedTransmitterOutsideTheFileElsewhere) {
  MenuFill();
  uidata_cpp.voltage_file = Name("out/town/qz.vol");
  struct Row {
    int tx;
    const leda::menu* menu;
    int index;
    const char* message;  // null: the window opens
  } rows[] = {
      {4, &menu_view_p2m, 7, "Index exceeds list size in file."},
      {4, &menu_view_p2m, 0, nullptr},
      {-1, &menu_view_p2m, 3, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("tx " + std::to_string(r.tx) + ": " + Entry(*r.menu, r.index).label.std());
    MessageLog messages;
    uidata_cpp.tx_selected = r.tx;
    ASSERT_TRUE(Choose(*r.menu, r.index));
    EXPECT_FALSE(main.w.panel_disabled());
    if (r.message) {
      EXPECT_EQ(messages.Texts(), std::vector<std::string>{r.message});
      EXPECT_EQ(WL.size(), 0);
      continue;
    }
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
    ASSERT_EQ(WL.size(), 1);
    auto* t = dynamic_cast<const Qel_Timeseries*>(Newest());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->TransmitterIndex(), 0);
    WindowsDelete(0);
  }
}

// The direction and delay windows ask the receive antenna once through the
// received-power dialog; Cancel there opens no window.
TEST_F(ViewResults, CancelInTheReceivedPowerDialogOpensNoWindow) {
  MenuFill();
  MessageLog messages;
  const struct {
    const leda::menu* menu;
    int index;
  } entries[] = {{&menu_view_p2p, 0},  {&menu_view_doa, 0}, {&menu_view_doa, 3},
                 {&menu_file_p2p, 0},  {&menu_file_doa, 1}, {&menu_file_doa, 2}};
  const Qel_Antenna* slot = uidata_cpp.rx_antenna;
  for (const auto& e : entries) {
    SCOPED_TRACE(Entry(*e.menu, e.index).label.std());
    wintest::DialogScript dialogs(PowerAnswers(1, kPowerCancel));
    FilePanelAnswers panel({kReturn});
    ASSERT_TRUE(Choose(*e.menu, e.index));
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(WL.size(), 0);
    EXPECT_EQ(leda::test::live_window_count(), 1);
    EXPECT_FALSE(main.w.panel_disabled());
    EXPECT_EQ(uidata_cpp.rx_antenna, slot);
  }
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
}

// The custom-export commands: their message, the panel enabled afterwards;
// no menu entry binds them.
TEST_F(ViewResults, CustomExportCommandsShowTheirMessage) {
  struct Row {
    void (*command)(int);
    const char* message;
  } rows[] = {
      {DiagStoreCustomCoverage,
       "To store a power coverage in a format of your own, write it in Qel_Cov::WriteCustom."},
      {DiagStoreCustomPDP,
       "To store a power delay profile in a format of your own, write it in "
       "Qel_Pdp::WriteCustom."},
      {DiagStoreCustomTimeseries,
       "To store a time series in a format of your own, write it in "
       "Qel_Timeseries::WriteCustom."},
  };
  MenuFill();
  std::function<void(const leda::menu&)> unbound = [&](const leda::menu& m) {
    for (const leda::menu::entry& e : m.entries()) {
      for (const Row& r : rows) EXPECT_NE(e.cb, r.command) << e.label.std();
      if (e.sub) unbound(*e.sub);
    }
  };
  for (const leda::menu* m : {&menu_file, &menu_view, &menu_window, &menu_set, &menu_select,
                              &menu_run})
    unbound(*m);
  for (const Row& r : rows) {
    MessageLog messages;
    r.command(0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{r.message});
    EXPECT_FALSE(main.w.panel_disabled());
  }
}

namespace {

// The menu tree walked entry by entry: each command runs in a process of
// its own, without a display and with a message handler that ends the
// process at the first message, telling whether that message is the
// placeholder of a command not built yet.  A command that opens a window,
// waits, or fails otherwise is built.  Answers the labels of the
// placeholders found.
std::vector<std::string> StubEntries(const leda::menu& m, const std::string& path = "") {
  std::vector<std::string> stubs;
  for (const leda::menu::entry& e : m.entries()) {
    const std::string label = path + e.label.std();
    if (e.sub) {
      std::vector<std::string> sub = StubEntries(*e.sub, label + " > ");
      stubs.insert(stubs.end(), sub.begin(), sub.end());
      continue;
    }
    if (!e.cb) continue;
    const pid_t pid = fork();
    if (pid == 0) {
      unsetenv("DISPLAY");
      if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(1);
      alarm(5);
      ErrorMessageSetHandler([](int, const leda::string& text) -> int {
        _exit(text == leda::string("Not available yet.") ? 42 : 0);
      });
      e.cb(e.value);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 42) stubs.push_back(label);
  }
  return stubs;
}

}  // namespace

// The result-viewing entries of View and of File's three result menus.
TEST(MenuStubs, ResultViewingEntriesAreBuilt) {
  MenuFill();
  for (const leda::menu* m : {&menu_view, &menu_file_p2p, &menu_file_p2m, &menu_file_m2m})
    EXPECT_EQ(StubEntries(*m), std::vector<std::string>{});
}

// The whole tree of the menu bar (the popups are its menus).
TEST(MenuTreeHasNoStubEntries, WholeTree) {
  MenuFill();
  for (const leda::menu* m : {&menu_file, &menu_view, &menu_window, &menu_set, &menu_select,
                              &menu_run})
    EXPECT_EQ(StubEntries(*m), std::vector<std::string>{});
}
