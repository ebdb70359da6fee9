// The settings dialogs of the Set menu.  Each copies its settings into
// locals bound to the panel (DiagBindings), and writes them back only after
// its checks; a bound the configuration file also enforces is taken from
// the setting's statement.
#include "app/shell/dialogs/diag_bind.h"
#include "app/shell/dialogs/diag_dialog.h"
#include "app/shell/dialogs/diag_lock.h"
#include "app/shell/dialogs/diag_settings.h"
#include "app/framework/Qel_Legend.h"
#include "app/framework/gui/Qel_WPrint.h"
#include "app/framework/message.h"
#include "app/framework/storable.h"
#include "kernel/base/token.h"
#include "kernel/scene/control.h"
#include "kernel/scene/ui.h"
#include "platform/leda/file.h"

namespace {

// The panel of a dialog with its title line and rule.
struct TitledPanel : leda::panel {
  explicit TitledPanel(const char* title) : leda::panel(title) { Qel_DialogHead(*this, title); }
};

// The Tolerances dialog's slider ends at 15 digits; the configuration file
// takes any count (its row names no ceiling), so a larger precision read
// from a file widens the slider rather than being refused.
constexpr int kMostPrecisionDigits = 15;

// A colour dialog's items: label and the colour it edits, in panel order.
struct ColorItem {
  const char* label;
  Qel_ColorRole role;
};

constexpr ColorItem kEnvironmentColors[] = {
    {"Background: ", COL_BACKGROUND},     {"Information: ", COL_INFO},
    {"Transmitter: ", COL_TRANSMITTER},   {"Transmitter selected: ", COL_TRANSMITTER_SELECT},
    {"Receiver: ", COL_RECEIVER},         {"Receiver selected: ", COL_RECEIVER_SELECT},
    {"Quadtree: ", COL_QUADTREE},         {"Building: ", COL_BUILDING},
    {"Tree: ", COL_TREE},                 {"Trunk: ", COL_TRUNK},
    {"Ground: ", COL_GROUND},
};

constexpr ColorItem kRayPathColors[] = {
    {"Ray as LOS: ", COL_PATH_LOS},         {"Ray after Tx: ", COL_PATH_TRANSMITTER},
    {"Ray after Rx: ", COL_PATH_RECEIVER},  {"Ray after R: ", COL_PATH_REFLECTION},
    {"Ray after V: ", COL_PATH_VDIFF},      {"Ray after AV: ", COL_PATH_ADJ_VDIFF},
    {"Ray after H: ", COL_PATH_HDIFF},      {"Ray after AH: ", COL_PATH_ADJ_HDIFF},
    {"Ray after GR: ", COL_PATH_GROUND},    {"Ray after S: ", COL_PATH_SCATTERER},
};

template <size_t N>
void ColorDialog(const char* title, const ColorItem (&items)[N]) {
  DiagPanelLock lock;
  leda::color shown[N];
  auto load = [&] {
    for (size_t i = 0; i < N; ++i) shown[i] = uidata_cpp.colors[items[i].role];
  };
  load();
  TitledPanel p(title);
  for (size_t i = 0; i < N; ++i) p.color_item(items[i].label, shown[i]);
  DiagRunPanel(
      p,
      [&] {
        for (size_t i = 0; i < N; ++i) uidata_cpp.colors[items[i].role] = shown[i];
        return true;
      },
      load);
}

// The editor command as typed, without the blanks at its end (the command
// line adds the one blank before the file name).
leda::string WithoutTrailingBlanks(const leda::string& text) {
  int n = text.length();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
  return text.head(n);
}

}  // namespace

// ---- Preferences

