// The configuration file of the settings store: a token file of kind
// `configuration` whose statements set the store's members and the kernel
// settings in uidata.  One table (kStatements) names every statement once,
// in the order the writer writes them: the reader matches a statement's
// keywords against it and applies the row; a statement either applies its
// value, is rejected (reported as an unexpected token, the read fails), or
// leaves a token error that ends the read at the next statement.  The
// writer walks the table, so two writes of one store are identical.
#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <type_traits>

#include "app/framework/Qel_EnvLink.h"
#include "app/framework/Qel_Legend.h"
#include "app/framework/Qel_Statement.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/message.h"
#include "app/framework/storable.h"
#include "kernel/base/err.h"
#include "kernel/base/token.h"
#include "kernel/scene/antenna.h"
#include "kernel/scene/control.h"
#include "kernel/scene/qz_token.h"
#include "kernel/scene/ui.h"

namespace {

using Outcome = Qel_Statement::Outcome;
constexpr Outcome kApplied = Qel_Statement::kApplied;
constexpr Outcome kRejected = Qel_Statement::kRejected;
constexpr Outcome kFailed = Qel_Statement::kFailed;

Qel_Uidata* rp = nullptr;

void Newline() { PutToken(0, TOKEN_NEWLINE); }

// Stores a value just read, unless reading it failed: the read then ends
// at the next statement and the setting keeps its value.
template <typename T, typename V>
void Set(T& target, V value) {
  if (!TokenErrorPeek()) target = static_cast<T>(value);
}

void PutWords(const Qel_Statement& st) {
  for (const int* w = st.words; *w; ++w) PutToken(1, *w);
}

// ---- value rules
double Magnitude(double v) { return std::fabs(v); }
// A page size or scale of 0 or less stands for the default.
template <int Default>
double PositiveOr(double v) {
  return v <= 0 ? double(Default) : v;
}
// A sampling rate is a magnitude; 0 stands for 1.
double SamplingRate(double v) {
  v = std::fabs(v);
  return v == 0 ? 1.0 : v;
}
// A path length of 0 (or less) means no limit.
double PathLimit(double v) {
  v = Qel_Uidata::Max(v, 0.0);
  return v == 0.0 ? DBL_MAX : v;
}

// ---- special statements

// `path length`: no limit is written as 0.
void WritePathLength(const Qel_Statement& st, const Qel_Uidata& s) {
  double v = st.Value(s);
  PutWords(st);
  PutDouble(v >= DBL_MAX ? 0.0 : v);
  Newline();
}

// `draw path` is taken only by an interactive store.
Outcome ReadDrawPath(const Qel_Statement& st, Qel_Uidata& s) {
  int on = GetOnOff();
  if (!TokenErrorPeek()) st.SetValue(s, s.interactive ? on : 0);
  return kApplied;
}

// `write log on` opens the log at once; off leaves it as it is.
Outcome ReadWriteLog(const Qel_Statement&, Qel_Uidata& s) {
  if (GetOnOff() && !TokenErrorPeek()) s.WriteLogFile(true, false);
  return kApplied;
}

// `dop method minimum|all 3|2`: uidata.dopmethod 0..3 (+1 all, +2 2-D).
Outcome ReadDopMethod(const Qel_Statement&, Qel_Uidata&) {
  int m = NextToken();
  if (m != TK_MINIMUM && m != TK_ALL) return kRejected;
  int n = GetInt();
  if (TokenErrorPeek()) return kApplied;
  if (n != 3 && n != 2) return kRejected;
  uidata.dopmethod = (m == TK_MINIMUM ? 0 : 1) + (n == 2 ? 2 : 0);
  return kApplied;
}

void WriteDopMethod(const Qel_Statement& st, const Qel_Uidata&) {
  int method = uidata.dopmethod >= 0 && uidata.dopmethod < 4 ? uidata.dopmethod : 0;
  PutWords(st);
  PutToken(1, method % 2 == 0 ? TK_MINIMUM : TK_ALL);
  PutInt(method < 2 ? 3 : 2);
  Newline();
}

// `threshold <kind> <index> <value>`, one statement per entry of the array.
template <auto Member>
Outcome ReadThreshold(const Qel_Statement&, Qel_Uidata& s) {
  auto& values = s.*Member;
  int i = GetInt();
  if (TokenErrorPeek()) return kApplied;
  if (i < 0 || i >= int(std::size(values))) return kRejected;
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype(values[0])>, int>)
    Set(values[i], GetPosInt());
  else
    Set(values[i], GetFiniteDouble());
  return kApplied;
}

