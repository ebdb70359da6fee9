// The keys of the main window as one table: modifiers x key x window
// -> command (or none), every key the program documents, plus
// the keys that must do nothing: Caps Lock capitals, Alt, the cursor keys
// with Ctrl (they share codes 3..6 with Ctrl+C .. Ctrl+F), "+" with Shift.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "app/shell/window/Qel_About.h"
#include "app/shell/runs/Qel_Script.h"
#include "app/shell/dialogs/diag_file.h"
#include "app/shell/optimize/dop_opt.h"
#include "app/shell/dialogs/diag_settings.h"
#include "app/framework/gui/Qel_Win.h"
#include "app/shell/window/main_window.h"
#include "app/shell/window/menus.h"
#include "app/shell/placement/picks.h"
#include "app/shell/runs/gui/run_menu.h"
#include "app/shell/placement/rx_place.h"
#include "app/shell/placement/select.h"
#include "app/shell/placement/tx_place.h"
#include "platform/leda/gui/window.h"

namespace {

constexpr int kNone = 0, kShift = KEY_SHIFT, kCtrl = KEY_CTRL, kAlt = KEY_ALT;
constexpr int Ctrl(char c) { return c - 'a' + 1; }

struct KeyRow {
  int modifiers;
  bool cursor;
  bool in_main;
  int key;
  KeyCommand want;  // null: the key does nothing
  const char* what;
};

const KeyRow kKeys[] = {
    // Ctrl in the main window
    {kCtrl, false, true, Ctrl('a'), DiagAbout, "Ctrl+A"},
    {kCtrl, false, true, Ctrl('d'), DiagGenerateDop, "Ctrl+D"},
    {kCtrl, false, true, Ctrl('e'), DiagGenerateField, "Ctrl+E"},
    {kCtrl, false, true, Ctrl('f'), DiagFresnelClearance, "Ctrl+F"},
    {kCtrl, false, true, Ctrl('g'), KeyGrabWindow, "Ctrl+G"},
    {kCtrl, false, true, Ctrl('l'), DiagGenerateMcv, "Ctrl+L"},
    {kCtrl, false, true, Ctrl('o'), DiagGenerateDopOpt, "Ctrl+O"},
    {kCtrl, false, true, Ctrl('p'), DiagGeneratePower, "Ctrl+P"},
    {kCtrl, false, true, Ctrl('r'), DiagGenerateRayPaths, "Ctrl+R"},
    {kCtrl, false, true, Ctrl('s'), DiagScript, "Ctrl+S"},
    {kCtrl, false, true, Ctrl('c'), nullptr, "Ctrl+C"},
    {kCtrl, false, true, Ctrl('z'), nullptr, "Ctrl+Z"},
    {kCtrl | kShift, false, true, Ctrl('r'), DiagGenerateRayPaths, "Ctrl+Shift+R"},
    {kCtrl | kAlt, false, true, Ctrl('a'), DiagAbout, "Ctrl+Alt+A"},
    // Ctrl with the cursor keys: nothing (they are not Ctrl+C .. Ctrl+F)
    {kCtrl, true, true, leda::key_left, nullptr, "Ctrl+Left"},
    {kCtrl, true, true, leda::key_right, nullptr, "Ctrl+Right"},
    {kCtrl, true, true, leda::key_up, nullptr, "Ctrl+Up"},
    {kCtrl, true, true, leda::key_down, nullptr, "Ctrl+Down"},
    // Ctrl in a result window: only Ctrl+G
    {kCtrl, false, false, Ctrl('g'), KeyGrabWindow, "Ctrl+G in a result window"},
    {kCtrl, false, false, Ctrl('r'), nullptr, "Ctrl+R in a result window"},
    {kCtrl, false, false, Ctrl('a'), nullptr, "Ctrl+A in a result window"},
    {kCtrl, true, false, leda::key_up, nullptr, "Ctrl+Up in a result window"},
    // Shift in the main window (Alt not examined)
    {kShift, false, true, 'A', DiagAbout, "Shift+A"},
    {kShift, false, true, 'C', DiagLoadConfiguration, "Shift+C"},
    {kShift, false, true, 'E', DiagLoadEnvironment, "Shift+E"},
    {kShift, false, true, 'M', DiagLoadMaterial, "Shift+M"},
    {kShift, false, true, 'R', DiagStoreRx, "Shift+R"},
    {kShift, false, true, 'S', DiagStoreConfiguration, "Shift+S"},
    {kShift, false, true, 'T', DiagStoreTx, "Shift+T"},
    {kShift, false, true, 'Z', DiagZoomReset, "Shift+Z"},
    {kShift | kAlt, false, true, 'A', DiagAbout, "Shift+Alt+A"},
    {kShift, false, true, '+', nullptr, "Shift and +"},
    {kShift, false, true, 'B', nullptr, "Shift+B"},
    {kShift, true, true, leda::key_left, nullptr, "Shift+Left"},
    {kShift, false, false, 'A', nullptr, "Shift+A in a result window"},
    // No modifier, main window
    {kNone, true, true, leda::key_left, KeyMoveLeft, "Left"},
    {kNone, true, true, leda::key_right, KeyMoveRight, "Right"},
    {kNone, true, true, leda::key_up, KeyMoveUp, "Up"},
    {kNone, true, true, leda::key_down, KeyMoveDown, "Down"},
    {kNone, false, true, '+', DiagZoomDown, "+"},
    {kNone, false, true, '-', DiagZoomUp, "-"},
    {kNone, false, true, '.', DiagRxGraphicPoint, "."},
    {kNone, false, true, '1', DiagTxGraphic, "1"},
    {kNone, false, true, '2', DiagTxAreaGraphic, "2"},
    {kNone, false, true, '3', DiagTxList, "3"},
    {kNone, false, true, '4', DiagTxPointAddList, "4"},
    {kNone, false, true, '5', DiagTxAreaAddList, "5"},
    {kNone, false, true, '6', DiagTxModify, "6"},
    {kNone, false, true, '7', DiagTxParameter, "7"},
    {kNone, false, true, '8', DiagTxSet, "8"},
    {kNone, false, true, 'a', DiagRxGraphicArea, "a"},
    {kNone, false, true, 'b', DiagEntityMaterial, "b"},
    {kNone, false, true, 'c', DiagColorsEnv, "c"},
    {kNone, false, true, 'h', DiagEntityHeight, "h"},
    {kNone, false, true, 'i', DiagInteraction, "i"},
    {kNone, false, true, 'l', DiagZoomList, "l"},
    {kNone, false, true, 'm', DiagRxModify, "m"},
    {kNone, false, true, 'n', DiagZoomCenter, "n"},
    {kNone, false, true, 'p', DiagRxParameter, "p"},
    {kNone, false, true, 'q', WindowsDelete, "q"},
    {kNone, false, true, 'r', DiagRxGraphicRegion, "r"},
    {kNone, false, true, 's', DiagSelectTx, "s"},
    {kNone, false, true, 't', DiagRxGraphicTrajectory, "t"},
    {kNone, false, true, 'u', DiagRedrawCity, "u"},
    {kNone, false, true, 'z', DiagZoomArea, "z"},
    {kNone, false, true, '9', nullptr, "9"},
    {kNone, false, true, 'x', nullptr, "x"},
    {kNone, false, true, leda::key_escape, nullptr, "Escape"},
    // Codes 3..6 without Ctrl and without the cursor flag are no arrows
    {kNone, false, true, leda::key_up, nullptr, "code 5 not from a cursor key"},
    // Caps Lock: capitals without Shift do nothing
    {kNone, false, true, 'A', nullptr, "Caps Lock A"},
    {kNone, false, true, 'Z', nullptr, "Caps Lock Z"},
    // Alt alone: nothing
    {kAlt, false, true, 'u', nullptr, "Alt+u"},
    {kAlt, true, true, leda::key_left, nullptr, "Alt+Left"},
    // Result windows: nothing without Ctrl
    {kNone, false, false, 'u', nullptr, "u in a result window"},
    {kNone, false, false, 'q', nullptr, "q in a result window"},
    {kNone, true, false, leda::key_left, nullptr, "Left in a result window"},
};

TEST(ShellKeys, EveryKeyRunsItsCommandOrNothing) {
  for (const KeyRow& k : kKeys)
    EXPECT_EQ(KeyCommandOf(k.modifiers, k.cursor, k.in_main, k.key), k.want) << k.what;
}

// The shortcut a label shows, "Label (x)": x plain, a capital with Shift,
// "^X" Ctrl+X; false for a label without one.
bool ShownKey(const std::string& label, int& mods, int& code) {
  const size_t open = label.rfind('(');
  if (open == std::string::npos || label.back() != ')') return false;
  const std::string key = label.substr(open + 1, label.size() - open - 2);
  mods = kNone;
  code = 0;
  if (key.size() == 2 && key[0] == '^') {
    mods = kCtrl;
    code = Ctrl(char(key[1] - 'A' + 'a'));
  } else if (key.size() == 1) {
    code = key[0];
    if (code >= 'A' && code <= 'Z') mods = kShift;
  }
  return code != 0;
}

// Walks the built menus: every entry opens a submenu or runs a command, and
// the shortcut a label shows runs that entry's command.  Answers the labels
// with a shortcut.
void CheckEntries(const leda::menu& m, std::set<std::string>& shown) {
  for (const leda::menu::entry& e : m.entries()) {
    const std::string label = e.label.std();
    if (e.sub) {
      EXPECT_EQ(e.cb, nullptr) << label;
      CheckEntries(*e.sub, shown);
      continue;
    }
    EXPECT_NE(e.cb, nullptr) << label;
    int mods, code;
    if (!ShownKey(label, mods, code)) continue;
    EXPECT_EQ(KeyCommandOf(mods, false, true, code), e.cb) << label;
    shown.insert(label);
  }
}

TEST(ShellKeys, EveryEntryHasACommandAndItsShortcutReachesIt) {
  MenuFill();
  std::set<std::string> shown;
  for (const leda::menu* m : {&menu_file, &menu_view, &menu_window, &menu_set, &menu_select,
                              &menu_run})
    CheckEntries(*m, shown);
  // every key the table gives an entry is shown in that entry's label
  for (const MenuRow& r : MenuRows()) {
    if (!r.menu || r.key.kind == MenuKey::kNone || r.key.kind == MenuKey::kCursor) continue;
    EXPECT_EQ(shown.count(MenuLabel(r).std()), 1u) << r.label;
  }
}

// The table itself: a row runs a command or opens a submenu, never both; a
// key without an entry runs a command; a submenu has no key; no key is
// bound twice (the first row would win unseen).
TEST(ShellKeys, TableRowsAreCompleteAndKeysUnique) {
  std::set<std::pair<int, int>> keys;
  for (const MenuRow& r : MenuRows()) {
    const std::string what = r.label ? r.label : "key " + std::to_string(r.key.code);
    EXPECT_NE(r.command == nullptr, r.sub == nullptr) << what;
    EXPECT_EQ(r.menu == nullptr, r.label == nullptr) << what;
    if (!r.menu) {
      EXPECT_NE(r.key.kind, MenuKey::kNone) << what;
    }
    if (r.sub) {
      EXPECT_EQ(r.key.kind, MenuKey::kNone) << what;
    }
    if (r.key.kind != MenuKey::kNone) {
      EXPECT_TRUE(keys.insert({int(r.key.kind), r.key.code}).second) << what;
    }
  }
}

// The labels a key gives, one per kind of key.
TEST(ShellKeys, LabelsShowTheirKeys) {
  const struct {
    MenuRow row;
    const char* want;
  } cases[] = {
      {{&menu_file, "About", {MenuKey::kShift, 'A'}, DiagAbout, nullptr, 0, false, false},
       "About (A)"},
      {{&menu_zoom, "Zoom Out", {MenuKey::kPlain, '-'}, DiagZoomUp, nullptr, 0, false, false},
       "Zoom Out (-)"},
      {{&menu_run, "Script", {MenuKey::kCtrl, Ctrl('s')}, DiagScript, nullptr, 0, false, false},
       "Script (^S)"},
      {{&menu_run, "Field -> Power", {}, DiagFieldToPower, nullptr, 0, false, false},
       "Field -> Power"},
      {{&menu_run, "Left", {MenuKey::kCursor, leda::key_left}, KeyMoveLeft, nullptr, 0, false,
        false},
       "Left"},
  };
  for (const auto& c : cases) EXPECT_EQ(MenuLabel(c.row).std(), c.want);
}

}  // namespace
