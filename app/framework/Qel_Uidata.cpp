/*
 * Builds the one settings object with its start values and carries out those of its operations
 * that reach into other layers. Scene queries and drawing go through env, while redraw, cursor and
 * file panel go through the framework's window record; the methods test for the aggregate or the
 * window first and otherwise do nothing or answer false or 0. Command and file name setters store
 * a text only after it has passed the storable check. WriteLogFile keeps logging and log_file in
 * step with the error handler's sink.
 */
#include "app/framework/Qel_Uidata.h"

#include <array>
#include <cerrno>
#include <iterator>

#include "app/framework/framework_window.h"
#include "app/framework/message.h"
#include "app/framework/storable.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/qz_token.h"

namespace {

// Default colours by role, each role named with its colour; the array
// indexed by role is built from the list, which must name every role once.
struct RoleColor {
  Qel_ColorRole role;
  int color;
};
constexpr RoleColor kDefaultColorList[] = {
    {COL_BACKGROUND, 0},        {COL_TRANSMITTER, 4},     {COL_TRANSMITTER_SELECT, 3},
    {COL_RECEIVER, 2},          {COL_RECEIVER_SELECT, 3}, {COL_QUADTREE, 3},
    {COL_BUILDING, 1},          {COL_INFO, 13},           {COL_TREE, 11},
    {COL_TRUNK, 9},             {COL_GROUND, 14},         {COL_PATH_LOS, 7},
    {COL_PATH_TRANSMITTER, 3},  {COL_PATH_RECEIVER, 3},   {COL_PATH_REFLECTION, 4},
    {COL_PATH_VDIFF, 10},       {COL_PATH_ADJ_VDIFF, 6},  {COL_PATH_HDIFF, 8},
    {COL_PATH_ADJ_HDIFF, 12},   {COL_PATH_GROUND, 1},     {COL_PATH_SCATTERER, 15},
};

// Runs at compile time: it counts how often each role is named and fails on a count other than
// one. A role left out would otherwise silently get colour 0 from the zeroed array below.
constexpr bool EveryRoleOnce() {
  int seen[COL_COUNT] = {};
  for (const RoleColor& c : kDefaultColorList) ++seen[c.role];
  for (int n : seen)
    if (n != 1) return false;
  return std::size(kDefaultColorList) == COL_COUNT;
}
static_assert(EveryRoleOnce(), "kDefaultColorList names every colour role once");

constexpr std::array<int, COL_COUNT> kDefaultColors = [] {
  std::array<int, COL_COUNT> colors{};
  for (const RoleColor& c : kDefaultColorList) colors[c.role] = c.color;
  return colors;
}();

// A file of that name in the directory.
Qel_Filename InDir(const Qel_Filename& dir, const char* base) {
  // DirectoryText ends in a slash, so the base name can simply be appended: "./" and "brel.dat"
  // give "./brel.dat".
  return Qel_Filename(Qel_Uidata::DirectoryText(dir) + base);
}

}  // namespace

// Built during static initialisation; kDefaultColors is a compile-time constant and therefore
// ready by then.
Qel_Uidata uidata_cpp(true);

// Members are initialised in the order the class declares them, not in the order of this list.
// in_path and out_path must stay declared before the file names, which are built from them.
Qel_Uidata::Qel_Uidata(bool is_interactive)
    : Qel_File("./qz.cnf", KIND_CONFIGURATION, Qel_Uidata_Read, Qel_Uidata_Write),
      in_path("./"),
      out_path("./"),
      tmp_path("./"),
      scene_file(InDir(in_path, "brel.dat")),
      config_file(InDir(in_path, "brel.cnf")),
      material_file(InDir(in_path, "data.mtr")),
      rx_file(InDir(in_path, "brel_rx.cnf")),
      script_file(InDir(in_path, "brel.rts")),
      terrain_file(InDir(in_path, "terrain.ter")),
      tx_file(InDir(in_path, "brel_tx.cnf")),
      dop_file(InDir(out_path, "qz.dop")),
      field_file(InDir(out_path, "qz.em")),
      fresnel_file(InDir(out_path, "qz.frs")),
      mcv_file(InDir(out_path, "qz.mcv")),
      path_file(InDir(out_path, "qz.pth")),
      voltage_file(InDir(out_path, "qz.vol")),
      log_name(InDir(out_path, "qz.log")),
      vrml_command("vrweb "),
      editor_command("gvim"),
      interactive(is_interactive) {
  for (int i = 0; i < COL_COUNT; ++i) colors[i] = kDefaultColors[i];
  // The same value as the start value of the member precision.
  TokenSetPrecision(6);
}