template <auto Member>
void WriteThresholds(const Qel_Statement& st, const Qel_Uidata& s) {
  const auto& values = s.*Member;
  for (int i = 0; i < int(std::size(values)); ++i) {
    PutWords(st);
    PutInt(i);
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(values[0])>, int>) PutInt(values[i]);
    else PutDouble(values[i]);
    Newline();
  }
}

// The colour legend reads both its statements itself and writes them
// together (under `color threshold`).
Outcome ReadLegend(const Qel_Statement&, Qel_Uidata&) {
  PopToken();
  return Qel_Legend::Read() ? kApplied : kRejected;
}
void WriteLegend(const Qel_Statement&, const Qel_Uidata&) { Qel_Legend::Write(); }
void WrittenWithTheThresholds(const Qel_Statement&, const Qel_Uidata&) {}

Outcome ReadZoomArea(const Qel_Statement&, Qel_Uidata& s) {
  s.wincoords.ReadConfigFile(s.main_window);
  return kApplied;
}
void WriteZoomAreas(const Qel_Statement&, const Qel_Uidata& s) { s.wincoords.WriteConfigFile(); }

// `transmitter|receiver default antenna ...`: the antenna section reads
// its own keyword; a section it refuses leaves a new isotropic antenna.
template <Qel_Antenna* Qel_Uidata::*Slot, int Role>
Outcome ReadDefaultAntenna(const Qel_Statement&, Qel_Uidata& s) {
  if (!s.env) return kRejected;
  PopToken();
  Qel_Antenna*& slot = s.*Slot;
  if (slot) s.env->AntennaDelete(slot);
  slot = s.env->AntennaRead(Role);
  // the reader has reported what it refused; the pending error ends the read
  if (!slot) slot = s.env->AntennaIsotropic(Role);
  return kApplied;
}

template <Qel_Antenna* Qel_Uidata::*Slot>
void WriteDefaultAntenna(const Qel_Statement& st, const Qel_Uidata& s) {
  if (!s.env || !(s.*Slot)) return;
  PutToken(1, st.words[0]);
  PutToken(1, st.words[1]);
  s.env->AntennaWrite(s.*Slot);
}

// The transmitter list and the receiver set-up of the aggregate.
Outcome ReadTransmitters(const Qel_Statement&, Qel_Uidata& s) {
  NextToken();
  if (!s.env) return kRejected;
  PopToken();
  return s.env->TxReadList() ? kApplied : kFailed;
}
void WriteTransmitters(const Qel_Statement&, const Qel_Uidata& s) {
  if (s.env) s.env->TxWriteList();
}

Outcome ReadReceivers(const Qel_Statement&, Qel_Uidata& s) {
  int k = NextToken();
  if (!s.env) return kRejected;
  if (k != TK_TRAJECTORY && k != TK_SIMPLE && k != TK_LIST && k != TK_REGION && k != TK_GRID)
    return kRejected;
  return s.env->RxRead(k) ? kApplied : kFailed;
}
void WriteReceivers(const Qel_Statement&, const Qel_Uidata& s) {
  if (s.env) s.env->RxWrite();
}

// ---- row builders

struct Word {
  constexpr Word(int c) : code(c) {}  // NOLINT: a keyword is a word
  int code;
  bool optional = false;
};
constexpr Word Optional(int code) {
  Word w(code);
  w.optional = true;
  return w;
}
using Words = std::initializer_list<Word>;
using Choices = std::initializer_list<Qel_Statement::Choice>;
using Q = Qel_Statement;

constexpr Q Row(Q::Kind kind, Words words) {
  Q st;
  st.kind = kind;
  int n = 0;
  for (const Word& w : words) {
    if (w.optional) st.optional = n;
    st.words[n++] = w.code;
  }
  return st;
}

