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
// the store works unchanged in runs without a window.  The domain classes
// (environment aggregate, antennas) sit in a layer above this one: the
// store reaches them through the hooks that layer installs
// (Qel_DomainHooks) and holds them as opaque pointers until then.
#pragma once
#include <cstdio>

#include "app/framework/Qel_File.h"
#include "app/framework/Qel_Filename.h"
#include "app/framework/Qel_Wincoords.h"
#include "platform/leda/color.h"
#include "platform/leda/list.h"
#include "platform/leda/point.h"
#include "platform/leda/stack.h"
#include "platform/leda/string.h"

namespace leda {
class window;
}
class Qel_Env;
class Qel_Antenna;

// The operations of the domain classes the store calls.  app/domain
// installs them (Qel_DomainHooksInstall); until then the store has no
// aggregate and no default antennas, and configuration statements that
// need them are refused.
struct Qel_DomainHooks {
  Qel_Env* (*env_create)();  // an empty aggregate
  void (*env_destroy)(Qel_Env*);
  Qel_Antenna* (*antenna_isotropic)(int role);
  // An antenna section from the current token input (or a new isotropic
  // one when the next word is not `antenna`); null on failure.
  Qel_Antenna* (*antenna_read)(int role);
  void (*antenna_write)(const Qel_Antenna*);
  void (*antenna_destroy)(Qel_Antenna*);
  bool (*have_entities)(const Qel_Env*);
  bool (*have_rx)(const Qel_Env*);
  bool (*have_terrain)(const Qel_Env*);
  bool (*have_tx)(const Qel_Env*);
  unsigned (*entities_crc)(const Qel_Env*);
  double (*entity_height)(const Qel_Env*, const leda::point&);
  leda::point (*lower_left)(const Qel_Env*);
  leda::point (*upper_right)(const Qel_Env*);
  bool (*rx_read)(Qel_Env*, int kind);
  bool (*tx_read_list)(Qel_Env*);
  void (*rx_write)(const Qel_Env*);
  void (*tx_write_list)(const Qel_Env*);
};

// Installs the hooks (static storage, not copied) and gives `uidata_cpp`
// its aggregate and default antennas when it has none yet.
void Qel_DomainHooksInstall(const Qel_DomainHooks* hooks);
const Qel_DomainHooks* Qel_DomainHooksGet();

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

  // Main window (no-ops without one; Draw also while not interactive)
  // Makes w (or none) the main window; the window half installs here the
  // window operations its headless half calls (window_ops.h).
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
  // Text that a configuration file can hold as a quoted string: at most
  // 126 characters, no double quote, no control character.
  static bool IsStorableText(const char* text);
  // The same check for a writer: a value that is not storable is reported
  // (naming it) and false tells the writer to leave its statement out.
  static bool CheckStorable(const char* what, const leda::string& text);
  // The text a configuration file holds for a directory: its own name with
  // a trailing "/" ("./" for the working directory).
  static leda::string DirectoryText(const Qel_Filename& dir);
  // Setters for the commands and names that refuse (with a message naming
  // the value) what a configuration file could not hold; true when stored.
  bool SetEditorCommand(const leda::string& command);
  bool SetVrmlCommand(const leda::string& command);
  bool SetFileName(Qel_Filename& member, const leda::string& name);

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
  int Write(int kind);
  int Read();           // the body reader (after the file was opened)
  void Write() const;   // the body writer

  // Reader helpers
  static double Min(double a, double b) { return b > a ? a : b; }
  static double Max(double a, double b) { return b >= a ? b : a; }
  static int Min(int a, int b) { return b > a ? a : b; }
  static int Max(int a, int b) { return b >= a ? b : a; }
  static int GetColor();

  // Installs the domain objects when the hooks arrive after construction.
  void AdoptDomain();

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
  int write_kind = 1;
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
  Qel_Env* env = nullptr;

 private:
  bool ReadStatement(int code);
  void WriteAll() const;
  void WriteReceivers() const;
  void WriteTransmitters() const;
};

extern Qel_Uidata uidata_cpp;

// A real value of a configuration file (and of the sections it holds):
// GetDouble, except that a value beyond the range of a double, which no
// writer could write back, is reported as an unexpected value (the error
// number ends the read) and 0 returned.
double GetFiniteDouble();

// The plain callbacks of the store's file handle.
int Qel_Uidata_Read();
void Qel_Uidata_Write();
