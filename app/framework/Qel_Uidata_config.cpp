// The configuration file of the settings store: a token file of kind
// `configuration` whose statements set the store's members and the kernel
// settings in uidata.  The reader is one recursive-descent step per
// statement keyword; a statement either applies its value, is rejected
// (reported as an unexpected token, the read fails), or leaves a token
// error that ends the read at the next statement.  The writer writes every
// statement in a fixed order, so two writes of one store are identical.
#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "app/framework/Qel_Legend.h"
#include "app/framework/message.h"
#include "app/framework/Qel_Uidata.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/scene/control.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/ui.h"

namespace {

Qel_Uidata* rp = nullptr;

enum class Outcome {
  kApplied,   // the statement was read (a pending token error still ends the read)
  kRejected,  // report the last token as unexpected and fail
  kFailed,    // a section reader reported its own failure
};

Outcome Reject() { return Outcome::kRejected; }

void Newline() { PutToken(0, TOKEN_NEWLINE); }

// Stores a value just read, unless reading it failed: the read then ends
// at the next statement and the setting keeps its value.
template <typename T, typename V>
void Set(T& target, V value) {
  if (!TokenErrorPeek()) target = static_cast<T>(value);
}

void SetBit(int bit, int on) {
  if (on) uidata.interactions |= bit;
  else uidata.interactions &= ~bit;
}

}  // namespace

int Qel_Uidata_Read() { return rp ? rp->Read() : 0; }
void Qel_Uidata_Write() {
  if (rp) rp->Write();
}

double GetFiniteDouble() {
  double v = GetDouble();
  if (TokenErrorPeek() || std::isfinite(v)) return v;
  UnExpectedValue();
  return 0;
}

int Qel_Uidata::GetColor() {
  int c = GetInt();
  return Max(Min(c, 16), -1);
}

// ---- reading

bool Qel_Uidata::Read(const leda::string& file) {
  // an invalid name is refused rather than reading the previous file again
  rp = this;
  int result = OpenAndRead(file);
  rp = nullptr;
  return result != 0;
}