// The write-log setting is stored by WriteLogFile, which asks the log
// file's name when logging is switched on (and leaves it off when that is
// cancelled or the file cannot be opened).
void DiagPreferences(int) {
  DiagPanelLock lock;
  ControlGet();
  Qel_Uidata& u = uidata_cpp;
  const Qel_Statement& zoom_row = Qel_StatementOf(&Qel_Uidata::zoom_factor);
  const Qel_Statement& move_row = Qel_StatementOf(&Qel_Uidata::move_factor);
  DiagBindings b;
  bool log = u.logging;
  TitledPanel p("Set Preferences");
  p.bool_item("Draw ray-paths: ", b.Bind<bool>(uidata.drawpaths));
  p.bool_item("Draw rx points: ", b.Bind<bool>(u.draw_rx_points));
  double& zoom = b.BindRow<double>(zoom_row);
  p.real_item("Zoom factor [%]: ", zoom);
  double& move = b.BindRow<double>(move_row);
  p.real_item("Move factor [%]: ", move);
  p.bool_item("Write log file: ", log);
  DiagRunPanel(
      p,
      [&] {
        if (!zoom_row.InRange(zoom))
          return DiagRefuse(DiagRangeText("Zoom factor", zoom_row).cstring());
        if (!move_row.InRange(move))
          return DiagRefuse(DiagRangeText("Move factor", move_row).cstring());
        b.Store();
        u.WriteLogFile(log, true);
        return true;
      },
      [&] {
        b.Load();
        log = u.logging;
      });
}

// ---- Tolerances

void DiagTolerances(int) {
  DiagPanelLock lock;
  TolerancesGet();
  DiagBindings b;
  TitledPanel p("Set Tolerances");
  double& edge = b.Bind<double>(uidata.edgelength);
  p.real_item("Min. diffractive edge length [m]: ", edge);
  double& diffraction = b.Bind<double>(uidata.diffheight);
  p.real_item("Min. height for diffraction [m]: ", diffraction);
  double& reflection = b.Bind<double>(uidata.reflheight);
  p.real_item("Min. height for reflection [m]: ", reflection);
  p.real_item("Min. power as cut-off [dBm]: ", b.Bind<double>(uidata.minpower));
  const Qel_Statement& precision_row = Qel_StatementOf(&Qel_Uidata::precision);
  DiagSlider(p, "Precision digits: ", b.BindRow<int>(precision_row), int(precision_row.low),
             kMostPrecisionDigits);
  DiagRunPanel(
      p,
      [&] {
        if (edge < 0 || diffraction < 0 || reflection < 0)
          return DiagRefuse("All lengths must be positive.");
        b.Store();
        TokenSetPrecision(uidata_cpp.precision);
        TolerancesSet();
        return true;
      },
      [&] { b.Load(); });
}

// ---- Thresholds (not checked: the coverage windows take them as given)

void DiagThresholds(int) {
  DiagPanelLock lock;
  Qel_Uidata& u = uidata_cpp;
  DiagBindings b;
  TitledPanel p("Set Threshold Values");
  p.real_item("Power threshold 0 [dBm]: ", b.Bind<double>(u.power_thresh[0]));
  p.real_item("Power threshold 1 [dBm]: ", b.Bind<double>(u.power_thresh[1]));
  p.bool_item("Use power threshold: ", b.Bind<bool>(u.use_power_thresh));
  p.real_item("Pathloss through wall [dBm]: ", b.Bind<double>(u.power_thresh[2]));
  p.real_item("DOP threshold 0: ", b.Bind<double>(u.dop_thresh[0]));
  p.real_item("DOP threshold 1: ", b.Bind<double>(u.dop_thresh[1]));
  p.bool_item("Use DOP threshold: ", b.Bind<bool>(u.use_dop_thresh));
  p.real_item("Fresnel threshold 0 [%]: ", b.Bind<double>(u.fresnel_thresh[0]));
  p.real_item("Fresnel threshold 1 [%]: ", b.Bind<double>(u.fresnel_thresh[1]));
  p.bool_item("Use Fresnel threshold: ", b.Bind<bool>(u.use_fresnel_thresh));
  p.int_item("MCV threshold 0: ", b.Bind<int>(u.mcv_thresh[0]));
  p.int_item("MCV threshold 1: ", b.Bind<int>(u.mcv_thresh[1]));
  p.bool_item("Use MCV threshold: ", b.Bind<bool>(u.use_mcv_thresh));
  DiagRunPanel(
      p,
      [&] {
        b.Store();
        return true;
      },
      [&] { b.Load(); });
}

// ---- Colors

void DiagColorsEnv(int) { ColorDialog("Set Environment Colors", kEnvironmentColors); }
void DiagColorsRayPaths(int) { ColorDialog("Set Ray-Path Colors", kRayPathColors); }