// Handing in the aggregate already held deletes nothing, and null drops the current one. Default
// antennas that exist are kept when the aggregate changes; only missing ones are made.
void Qel_Uidata::AdoptEnv(Qel_EnvLink* aggregate) {
  if (env != aggregate) delete env;
  env = aggregate;
  if (!env) return;
  if (!rx_antenna) rx_antenna = env->AntennaIsotropic(ANTENNA_RECEIVING);
  if (!tx_antenna) tx_antenna = env->AntennaIsotropic(ANTENNA_TRANSMITTING);
}

Qel_Uidata::~Qel_Uidata() {
  // the antennas were made through the aggregate, which is always there
  // once they are
  if (env) {
    if (rx_antenna) env->AntennaDelete(rx_antenna);
    if (tx_antenna) env->AntennaDelete(tx_antenna);
  }
  // The aggregate goes last, because AntennaDelete above is called through it.
  delete env;
  rx_antenna = tx_antenna = nullptr;
  env = nullptr;
}

// ---- questions to the aggregate

bool Qel_Uidata::HaveEntities() const { return env && env->HaveEntities(); }
bool Qel_Uidata::HaveRx() const { return env && env->HaveRx(); }
bool Qel_Uidata::HaveTerrain() const { return env && env->HaveTerrain(); }
bool Qel_Uidata::HaveTx() const { return env && env->HaveTx(); }
unsigned Qel_Uidata::EntitiesCrc() const { return HaveEntities() ? env->EntitiesCrc() : 0; }
double Qel_Uidata::EntityHeight(const leda::point& p) const {
  return HaveEntities() ? env->EntityHeight(p) : 0.0;
}
// The main window's drawing and cursor are window code, reached through the
// framework's window record.
void Qel_Uidata::Draw(leda::window* w) const {
  if (!interactive || !w) return;
  Qel_FrameworkWindowGet("Qel_Uidata::Draw").main_draw(*this, w);
}

// Stacks what set_cursor answers, and CursorPop hands that value back to set_cursor, so each push
// needs its own pop. A pop on an empty stack does nothing.
void Qel_Uidata::CursorPush(int shape) {
  if (!main_window) return;
  const Qel_FrameworkWindow& record = Qel_FrameworkWindowGet("Qel_Uidata::CursorPush");
  cursor_stack.push(record.set_cursor(main_window, shape));
}

void Qel_Uidata::CursorPop() {
  if (!main_window || cursor_stack.empty()) return;
  Qel_FrameworkWindowGet("Qel_Uidata::CursorPop").set_cursor(main_window, cursor_stack.pop());
}

void Qel_Uidata::EntitiesDraw(leda::window* w, bool check, unsigned stamp, bool outline) const {
  if (HaveEntities()) env->EntitiesDraw(w, check, stamp, outline);
}
void Qel_Uidata::EntitiesDraw(leda::ps_file* f, bool check, unsigned stamp, bool outline) const {
  if (HaveEntities()) env->EntitiesDraw(f, check, stamp, outline);
}
void Qel_Uidata::EntitiesDrawQuadTree(leda::window* w) const {
  if (HaveEntities()) env->EntitiesDrawQuadTree(w);
}
void Qel_Uidata::EntityMaterial(const leda::point& p) const {
  if (HaveEntities()) env->EntityMaterial(p);
}
void Qel_Uidata::RxDraw(leda::window* w) const {
  if (HaveRx()) env->RxDraw(w);
}
void Qel_Uidata::TxDraw(leda::window* w) const {
  if (HaveTx()) env->TxDraw(w, -1);
}

// ---- main window (drawing, cursor and status line: Qel_Uidata_window.cpp)

void Qel_Uidata::SetMainWindow(leda::window* w) { main_window = w; }

void Qel_Uidata::InfoTextAppend(const leda::point& p, const leda::string& text) {
  info_texts.append(InfoText{p, text});
}

void Qel_Uidata::InfoTextClear() { info_texts.clear(); }