// The target of a row: a member of the store or of the kernel's uidata.
template <typename Member>
constexpr Q Aimed(Q st, Member m) {
  if constexpr (std::is_same_v<Member, double Qel_Uidata::*>) st.store_real = m;
  else if constexpr (std::is_same_v<Member, int Qel_Uidata::*>) st.store_int = m;
  else if constexpr (std::is_same_v<Member, bool Qel_Uidata::*>) st.store_flag = m;
  else if constexpr (std::is_same_v<Member, double TDUidata::*>) st.kernel_real = m;
  else if constexpr (std::is_same_v<Member, int TDUidata::*>) st.kernel_int = m;
  else static_assert(sizeof(Member) == 0, "a target is a double, int or bool member");
  return st;
}

template <typename Member>
constexpr Q Real(Words w, Member m, double (*normalise)(double) = nullptr) {
  Q st = Aimed(Row(Q::kReal, w), m);
  st.normalise = normalise;
  return st;
}
template <typename Member>
constexpr Q Count(Words w, Member m, double (*normalise)(double) = nullptr) {
  Q st = Aimed(Row(Q::kCount, w), m);
  st.normalise = normalise;
  return st;
}
template <typename Member>
constexpr Q OnOff(Words w, Member m) {
  return Aimed(Row(Q::kOnOff, w), m);
}
constexpr Q Interaction(Words w, int bit) {
  Q st = Row(Q::kInteraction, w);
  st.index = bit;
  return st;
}
// A range whose bounds a value read is moved onto, and one outside which
// a value rejects the statement (low itself too where `low_open`).
constexpr double kNone = Q::kUnbounded;
constexpr Q Clamped(Q st, double low, double high) {
  st.range = Q::kClamped;
  st.low = low;
  st.high = high;
  return st;
}
constexpr Q Refused(Q st, double low, double high, bool low_open = false) {
  st.range = Q::kRefused;
  st.low = low;
  st.high = high;
  st.low_open = low_open;
  return st;
}

constexpr Q Color(Words w, int role) {
  Q st = Row(Q::kColor, {TK_COLOR});
  int n = 1;
  for (const Word& x : w) st.words[n++] = x.code;
  st.index = role;
  return Clamped(st, -1, 16);
}
template <typename Member>
constexpr Q OneOf(Words w, Member m, Choices c) {
  Q st = Aimed(Row(Q::kChoice, w), m);
  int n = 0;
  for (const Q::Choice& x : c) st.choices[n++] = x;
  return st;
}
constexpr Q File(int keyword, Qel_Filename Qel_Uidata::*m) {
  Q st = Row(Q::kFile, {TK_FILE, Optional(TK_NAME), keyword});
  st.file = m;
  st.what = "file name";
  return st;
}
constexpr Q Directory(int keyword, Qel_Filename Qel_Uidata::*m, const char* message) {
  Q st = Row(Q::kDirectory, {TK_PATH, TK_NAME, keyword});
  st.file = m;
  st.what = message;
  return st;
}
constexpr Q Command(int keyword, leda::string Qel_Uidata::*m, const char* what) {
  Q st = Row(Q::kCommand, {TK_COMMAND, Optional(TK_NAME), keyword});
  st.text = m;
  st.what = what;
  return st;
}
constexpr Q Special(Words w, Q::Reader read, Q::Writer write) {
  Q st = Row(Q::kSpecial, w);
  st.read = read;
  st.write = write;
  return st;
}
constexpr Q Reading(Q st, Q::Reader read) {
  st.read = read;
  return st;
}
constexpr Q Writing(Q st, Q::Writer write) {
  st.write = write;
  return st;
}
constexpr Q Gap(Q st) {
  st.gap = true;
  return st;
}
constexpr Q InFiles(Q st, int files) {
  st.files = files;
  return st;
}

constexpr const char* kDirMessage[] = {
    "In path in configuration file is not a valid directory. Will use local directory instead.",
    "Out path in configuration file is not a valid directory. Will use local directory instead.",
    "Tmp path in configuration file is not a valid directory. Will use local directory instead.",
};

