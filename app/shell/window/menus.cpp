#include "app/shell/window/menus.h"

#include "app/shell/window/Qel_About.h"
#include "app/shell/runs/Qel_Script.h"
#include "app/shell/dialogs/diag_file.h"
#include "app/shell/optimize/dop_opt.h"
#include "app/shell/dialogs/diag_settings.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/Qel_Win.h"
#include "app/shell/window/main_window.h"
#include "app/shell/window/pictures.h"
#include "app/shell/runs/run_menu.h"
#include "app/shell/placement/rx_place.h"
#include "app/shell/placement/picks.h"
#include "app/shell/placement/select.h"
#include "app/shell/placement/tx_place.h"
#include "app/shell/runs/view_results.h"
#include "platform/leda/window.h"

leda::menu menu_file, menu_stconf, menu_file_p2p, menu_file_doa, menu_file_p2m, menu_file_m2m,
    menu_edit, menu_view, menu_view_p2p, menu_view_doa, menu_view_p2m, menu_view_m2m,
    menu_window, menu_zoom, menu_set, menu_emitter, menu_receiver, menu_rec_set, menu_col,
    menu_select, menu_run;

namespace {

constexpr unsigned kIconWidth = 150, kIconHeight = 64;
constexpr unsigned kButtonWidth = 191, kButtonHeight = 32;

// The window a key was pressed in, for Ctrl+G.
leda::window* key_window = nullptr;

// The coverage and time-series viewers take the kind of curve or map as
// their entry's value.
void FillFile() {
  menu_stconf.button("Configuration (S)", DiagStoreConfiguration);
  menu_stconf.button("Receiver (R)", DiagStoreRx);
  menu_stconf.button("Transmitter (T)", DiagStoreTx);

  menu_file_doa.button("Receiver Azimuth", DiagDirectionOfArrivalRxPhiFile);
  menu_file_doa.button("Receiver Elevation", DiagDirectionOfArrivalRxThetaFile);
  menu_file_doa.separator();
  menu_file_doa.button("Transmitter Azimuth", DiagDirectionOfArrivalTxPhiFile);
  menu_file_doa.button("Transmitter Elevation", DiagDirectionOfArrivalTxThetaFile);
  menu_file_p2p.button("Power Delay Profile", DiagPowerDelayProfileFile);
  menu_file_p2p.button("Direction of Arrival", menu_file_doa);

  menu_file_p2m.button("Power Variation", 1, DiagTimeseriesFile);
  menu_file_p2m.button("Power Sum Variation", 2, DiagTimeseriesFile);
  menu_file_p2m.button("Fast Variation", 3, DiagTimeseriesFile);
  menu_file_p2m.button("Phase Variation", 4, DiagTimeseriesFile);
  menu_file_p2m.separator();
  menu_file_p2m.button("Power Coverage", 1, DiagFieldCoverageFile);
  menu_file_p2m.button("Power Sum Coverage", 2, DiagFieldCoverageFile);
  menu_file_p2m.button("Power Interpolated Coverage", 5, DiagFieldCoverageFile);
  menu_file_p2m.button("Fresnel Coverage", DiagFresnelCoverageFile);
  menu_file_m2m.button("LOS M-Coverage", DiagLosMCoverageFile);
  menu_file_m2m.button("DOP Coverage", DiagDopCoverageFile);

  menu_edit.button("Configuration", ConfigurationTextEditor);
  menu_edit.button("Environment", EnvironmentTextEditor);
  menu_edit.button("Material", MaterialTextEditor);
  menu_edit.button("Script", ScriptTextEditor);
  menu_edit.button("Logfile", ScriptLogfileEditor);

  menu_file.button("About (A)", DiagAbout);
  menu_file.separator();
  menu_file.button("Load Environment (E)", DiagLoadEnvironment);
  menu_file.button("Load Configuration (C)", DiagLoadConfiguration);
  menu_file.button("Load Material (M)", DiagLoadMaterial);
  menu_file.separator();
  menu_file.button("Store Configuration", menu_stconf);
  menu_file.separator();
  menu_file.button("Point-to-Point", menu_file_p2p);
  menu_file.button("Point-to-Multi", menu_file_p2m);
  menu_file.button("Multi-to-Multi", menu_file_m2m);
  menu_file.separator();
  menu_file.button("Edit", menu_edit);
  menu_file.separator();
  menu_file.button("Exit", ExitKolvarinthe);
}

void FillView() {
  menu_view_doa.button("Receiver Azimuth", DiagDirectionOfArrivalRxPhi);
  menu_view_doa.button("Receiver Elevation", DiagDirectionOfArrivalRxTheta);
  menu_view_doa.separator();
  menu_view_doa.button("Transmitter Azimuth", DiagDirectionOfArrivalTxPhi);
  menu_view_doa.button("Transmitter Elevation", DiagDirectionOfArrivalTxTheta);
  menu_view_p2p.button("Power Delay Profile", DiagPowerDelayProfile);
  menu_view_p2p.button("Direction of Arrival", menu_view_doa);

  menu_view_p2m.button("Power Variation", 1, DiagTimeseries);
  menu_view_p2m.button("Power Sum Variation", 2, DiagTimeseries);
  menu_view_p2m.button("Fast Variation", 3, DiagTimeseries);
  menu_view_p2m.button("Phase Variation", 4, DiagTimeseries);
  menu_view_p2m.separator();
  menu_view_p2m.button("Power Coverage", 1, DiagFieldCoverage);
  menu_view_p2m.button("Power Sum Coverage", 2, DiagFieldCoverage);
  menu_view_p2m.button("Power Interpolated Coverage", 5, DiagFieldCoverage);
  menu_view_p2m.separator();
  menu_view_p2m.button("Fresnel Coverage", DiagFresnelCoverage);
  menu_view_m2m.button("LOS M-Coverage", DiagLosMCoverage);
  menu_view_m2m.button("DOP Coverage", DiagDopCoverage);

  menu_view.button("Point-to-Point", menu_view_p2p);
  menu_view.button("Point-to-Multi", menu_view_p2m);
  menu_view.button("Multi-to-Multi", menu_view_m2m);
}

void FillWindow() {
  menu_zoom.button("Zoom Reset (Z)", DiagZoomReset);
  menu_zoom.button("Zoom Out (-)", DiagZoomUp);
  menu_zoom.button("Zoom In (+)", DiagZoomDown);
  menu_zoom.button("Zoom Area (z)", DiagZoomArea);
  menu_zoom.button("Zoom List (l)", DiagZoomList);
  menu_zoom.button("New Center (n)", DiagZoomCenter);

  menu_window.button("Zoom", menu_zoom);
  menu_window.separator();
  menu_window.button("Redraw (u)", DiagRedrawCity);
  menu_window.button("Draw Quadtree", DiagDrawQuadTree);
  menu_window.separator();
  menu_window.button("Close All (q)", WindowsDelete);
}

void FillSet() {
  menu_emitter.button("Point (1)", DiagTxGraphic);
  menu_emitter.button("Area (2)", DiagTxAreaGraphic);
  menu_emitter.button("List (3)", DiagTxList);
  menu_emitter.separator();
  menu_emitter.button("Point to List (4)", DiagTxPointAddList);
  menu_emitter.button("Area to List (5)", DiagTxAreaAddList);
  menu_emitter.separator();
  menu_emitter.button("Modify (6)", DiagTxModify);
  menu_emitter.separator();
  menu_emitter.button("Parameters (7)", DiagTxParameter);
  menu_emitter.button("Set (8)", DiagTxSet);

  menu_rec_set.button("Point", DiagRxPoint);
  menu_rec_set.button("Area", DiagRxArea);
  menu_receiver.button("Point (.)", DiagRxGraphicPoint);
  menu_receiver.button("List", DiagRxList);
  menu_receiver.button("Trajectory (t)", DiagRxGraphicTrajectory);
  menu_receiver.button("Area (a)", DiagRxGraphicArea);
  menu_receiver.button("Region (r)", DiagRxGraphicRegion);
  menu_receiver.separator();
  menu_receiver.button("Point to List", DiagRxPointAddList);
  menu_receiver.separator();
  menu_receiver.button("Modify (m)", DiagRxModify);
  menu_receiver.separator();
  menu_receiver.button("Parameters (p)", DiagRxParameter);
  menu_receiver.button("Set", menu_rec_set);

  menu_col.button("Environment (c)", DiagColorsEnv);
  menu_col.button("Ray-Paths", DiagColorsRayPaths);
  menu_col.button("Legends", DiagColorsLegend);

  menu_set.button("Interactions (i)", DiagInteraction);
  menu_set.separator();
  menu_set.button("Transmitter", menu_emitter);
  menu_set.button("Receiver", menu_receiver);
  menu_set.separator();
  menu_set.button("Preferences", DiagPreferences);
  menu_set.button("Tolerances", DiagTolerances);
  menu_set.button("Thresholds", DiagThresholds);
  menu_set.button("Colors", menu_col);
  menu_set.button("Postscript", DiagPostscript);
  menu_set.button("Advanced", DiagAdvanced);
}

void FillSelectAndRun() {
  menu_select.button("Transmitter (s)", DiagSelectTx);
  menu_select.button("Receiver", DiagSelectRx);
  menu_select.separator();
  menu_select.button("by Index", DiagSelectRxTx);
  menu_select.separator();
  menu_select.button("Height (h)", DiagEntityHeight);
  menu_select.button("Material (b)", DiagEntityMaterial);

  menu_run.button("Ray-Paths (^R)", DiagGenerateRayPaths);
  menu_run.button("Field (^E)", DiagGenerateField);
  menu_run.button("Power (^P)", DiagGeneratePower);
  menu_run.separator();
  menu_run.button("Field -> Power", DiagFieldToPower);
  menu_run.separator();
  menu_run.button("LOS M-Coverage (^L)", DiagGenerateMcv);
  menu_run.button("DOP Coverage (^D)", DiagGenerateDop);
  menu_run.button("DOP Optimization (^O)", DiagGenerateDopOpt);
  menu_run.button("Fresnel Clearance (^F)", DiagFresnelClearance);
  menu_run.separator();
  menu_run.button("Script (^S)", DiagScript);
}

void Popup(leda::menu& m, leda::window* w, double x, double y) {
  if (!w) return;
  int px, py;
  MenuPopupCorner(w, x, y, m.width(), m.height(), px, py);
  w->disable_panel(true);
  m.open(*w, px, py);  // the chosen entry's command runs inside
  w->enable_panel();
}

constexpr int Ctrl(char letter) { return letter - 'a' + 1; }

KeyCommand CtrlKey(int key) {
  switch (key) {
    case Ctrl('a'): return DiagAbout;
    case Ctrl('d'): return DiagGenerateDop;
    case Ctrl('e'): return DiagGenerateField;
    case Ctrl('f'): return DiagFresnelClearance;
    case Ctrl('g'): return KeyGrabWindow;
    case Ctrl('l'): return DiagGenerateMcv;
    case Ctrl('o'): return DiagGenerateDopOpt;
    case Ctrl('p'): return DiagGeneratePower;
    case Ctrl('r'): return DiagGenerateRayPaths;
    case Ctrl('s'): return DiagScript;
    default: return nullptr;
  }
}

KeyCommand ShiftKey(int key) {
  switch (key) {
    case 'A': return DiagAbout;
    case 'C': return DiagLoadConfiguration;
    case 'E': return DiagLoadEnvironment;
    case 'M': return DiagLoadMaterial;
    case 'R': return DiagStoreRx;
    case 'S': return DiagStoreConfiguration;
    case 'T': return DiagStoreTx;
    case 'Z': return DiagZoomReset;
    default: return nullptr;
  }
}

KeyCommand CursorKey(int key) {
  switch (key) {
    case leda::key_left: return KeyMoveLeft;
    case leda::key_right: return KeyMoveRight;
    case leda::key_up: return KeyMoveUp;
    case leda::key_down: return KeyMoveDown;
    default: return nullptr;
  }
}

KeyCommand PlainKey(int key) {
  switch (key) {
    case '+': return DiagZoomDown;
    case '-': return DiagZoomUp;
    case '.': return DiagRxGraphicPoint;
    case '1': return DiagTxGraphic;
    case '2': return DiagTxAreaGraphic;
    case '3': return DiagTxList;
    case '4': return DiagTxPointAddList;
    case '5': return DiagTxAreaAddList;
    case '6': return DiagTxModify;
    case '7': return DiagTxParameter;
    case '8': return DiagTxSet;
    case 'a': return DiagRxGraphicArea;
    case 'b': return DiagEntityMaterial;
    case 'c': return DiagColorsEnv;
    case 'h': return DiagEntityHeight;
    case 'i': return DiagInteraction;
    case 'l': return DiagZoomList;
    case 'm': return DiagRxModify;
    case 'n': return DiagZoomCenter;
    case 'p': return DiagRxParameter;
    case 'q': return WindowsDelete;
    case 'r': return DiagRxGraphicRegion;
    case 's': return DiagSelectTx;
    case 't': return DiagRxGraphicTrajectory;
    case 'u': return DiagRedrawCity;
    case 'z': return DiagZoomArea;
    default: return nullptr;
  }
}

// Locks the panels while a move of the view runs.
void Move(int direction) {
  WindowsMenuDisable();
  uidata_cpp.ZoomMove(direction);
  WindowsMenuEnable();
}

}  // namespace

