/*
 * Keeps the menu entries and keyboard shortcuts in one constant table, kRows, so that a label, its
 * key and its command stay together. MenuTree fills the menus from it and hangs the top ones on
 * the window; the mouse popups open those same menu objects. A key press takes another path:
 * KeyAction reads the modifiers, KeyCommandOf searches the table, and the command found runs with
 * 0, while key_window holds the window the key came from.
 */
#include "app/shell/window/menus.h"

#include "app/shell/window/Qel_About.h"
#include "app/shell/runs/Qel_Script.h"
#include "app/shell/dialogs/diag_file.h"
#include "app/shell/optimize/dop_opt.h"
#include "app/shell/dialogs/diag_settings.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/Qel_Win.h"
#include "app/shell/window/main_window.h"
#include "app/shell/window/pictures.h"
#include "app/shell/runs/gui/run_menu.h"
#include "app/shell/placement/rx_place.h"
#include "app/shell/placement/picks.h"
#include "app/shell/placement/select.h"
#include "app/shell/placement/tx_place.h"
#include "app/shell/runs/gui/view_results.h"
#include "platform/leda/gui/window.h"

// Static storage lets the constant table below hold the addresses of these menus. Their entries
// come from MenuFill, which MenuTree calls before it puts them on the window.
leda::menu menu_file, menu_stconf, menu_file_p2p, menu_file_doa, menu_file_p2m, menu_file_m2m,
    menu_edit, menu_view, menu_view_p2p, menu_view_doa, menu_view_p2m, menu_view_m2m,
    menu_window, menu_zoom, menu_set, menu_emitter, menu_receiver, menu_rec_set, menu_col,
    menu_select, menu_run;