// Every statement, in the order it is written.
constexpr Qel_Statement kStatements[] = {
    // file names and directories
    File(TK_SCENE, &Qel_Uidata::scene_file),
    File(TK_CONFIGURATION, &Qel_Uidata::config_file),
    File(TK_DOP, &Qel_Uidata::dop_file),
    File(TK_FIELD, &Qel_Uidata::field_file),
    File(TK_MATERIAL, &Qel_Uidata::material_file),
    File(TK_MCV, &Qel_Uidata::mcv_file),
    File(TK_PATH, &Qel_Uidata::path_file),
    File(TK_VOLTAGE, &Qel_Uidata::voltage_file),
    File(TK_SCRIPT, &Qel_Uidata::script_file),
    Gap(File(TK_LOG, &Qel_Uidata::log_name)),
    Directory(TK_IN, &Qel_Uidata::in_path, kDirMessage[0]),
    Directory(TK_OUT, &Qel_Uidata::out_path, kDirMessage[1]),
    Directory(TK_TMP, &Qel_Uidata::tmp_path, kDirMessage[2]),
    // zoom areas
    Gap(Special({TK_WINDOW}, ReadZoomArea, WriteZoomAreas)),
    // commands
    Command(TK_VRML, &Qel_Uidata::vrml_command, "VRML command"),
    Gap(Command(TK_EDITOR, &Qel_Uidata::editor_command, "editor command")),
    // colours and the legend
    Color({TK_BACKGROUND}, COL_BACKGROUND),
    Color({TK_INFO}, COL_INFO),
    Color({TK_TRANSMITTER}, COL_TRANSMITTER),
    Color({TK_TRANSMITTER, TK_SELECT}, COL_TRANSMITTER_SELECT),
    Color({TK_RECEIVER}, COL_RECEIVER),
    Color({TK_RECEIVER, TK_SELECT}, COL_RECEIVER_SELECT),
    Color({TK_QUADTREE}, COL_QUADTREE),
    Color({TK_BUILDING}, COL_BUILDING),
    Color({TK_TREE}, COL_TREE),
    Color({TK_TRUNK}, COL_TRUNK),
    Color({TK_GROUND}, COL_GROUND),
    Color({TK_PATH, TK_LOS}, COL_PATH_LOS),
    Color({TK_PATH, TK_TRANSMITTER}, COL_PATH_TRANSMITTER),
    Color({TK_PATH, TK_RECEIVER}, COL_PATH_RECEIVER),
    Color({TK_PATH, TK_REFLECTION}, COL_PATH_REFLECTION),
    Color({TK_PATH, TK_VERTICAL, TK_DIFFRACTION}, COL_PATH_VDIFF),
    Color({TK_PATH, TK_ADJACENT, TK_VERTICAL, TK_DIFFRACTION}, COL_PATH_ADJ_VDIFF),
    Color({TK_PATH, TK_HORIZONTAL, TK_DIFFRACTION}, COL_PATH_HDIFF),
    Color({TK_PATH, TK_ADJACENT, TK_HORIZONTAL, TK_DIFFRACTION}, COL_PATH_ADJ_HDIFF),
    Color({TK_PATH, TK_GROUND}, COL_PATH_GROUND),
    Color({TK_PATH, TK_SCATTERER}, COL_PATH_SCATTERER),
    Special({TK_COLOR, TK_THRESHOLD}, ReadLegend, WriteLegend),
    Gap(Special({TK_COLOR, TK_LEGEND}, ReadLegend, WrittenWithTheThresholds)),
    // thresholds
    Special({TK_THRESHOLD, TK_POWER}, ReadThreshold<&Qel_Uidata::power_thresh>,
            WriteThresholds<&Qel_Uidata::power_thresh>),
    OnOff({TK_USE, TK_THRESHOLD, TK_POWER}, &Qel_Uidata::use_power_thresh),
    Special({TK_THRESHOLD, TK_DOP}, ReadThreshold<&Qel_Uidata::dop_thresh>,
            WriteThresholds<&Qel_Uidata::dop_thresh>),
    OnOff({TK_USE, TK_THRESHOLD, TK_DOP}, &Qel_Uidata::use_dop_thresh),
    Special({TK_THRESHOLD, TK_FRESNEL}, ReadThreshold<&Qel_Uidata::fresnel_thresh>,
            WriteThresholds<&Qel_Uidata::fresnel_thresh>),
    OnOff({TK_USE, TK_THRESHOLD, TK_FRESNEL}, &Qel_Uidata::use_fresnel_thresh),
    Special({TK_THRESHOLD, TK_MCV}, ReadThreshold<&Qel_Uidata::mcv_thresh>,
            WriteThresholds<&Qel_Uidata::mcv_thresh>),
    Gap(OnOff({TK_USE, TK_THRESHOLD, TK_MCV}, &Qel_Uidata::use_mcv_thresh)),
    // formats, zoom and move
    Clamped(Count({TK_FORMAT, TK_VRML}, &Qel_Uidata::vrml_format), 1, 2),
    OneOf({TK_FORMAT, TK_FILE}, &TDUidata::fileformat, {{TK_ASCII, 1}, {TK_BIN, 2}}),
    Clamped(Real({TK_ZOOM, Optional(TK_FACTOR)}, &Qel_Uidata::zoom_factor), 1, 100),
    Gap(Clamped(Real({TK_MOVE, Optional(TK_FACTOR)}, &Qel_Uidata::move_factor), 0, 100)),
    // PostScript page
    Real({TK_POSTSCRIPT, TK_WIDTH}, &Qel_Uidata::ps_width, PositiveOr<15>),
    Real({TK_POSTSCRIPT, TK_HEIGHT}, &Qel_Uidata::ps_height, PositiveOr<23>),
    Real({TK_POSTSCRIPT, TK_SCALE}, &Qel_Uidata::ps_scale, PositiveOr<1>),
    OneOf({TK_POSTSCRIPT, TK_MODE}, &Qel_Uidata::ps_mode, {{TK_COLOR, 0}, {TK_MONO, 1}}),
    Gap(OnOff({TK_POSTSCRIPT, TK_BOX}, &Qel_Uidata::ps_box)),
    // drawing, log, quadtree
    Reading(OnOff({TK_DRAW, TK_PATH}, &TDUidata::drawpaths), ReadDrawPath),
    OnOff({TK_DRAW, TK_RECEIVER, TK_POINT}, &Qel_Uidata::draw_rx_points),
    Reading(OnOff({TK_WRITE, TK_LOG}, &Qel_Uidata::logging), ReadWriteLog),
    Clamped(Count({TK_LEAFSEGMENTS}, &TDUidata::leafsegments), 4, kNone),
    Gap(Clamped(Count({TK_DEPTH}, &TDUidata::depth), -kNone, 100)),
    // DOP
    OneOf({TK_DOP, TK_TYPE}, &TDUidata::doptype,
          {{TK_GDOP, DOPTYPE_GDOP}, {TK_PDOP, DOPTYPE_PDOP}, {TK_TDOP, DOPTYPE_TDOP}}),
    Writing(Reading(Count({TK_DOP, TK_METHOD}, &TDUidata::dopmethod), ReadDopMethod), WriteDopMethod),
    OneOf({TK_DOP, TK_OPTIMIZE}, &Qel_Uidata::dop_optimizer, {{TK_NELDERMEAD, 0}, {TK_MSD, 1}}),
    OnOff({TK_DOP, TK_DELTA}, &TDUidata::dopdelta),
    Refused(Real({TK_DOP, TK_WEIGHT}, &Qel_Uidata::dop_weight), 0, 1),
    Refused(Real({TK_DOP, TK_PENALTY}, &Qel_Uidata::dop_penalty), 0, kNone),
    Real({TK_DOP, TK_NODOP}, &Qel_Uidata::dop_nodop),
    Refused(Real({TK_DOP, TK_TOLERANCE}, &Qel_Uidata::dop_tolerance), 0, kNone, true),
    // a count is never negative: the token reader refuses a negative one
    // before the row sees it, so the ranges below only name that rule
    Refused(Count({TK_DOP, TK_EVALUATION}, &Qel_Uidata::dop_evaluations), 0, kNone),
    Refused(Count({TK_DOP, TK_ITERATION}, &Qel_Uidata::dop_iterations), 0, kNone),
    OneOf({TK_DOP}, &Qel_Uidata::dop_maximum, {{TK_MAXIMUM, 1}, {TK_MINIMUM, 0}}),
    OnOff({TK_DOP, TK_RANDOM}, &Qel_Uidata::dop_random),
    Gap(OnOff({TK_DOP, TK_SMOOTH}, &Qel_Uidata::dop_smooth)),
    // search settings
    Clamped(Count({TK_FRESNEL, TK_ZONE}, &Qel_Uidata::fresnel_zone), 1, 5),
    Count({TK_MAXREFLECTIONS}, &TDUidata::maxreflections),
    Count({TK_MAXVDIFFRACTIONS}, &TDUidata::maxvdiffractions),
    Count({TK_MAXINTERACTIONS}, &TDUidata::maxinteractions),
    Interaction({TK_LOS}, INTERACTION_LOS),
    Interaction({TK_GROUND, TK_LOS}, INTERACTION_LOSGROUND),
    Interaction({TK_DIFFRACTION, TK_VERTICAL}, INTERACTION_VDIFF),
    Interaction({TK_GROUND, TK_DIFFRACTION, TK_VERTICAL}, INTERACTION_VDIFFGROUND),
    Interaction({TK_DIFFRACTION, TK_HORIZONTAL}, INTERACTION_ROOFEDGE),
    Interaction({TK_GROUND, TK_DIFFRACTION, TK_HORIZONTAL}, INTERACTION_ROOFEDGEGROUND),
    Interaction({TK_REFLECTION}, INTERACTION_REFLECTION),
    Interaction({TK_GROUND, TK_REFLECTION}, INTERACTION_REFLECTIONGROUND),
    OnOff({TK_DIFFRACTION, TK_REFLECTION}, &TDUidata::diffreflection),
    Interaction({TK_DIFFRACTION, TK_VERTICAL, TK_ADJACENT}, INTERACTION_ADJVDIFF),
    Interaction({TK_GROUND, TK_DIFFRACTION, TK_VERTICAL, TK_ADJACENT}, INTERACTION_ADJVDIFFGROUND),
    Interaction({TK_ATTENUATION}, INTERACTION_ATTENUATION),
    Interaction({TK_SCATTERER}, INTERACTION_SCATTERER),
    Interaction({TK_DIFFRACTION, TK_HORIZONTAL, TK_ADJACENT}, 0),
    Interaction({TK_GROUND, TK_DIFFRACTION, TK_HORIZONTAL, TK_ADJACENT}, 0),
    Clamped(Real({TK_SHADOWBOUNDARY}, &TDUidata::shadowboundary), 0, kNone),
    Gap(Writing(Real({TK_PATH, TK_LENGTH}, &TDUidata::maxpathlength, PathLimit), WritePathLength)),
    // tolerances
    Real({TK_TOLERANCE, TK_MINIMUM, TK_DIFFRACTION, TK_HEIGHT}, &TDUidata::diffheight, Magnitude),
    Real({TK_TOLERANCE, TK_MINIMUM, TK_DIFFRACTION, TK_LENGTH}, &TDUidata::edgelength, Magnitude),
    Real({TK_TOLERANCE, TK_MINIMUM, TK_REFLECTION, TK_HEIGHT}, &TDUidata::reflheight, Magnitude),
    Real({TK_TOLERANCE, TK_MINIMUM, TK_POWER}, &TDUidata::minpower),
    Gap(Refused(Count({TK_PRECISION}, &Qel_Uidata::precision), 0, kNone)),
    // transmitters
    Real({TK_TRANSMITTER, TK_DEFAULT, TK_HEIGHT}, &Qel_Uidata::tx_height, Magnitude),
    Special({TK_TRANSMITTER, TK_DEFAULT, TK_ANTENNA},
            ReadDefaultAntenna<&Qel_Uidata::tx_antenna, ANTENNA_TRANSMITTING>,
            WriteDefaultAntenna<&Qel_Uidata::tx_antenna>),
    Gap(InFiles(Special({TK_TRANSMITTER}, ReadTransmitters, WriteTransmitters),
                Q::kConfigFile | Q::kTransmitterFile)),
    // receivers
    Real({TK_RECEIVER, TK_DEFAULT, TK_HEIGHT}, &Qel_Uidata::rx_height, Magnitude),
    Real({TK_RECEIVER, TK_DEFAULT, TK_SAMPLINGRATE}, &Qel_Uidata::rx_rate, SamplingRate),
    Special({TK_RECEIVER, TK_DEFAULT, TK_ANTENNA},
            ReadDefaultAntenna<&Qel_Uidata::rx_antenna, ANTENNA_RECEIVING>,
            WriteDefaultAntenna<&Qel_Uidata::rx_antenna>),
    InFiles(Special({TK_RECEIVER}, ReadReceivers, WriteReceivers),
            Q::kConfigFile | Q::kReceiverFile),
};