namespace {

// The statement tables: keyword -> member, one place for reader and writer.
struct FileKey {
  int keyword;
  Qel_Filename Qel_Uidata::*member;
};
const FileKey kFileKeys[] = {
    {TK_SCENE, &Qel_Uidata::scene_file},     {TK_CONFIGURATION, &Qel_Uidata::config_file},
    {TK_DOP, &Qel_Uidata::dop_file},         {TK_FIELD, &Qel_Uidata::field_file},
    {TK_MATERIAL, &Qel_Uidata::material_file}, {TK_MCV, &Qel_Uidata::mcv_file},
    {TK_PATH, &Qel_Uidata::path_file},       {TK_VOLTAGE, &Qel_Uidata::voltage_file},
    {TK_SCRIPT, &Qel_Uidata::script_file},   {TK_LOG, &Qel_Uidata::log_name},
};

struct DirKey {
  int keyword;
  Qel_Filename Qel_Uidata::*member;
  const char* message;
};
const DirKey kDirKeys[] = {
    {TK_IN, &Qel_Uidata::in_path,
     "In path in configuration file is not a valid directory. Will use local directory instead."},
    {TK_OUT, &Qel_Uidata::out_path,
     "Out path in configuration file is not a valid directory. Will use local directory instead."},
    {TK_TMP, &Qel_Uidata::tmp_path,
     "Tmp path in configuration file is not a valid directory. Will use local directory instead."},
};

// The colour statements: role and its keywords after `color`, in the
// order they are written.
struct ColorKey {
  int role;
  int words[5];  // 0-terminated
};
const ColorKey kColorKeys[] = {
    {COL_BACKGROUND, {TK_BACKGROUND}},
    {COL_INFO, {TK_INFO}},
    {COL_TRANSMITTER, {TK_TRANSMITTER}},
    {COL_TRANSMITTER_SELECT, {TK_TRANSMITTER, TK_SELECT}},
    {COL_RECEIVER, {TK_RECEIVER}},
    {COL_RECEIVER_SELECT, {TK_RECEIVER, TK_SELECT}},
    {COL_QUADTREE, {TK_QUADTREE}},
    {COL_BUILDING, {TK_BUILDING}},
    {COL_TREE, {TK_TREE}},
    {COL_TRUNK, {TK_TRUNK}},
    {COL_GROUND, {TK_GROUND}},
    {COL_PATH_LOS, {TK_PATH, TK_LOS}},
    {COL_PATH_TRANSMITTER, {TK_PATH, TK_TRANSMITTER}},
    {COL_PATH_RECEIVER, {TK_PATH, TK_RECEIVER}},
    {COL_PATH_REFLECTION, {TK_PATH, TK_REFLECTION}},
    {COL_PATH_VDIFF, {TK_PATH, TK_VERTICAL, TK_DIFFRACTION}},
    {COL_PATH_ADJ_VDIFF, {TK_PATH, TK_ADJACENT, TK_VERTICAL, TK_DIFFRACTION}},
    {COL_PATH_HDIFF, {TK_PATH, TK_HORIZONTAL, TK_DIFFRACTION}},
    {COL_PATH_ADJ_HDIFF, {TK_PATH, TK_ADJACENT, TK_HORIZONTAL, TK_DIFFRACTION}},
    {COL_PATH_GROUND, {TK_PATH, TK_GROUND}},
    {COL_PATH_SCATTERER, {TK_PATH, TK_SCATTERER}},
};

// The interaction switches: the statement's keywords and what they set,
// in the order they are written.
constexpr int kDiffReflection = -1;  // uidata.diffreflection
constexpr int kIgnored = 0;          // accepted, changes nothing, not written
struct SwitchKey {
  int words[5];  // 0-terminated
  int bit;
};
const SwitchKey kSwitchKeys[] = {
    {{TK_LOS}, 0x1},
    {{TK_GROUND, TK_LOS}, 0x100},
    {{TK_DIFFRACTION, TK_VERTICAL}, 0x4},
    {{TK_GROUND, TK_DIFFRACTION, TK_VERTICAL}, 0x400},
    {{TK_DIFFRACTION, TK_HORIZONTAL}, 0x10},
    {{TK_GROUND, TK_DIFFRACTION, TK_HORIZONTAL}, 0x1000},
    {{TK_REFLECTION}, 0x2},
    {{TK_GROUND, TK_REFLECTION}, 0x200},
    {{TK_DIFFRACTION, TK_REFLECTION}, kDiffReflection},
    {{TK_DIFFRACTION, TK_VERTICAL, TK_ADJACENT}, 0x8},
    {{TK_GROUND, TK_DIFFRACTION, TK_VERTICAL, TK_ADJACENT}, 0x800},
    {{TK_ATTENUATION}, 0x10000},
    {{TK_SCATTERER}, 0x20000},
    {{TK_DIFFRACTION, TK_HORIZONTAL, TK_ADJACENT}, kIgnored},
    {{TK_GROUND, TK_DIFFRACTION, TK_HORIZONTAL, TK_ADJACENT}, kIgnored},
};

// Matches the keywords of a statement against a table, `first` already
// read, with one word of look-ahead where one entry is a prefix of another
// (`color transmitter [select]`, `diffraction vertical [adjacent]`).
// Returns the entry, or null after the first word that fits no entry
// (which is then the last token read).
template <typename Key, size_t N>
const Key* MatchKeywords(int first, const Key (&table)[N]) {
  bool alive[N];
  bool any = false;
  for (size_t i = 0; i < N; ++i) any |= alive[i] = table[i].words[0] == first;
  if (!any) return nullptr;
  for (int pos = 1;; ++pos) {
    const Key* complete = nullptr;
    bool longer = false;
    for (size_t i = 0; i < N; ++i) {
      if (!alive[i]) continue;
      if (table[i].words[pos] == 0) complete = &table[i];
      else longer = true;
    }
    if (!longer) return complete;
    int t = NextToken();
    bool matched = false;
    for (size_t i = 0; i < N; ++i) {
      alive[i] = alive[i] && table[i].words[pos] != 0 && table[i].words[pos] == t;
      matched |= alive[i];
    }
    if (!matched) {
      if (complete) PopToken();
      return complete;
    }
  }
}

bool ReadDefaultAntenna(Qel_Antenna*& slot, int role) {
  const Qel_DomainHooks* h = Qel_DomainHooksGet();
  if (!h) return false;
  if (slot) h->antenna_destroy(slot);
  slot = h->antenna_read(role);
  // the reader has reported what it refused; the pending error ends the read
  if (!slot) slot = h->antenna_isotropic(role);
  return true;
}

}  // namespace

