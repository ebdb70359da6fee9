// The menu tree walked entry by entry against one table: labels, order,
// separators, submenus, the commands bound and the values the viewers
// receive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/window/Qel_About.h"
#include "app/shell/runs/Qel_Script.h"
#include "app/shell/dialogs/diag_file.h"
#include "app/shell/dialogs/diag_settings.h"
#include "app/framework/gui/Qel_Win.h"
#include "app/shell/window/main_window.h"
#include "app/shell/window/menus.h"
#include "app/shell/placement/picks.h"
#include "app/shell/runs/gui/run_menu.h"
#include "app/shell/placement/rx_place.h"
#include "app/shell/placement/select.h"
#include "app/shell/placement/tx_place.h"
#include "app/shell/runs/gui/view_results.h"

namespace {

// One line per entry, depth by indentation: "label", "label | value",
// "label -" for a separator after the entry, "label >" for a submenu.
std::vector<std::string> Walk(const leda::menu& m, const std::string& indent = "") {
  // Preorder walk: an entry's line comes first, then its submenu's lines, so the flat list keeps
  // the tree's order and can be compared with a plain table of strings.
  std::vector<std::string> out;
  for (const leda::menu::entry& e : m.entries()) {
    std::string line = indent + e.label.std();
    if (e.sub) line += " >";
    // Only these four viewers have their value listed, because one command serves several entries
    // and the value tells them apart. A number in the line therefore also shows that the entry is
    // bound to one of the four. Other entries appear without a value, so a change to theirs does
    // not show here.
    if (e.cb && (e.cb == DiagTimeseries || e.cb == DiagTimeseriesFile ||
                 e.cb == DiagFieldCoverage || e.cb == DiagFieldCoverageFile))
      line += " | " + std::to_string(e.value);
    // The separator mark comes after the submenu arrow and the value, and the tables depend on
    // that order: "Store Configuration > -" and "  Phase Variation | 4 -".
    if (e.separator_after) line += " -";
    out.push_back(line);
    if (e.sub) {
      // Each level adds two spaces. Receiver Azimuth lies two menus below File, so its line starts
      // with four spaces.
      std::vector<std::string> sub = Walk(*e.sub, indent + "  ");
      out.insert(out.end(), sub.begin(), sub.end());
    }
  }
  return out;
}

TEST(ShellMenus, TreeHasItsLabelsOrderSeparatorsAndValues) {
  // The menus are globals that hold their entries only after a fill, so each test calls this
  // before it looks at them.
  MenuFill();
  // Submenus are listed in place, so the position of a line here is not the entry's index in its
  // menu: Exit is the last line, yet it is entry 9 of menu_file. The values number the variations
  // and the coverages separately, which is why 1 and 2 occur twice under Point-to-Multi with
  // different commands behind them.
  const std::vector<std::string> file = {
      "About (A) -", "Load Environment (E)", "Load Configuration (C)", "Load Material (M) -",
      "Store Configuration > -", "  Configuration (S)", "  Receiver (R)", "  Transmitter (T)",
      "Point-to-Point >", "  Power Delay Profile", "  Direction of Arrival >",
      "    Receiver Azimuth", "    Receiver Elevation -", "    Transmitter Azimuth",
      "    Transmitter Elevation", "Point-to-Multi >", "  Power Variation | 1",
      "  Power Sum Variation | 2", "  Fast Variation | 3", "  Phase Variation | 4 -",
      "  Power Coverage | 1", "  Power Sum Coverage | 2", "  Power Interpolated Coverage | 5",
      "  Fresnel Coverage", "Multi-to-Multi > -", "  LOS M-Coverage", "  DOP Coverage",
      "Edit > -", "  Configuration", "  Environment", "  Material", "  Script", "  Logfile",
      "Exit"};
  // Its first three submenus carry the same labels and values as those in File, but the separators
  // differ. Here one follows Power Interpolated Coverage and none follows Multi-to-Multi; in File
  // it is the other way round. The two tables can't be merged into one.
  const std::vector<std::string> view = {
      "Point-to-Point >", "  Power Delay Profile", "  Direction of Arrival >",
      "    Receiver Azimuth", "    Receiver Elevation -", "    Transmitter Azimuth",
      "    Transmitter Elevation", "Point-to-Multi >", "  Power Variation | 1",
      "  Power Sum Variation | 2", "  Fast Variation | 3", "  Phase Variation | 4 -",
      "  Power Coverage | 1", "  Power Sum Coverage | 2",
      "  Power Interpolated Coverage | 5 -", "  Fresnel Coverage", "Multi-to-Multi >",
      "  LOS M-Coverage", "  DOP Coverage"};
  const std::vector<std::string> window = {
      "Zoom > -", "  Zoom Reset (Z)", "  Zoom Out (-)", "  Zoom In (+)", "  Zoom Area (z)",
      "  Zoom List (l)", "  New Center (n)", "Redraw (u)", "Draw Quadtree -", "Close All (q)"};
  const std::vector<std::string> set = {
      "Interactions (i) -", "Transmitter >", "  Point (1)", "  Area (2)", "  List (3) -",
      "  Point to List (4)", "  Area to List (5) -", "  Modify (6) -", "  Parameters (7)",
      "  Set (8)", "Receiver > -", "  Point (.)", "  List", "  Trajectory (t)", "  Area (a)",
      "  Region (r) -", "  Point to List -", "  Modify (m) -", "  Parameters (p)", "  Set >",
      "    Point", "    Area", "Preferences", "Tolerances", "Thresholds", "Colors >",
      "  Environment (c)", "  Ray-Paths", "  Legends", "Postscript", "Advanced"};
  const std::vector<std::string> select = {"Transmitter (s)", "Receiver -", "by Index -",
                                           "Height (h)", "Material (b)"};
  const std::vector<std::string> run = {
      "Ray-Paths (^R)", "Field (^E)", "Power (^P) -", "Field -> Power -",
      "LOS M-Coverage (^L)", "DOP Coverage (^D)", "DOP Optimization (^O)",
      "Fresnel Clearance (^F) -", "Script (^S)"};
  // Whole vectors are compared, so a missing, extra, renamed or moved entry fails, and so does a
  // separator on the wrong entry.
  EXPECT_EQ(Walk(menu_file), file);
  EXPECT_EQ(Walk(menu_view), view);
  EXPECT_EQ(Walk(menu_window), window);
  EXPECT_EQ(Walk(menu_set), set);
  EXPECT_EQ(Walk(menu_select), select);
  EXPECT_EQ(Walk(menu_run), run);
  // Filling again gives the same tree, not a doubled one.
  MenuFill();
  // If the second fill appended to the first, the list would be longer than the table. Only the
  // File tree is walked again.
  EXPECT_EQ(Walk(menu_file), file);
}

// The commands behind the entries whose labels carry no shortcut (the
// shortcut entries are checked against the key table).
TEST(ShellMenus, EntriesWithoutShortcutRunTheirCommands) {
  MenuFill();
  // Commands share one signature that takes an int, so a plain function pointer can be compared
  // with the entry's callback.
  struct Row {
    const leda::menu* m;
    int index;
    void (*want)(int);
  };
  // The index counts from 0 within the named menu alone. Separators take no index, being a flag on
  // the entry before them, and a submenu counts as one entry. In menu_receiver, Point, List,
  // Trajectory, Area and Region are 0 to 4, so Point to List is 5. Inserting an entry shifts the
  // rows after it. For the viewers that take a value, one row per command is enough: entry 0 for
  // the variations and entry 4 for the coverages.
  const Row rows[] = {
      {&menu_file, 9, ExitKolvarinthe},     {&menu_file_p2p, 0, DiagPowerDelayProfileFile},
      {&menu_file_doa, 0, DiagDirectionOfArrivalRxPhiFile},
      {&menu_file_doa, 1, DiagDirectionOfArrivalRxThetaFile},
      {&menu_file_doa, 2, DiagDirectionOfArrivalTxPhiFile},
      {&menu_file_doa, 3, DiagDirectionOfArrivalTxThetaFile},
      {&menu_file_p2m, 7, DiagFresnelCoverageFile}, {&menu_file_m2m, 0, DiagLosMCoverageFile},
      {&menu_file_m2m, 1, DiagDopCoverageFile},      {&menu_edit, 0, ConfigurationTextEditor},
      {&menu_edit, 1, EnvironmentTextEditor},        {&menu_edit, 2, MaterialTextEditor},
      {&menu_edit, 3, ScriptTextEditor},             {&menu_edit, 4, ScriptLogfileEditor},
      {&menu_view_p2p, 0, DiagPowerDelayProfile},
      {&menu_view_doa, 0, DiagDirectionOfArrivalRxPhi},
      {&menu_view_doa, 1, DiagDirectionOfArrivalRxTheta},
      {&menu_view_doa, 2, DiagDirectionOfArrivalTxPhi},
      {&menu_view_doa, 3, DiagDirectionOfArrivalTxTheta},
      {&menu_view_p2m, 0, DiagTimeseries},           {&menu_view_p2m, 4, DiagFieldCoverage},
      {&menu_view_p2m, 7, DiagFresnelCoverage},      {&menu_view_m2m, 0, DiagLosMCoverage},
      {&menu_view_m2m, 1, DiagDopCoverage},          {&menu_file_p2m, 0, DiagTimeseriesFile},
      {&menu_file_p2m, 4, DiagFieldCoverageFile},    {&menu_window, 2, DiagDrawQuadTree},
      {&menu_receiver, 1, DiagRxList},               {&menu_receiver, 5, DiagRxPointAddList},
      {&menu_rec_set, 0, DiagRxPoint},               {&menu_rec_set, 1, DiagRxArea},
      {&menu_set, 3, DiagPreferences},               {&menu_set, 4, DiagTolerances},
      {&menu_set, 5, DiagThresholds},                {&menu_set, 7, DiagPostscript},
      {&menu_set, 8, DiagAdvanced},                  {&menu_col, 1, DiagColorsRayPaths},
      {&menu_col, 2, DiagColorsLegend},              {&menu_select, 1, DiagSelectRx},
      {&menu_select, 2, DiagSelectRxTx},             {&menu_run, 3, DiagFieldToPower},
  };
  for (const Row& r : rows) {
    // Stops the test before the indexing below could run past the end of a menu that has become
    // shorter.
    ASSERT_LT(size_t(r.index), r.m->entries().size());
    const leda::menu::entry& e = r.m->entries()[size_t(r.index)];
    // Compares addresses and never calls the command, so no dialog or editor opens. The label
    // names the failing row.
    EXPECT_EQ(e.cb, r.want) << e.label.std();
  }
  // The popups are the menus of the bar and of Window > Zoom themselves.
  EXPECT_EQ(menu_window.entries()[0].sub, &menu_zoom);
}

}  // namespace
