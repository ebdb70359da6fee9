#include "app/framework/Qel_Uidata.h"

#include <cerrno>

#include "app/framework/message.h"
#include "app/framework/window_ops.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/scene/qz_token.h"

namespace {

const Qel_DomainHooks* domain_hooks = nullptr;
// Set once uidata_cpp is constructed: hooks installed before that are
// picked up by its constructor, hooks installed later by AdoptDomain.
bool store_built = false;

// Default colours by role.
constexpr int kDefaultColors[COL_COUNT] = {0, 4, 3, 2, 3, 3, 1, 13, 11, 9, 14,
                                           7, 3, 3, 4, 10, 6, 8, 12, 1, 15};

// A file of that name in the directory.
Qel_Filename InDir(const Qel_Filename& dir, const char* base) {
  return Qel_Filename(Qel_Uidata::DirectoryText(dir) + base);
}

}  // namespace

Qel_Uidata uidata_cpp(true);

void Qel_DomainHooksInstall(const Qel_DomainHooks* hooks) {
  domain_hooks = hooks;
  if (store_built) uidata_cpp.AdoptDomain();
}

const Qel_DomainHooks* Qel_DomainHooksGet() { return domain_hooks; }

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
  TokenSetPrecision(6);
  AdoptDomain();
  if (this == &uidata_cpp) store_built = true;
}

void Qel_Uidata::AdoptDomain() {
  const Qel_DomainHooks* h = domain_hooks;
  if (!h) return;
  if (!rx_antenna) rx_antenna = h->antenna_isotropic(1);
  if (!tx_antenna) tx_antenna = h->antenna_isotropic(2);
  if (!env) env = h->env_create();
}

Qel_Uidata::~Qel_Uidata() {
  const Qel_DomainHooks* h = domain_hooks;
  if (h) {
    if (rx_antenna) h->antenna_destroy(rx_antenna);
    if (tx_antenna) h->antenna_destroy(tx_antenna);
    if (env) h->env_destroy(env);
  }
  rx_antenna = tx_antenna = nullptr;
  env = nullptr;
  if (this == &uidata_cpp) store_built = false;
}

// ---- forwarding

bool Qel_Uidata::HaveEntities() const { return env && domain_hooks->have_entities(env); }
bool Qel_Uidata::HaveRx() const { return env && domain_hooks->have_rx(env); }
bool Qel_Uidata::HaveTerrain() const { return env && domain_hooks->have_terrain(env); }
bool Qel_Uidata::HaveTx() const { return env && domain_hooks->have_tx(env); }
unsigned Qel_Uidata::EntitiesCrc() const { return HaveEntities() ? domain_hooks->entities_crc(env) : 0; }
double Qel_Uidata::EntityHeight(const leda::point& p) const {
  return HaveEntities() ? domain_hooks->entity_height(env, p) : 0.0;
}

// ---- main window (drawing, cursor and status line: Qel_Uidata_window.cpp)

void Qel_Uidata::InfoTextAppend(const leda::point& p, const leda::string& text) {
  info_texts.append(InfoText{p, text});
}

void Qel_Uidata::InfoTextClear() { info_texts.clear(); }

void Qel_Uidata::ComputeWindowCoords(double w, double h, double c, double& x0, double& x1,
                                     double& y0) const {
  // the main window's visible area, which its redraw keeps as the current area
  const Qel_Wincoords_item& v = wincoords.Current();
  double e = h / w;
  double f = (v.ymax - v.ymin) * (1 + c);
  double d = v.xmax - v.xmin;
  double g = f / d;
  if (e > g) {
    x0 = v.xmin;
    x1 = v.xmax;
    y0 = v.ymin - d * (e - g) / 2;
  } else {
    double F = f * (1 / e - 1 / g) / 2;
    x0 = v.xmin - F;
    x1 = v.xmax + F;
    y0 = v.ymin;
  }
  y0 -= c * (v.ymax - v.ymin);
}

// ---- file names

void Qel_Uidata::SetInPathNames(const Qel_Filename& dir) {
  for (Qel_Filename* f : {&scene_file, &config_file, &material_file, &rx_file, &script_file, &tx_file})
    f->SetPathName(dir);
}

void Qel_Uidata::SetOutPathNames(const Qel_Filename& dir) {
  for (Qel_Filename* f :
       {&dop_file, &field_file, &fresnel_file, &mcv_file, &path_file, &terrain_file, &voltage_file})
    f->SetPathName(dir);
}

bool Qel_Uidata::IsStorableText(const char* text) {
  size_t n = 0;
  for (const char* p = text; *p; ++p, ++n) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c < 32 || c == 127) return false;
  }
  return n <= static_cast<size_t>(TOKEN_TEXT_MAX);
}

bool Qel_Uidata::CheckStorable(const char* what, const leda::string& text) {
  if (IsStorableText(text)) return true;
  ErrorMessage(1, leda::string("The ") + what + " <" + text +
                      "> cannot be stored in a configuration file (at most 126 characters, no "
                      "double quote, no control character).");
  return false;
}

namespace {

bool RefuseUnstorable(const char* what, const leda::string& text) {
  return !Qel_Uidata::CheckStorable(what, text);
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

bool Qel_Uidata::SetFileName(Qel_Filename& member, const leda::string& name) {
  Qel_Filename parsed(name);
  if (RefuseUnstorable("file name", parsed.Name())) return false;
  member = parsed;
  return true;
}

// ---- the main window's area: applied to the main window, nothing without it

void Qel_Uidata::SetWindowCoordinates() {
  if (!main_window) return;
  leda::point ll(0, 0), ur(100, 100);
  if (env) {
    ll = domain_hooks->lower_left(env);
    ur = domain_hooks->upper_right(env);
  }
  wincoords.SetCurrent(ll, ur);
  wincoords.Init(main_window, grid);
}

// ---- logging

void Qel_Uidata::WriteLogFile(bool on, bool ask) {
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
      !Qel_WindowOpsGet("Qel_Uidata::WriteLogFile").file_name_get(log_name, false, "Log file")) {
    logging = false;
    log_file = nullptr;
    return;
  }
  FILE* f = fopen(log_name.Name(), "a+");
  if (!f) {
    logging = false;
    log_file = nullptr;
    ErrorMessage(1, leda::string("Cannot write log file <") + log_name.Name() + ">");
    return;
  }
  logging = true;
  log_file = f;
  ErrorInit(1, ERR_SINK_FILE, -1, f);
}