int Qel_Uidata::Read() {
  int form = ReadHeader(KIND_CONFIGURATION);
  format = form;
  if (form == 0) {
    ErrorMessage(1, "Configuration file has unknown format.");
    return 0;
  }
  if (form == HEADER_BINARY) {
    ErrorMessage(1, "Only ASCII format is supported for configuration files.");
    return 0;
  }
  const Qel_DomainHooks* h = Qel_DomainHooksGet();
  if (!env && h) env = h->env_create();
  ControlGet();
  TolerancesGet();
  TracecontrolGet();
  for (;;) {
    int code = NextToken();
    if (TokenError()) return 0;
    if (code == TOKEN_END) {
      // leave the end for the token library's own end check
      if (HavePoppedToken()) PopToken();
      ControlSet();
      TolerancesSet();
      TracecontrolSet();
      TokenSetPrecision(precision);
      return 1;
    }
    if (!ReadStatement(code)) return 0;
  }
}

// One statement after its first keyword.  False ends the read.
bool Qel_Uidata::ReadStatement(int code) {
  Outcome outcome = [&]() -> Outcome {
    const Qel_DomainHooks* h = Qel_DomainHooksGet();
    switch (code) {
      case TK_FILE: {
        SkipOptionalToken(TK_NAME);
        int k = NextToken();
        for (const FileKey& f : kFileKeys) {
          if (f.keyword != k) continue;
          if (NextToken() != TOKEN_USR) return Reject();
          this->*f.member = Qel_Filename(leda::string(ZuGetToken()));
          return Outcome::kApplied;
        }
        return Reject();
      }
      case TK_PATH: {
        int k = NextToken();
        if (k == TK_LENGTH) {
          double v = Max(GetFiniteDouble(), 0.0);
          Set(uidata.maxpathlength, v == 0.0 ? DBL_MAX : v);
          return Outcome::kApplied;
        }
        if (k != TK_NAME) return Reject();
        k = NextToken();
        for (const DirKey& d : kDirKeys) {
          if (d.keyword != k) continue;
          if (NextToken() != TOKEN_USR) return Reject();
          Qel_Filename dir{leda::string(ZuGetToken())};
          if (!dir.IsDirectory()) {
            ErrorMessage(1, d.message);
            dir = Qel_Filename("./");
          }
          this->*d.member = dir;
          return Outcome::kApplied;
        }
        return Reject();
      }
      case TK_COMMAND: {
        SkipOptionalToken(TK_NAME);
        int k = NextToken();
        if (k != TK_VRML && k != TK_EDITOR) return Reject();
        if (NextToken() != TOKEN_USR) return Reject();
        (k == TK_VRML ? vrml_command : editor_command) = ZuGetToken();
        return Outcome::kApplied;
      }
      case TK_WINDOW:
        wincoords.ReadConfigFile(main_window);
        return Outcome::kApplied;
      case TK_COLOR: {
        int k = NextToken();
        if (k == TK_THRESHOLD || k == TK_LEGEND) {
          PopToken();
          return Qel_Legend::Read() ? Outcome::kApplied : Reject();
        }
        const ColorKey* c = MatchKeywords(k, kColorKeys);
        if (!c) {
          // a wrong word after `color` or `color path`: reported, and the
          // pending error ends the read at the next statement
          UnExpectedToken();
          return Outcome::kApplied;
        }
        int role = c->role;
        Set(colors[role], GetColor());
        return Outcome::kApplied;
      }
      case TK_THRESHOLD: {
        int k = NextToken();
        if (k != TK_POWER && k != TK_DOP && k != TK_FRESNEL && k != TK_MCV) return Reject();
        int i = GetInt();
        if (TokenErrorPeek()) return Outcome::kApplied;
        int size = k == TK_POWER ? 3 : 2;
        if (i < 0 || i >= size) return Reject();
        if (k == TK_POWER) Set(power_thresh[i], GetFiniteDouble());
        else if (k == TK_DOP) Set(dop_thresh[i], GetFiniteDouble());
        else if (k == TK_FRESNEL) Set(fresnel_thresh[i], GetFiniteDouble());
        else Set(mcv_thresh[i], GetPosInt());
        return Outcome::kApplied;
      }
      case TK_USE: {
        if (NextToken() != TK_THRESHOLD) return Reject();
        int k = NextToken();
        bool* target = k == TK_POWER ? &use_power_thresh
                       : k == TK_DOP ? &use_dop_thresh
                       : k == TK_FRESNEL ? &use_fresnel_thresh
                       : k == TK_MCV ? &use_mcv_thresh
                                     : nullptr;
        if (!target) return Reject();
        Set(*target, GetOnOff() != 0);
        return Outcome::kApplied;
      }
      case TK_FORMAT: {
        int k = NextToken();
        if (k == TK_VRML) {
          Set(vrml_format, Max(Min(GetPosInt(), 2), 1));
          return Outcome::kApplied;
        }
        if (k != TK_FILE) return Reject();
        k = NextToken();
        if (k == TK_ASCII) uidata.fileformat = 1;
        else if (k == TK_BIN) uidata.fileformat = 2;
        else return Reject();
        return Outcome::kApplied;
      }
      case TK_ZOOM:
        SkipOptionalToken(TK_FACTOR);
        Set(zoom_factor, Max(Min(GetFiniteDouble(), 100.0), 1.0));
        return Outcome::kApplied;
      case TK_MOVE:
        SkipOptionalToken(TK_FACTOR);
        Set(move_factor, Max(Min(GetFiniteDouble(), 100.0), 0.0));
        return Outcome::kApplied;
      case TK_POSTSCRIPT: {
        int k = NextToken();
        double v;
        switch (k) {
          case TK_WIDTH: v = GetFiniteDouble(); Set(ps_width, v <= 0 ? 15.0 : v); break;
          case TK_HEIGHT: v = GetFiniteDouble(); Set(ps_height, v <= 0 ? 23.0 : v); break;
          case TK_SCALE: v = GetFiniteDouble(); Set(ps_scale, v <= 0 ? 1.0 : v); break;
          case TK_MODE:
            k = NextToken();
            if (k == TK_COLOR) ps_mode = 0;
            else if (k == TK_MONO) ps_mode = 1;
            else return Reject();
            break;
          case TK_BOX: Set(ps_box, GetOnOff() != 0); break;
          default: return Reject();
        }
        return Outcome::kApplied;
      }
      case TK_DRAW: {
        int k = NextToken();
        if (k == TK_PATH) {
          int on = GetOnOff();
          Set(uidata.drawpaths, interactive ? on : 0);
          return Outcome::kApplied;
        }
        if (k == TK_RECEIVER && NextToken() == TK_POINT) {
          Set(draw_rx_points, GetOnOff() != 0);
          return Outcome::kApplied;
        }
        return Reject();
      }
      case TK_WRITE: {
        if (NextToken() != TK_LOG) {
          UnExpectedToken();
          return Outcome::kApplied;
        }
        if (GetOnOff() && !TokenErrorPeek()) WriteLogFile(true, false);
        return Outcome::kApplied;
      }
      case TK_PRECISION:
        Set(precision, GetPosInt());
        return Outcome::kApplied;
      case TK_MAXREFLECTIONS: Set(uidata.maxreflections, GetPosInt()); return Outcome::kApplied;
      case TK_MAXVDIFFRACTIONS: Set(uidata.maxvdiffractions, GetPosInt()); return Outcome::kApplied;
      case TK_MAXINTERACTIONS: Set(uidata.maxinteractions, GetPosInt()); return Outcome::kApplied;
      case TK_LOS:
      case TK_REFLECTION:
      case TK_ATTENUATION:
      case TK_SCATTERER:
      case TK_DIFFRACTION:
      case TK_GROUND: {
        const SwitchKey* sw = MatchKeywords(code, kSwitchKeys);
        if (!sw) return Reject();
        int on = GetOnOff();
        if (TokenErrorPeek()) return Outcome::kApplied;
        if (sw->bit == kDiffReflection) uidata.diffreflection = on;
        else if (sw->bit != kIgnored) SetBit(sw->bit, on);
        return Outcome::kApplied;
      }
      case TK_SHADOWBOUNDARY:
        Set(uidata.shadowboundary, Max(GetFiniteDouble(), 0.0));
        return Outcome::kApplied;
      case TK_LEAFSEGMENTS:
        Set(uidata.leafsegments, Max(GetPosInt(), 4));
        return Outcome::kApplied;
      case TK_DEPTH:
        Set(uidata.depth, Min(GetPosInt(), 100));
        return Outcome::kApplied;
      case TK_TOLERANCE: {
        if (NextToken() != TK_MINIMUM) return Reject();
        int k = NextToken();
        if (k == TK_POWER) {
          Set(uidata.minpower, GetFiniteDouble());
          return Outcome::kApplied;
        }
        int what = NextToken();
        if (k == TK_DIFFRACTION && what == TK_LENGTH) Set(uidata.edgelength, std::fabs(GetFiniteDouble()));
        else if (k == TK_DIFFRACTION && what == TK_HEIGHT) Set(uidata.diffheight, std::fabs(GetFiniteDouble()));
        else if (k == TK_REFLECTION && what == TK_HEIGHT) Set(uidata.reflheight, std::fabs(GetFiniteDouble()));
        else return Reject();
        return Outcome::kApplied;
      }
      case TK_FRESNEL:
        if (NextToken() != TK_ZONE) return Reject();
        Set(fresnel_zone, Max(Min(GetPosInt(), 5), 1));
        return Outcome::kApplied;
      case TK_DOP: {
        int k = NextToken();
        switch (k) {
          case TK_TYPE: {
            int t = NextToken();
            if (t == TK_GDOP) uidata.doptype = 0;
            else if (t == TK_PDOP) uidata.doptype = 1;
            else if (t == TK_TDOP) uidata.doptype = 2;
            else return Reject();
            return Outcome::kApplied;
          }
          case TK_METHOD: {
            int m = NextToken();
            if (m != TK_MINIMUM && m != TK_ALL) return Reject();
            int n = GetInt();
            if (TokenErrorPeek()) return Outcome::kApplied;
            if (n != 3 && n != 2) return Reject();
            uidata.dopmethod = (m == TK_MINIMUM ? 0 : 1) + (n == 2 ? 2 : 0);
            return Outcome::kApplied;
          }
          case TK_DELTA: Set(uidata.dopdelta, GetOnOff()); return Outcome::kApplied;
          case TK_OPTIMIZE: {
            int o = NextToken();
            if (o == TK_NELDERMEAD) dop_optimizer = 0;
            else if (o == TK_MSD) dop_optimizer = 1;
            else return Reject();
            return Outcome::kApplied;
          }
          case TK_WEIGHT: {
            double v = GetFiniteDouble();
            if (TokenErrorPeek()) return Outcome::kApplied;
            if (v < 0 || v > 1) return Reject();
            dop_weight = v;
            return Outcome::kApplied;
          }
          case TK_PENALTY: {
            double v = GetFiniteDouble();
            if (TokenErrorPeek()) return Outcome::kApplied;
            if (v < 0) return Reject();
            dop_penalty = v;
            return Outcome::kApplied;
          }
          case TK_NODOP: Set(dop_nodop, GetFiniteDouble()); return Outcome::kApplied;
          case TK_TOLERANCE: {
            double v = GetFiniteDouble();
            if (TokenErrorPeek()) return Outcome::kApplied;
            if (v <= 0) return Reject();
            dop_tolerance = v;
            return Outcome::kApplied;
          }
          case TK_EVALUATION: Set(dop_evaluations, GetPosInt()); return Outcome::kApplied;
          case TK_ITERATION: Set(dop_iterations, GetPosInt()); return Outcome::kApplied;
          case TK_MAXIMUM: dop_maximum = true; return Outcome::kApplied;
          case TK_MINIMUM: dop_maximum = false; return Outcome::kApplied;
          case TK_RANDOM: Set(dop_random, GetOnOff() != 0); return Outcome::kApplied;
          case TK_SMOOTH: Set(dop_smooth, GetOnOff() != 0); return Outcome::kApplied;
          default: return Reject();
        }
      }
      case TK_TRANSMITTER:
      case TK_RECEIVER: {
        bool tx = code == TK_TRANSMITTER;
        int k = NextToken();
        if (k == TK_DEFAULT) {
          k = NextToken();
          if (k == TK_HEIGHT) {
            Set(tx ? tx_height : rx_height, std::fabs(GetFiniteDouble()));
            return Outcome::kApplied;
          }
          if (!tx && k == TK_SAMPLINGRATE) {
            double v = std::fabs(GetFiniteDouble());
            Set(rx_rate, v == 0 ? 1.0 : v);
            return Outcome::kApplied;
          }
          if (k != TK_ANTENNA) return Reject();
          PopToken();
          return ReadDefaultAntenna(tx ? tx_antenna : rx_antenna, tx ? 2 : 1) ? Outcome::kApplied
                                                                              : Reject();
        }
        if (!h || !env) return Reject();
        if (tx) {
          PopToken();
          return h->tx_read_list(env) ? Outcome::kApplied : Outcome::kFailed;
        }
        if (k != TK_TRAJECTORY && k != TK_SIMPLE && k != TK_LIST && k != TK_REGION && k != TK_GRID)
          return Reject();
        return h->rx_read(env, k) ? Outcome::kApplied : Outcome::kFailed;
      }
      default:
        return Reject();
    }
  }();
  if (outcome == Outcome::kRejected) UnExpectedToken();
  return outcome == Outcome::kApplied;
}