// Matches the keywords of a statement, `first` already read, against the
// table, with one word of look-ahead where one statement's words are a
// prefix of another's (`color transmitter [select]`, `dop [type]`) and
// past a word a statement may leave out (`zoom [factor]`).  Returns the
// row, or null after the first word that fits no row (which is then the
// last token read).
const Qel_Statement* MatchStatement(int first) {
  constexpr size_t kRows = std::size(kStatements);
  int at[kRows];  // index of the row's next word, -1 once it no longer fits
  bool any = false;
  for (size_t i = 0; i < kRows; ++i) {
    at[i] = kStatements[i].words[0] == first ? 1 : -1;
    any |= at[i] > 0;
  }
  if (!any) return nullptr;
  for (;;) {
    const Qel_Statement* complete = nullptr;
    bool longer = false;
    for (size_t i = 0; i < kRows; ++i) {
      if (at[i] < 0) continue;
      const Qel_Statement& st = kStatements[i];
      const int* rest = st.words + at[i];
      if (!complete && (rest[0] == 0 || (st.optional == at[i] && rest[1] == 0))) complete = &st;
      longer |= rest[0] != 0;
    }
    if (!longer) return complete;
    int t = NextToken();
    bool matched = false;
    for (size_t i = 0; i < kRows; ++i) {
      if (at[i] < 0) continue;
      const Qel_Statement& st = kStatements[i];
      const int* rest = st.words + at[i];
      if (rest[0] != 0 && rest[0] == t) at[i] += 1;
      else if (st.optional == at[i] && rest[1] != 0 && rest[1] == t) at[i] += 2;
      else at[i] = -1;
      matched |= at[i] > 0;
    }
    if (!matched) {
      if (complete) PopToken();
      return complete;
    }
  }
}