// Compares the pixel ratio e = h / w with the ratio g of the visible area including the legend
// band, then enlarges the range in one direction until both agree. The upper edge is not returned:
// it follows from y0 and the equal scale. Window sides and area sides are divisors here and must
// not be zero.
void Qel_Uidata::ComputeWindowCoords(double w, double h, double c, double& x0, double& x1,
                                     double& y0) const {
  // the main window's visible area, which its redraw keeps as the current area
  const Qel_Wincoords_item& v = wincoords.Current();
  double e = h / w;
  double f = (v.ymax - v.ymin) * (1 + c);
  double d = v.xmax - v.xmin;
  double g = f / d;
  if (e > g) {
    // The window is taller than the area needs: x is kept and half of the spare height goes below.
    // An area of 100 x 100 in 100 x 200 pixels without a band gives e = 2, g = 1 and y0 50 below
    // ymin.
    x0 = v.xmin;
    x1 = v.xmax;
    y0 = v.ymin - d * (e - g) / 2;
  } else {
    // The window is wider: f / e is the width it shows and f / g is d, so F is half the
    // difference. For an area from 0 to 100 both ways, 200 x 100 pixels and c = 0.1, f is 110 and
    // F is 60, so x runs from -60 to 160.
    double F = f * (1 / e - 1 / g) / 2;
    x0 = v.xmin - F;
    x1 = v.xmax + F;
    y0 = v.ymin;
  }
  // Makes room for the band below the area in both cases; in the example above y0 becomes -10, and
  // 220 x 110 units fill the window evenly.
  y0 -= c * (v.ymax - v.ymin);
}

// ---- file names

void Qel_Uidata::SetInPathNames(const Qel_Filename& dir) {
  // Only the directory part of these names changes; in_path itself is not set here.
  for (Qel_Filename* f : {&scene_file, &config_file, &material_file, &rx_file, &script_file, &tx_file})
    f->SetPathName(dir);
}

// log_name is not in this list, so changing the output directory leaves the log's name alone.
void Qel_Uidata::SetOutPathNames(const Qel_Filename& dir) {
  for (Qel_Filename* f :
       {&dop_file, &field_file, &fresnel_file, &mcv_file, &path_file, &terrain_file, &voltage_file})
    f->SetPathName(dir);
}

namespace {

bool RefuseUnstorable(const char* what, const leda::string& text) {
  return !CheckStorable(what, text);
}

}  // namespace

bool Qel_Uidata::SetEditorCommand(const leda::string& command) {
  if (RefuseUnstorable("editor command", command)) return false;
  editor_command = command;
  return true;
}

bool Qel_Uidata::SetVrmlCommand(const leda::string& command) {
  if (RefuseUnstorable("VRML command", command)) return false;
  vrml_command = command;
  return true;
}

// Checks the name as Qel_Filename has parsed it, not the raw text, and assigns only afterwards, so
// a refused text leaves the member as it was.
bool Qel_Uidata::SetFileName(Qel_Filename& member, const leda::string& text) {
  Qel_Filename parsed(text);
  if (RefuseUnstorable("file name", parsed.Name())) return false;
  member = parsed;
  return true;
}

// ---- the main window's area

// Without a main window (a start-up script) the area is only made current:
// the main window opens on it.
void Qel_Uidata::SetWindowCoordinates() {
  // The area shown when there is no aggregate to ask for its corners.
  leda::point ll(0, 0), ur(100, 100);
  if (env) {
    ll = env->LowerLeft();
    ur = env->UpperRight();
  }
  // The area must be current before Init is called, which also receives a null main window.
  wincoords.SetCurrent(ll, ur);
  wincoords.Init(main_window, grid);
}

// ---- logging

void Qel_Uidata::WriteLogFile(bool on, bool ask) {
  // Switching on twice keeps the open log and shows no panel. On every other path logging and
  // log_file are set together, so log_file is non-null exactly when logging is true.
  if (on && logging) return;
  if (!on) {
    ErrorFinish();
    logging = false;
    log_file = nullptr;
    return;
  }
  ErrorFinish();
  // `ask` shows the file panel (save mode: a new log file is created);
  // without a main window the current log name is taken
  if (ask && main_window &&
      !Qel_FrameworkWindowGet("Qel_Uidata::WriteLogFile")
           .file_name_get(log_name, false, "Log file")) {
    // The panel answered false, so logging ends up off.
    logging = false;
    log_file = nullptr;
    return;
  }
  // Mode "a+" creates a missing file and keeps the contents of an existing one, adding new
  // messages at its end.
  FILE* f = fopen(log_name.Name(), "a+");
  if (!f) {
    logging = false;
    log_file = nullptr;
    ErrorMessage(1, leda::string("Cannot write log file <") + log_name.Name() + ">");
    return;
  }
  logging = true;
  log_file = f;
  // The error handler gets the file only once it is open, so a failed open never reaches this
  // call.
  ErrorInit(1, ERR_SINK_FILE, -1, f);
}
