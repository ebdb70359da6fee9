/*
 * Takes a result window from reading its file through painting it to changing its settings, and
 * leaves the file format, the grid, the values and the cell drawing to virtual methods. Display
 * fixes the order: read, create the window, set its coordinates, choose the legend classes, draw.
 * Reading comes first because the CRC and grid it yields decide the view and can decide the legend
 * classes. Screen and PostScript output share DrawAll, and the Update panel changes the same
 * threshold and legend members that the drawing relies on.
 */
#include "app/results/gui/Qel_GridWin.h"

#include <cstdint>
#include <type_traits>

#include "app/domain/Qel_Grid.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/framework_window.h"
#include "app/framework/gui/dialog.h"
#include "app/framework/message.h"
#include "kernel/base/token.h"
#include "platform/leda/point.h"
#include "platform/leda/ps_file.h"
#include "platform/leda/gui/window.h"

namespace {
constexpr int kWindowPixels = 500;
// Answers of the Update panel.
constexpr int kPrintSetup = 0, kPostScript = 1, kOk = 2;
}  // namespace

// Does nothing when no About function is registered under this name.
void Qel_ResultAbout(int) {
  if (auto about = Qel_FrameworkWindowGet("Qel_ResultAbout").about) about(uidata_cpp.main_window);
}

// The legend gets provisional classes here; the real ones can depend on the file's content, so
// Display sets them through LegendApply after the read.
Qel_GridWin::Qel_GridWin(const leda::string& file, int kind, Qel_File::Reader read,
                         unsigned stamp, double low, double high, bool use_thresholds,
                         bool show)
    : Qel_File(file, kind, read, nullptr),
      print_setup(uidata_cpp.ps_width, uidata_cpp.ps_height, uidata_cpp.ps_scale,
                  uidata_cpp.ps_box, uidata_cpp.ps_mode),
      legend(use_thresholds, 0, 1, 1),
      env_crc(stamp),
      threshold_low(low),
      threshold_high(high),
      show_legend(show) {}

Qel_GridWin::~Qel_GridWin() = default;

bool Qel_GridWin::ReadStamp(const char* what, bool ask) {
  SkipOptionalToken(TK_ENVIRONMENT);
  const uint32_t stamp = GetUInt32();
  if (TokenErrorPeek()) return false;
  // The question comes up for a differing stamp with `ask` set; without `ask` a differing stamp is
  // accepted silently.
  if (stamp != env_crc && ask &&
      !ErrorMessage(MESSAGE_QUESTION, leda::string(what) +
                                          " seems not to be computed with current "
                                          "environment.Do you want to continue?"))
    return false;
  env_crc = stamp;
  return true;
}

double Qel_GridWin::LegendShare() const { return show_legend ? legend.height_share : 0; }

// The derived class supplies both descriptions at once and the mode picks one: `lowest` with the
// two thresholds, or n steps from `start`.
void Qel_GridWin::LegendApply(bool thresholds) {
  double lowest = 0, start = 0, step = 1;
  int n = 0;
  LegendClasses(lowest, n, start, step);
  if (thresholds)
    legend.UseThreshold(leda::vector(lowest, threshold_low, threshold_high));
  else
    legend.UseLegend(n, start, step);
}

// A result of another environment is fitted to its own grid: the loaded
// environment is not drawn under it, so the main window's view means
// nothing there.
void Qel_GridWin::SetCoordinates(leda::window* w) {
  if (!w) return;
  // ReadStamp may have replaced env_crc, so this comparison is about the file's environment, not
  // the one the command passed in.
  if (uidata_cpp.EntitiesCrc() == env_crc)
    WindowInit(w);
  else if (const Qel_Grid* g = Grid())
    g->WindowInit(w, LegendShare());
}

void Qel_GridWin::WindowInit(leda::window* w) {
  if (!w) return;
  double x0 = 0, x1 = 0, y0 = 0;
  uidata_cpp.ComputeWindowCoords(w->width(), w->height(), LegendShare(), x0, x1, y0);
  w->init(x0, x1, y0, 0, true);
}

// A failed read returns before the window is created, so there is nothing to undo.
bool Qel_GridWin::Display() {
  if (!ReadFile()) return false;
  auto* w = new leda::window(kWindowPixels, kWindowPixels, leda::string(Texts().prefix) + name.Name());
  Connect(w, Qel_ResultAbout);
  SetCoordinates(w);
  w->make_menu_bar(1);
  w->display(leda::window::max, leda::window::min);
  LegendApply(legend.Thresholds());
  Draw(w);
  return true;
}

// One order for screen and paper; the screen alone is buffered and clips
// the environment to the grid, so that buildings beyond it stay off the map.
template <typename Target>
void Qel_GridWin::DrawAll(leda::drawable& d, Target* target) const {
  const Qel_Grid* g = Grid();
  constexpr bool kScreen = std::is_same_v<Target, leda::window>;
  if (g) DrawCells(d);
  // The grid is tested before it is asked for its rectangle; without one the environment is drawn
  // unclipped.
  const bool clip = kScreen && g && ClipEnvironment();
  if (clip) g->SetClipRectangle(d);
  uidata_cpp.EntitiesDraw(target, true, env_crc, kScreen ? OutlineOnly() : OutlineOnlyOnPaper());
  // Lifted before the transmitters and the legend, which may lie outside the grid rectangle and
  // would be cut off.
  if (clip) d.reset_clipping();
  DrawTransmitters(d);
  if (show_legend) legend.Draw(d);
}