// The value of a matched statement by its kind (or its own reader).
Outcome ReadValue(const Qel_Statement& st, Qel_Uidata& s) {
  if (st.read) return st.read(st, s);
  double v = 0;
  switch (st.kind) {
    case Q::kFile:
    case Q::kDirectory:
    case Q::kCommand: {
      if (NextToken() != TOKEN_USR) return kRejected;
      leda::string text(ZuGetToken());
      if (st.kind == Q::kCommand) {
        s.*st.text = text;
      } else if (st.kind == Q::kFile) {
        s.*st.file = Qel_Filename(text);
      } else {
        Qel_Filename dir(text);
        if (!dir.IsDirectory()) {
          ErrorMessage(1, st.what);
          dir = Qel_Filename("./");
        }
        s.*st.file = dir;
      }
      return kApplied;
    }
    case Q::kChoice: {
      int t = NextToken();
      for (const Q::Choice* c = st.choices; c->word; ++c) {
        if (c->word != t) continue;
        st.SetValue(s, c->value);
        return kApplied;
      }
      return kRejected;
    }
    case Q::kReal: v = GetFiniteDouble(); break;
    case Q::kCount: v = GetPosInt(); break;
    case Q::kColor: v = GetInt(); break;
    case Q::kOnOff:
    case Q::kInteraction: v = GetOnOff(); break;
    case Q::kSpecial: return kRejected;
  }
  if (TokenErrorPeek()) return kApplied;
  if (!st.Accepts(v)) return kRejected;
  v = st.Normalised(v);
  if (st.HasValue()) st.SetValue(s, v);
  return kApplied;
}

