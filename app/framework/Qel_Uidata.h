// The settings store of the application layers: every setting the user can
// change that the kernel records do not keep (file names and directories,
// commands, colours, thresholds, the DOP optimiser, zoom, PostScript page,
// defaults for new transmitters and receivers, the default antennas), the
// environment aggregate, and the run-time state of the main window.  One
// object exists, `uidata_cpp`, built before main; the other subsystems read
// and write its members directly.  It reads and writes the configuration
// file through its private file handle (Qel_Uidata_config.cpp).
//
// Every operation on the main window does nothing while there is none, so
// the store works unchanged in runs without a window.  The environment
// aggregate and the default antennas belong to the domain layer above this
// one: the store reaches them through the interface the aggregate
// implements (Qel_EnvLink), and has none until the domain hands it one
// (AdoptEnv); configuration statements that need them are refused until then.
#pragma once
#include <cstdio>
#include <span>

#include "app/framework/Qel_EnvLink.h"
#include "app/framework/Qel_File.h"
#include "app/framework/Qel_Filename.h"
#include "app/framework/Qel_Wincoords.h"
#include "platform/leda/color.h"
#include "platform/leda/list.h"
#include "platform/leda/point.h"
#include "platform/leda/stack.h"
#include "platform/leda/string.h"

namespace leda {
class ps_file;
class window;
}
class Qel_Antenna;
struct Qel_Statement;

// Roles of the colour table.
enum Qel_ColorRole : int {
  COL_BACKGROUND,
  COL_TRANSMITTER,
  COL_TRANSMITTER_SELECT,
  COL_RECEIVER,
  COL_RECEIVER_SELECT,
  COL_QUADTREE,
  COL_BUILDING,
  COL_INFO,
  COL_TREE,
  COL_TRUNK,
  COL_GROUND,
  COL_PATH_LOS,
  COL_PATH_TRANSMITTER,
  COL_PATH_RECEIVER,
  COL_PATH_REFLECTION,
  COL_PATH_VDIFF,
  COL_PATH_ADJ_VDIFF,
  COL_PATH_HDIFF,
  COL_PATH_ADJ_HDIFF,
  COL_PATH_GROUND,
  COL_PATH_SCATTERER,
  COL_COUNT
};

// The files Qel_Uidata::Write writes.
enum Qel_StoreKind : int {
  STORE_CONFIGURATION = 1,  // every statement
  STORE_RECEIVERS = 2,      // the receiver set-up only
  STORE_TRANSMITTERS = 3,   // the transmitter list only
};

// A text drawn over the main window.
struct InfoText {
  leda::point position;
  leda::string text;
};

class Qel_Uidata : private Qel_File {
 public:
  // Lifecycle
  explicit Qel_Uidata(bool interactive);
  virtual ~Qel_Uidata();
  Qel_Uidata(const Qel_Uidata&) = delete;
  Qel_Uidata& operator=(const Qel_Uidata&) = delete;

  // Forwarding to the aggregate (false, 0 or nothing without one)
  bool HaveEntities() const;
  bool HaveRx() const;
  bool HaveTerrain() const;
  bool HaveTx() const;
  unsigned EntitiesCrc() const;
  double EntityHeight(const leda::point& p) const;
  void EntitiesDraw(leda::window* w, bool check, unsigned crc, bool outline) const;
  void EntitiesDraw(leda::ps_file* f, bool check, unsigned crc, bool outline) const;
  void EntitiesDrawQuadTree(leda::window* w) const;
  void EntityMaterial(const leda::point& p) const;
  void RxDraw(leda::window* w) const;
  // Every transmitter, the selected one in the transmitter-select colour.
  void TxDraw(leda::window* w) const;

  // Main window (no-ops without one; Draw also while not interactive)
  // Makes w (or none) the main window.  The store reaches the window
  // through the framework's window record (framework_window.h), which the
  // program installed as it started.
  void SetMainWindow(leda::window* w);
  void Draw(leda::window* w) const;
  void InfoTextAppend(const leda::point& p, const leda::string& text);
  void InfoTextClear();
  void InfoTextDraw() const;
  void CursorPush(int shape);
  void CursorPop();
  void ShowStatusLine(const leda::string& text);
  void HideStatusLine();
  // Coordinates for a result window of width x height pixels that shows
  // the main window's visible area (the current zoom area) at equal scale
  // in x and y with a band of `legend` times its height below it.
  void ComputeWindowCoords(double width, double height, double legend, double& x0, double& x1,
                           double& y0) const;