namespace {

constexpr unsigned kIconWidth = 150, kIconHeight = 64;
constexpr unsigned kButtonWidth = 191, kButtonHeight = 32;

// The window a key was pressed in, for Ctrl+G.
leda::window* key_window = nullptr;

using M = MenuRow;

// Row builders: an entry with its command (and key, if any), an entry that
// passes a value, an entry that opens a submenu, a key without an entry.
constexpr M Do(leda::menu* m, const char* label, KeyCommand c, MenuKey k = {}) {
  return {m, label, k, c, nullptr, 0, false, false};
}
// The value must not be 0, which MenuFill reads as no value at all. Such an entry takes no key,
// because KeyAction passes 0 to the command and the kind of curve or map would be lost.
constexpr M Value(leda::menu* m, const char* label, int value, KeyCommand c) {
  return {m, label, {}, c, nullptr, value, false, false};
}
constexpr M Sub(leda::menu* m, const char* label, leda::menu* sub) {
  return {m, label, {}, nullptr, sub, 0, false, false};
}
// The null menu makes both passes of MenuFill skip the row, so its null label never reaches
// MenuLabel there; KeyCommandOf still finds it by its key.
constexpr M KeyOnly(MenuKey k, KeyCommand c) {
  return {nullptr, nullptr, k, c, nullptr, 0, false, false};
}
// A separator line after the entry.
constexpr M Line(M row) {
  // The row is a copy, so the changed one must be returned; this also lets the wrappers be nested.
  row.separator_after = true;
  return row;
}
// A key that works in the result windows as well.
constexpr M Everywhere(M row) {
  row.every_window = true;
  return row;
}

constexpr MenuKey Plain(char c) { return {MenuKey::kPlain, c}; }
// The code is the capital itself, so 'a' and 'A' are two commands: the receiver area and the About
// window.
constexpr MenuKey Shift(char capital) { return {MenuKey::kShift, capital}; }
// Letters become control codes 1 to 26: 'a' gives 1, 'r' gives 18. The letter must be lower case,
// as a capital would give a negative code.
constexpr MenuKey Ctrl(char letter) { return {MenuKey::kCtrl, letter - 'a' + 1}; }
constexpr MenuKey Cursor(int code) { return {MenuKey::kCursor, code}; }

// Every menu entry and every key, each menu's entries in their order.  The
// coverage and time-series viewers take the kind of curve or map as their
// entry's value.
constexpr MenuRow kRows[] = {
    // File
    Line(Do(&menu_file, "About", DiagAbout, Shift('A'))),
    Do(&menu_file, "Load Environment", DiagLoadEnvironment, Shift('E')),
    Do(&menu_file, "Load Configuration", DiagLoadConfiguration, Shift('C')),
    Line(Do(&menu_file, "Load Material", DiagLoadMaterial, Shift('M'))),
    Line(Sub(&menu_file, "Store Configuration", &menu_stconf)),
    Sub(&menu_file, "Point-to-Point", &menu_file_p2p),
    Sub(&menu_file, "Point-to-Multi", &menu_file_p2m),
    Line(Sub(&menu_file, "Multi-to-Multi", &menu_file_m2m)),
    Line(Sub(&menu_file, "Edit", &menu_edit)),
    Do(&menu_file, "Exit", ExitKolvarinthe),

    Do(&menu_stconf, "Configuration", DiagStoreConfiguration, Shift('S')),
    Do(&menu_stconf, "Receiver", DiagStoreRx, Shift('R')),
    Do(&menu_stconf, "Transmitter", DiagStoreTx, Shift('T')),

    Do(&menu_file_p2p, "Power Delay Profile", DiagPowerDelayProfileFile),
    Sub(&menu_file_p2p, "Direction of Arrival", &menu_file_doa),
    Do(&menu_file_doa, "Receiver Azimuth", DiagDirectionOfArrivalRxPhiFile),
    Line(Do(&menu_file_doa, "Receiver Elevation", DiagDirectionOfArrivalRxThetaFile)),
    Do(&menu_file_doa, "Transmitter Azimuth", DiagDirectionOfArrivalTxPhiFile),
    Do(&menu_file_doa, "Transmitter Elevation", DiagDirectionOfArrivalTxThetaFile),

    Value(&menu_file_p2m, "Power Variation", 1, DiagTimeseriesFile),
    Value(&menu_file_p2m, "Power Sum Variation", 2, DiagTimeseriesFile),
    Value(&menu_file_p2m, "Fast Variation", 3, DiagTimeseriesFile),
    Line(Value(&menu_file_p2m, "Phase Variation", 4, DiagTimeseriesFile)),
    Value(&menu_file_p2m, "Power Coverage", 1, DiagFieldCoverageFile),
    Value(&menu_file_p2m, "Power Sum Coverage", 2, DiagFieldCoverageFile),
    Value(&menu_file_p2m, "Power Interpolated Coverage", 5, DiagFieldCoverageFile),
    Do(&menu_file_p2m, "Fresnel Coverage", DiagFresnelCoverageFile),
    Do(&menu_file_m2m, "LOS M-Coverage", DiagLosMCoverageFile),
    Do(&menu_file_m2m, "DOP Coverage", DiagDopCoverageFile),

    Do(&menu_edit, "Configuration", ConfigurationTextEditor),
    Do(&menu_edit, "Environment", EnvironmentTextEditor),
    Do(&menu_edit, "Material", MaterialTextEditor),
    Do(&menu_edit, "Script", ScriptTextEditor),
    Do(&menu_edit, "Logfile", ScriptLogfileEditor),

    // View
    Sub(&menu_view, "Point-to-Point", &menu_view_p2p),
    Sub(&menu_view, "Point-to-Multi", &menu_view_p2m),
    Sub(&menu_view, "Multi-to-Multi", &menu_view_m2m),

    Do(&menu_view_p2p, "Power Delay Profile", DiagPowerDelayProfile),
    Sub(&menu_view_p2p, "Direction of Arrival", &menu_view_doa),
    Do(&menu_view_doa, "Receiver Azimuth", DiagDirectionOfArrivalRxPhi),
    Line(Do(&menu_view_doa, "Receiver Elevation", DiagDirectionOfArrivalRxTheta)),
    Do(&menu_view_doa, "Transmitter Azimuth", DiagDirectionOfArrivalTxPhi),
    Do(&menu_view_doa, "Transmitter Elevation", DiagDirectionOfArrivalTxTheta),

    Value(&menu_view_p2m, "Power Variation", 1, DiagTimeseries),
    Value(&menu_view_p2m, "Power Sum Variation", 2, DiagTimeseries),
    Value(&menu_view_p2m, "Fast Variation", 3, DiagTimeseries),
    Line(Value(&menu_view_p2m, "Phase Variation", 4, DiagTimeseries)),
    Value(&menu_view_p2m, "Power Coverage", 1, DiagFieldCoverage),
    Value(&menu_view_p2m, "Power Sum Coverage", 2, DiagFieldCoverage),
    Line(Value(&menu_view_p2m, "Power Interpolated Coverage", 5, DiagFieldCoverage)),
    Do(&menu_view_p2m, "Fresnel Coverage", DiagFresnelCoverage),
    Do(&menu_view_m2m, "LOS M-Coverage", DiagLosMCoverage),
    Do(&menu_view_m2m, "DOP Coverage", DiagDopCoverage),

    // Window
    Line(Sub(&menu_window, "Zoom", &menu_zoom)),
    Do(&menu_window, "Redraw", DiagRedrawCity, Plain('u')),
    Line(Do(&menu_window, "Draw Quadtree", DiagDrawQuadTree)),
    Do(&menu_window, "Close All", WindowsDelete, Plain('q')),

    Do(&menu_zoom, "Zoom Reset", DiagZoomReset, Shift('Z')),
    Do(&menu_zoom, "Zoom Out", DiagZoomUp, Plain('-')),
    Do(&menu_zoom, "Zoom In", DiagZoomDown, Plain('+')),
    Do(&menu_zoom, "Zoom Area", DiagZoomArea, Plain('z')),
    Do(&menu_zoom, "Zoom List", DiagZoomList, Plain('l')),
    Do(&menu_zoom, "New Center", DiagZoomCenter, Plain('n')),

    // Set
    Line(Do(&menu_set, "Interactions", DiagInteraction, Plain('i'))),
    Sub(&menu_set, "Transmitter", &menu_emitter),
    Line(Sub(&menu_set, "Receiver", &menu_receiver)),
    Do(&menu_set, "Preferences", DiagPreferences),
    Do(&menu_set, "Tolerances", DiagTolerances),
    Do(&menu_set, "Thresholds", DiagThresholds),
    Sub(&menu_set, "Colors", &menu_col),
    Do(&menu_set, "Postscript", DiagPostscript),
    Do(&menu_set, "Advanced", DiagAdvanced),

    Do(&menu_emitter, "Point", DiagTxGraphic, Plain('1')),
    Do(&menu_emitter, "Area", DiagTxAreaGraphic, Plain('2')),
    Line(Do(&menu_emitter, "List", DiagTxList, Plain('3'))),
    Do(&menu_emitter, "Point to List", DiagTxPointAddList, Plain('4')),
    Line(Do(&menu_emitter, "Area to List", DiagTxAreaAddList, Plain('5'))),
    Line(Do(&menu_emitter, "Modify", DiagTxModify, Plain('6'))),
    Do(&menu_emitter, "Parameters", DiagTxParameter, Plain('7')),
    Do(&menu_emitter, "Set", DiagTxSet, Plain('8')),

    Do(&menu_receiver, "Point", DiagRxGraphicPoint, Plain('.')),
    Do(&menu_receiver, "List", DiagRxList),
    Do(&menu_receiver, "Trajectory", DiagRxGraphicTrajectory, Plain('t')),
    Do(&menu_receiver, "Area", DiagRxGraphicArea, Plain('a')),
    Line(Do(&menu_receiver, "Region", DiagRxGraphicRegion, Plain('r'))),
    Line(Do(&menu_receiver, "Point to List", DiagRxPointAddList)),
    Line(Do(&menu_receiver, "Modify", DiagRxModify, Plain('m'))),
    Do(&menu_receiver, "Parameters", DiagRxParameter, Plain('p')),
    Sub(&menu_receiver, "Set", &menu_rec_set),
    Do(&menu_rec_set, "Point", DiagRxPoint),
    Do(&menu_rec_set, "Area", DiagRxArea),

    Do(&menu_col, "Environment", DiagColorsEnv, Plain('c')),
    Do(&menu_col, "Ray-Paths", DiagColorsRayPaths),
    Do(&menu_col, "Legends", DiagColorsLegend),

    // Select
    Do(&menu_select, "Transmitter", DiagSelectTx, Plain('s')),
    Line(Do(&menu_select, "Receiver", DiagSelectRx)),
    Line(Do(&menu_select, "by Index", DiagSelectRxTx)),
    Do(&menu_select, "Height", DiagEntityHeight, Plain('h')),
    Do(&menu_select, "Material", DiagEntityMaterial, Plain('b')),

    // Run
    Do(&menu_run, "Ray-Paths", DiagGenerateRayPaths, Ctrl('r')),
    Do(&menu_run, "Field", DiagGenerateField, Ctrl('e')),
    Line(Do(&menu_run, "Power", DiagGeneratePower, Ctrl('p'))),
    Line(Do(&menu_run, "Field -> Power", DiagFieldToPower)),
    Do(&menu_run, "LOS M-Coverage", DiagGenerateMcv, Ctrl('l')),
    Do(&menu_run, "DOP Coverage", DiagGenerateDop, Ctrl('d')),
    Do(&menu_run, "DOP Optimization", DiagGenerateDopOpt, Ctrl('o')),
    Line(Do(&menu_run, "Fresnel Clearance", DiagFresnelClearance, Ctrl('f'))),
    Do(&menu_run, "Script", DiagScript, Ctrl('s')),

    // Keys without an entry of their own
    KeyOnly(Ctrl('a'), DiagAbout),
    Everywhere(KeyOnly(Ctrl('g'), KeyGrabWindow)),
    KeyOnly(Cursor(leda::key_left), KeyMoveLeft),
    KeyOnly(Cursor(leda::key_right), KeyMoveRight),
    KeyOnly(Cursor(leda::key_up), KeyMoveUp),
    KeyOnly(Cursor(leda::key_down), KeyMoveDown),
};

void Popup(leda::menu& m, leda::window* w, double x, double y) {
  if (!w) return;
  int px, py;
  MenuPopupCorner(w, x, y, m.width(), m.height(), px, py);
  // The panel stays off until open returns, so the window's own buttons cannot start another
  // command while the chosen one runs.
  w->disable_panel(true);
  m.open(*w, px, py);  // the chosen entry's command runs inside
  w->enable_panel();
}

// Locks the panels while a move of the view runs.
void Move(int direction) {
  WindowsMenuDisable();
  uidata_cpp.ZoomMove(direction);
  WindowsMenuEnable();
}

}  // namespace