void DiagColorsLegend(int) {
  DiagPanelLock lock;
  Qel_Legend::UiDialog(uidata_cpp.main_window);
}

// ---- Postscript: the print setup's panel on the store's page values

void DiagPostscript(int) {
  Qel_Uidata& u = uidata_cpp;
  Qel_WPrint page(u.ps_width, u.ps_height, u.ps_scale, u.ps_box, u.ps_mode);
  page.UiDialog(u.main_window, "Postscript Setup");
  u.ps_width = page.width;
  u.ps_height = page.height;
  u.ps_scale = page.font_scaling;
  u.ps_box = page.bounding_box;
  u.ps_mode = page.mode;
}

// ---- Advanced

// Directories are shown as the configuration file holds them, so that an
// Ok without edits gives back the same directories; file names move only
// into a directory that changed.  Texts go through the store's refusing
// checks before anything is stored, so a refused text stores nothing.  The
// run control is fetched first: ControlSet at the end copies the whole
// record, and values of uidata that went stale (the kernel's start-up
// defaults of the two records differ) would replace the run control's.
void DiagAdvanced(int) {
  DiagPanelLock lock;
  ControlGet();
  Qel_Uidata& u = uidata_cpp;
  const Qel_Statement& leaf_row = Qel_StatementOf(&TDUidata::leafsegments);
  const Qel_Statement& depth_row = Qel_StatementOf(&TDUidata::depth);
  leda::string in, out, tmp, editor;
  auto load = [&] {
    in = Qel_Uidata::DirectoryText(u.in_path);
    out = Qel_Uidata::DirectoryText(u.out_path);
    tmp = Qel_Uidata::DirectoryText(u.tmp_path);
    editor = u.editor_command;
  };
  load();
  DiagBindings b;
  TitledPanel p("Advanced Settings");
  p.string_item("Main input path: ", in);
  p.string_item("Main output path: ", out);
  p.string_item("Path for temporary files: ", tmp);
  p.string_item("Editor execution command: ", editor);
  p.bool_item("Check environment: ", b.Bind<bool>(u.check_env));
  int& leaf = b.BindRow<int>(leaf_row);
  p.int_item("Segments in quadtree leaf: ", leaf);
  int& depth = b.BindRow<int>(depth_row);
  p.int_item("Maximum quadtree depth: ", depth);
  p.bool_item("Force 2D search: ", b.Bind<bool>(uidata.force2d));
  DiagRunPanel(
      p,
      [&] {
        const Qel_Filename in_dir(in), out_dir(out), tmp_dir(tmp);
        if (!in_dir.IsValid()) return DiagRefuse("Main input path name is not valid.");
        if (!out_dir.IsValid()) return DiagRefuse("Main output path name is not valid.");
        if (!tmp_dir.IsValid()) return DiagRefuse("Temporay path name is not valid.");
        if (!leda::is_directory(in)) return DiagRefuse("Main input path is not a directory.");
        if (!leda::is_directory(out)) return DiagRefuse("Main output path is not a directory.");
        if (!leda::is_directory(tmp)) return DiagRefuse("Temporary path is not a directory.");
        if (!leaf_row.InRange(leaf))
          return DiagRefuse(leda::string("Number of leaf segments must be greater %d.",
                                         int(leaf_row.low) - 1).cstring());
        // a depth of 0 the file takes; the dialog asks for one level at least
        if (depth < 1 || !depth_row.InRange(depth))
          return DiagRefuse(leda::string("Depth of quadtree must be in range [1..%d].",
                                         int(depth_row.high)).cstring());
        for (const Qel_Filename* dir : {&in_dir, &out_dir, &tmp_dir})
          if (!CheckStorable("directory", Qel_Uidata::DirectoryText(*dir))) return false;
        if (!u.SetEditorCommand(WithoutTrailingBlanks(editor))) return false;
        if (in_dir.Name() != u.in_path.Name()) {
          u.in_path = in_dir;
          u.SetInPathNames(u.in_path);
        }
        if (out_dir.Name() != u.out_path.Name()) {
          u.out_path = out_dir;
          u.SetOutPathNames(u.out_path);
        }
        u.tmp_path = tmp_dir;
        b.Store();
        ControlSet();
        return true;
      },
      [&] {
        load();
        b.Load();
      });
}