// ---- writing

int Qel_Uidata::Write(int kind) {
  const Qel_Filename* target = kind == 1   ? &config_file
                               : kind == 2 ? &rx_file
                               : kind == 3 ? &tx_file
                                           : nullptr;
  if (!target) ZuErrorHandler(ERR_FATAL, "in Qel_Uidata::Write(): what?");
  leda::string name = target->Name();
  if (!FileCanBeWritten(name)) return 0;
  write_kind = kind;
  format = HEADER_ASCII;  // whatever form the last file read had
  SetName(name);
  rp = this;
  int result = OpenAndWrite();
  rp = nullptr;
  return result;
}

void Qel_Uidata::Write() const {
  switch (write_kind) {
    case 2:
      Newline();
      WriteReceivers();
      break;
    case 3:
      WriteTransmitters();
      Newline();
      break;
    default:
      WriteAll();
      break;
  }
}

namespace {

void PutWords(const int* words) {
  for (; *words; ++words) PutToken(1, *words);
}

void PutRealStatement(std::initializer_list<int> words, double v) {
  for (int w : words) PutToken(1, w);
  PutDouble(v);
  Newline();
}

void PutIntStatement(std::initializer_list<int> words, int v) {
  for (int w : words) PutToken(1, w);
  PutInt(v);
  Newline();
}

void PutSwitchStatement(std::initializer_list<int> words, int on) {
  for (int w : words) PutToken(1, w);
  PutOnOff(on);
  Newline();
}

void PutThreshold(int kind, int index, double v) {
  PutToken(1, TK_THRESHOLD);
  PutToken(1, kind);
  PutInt(index);
  PutDouble(v);
  Newline();
}

}  // namespace