std::span<const MenuRow> MenuRows() { return kRows; }

// The hint is built from the same key that KeyCommandOf compares, so the two cannot differ:
// "Redraw" with Plain('u') becomes "Redraw (u)". The row must have a label, which key-only rows
// lack.
leda::string MenuLabel(const MenuRow& row) {
  leda::string label(row.label);
  switch (row.key.kind) {
    case MenuKey::kPlain:
    case MenuKey::kShift: return label + " (" + leda::string(char(row.key.code)) + ")";
    // Reverses the step made by Ctrl: 'e' is stored as 5, and 'A' - 1 + 5 is 69, the letter E, so
    // "Field" becomes "Field (^E)".
    case MenuKey::kCtrl: return label + " (^" + leda::string(char('A' - 1 + row.key.code)) + ")";
    default: return label;
  }
}

void MenuFill() {
  // Clearing needs a pass of its own: a menu has several rows, and clearing it in the second loop
  // would drop the entries just added. It also lets a second call rebuild the menus instead of
  // doubling their entries.
  for (const MenuRow& row : kRows)
    if (row.menu) row.menu->clear();
  for (const MenuRow& row : kRows) {
    if (!row.menu) continue;
    const leda::string label = MenuLabel(row);
    // The submenu is tested first because such a row has a null command, which must not reach the
    // branches below. A nonzero value is bound to the entry, such as 5 for "Power Interpolated
    // Coverage".
    if (row.sub)
      row.menu->button(label, *row.sub);
    else if (row.value)
      row.menu->button(label, row.value, row.command);
    else
      row.menu->button(label, row.command);
    if (row.separator_after) row.menu->separator();
  }
}