  // File names
  void SetInPathNames(const Qel_Filename& dir);
  void SetOutPathNames(const Qel_Filename& dir);
  // The text a configuration file holds for a directory: its own name with
  // a trailing "/" ("./" for the working directory, "" for an invalid one).
  static leda::string DirectoryText(const Qel_Filename& dir);
  // Setters for the commands and names that refuse (with a message naming
  // the value) what a configuration file could not hold; true when stored.
  bool SetEditorCommand(const leda::string& command);
  bool SetVrmlCommand(const leda::string& command);
  bool SetFileName(Qel_Filename& member, const leda::string& text);

  // Zoom operations of the Window menu (no-ops without a main window)
  void SetWindowCoordinates();
  void ZoomReset();
  void ZoomUp();
  void ZoomDown();
  void ZoomMove(int direction);
  void ZoomArea();
  void ZoomCenter();
  void ZoomList();

  // Logging
  // on: opens log_name for appending and makes it the error handler's only
  // sink (nothing when logging is on already); off: closes it.
  void WriteLogFile(bool on, bool ask);

  // Configuration file
  bool Read(const leda::string& name);
  // The configuration file (config_file), the receiver file (rx_file) or
  // the transmitter file (tx_file) by `kind` (a Qel_StoreKind); 1 when
  // written, 0 when the file is refused.
  int Write(int kind);
  int Read();           // the body reader (after the file was opened)
  void Write() const;   // the body writer
  // Every statement of the configuration file, in the order written.
  static std::span<const Qel_Statement> Statements();

  // Reader helpers
  static double Min(double a, double b) { return b > a ? a : b; }
  static double Max(double a, double b) { return b >= a ? b : a; }
  static int Min(int a, int b) { return b > a ? a : b; }
  static int Max(int a, int b) { return b >= a ? b : a; }

  // Domain
  // Takes the aggregate (owned from now on; a previous one is deleted) and
  // makes isotropic default antennas through it where there are none.
  void AdoptEnv(Qel_EnvLink* aggregate);

  FILE* log_file = nullptr;
  leda::stack<int> cursor_stack;
  Qel_Filename in_path, out_path, tmp_path;
  Qel_Filename scene_file, config_file, material_file, rx_file, script_file, terrain_file,
      tx_file;
  Qel_Filename dop_file, field_file, fresnel_file, mcv_file, path_file, voltage_file, log_name;
  leda::string vrml_command;
  leda::string editor_command;
  leda::color colors[COL_COUNT];
  leda::window* main_window = nullptr;  // set through SetMainWindow
  Qel_Wincoords wincoords;
  leda::list<InfoText> info_texts;
  bool interactive;
  bool status_open = false;
  int vrml_format = 1;
  bool check_env = false;
  bool draw_rx_points = false;
  bool logging = false;
  int grid = 0;
  int main_width = 650, main_height = 650;
  int write_kind = STORE_CONFIGURATION;
  int precision = 6;
  double zoom_factor = 90.0;
  double move_factor = 10.0;
  double ps_width = 15.0, ps_height = 23.0;
  double ps_scale = 1.0;
  bool ps_box = true;
  int ps_mode = 0;
  int fresnel_zone = 1;
  double dop_weight = 0.5;
  double dop_penalty = 500.0;
  double dop_nodop = 50.0;
  double dop_tolerance = 0.01;
  int dop_iterations = 100;
  int dop_evaluations = 1000;
  int dop_optimizer = 0;
  bool dop_random = false;
  bool dop_maximum = true;
  bool dop_smooth = false;
  double dop_thresh[2] = {2.0, 6.0};
  double power_thresh[3] = {-80.0, -50.0, 6.0};
  double fresnel_thresh[2] = {0.6, 0.8};
  int mcv_thresh[2] = {4, 7};
  bool use_dop_thresh = false, use_power_thresh = false, use_fresnel_thresh = false,
       use_mcv_thresh = false;
  double rx_rate = 10.0;
  double rx_spacing = 1.0;
  int rx_sampling = 0;
  int rx_nx = 10, rx_ny = 10;
  double rx_height = 3.0;
  double tx_height = 20.0;
  int rx_selected = 0;
  int tx_selected = 0;
  Qel_Antenna* rx_antenna = nullptr;
  Qel_Antenna* tx_antenna = nullptr;
  Qel_EnvLink* env = nullptr;

 private:
  bool ReadStatement(int code);
};

extern Qel_Uidata uidata_cpp;

// The plain callbacks of the store's file handle.
int Qel_Uidata_Read();
void Qel_Uidata_Write();