void MenuFill() {
  for (leda::menu* m : {&menu_file, &menu_stconf, &menu_file_p2p, &menu_file_doa, &menu_file_p2m,
                        &menu_file_m2m, &menu_edit, &menu_view, &menu_view_p2p, &menu_view_doa,
                        &menu_view_p2m, &menu_view_m2m, &menu_window, &menu_zoom, &menu_set,
                        &menu_emitter, &menu_receiver, &menu_rec_set, &menu_col, &menu_select,
                        &menu_run})
    m->clear();
  FillFile();
  FillView();
  FillWindow();
  FillSet();
  FillSelectAndRun();
}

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

KeyCommand KeyCommandOf(int modifiers, bool cursor, bool in_main, int key) {
  if (modifiers & KEY_CTRL) {
    if (cursor) return nullptr;
    if (!in_main) return key == Ctrl('g') ? KeyGrabWindow : nullptr;
    return CtrlKey(key);
  }
  if (!in_main) return nullptr;
  if (modifiers & KEY_SHIFT) return cursor ? nullptr : ShiftKey(key);
  if (modifiers & KEY_ALT) return nullptr;
  return cursor ? CursorKey(key) : PlainKey(key);
}

void KeyAction(leda::window* main, leda::window* event_window, int key) {
  if (!event_window) return;
  const int modifiers = (event_window->shift_key_down() ? KEY_SHIFT : 0) |
                        (event_window->ctrl_key_down() ? KEY_CTRL : 0) |
                        (event_window->alt_key_down() ? KEY_ALT : 0);
  KeyCommand command =
      KeyCommandOf(modifiers, event_window->cursor_key(), event_window == main, key);
  if (!command) return;
  key_window = event_window;
  command(0);
  key_window = nullptr;
}

void KeyGrabWindow(int) {
  if (key_window) DiagGrabWindow(key_window);
}

void KeyMoveLeft(int) { Move(3); }
void KeyMoveRight(int) { Move(1); }
void KeyMoveUp(int) { Move(2); }
void KeyMoveDown(int) { Move(0); }