// Only the six top menus get a button here; MenuFill has already hung the others below them. The
// redraw handler must be set on w beforehand, as MainWindowCreate does, or the first showing would
// draw no scene.
void MenuTree(leda::window* w) {
  w->set_icon(ProgramPicture(kIconWidth, kIconHeight));
  MenuFill();
  w->button(ProgramPicture(kButtonWidth, kButtonHeight), "About", DiagAbout);
  w->button("File", menu_file);
  w->button("View", menu_view);
  w->button("Window", menu_window);
  w->button("Set", menu_set);
  w->button("Select", menu_select);
  w->button("Run", menu_run);
  w->button("Exit", ExitKolvarinthe);
  w->make_menu_bar();
  // The current area first: displaying runs the redraw handler, which
  // draws the scene (a start-up script may have loaded an environment)
  // and makes the window's area the current one.
  uidata_cpp.wincoords.Init(w, uidata_cpp.grid);
  w->display(leda::window::max, leda::window::min);
}

// Turns the pointer's position into the popup's top left corner in pixels. A popup that would
// cross the right or lower edge goes to the other side of the pointer: at px 750 in a window 800
// wide, a menu 100 wide would end at 850, so it opens at 650. One that ends exactly at 800 stays.
void MenuPopupCorner(const leda::window* w, double x, double y, int pw, int ph, int& px,
                     int& py) {
  GetWindowPos(w, x, y, px, py);
  if (px + pw > w->width()) px -= pw;
  if (py + ph > w->height()) py -= ph;
}