void WriteStatement(const Qel_Statement& st, const Qel_Uidata& s) {
  if (st.write) return st.write(st, s);
  switch (st.kind) {
    case Q::kFile:
    case Q::kDirectory:
    case Q::kCommand: {
      leda::string text = st.kind == Q::kCommand ? s.*st.text
                          : st.kind == Q::kFile  ? (s.*st.file).Name()
                                                 : Qel_Uidata::DirectoryText(s.*st.file);
      if (!CheckStorable(st.kind == Q::kDirectory ? "directory" : st.what, text)) return;
      PutWords(st);
      PutUsrToken(text);
      break;
    }
    case Q::kChoice: {
      int value = int(st.Value(s));
      int word = st.choices[0].word;
      for (const Q::Choice* c = st.choices; c->word; ++c)
        if (c->value == value) word = c->word;
      PutWords(st);
      PutToken(1, word);
      break;
    }
    case Q::kReal:
      PutWords(st);
      PutDouble(st.Value(s));
      break;
    case Q::kCount:
    case Q::kColor:
      PutWords(st);
      PutInt(int(st.Value(s)));
      break;
    case Q::kInteraction:
      if (!st.HasValue()) return;  // accepted for old files, never written
      [[fallthrough]];
    case Q::kOnOff:
      PutWords(st);
      PutOnOff(st.Value(s) != 0);
      break;
    case Q::kSpecial: return;
  }
  Newline();
}

}  // namespace

