// The settings dialogs of the Set menu.  Each copies its settings into
// locals bound to the panel, and writes them back only after its checks.
#include <iterator>

#include "app/shell/dialogs/diag_dialog.h"
#include "app/shell/dialogs/diag_lock.h"
#include "app/shell/dialogs/diag_settings.h"
#include "app/framework/Qel_Legend.h"
#include "app/framework/Qel_WPrint.h"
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
  bool draw, rx_points, log;
  double zoom, move;
  auto load = [&] {
    draw = uidata.drawpaths != 0;
    rx_points = uidata_cpp.draw_rx_points;
    zoom = uidata_cpp.zoom_factor;
    move = uidata_cpp.move_factor;
    log = uidata_cpp.logging;
  };
  load();
  TitledPanel p("Set Preferences");
  p.bool_item("Draw ray-paths: ", draw);
  p.bool_item("Draw rx points: ", rx_points);
  p.real_item("Zoom factor [%]: ", zoom);
  p.real_item("Move factor [%]: ", move);
  p.bool_item("Write log file: ", log);
  DiagRunPanel(
      p,
      [&] {
        if (zoom < 1 || zoom > 100) return DiagRefuse("Zoom factor must be in range [1.0 .. 100.0].");
        if (move < 0 || move > 100) return DiagRefuse("Move factor must be in range [0.0 .. 100.0].");
        uidata.drawpaths = draw ? 1 : 0;
        uidata_cpp.draw_rx_points = rx_points;
        uidata_cpp.zoom_factor = zoom;
        uidata_cpp.move_factor = move;
        uidata_cpp.WriteLogFile(log, true);
        return true;
      },
      load);
}

// ---- Tolerances

void DiagTolerances(int) {
  DiagPanelLock lock;
  TolerancesGet();
  double edge, diffraction, reflection, power;
  int precision;
  auto load = [&] {
    edge = uidata.edgelength;
    diffraction = uidata.diffheight;
    reflection = uidata.reflheight;
    power = uidata.minpower;
    precision = uidata_cpp.precision;
  };
  load();
  TitledPanel p("Set Tolerances");
  p.real_item("Min. diffractive edge length [m]: ", edge);
  p.real_item("Min. height for diffraction [m]: ", diffraction);
  p.real_item("Min. height for reflection [m]: ", reflection);
  p.real_item("Min. power as cut-off [dBm]: ", power);
  DiagSlider(p, "Precision digits: ", precision, 0, 15);
  DiagRunPanel(
      p,
      [&] {
        if (edge < 0 || diffraction < 0 || reflection < 0)
          return DiagRefuse("All lengths must be positive.");
        uidata.edgelength = edge;
        uidata.diffheight = diffraction;
        uidata.reflheight = reflection;
        uidata.minpower = power;
        uidata_cpp.precision = precision;
        TokenSetPrecision(precision);
        TolerancesSet();
        return true;
      },
      load);
}

// ---- Thresholds (not checked: the coverage windows take them as given)

void DiagThresholds(int) {
  DiagPanelLock lock;
  Qel_Uidata& u = uidata_cpp;
  double power[3], dop[2], fresnel[2];
  int mcv[2];
  bool use_power, use_dop, use_fresnel, use_mcv;
  auto load = [&] {
    std::copy(std::begin(u.power_thresh), std::end(u.power_thresh), power);
    std::copy(std::begin(u.dop_thresh), std::end(u.dop_thresh), dop);
    std::copy(std::begin(u.fresnel_thresh), std::end(u.fresnel_thresh), fresnel);
    std::copy(std::begin(u.mcv_thresh), std::end(u.mcv_thresh), mcv);
    use_power = u.use_power_thresh;
    use_dop = u.use_dop_thresh;
    use_fresnel = u.use_fresnel_thresh;
    use_mcv = u.use_mcv_thresh;
  };
  load();
  TitledPanel p("Set Threshold Values");
  p.real_item("Power threshold 0 [dBm]: ", power[0]);
  p.real_item("Power threshold 1 [dBm]: ", power[1]);
  p.bool_item("Use power threshold: ", use_power);
  p.real_item("Pathloss through wall [dBm]: ", power[2]);
  p.real_item("DOP threshold 0: ", dop[0]);
  p.real_item("DOP threshold 1: ", dop[1]);
  p.bool_item("Use DOP threshold: ", use_dop);
  p.real_item("Fresnel threshold 0 [%]: ", fresnel[0]);
  p.real_item("Fresnel threshold 1 [%]: ", fresnel[1]);
  p.bool_item("Use Fresnel threshold: ", use_fresnel);
  p.int_item("MCV threshold 0: ", mcv[0]);
  p.int_item("MCV threshold 1: ", mcv[1]);
  p.bool_item("Use MCV threshold: ", use_mcv);
  DiagRunPanel(
      p,
      [&] {
        std::copy(std::begin(power), std::end(power), u.power_thresh);
        std::copy(std::begin(dop), std::end(dop), u.dop_thresh);
        std::copy(std::begin(fresnel), std::end(fresnel), u.fresnel_thresh);
        std::copy(std::begin(mcv), std::end(mcv), u.mcv_thresh);
        u.use_power_thresh = use_power;
        u.use_dop_thresh = use_dop;
        u.use_fresnel_thresh = use_fresnel;
        u.use_mcv_thresh = use_mcv;
        return true;
      },
      load);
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
  leda::string in, out, tmp, editor;
  bool check, force2d;
  int leaf, depth;
  auto load = [&] {
    in = Qel_Uidata::DirectoryText(u.in_path);
    out = Qel_Uidata::DirectoryText(u.out_path);
    tmp = Qel_Uidata::DirectoryText(u.tmp_path);
    editor = u.editor_command;
    check = u.check_env;
    leaf = uidata.leafsegments;
    depth = uidata.depth;
    force2d = uidata.force2d != 0;
  };
  load();
  TitledPanel p("Advanced Settings");
  p.string_item("Main input path: ", in);
  p.string_item("Main output path: ", out);
  p.string_item("Path for temporary files: ", tmp);
  p.string_item("Editor execution command: ", editor);
  p.bool_item("Check environment: ", check);
  p.int_item("Segments in quadtree leaf: ", leaf);
  p.int_item("Maximum quadtree depth: ", depth);
  p.bool_item("Force 2D search: ", force2d);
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
        if (leaf < 4) return DiagRefuse("Number of leaf segments must be greater 3.");
        if (depth < 1 || depth > 100) return DiagRefuse("Depth of quadtree must be in range [1..100].");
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
        u.check_env = check;
        uidata.leafsegments = leaf;
        uidata.depth = depth;
        uidata.force2d = force2d ? 1 : 0;
        ControlSet();
        return true;
      },
      load);
}