void MenuFile(leda::window* w, double x, double y) { Popup(menu_file, w, x, y); }
void MenuSelect(leda::window* w, double x, double y) { Popup(menu_select, w, x, y); }
void MenuSet(leda::window* w, double x, double y) { Popup(menu_set, w, x, y); }
void MenuZoom(leda::window* w, double x, double y) { Popup(menu_zoom, w, x, y); }

// Looks up the command for a key press; null when there is none. Ctrl wins over Shift and Shift
// over Alt, so Ctrl+Shift is searched as Ctrl, while Alt alone has no commands. Outside the main
// window only rows marked by Everywhere match, which leaves Ctrl+G.
KeyCommand KeyCommandOf(int modifiers, bool cursor, bool in_main, int key) {
  MenuKey::Kind kind = MenuKey::kPlain;
  if (modifiers & KEY_CTRL)
    kind = MenuKey::kCtrl;
  else if (modifiers & KEY_SHIFT)
    kind = MenuKey::kShift;
  else if (modifiers & KEY_ALT)
    return nullptr;
  if (cursor) {
    // Arrow keys work only without a modifier. Their own kind keeps their codes from matching a
    // character with the same number.
    if (kind != MenuKey::kPlain) return nullptr;
    kind = MenuKey::kCursor;
  }
  // The first match wins, so a key given to two rows of one kind would run only the earlier
  // command.
  for (const MenuRow& row : kRows)
    if (row.key.kind == kind && row.key.code == key && (in_main || row.every_window))
      return row.command;
  return nullptr;
}

// The modifiers are read from the window that got the key, which may be a result window and not
// main. A press without a command is dropped.
void KeyAction(leda::window* main, leda::window* event_window, int key) {
  if (!event_window) return;
  const int modifiers = (event_window->shift_key_down() ? KEY_SHIFT : 0) |
                        (event_window->ctrl_key_down() ? KEY_CTRL : 0) |
                        (event_window->alt_key_down() ? KEY_ALT : 0);
  KeyCommand command =
      KeyCommandOf(modifiers, event_window->cursor_key(), event_window == main, key);
  if (!command) return;
  // A command receives only an int, so the window reaches KeyGrabWindow through this variable.
  // Clearing it after the call leaves no pointer behind to a window that may be closed later.
  key_window = event_window;
  command(0);
  key_window = nullptr;
}

void KeyGrabWindow(int) {
  if (key_window) DiagGrabWindow(key_window);
}

// The direction codes for ZoomMove run counter-clockwise from down: 0 down, 1 right, 2 up, 3 left.
void KeyMoveLeft(int) { Move(3); }
void KeyMoveRight(int) { Move(1); }
void KeyMoveUp(int) { Move(2); }
void KeyMoveDown(int) { Move(0); }