void Qel_GridWin::Draw(leda::window* w) const {
  if (!w) return;
  w->set_mode(leda::src_mode);
  // The picture is built up off screen and shown by flush_buffer in one go, so the clearing and
  // the layers do not flicker.
  w->start_buffering();
  w->clear(uidata_cpp.colors[COL_BACKGROUND]);
  DrawAll(*w, w);
  w->flush_buffer();
  w->stop_buffering();
}

void Qel_GridWin::Draw(leda::ps_file* f) const {
  if (!f) return;
  // Paper has no clear call here, so a box over the whole page lays down the background, and it
  // must come before the other layers.
  f->draw_box(f->xmin(), f->ymin(), f->xmax(), f->ymax(), uidata_cpp.colors[COL_BACKGROUND]);
  DrawAll(*f, f);
}

void Qel_GridWin::ShowCoordinates(leda::window* w, double x, double y) const {
  const Qel_Grid* g = Grid();
  const leda::point p(x, y);
  // An empty grid has no closest sample, so n is tested before GetClosest; outside the grid the
  // value display is removed.
  if (g && g->n > 0 && g->InGrid(p))
    legend.ShowValue(w, Value(g->GetClosest(p)));
  else
    legend.HideValue(w);
}

leda::string Qel_GridWin::PostScriptName() const {
  if (!print_setup.file_name.empty()) return print_setup.file_name;
  return name.Path() + name.BaseName() + ".ps";
}

// The page covers the user coordinates the window shows at the moment. PostWork runs even when
// PreWork gave no file.
bool Qel_GridWin::PostScript() {
  if (!window) return false;
  bool done = false;
  if (leda::ps_file* f =
          print_setup.PreWork(window->xmin(), window->ymin(), window->xmax(), window->ymax())) {
    Draw(f);
    done = true;
  }
  print_setup.PostWork();
  return done;
}

// Every button but "Cancel" takes the typed values as the panel's new
// start; only "PostScript" and "Ok" apply them to the window, and only
// "PostScript" stores the file name.
void Qel_GridWin::Button1(leda::window* w) {
  // The panel items write into these locals, not into the members. Cancel therefore discards what
  // was typed, while the texts and numbers survive each reopening of the panel in the loop below.
  double low = threshold_low, high = threshold_high;
  bool use = legend.Thresholds(), show = show_legend;
  int step = legend.label_step;
  leda::string ps = PostScriptName(), title = legend.title;
  const leda::string heading = Texts().panel_title;
  leda::panel p(heading);
  p.text_item(heading + "...\\n");
  p.text_item("------------------------------------------\\n");
  p.text_item(Information());
  // Whole-number thresholds are edited as truncated copies, 2.7 becoming 2, and apply() reads back
  // whichever pair the panel showed.
  int low_int = int(low), high_int = int(high);
  if (IntThresholds()) {
    p.int_item("Threshold Low: ", low_int, 0, IntThresholdMax());
    p.int_item("Threshold High: ", high_int, 0, IntThresholdMax());
  } else {
    p.real_item("Threshold Low: ", low);
    p.real_item("Threshold High: ", high);
  }
  p.bool_item("Use Thresholds: ", use);
  p.bool_item("Show Legend: ", show);
  if (HasLabelStep()) p.int_item("Legend step: ", step, 1, 5);
  p.string_item("PostScript File: ", ps);
  p.string_item("Title: ", title);
  p.button("PostScript Setup", kPrintSetup);
  p.button("PostScript", kPostScript);
  p.button("Ok", kOk);
  p.button("Cancel", 3);
  p.set_default_button(kOk);
  Qel_DialogScope scope(&p);
  // LegendApply runs after the thresholds are stored because it builds the classes from the
  // members.
  auto apply = [&] {
    threshold_low = IntThresholds() ? low_int : low;
    threshold_high = IntThresholds() ? high_int : high;
    show_legend = show;
    LegendApply(use);
    legend.title = title;
    if (HasLabelStep()) legend.label_step = step;
  };
  for (;;) {
    const int r = w ? p.open(*w) : p.open();
    if (r == kPrintSetup) {
      print_setup.UiDialog(PrintSetupOverWindow() ? w : nullptr);
    } else if (r == kPostScript) {
      // The name is stored first because the page is written through print_setup. The settings
      // applied here stay in force even if the panel is cancelled afterwards.
      print_setup.file_name = ps;
      apply();
      PostScript();
    } else if (r == kOk) {
      apply();
      // Showing or hiding the legend changes its share of the height, so the coordinates are set
      // again before drawing.
      SetCoordinates(w);
      Draw(w);
      return;
    } else {
      PanelCancelled(w);
      return;
    }
  }
}