// The text written for a directory: its own name with a trailing "/", so
// that reading it back gives the same directory ("./" for the working
// directory).
leda::string Qel_Uidata::DirectoryText(const Qel_Filename& dir) {
  leda::string name = dir.Name();
  if (name.length() > 0 && name[name.length() - 1] == '/') return name;
  return name + "/";
}

void Qel_Uidata::WriteAll() const {
  // 1-2: file names and directories
  for (const FileKey& f : kFileKeys) {
    leda::string name = (this->*f.member).Name();
    if (!CheckStorable("file name", name)) continue;
    PutToken(1, TK_FILE);
    PutToken(1, TK_NAME);
    PutToken(1, f.keyword);
    PutUsrToken(name);
    Newline();
  }
  Newline();
  for (const DirKey& d : kDirKeys) {
    leda::string text = DirectoryText(this->*d.member);
    if (!CheckStorable("directory", text)) continue;
    PutToken(1, TK_PATH);
    PutToken(1, TK_NAME);
    PutToken(1, d.keyword);
    PutUsrToken(text);
    Newline();
  }
  // 3: zoom areas
  wincoords.WriteConfigFile();
  Newline();
  // 4: commands
  const struct {
    int keyword;
    const leda::string* text;
    const char* what;
  } commands[] = {{TK_VRML, &vrml_command, "VRML command"},
                  {TK_EDITOR, &editor_command, "editor command"}};
  for (const auto& c : commands) {
    if (!CheckStorable(c.what, *c.text)) continue;
    PutToken(1, TK_COMMAND);
    PutToken(1, TK_NAME);
    PutToken(1, c.keyword);
    PutUsrToken(*c.text);
    Newline();
  }
  Newline();
  // 5-6: colours and legends
  for (const ColorKey& c : kColorKeys) {
    PutToken(1, TK_COLOR);
    PutWords(c.words);
    PutInt(colors[c.role]);
    Newline();
  }
  Qel_Legend::Write();
  Newline();
  // 7: thresholds
  for (int i = 0; i < 3; ++i) PutThreshold(TK_POWER, i, power_thresh[i]);
  PutSwitchStatement({TK_USE, TK_THRESHOLD, TK_POWER}, use_power_thresh);
  for (int i = 0; i < 2; ++i) PutThreshold(TK_DOP, i, dop_thresh[i]);
  PutSwitchStatement({TK_USE, TK_THRESHOLD, TK_DOP}, use_dop_thresh);
  for (int i = 0; i < 2; ++i) PutThreshold(TK_FRESNEL, i, fresnel_thresh[i]);
  PutSwitchStatement({TK_USE, TK_THRESHOLD, TK_FRESNEL}, use_fresnel_thresh);
  for (int i = 0; i < 2; ++i) {
    PutToken(1, TK_THRESHOLD);
    PutToken(1, TK_MCV);
    PutInt(i);
    PutInt(mcv_thresh[i]);
    Newline();
  }
  PutSwitchStatement({TK_USE, TK_THRESHOLD, TK_MCV}, use_mcv_thresh);
  Newline();
  // 8: formats, zoom and move
  PutIntStatement({TK_FORMAT, TK_VRML}, vrml_format);
  PutToken(1, TK_FORMAT);
  PutToken(1, TK_FILE);
  PutToken(1, uidata.fileformat == 2 ? TK_BIN : TK_ASCII);
  Newline();
  PutRealStatement({TK_ZOOM, TK_FACTOR}, zoom_factor);
  PutRealStatement({TK_MOVE, TK_FACTOR}, move_factor);
  Newline();
  // 9: PostScript page
  PutRealStatement({TK_POSTSCRIPT, TK_WIDTH}, ps_width);
  PutRealStatement({TK_POSTSCRIPT, TK_HEIGHT}, ps_height);
  PutRealStatement({TK_POSTSCRIPT, TK_SCALE}, ps_scale);
  PutToken(1, TK_POSTSCRIPT);
  PutToken(1, TK_MODE);
  PutToken(1, ps_mode == 1 ? TK_MONO : TK_COLOR);
  Newline();
  PutSwitchStatement({TK_POSTSCRIPT, TK_BOX}, ps_box);
  Newline();
  // 10: drawing, log, quadtree
  ControlGet();
  PutSwitchStatement({TK_DRAW, TK_PATH}, uidata.drawpaths);
  PutSwitchStatement({TK_DRAW, TK_RECEIVER, TK_POINT}, draw_rx_points);
  PutSwitchStatement({TK_WRITE, TK_LOG}, logging);
  PutIntStatement({TK_LEAFSEGMENTS}, uidata.leafsegments);
  PutIntStatement({TK_DEPTH}, uidata.depth);
  Newline();
  // 11: DOP
  static const int dop_types[] = {TK_GDOP, TK_PDOP, TK_TDOP};
  PutToken(1, TK_DOP);
  PutToken(1, TK_TYPE);
  PutToken(1, dop_types[uidata.doptype >= 0 && uidata.doptype < 3 ? uidata.doptype : 0]);
  Newline();
  int method = uidata.dopmethod >= 0 && uidata.dopmethod < 4 ? uidata.dopmethod : 0;
  PutToken(1, TK_DOP);
  PutToken(1, TK_METHOD);
  PutToken(1, method % 2 == 0 ? TK_MINIMUM : TK_ALL);
  PutInt(method < 2 ? 3 : 2);
  Newline();
  PutToken(1, TK_DOP);
  PutToken(1, TK_OPTIMIZE);
  PutToken(1, dop_optimizer == 1 ? TK_MSD : TK_NELDERMEAD);
  Newline();
  PutSwitchStatement({TK_DOP, TK_DELTA}, uidata.dopdelta);
  PutRealStatement({TK_DOP, TK_WEIGHT}, dop_weight);
  PutRealStatement({TK_DOP, TK_PENALTY}, dop_penalty);
  PutRealStatement({TK_DOP, TK_NODOP}, dop_nodop);
  PutRealStatement({TK_DOP, TK_TOLERANCE}, dop_tolerance);
  PutIntStatement({TK_DOP, TK_EVALUATION}, dop_evaluations);
  PutIntStatement({TK_DOP, TK_ITERATION}, dop_iterations);
  PutToken(1, TK_DOP);
  PutToken(1, dop_maximum ? TK_MAXIMUM : TK_MINIMUM);
  Newline();
  PutSwitchStatement({TK_DOP, TK_RANDOM}, dop_random);
  PutSwitchStatement({TK_DOP, TK_SMOOTH}, dop_smooth);
  Newline();
  // 12: search settings
  PutIntStatement({TK_FRESNEL, TK_ZONE}, fresnel_zone);
  TracecontrolGet();
  PutIntStatement({TK_MAXREFLECTIONS}, uidata.maxreflections);
  PutIntStatement({TK_MAXVDIFFRACTIONS}, uidata.maxvdiffractions);
  PutIntStatement({TK_MAXINTERACTIONS}, uidata.maxinteractions);
  for (const SwitchKey& sw : kSwitchKeys) {
    if (sw.bit == kIgnored) continue;
    PutWords(sw.words);
    PutOnOff(sw.bit == kDiffReflection ? uidata.diffreflection : (uidata.interactions & sw.bit));
    Newline();
  }
  PutRealStatement({TK_SHADOWBOUNDARY}, uidata.shadowboundary);
  PutRealStatement({TK_PATH, TK_LENGTH}, uidata.maxpathlength >= DBL_MAX ? 0.0 : uidata.maxpathlength);
  Newline();
  // 13: tolerances
  TolerancesGet();
  PutRealStatement({TK_TOLERANCE, TK_MINIMUM, TK_DIFFRACTION, TK_HEIGHT}, uidata.diffheight);
  PutRealStatement({TK_TOLERANCE, TK_MINIMUM, TK_DIFFRACTION, TK_LENGTH}, uidata.edgelength);
  PutRealStatement({TK_TOLERANCE, TK_MINIMUM, TK_REFLECTION, TK_HEIGHT}, uidata.reflheight);
  PutRealStatement({TK_TOLERANCE, TK_MINIMUM, TK_POWER}, uidata.minpower);
  PutIntStatement({TK_PRECISION}, precision);
  Newline();
  // 14-15: transmitters and receivers
  WriteTransmitters();
  Newline();
  WriteReceivers();
}

void Qel_Uidata::WriteTransmitters() const {
  const Qel_DomainHooks* h = Qel_DomainHooksGet();
  if (write_kind == 1) {
    PutRealStatement({TK_TRANSMITTER, TK_DEFAULT, TK_HEIGHT}, tx_height);
    if (h && tx_antenna) {
      PutToken(1, TK_TRANSMITTER);
      PutToken(1, TK_DEFAULT);
      h->antenna_write(tx_antenna);
    }
  }
  if (h && env) h->tx_write_list(env);
}

void Qel_Uidata::WriteReceivers() const {
  const Qel_DomainHooks* h = Qel_DomainHooksGet();
  if (write_kind == 1) {
    PutRealStatement({TK_RECEIVER, TK_DEFAULT, TK_HEIGHT}, rx_height);
    PutRealStatement({TK_RECEIVER, TK_DEFAULT, TK_SAMPLINGRATE}, rx_rate);
    if (h && rx_antenna) {
      PutToken(1, TK_RECEIVER);
      PutToken(1, TK_DEFAULT);
      h->antenna_write(rx_antenna);
    }
  }
  if (h && env) h->rx_write(env);
}