std::span<const Qel_Statement> Qel_Uidata::Statements() { return kStatements; }

int Qel_Uidata_Read() { return rp ? rp->Read() : 0; }
void Qel_Uidata_Write() {
  if (rp) rp->Write();
}

// ---- reading

bool Qel_Uidata::Read(const leda::string& file) {
  // A settings file is a file: a FIFO without a writer would block the
  // open, a device would never end.  Both are refused like a missing file.
  const Qel_Filename parsed(file);
  struct stat st;
  if (parsed.IsValid() && stat(parsed.Name().cstring(), &st) == 0 && !S_ISREG(st.st_mode)) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Cannot read file " + parsed.Name() + ".");
    return false;
  }
  // an invalid name is refused rather than reading the previous file again
  rp = this;
  int result = OpenAndRead(file);
  rp = nullptr;
  return result != 0;
}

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
  const Qel_Statement* st = MatchStatement(code);
  Outcome outcome = st ? ReadValue(*st, *this) : kRejected;
  if (outcome == kRejected) UnExpectedToken();
  return outcome == kApplied;
}

// ---- writing

int Qel_Uidata::Write(int kind) {
  const Qel_Filename* target = kind == STORE_CONFIGURATION  ? &config_file
                               : kind == STORE_RECEIVERS    ? &rx_file
                               : kind == STORE_TRANSMITTERS ? &tx_file
                                                            : nullptr;
  if (!target) ZuErrorHandler(ERR_FATAL, "in Qel_Uidata::Write(): what?");
  leda::string path = target->Name();
  if (!FileCanBeWritten(path)) return 0;
  write_kind = kind;
  format = HEADER_ASCII;  // whatever form the last file read had
  SetName(path);
  rp = this;
  int result = OpenAndWrite();
  rp = nullptr;
  return result;
}

// The text written for a directory: its own name with a trailing "/", so
// that reading it back gives the same directory ("./" for the working
// directory); "" for an invalid one, which reads back as invalid.
leda::string Qel_Uidata::DirectoryText(const Qel_Filename& dir) {
  leda::string name = dir.Name();
  if (name.length() == 0 || name[name.length() - 1] == '/') return name;
  return name + "/";
}

// The configuration file holds every statement, the receiver and
// transmitter files only their section.  The kernel's settings are taken from
// its records first.
void Qel_Uidata::Write() const {
  const int file = 1 << (write_kind - 1);
  if (file == Qel_Statement::kConfigFile) {
    ControlGet();
    TracecontrolGet();
    TolerancesGet();
  }
  if (file == Qel_Statement::kReceiverFile) Newline();
  for (const Qel_Statement& st : kStatements) {
    if (!(st.files & file)) continue;
    WriteStatement(st, *this);
    if (st.gap) Newline();
  }
}
