/*
 * Puts a result file on screen as a plot window and prints the same drawing to PostScript. Display
 * reads the file first and builds the window only when that succeeded; both the window and the
 * page overload of Draw paint a white ground and then hand over to the derived class's drawing on
 * a drawable. The file handle takes a plain function as its reader, so the object being read
 * travels through the static pointer `reading`.
 */
#include "app/results/gui/Qel_PlotWin.h"

#include "app/framework/gui/dialog.h"
#include "app/results/gui/Qel_GridWin.h"
#include "platform/leda/ps_file.h"
#include "platform/leda/gui/window.h"

namespace {
// Answers of the Update panel.
constexpr int kPlotSetup = 0, kPrintSetup = 1, kPostScript = 2, kOk = 3, kCancel = 4;
}  // namespace

// Set only while ReadFile runs. There is one slot for all plot windows, so their reads must not
// nest or run at the same time.
Qel_PlotWin* Qel_PlotWin::reading = nullptr;

Qel_PlotWin::Qel_PlotWin(const leda::string& file, int kind, const char* label)
    : Qel_File(file, kind, ReadBody, nullptr),
      Qel_WPlot(100, 0, 100, 500, 310, true),
      window_title(label) {}

Qel_PlotWin::~Qel_PlotWin() = default;

// The constructor can hand this to Qel_File before the derived part exists, because Read is looked
// up only at the call. With no object set it returns 0, the result of a failed read.
int Qel_PlotWin::ReadBody() { return reading ? reading->Read() : 0; }

int Qel_PlotWin::ReadFile() {
  reading = this;
  const int r = OpenAndRead();
  reading = nullptr;
  return r;
}

bool Qel_PlotWin::Display() {
  if (!ReadFile()) return false;
  auto* w = new leda::window(pixel_width, pixel_height, window_title);
  Connect(w, Qel_ResultAbout, ShowsCoordinates());
  w->init(LayoutX(), LayoutX() + LayoutWidth(), LayoutY());
  w->make_menu_bar(1);
  w->display(leda::window::max, leda::window::min);
  Draw(w);
  return true;
}

void Qel_PlotWin::Draw(leda::window* w) const {
  if (!w) return;
  w->clear(leda::white);
  Draw(static_cast<leda::drawable&>(*w));
}

void Qel_PlotWin::Draw(leda::ps_file* f) const {
  if (!f) return;
  f->draw_box(f->xmin(), f->ymin(), f->xmax(), f->ymax(), leda::white);
  Draw(static_cast<leda::drawable&>(*f));
}

void Qel_PlotWin::ShowCoordinates(leda::window* w, double x, double y) const {
  Qel_WPlot::ShowCoordinates(w, x, y);
}

leda::string Qel_PlotWin::PostScriptName() const {
  if (!print_setup.file_name.empty()) return print_setup.file_name;
  return name.Path() + name.BaseName() + ".ps";
}

bool Qel_PlotWin::PostScript() {
  bool done = false;
  const double x0 = LayoutX(), y0 = LayoutY();
  if (leda::ps_file* f = print_setup.PreWork(x0, y0, x0 + LayoutWidth(), y0)) {
    Draw(f);
    done = true;
  }
  // Runs also when PreWork gave no page; the return value tells only whether a page was drawn.
  print_setup.PostWork();
  return done;
}

void Qel_PlotWin::Button1(leda::window* w) {
  leda::string ps = PostScriptName();
  leda::panel p(PanelTitle());
  p.text_item(Information());
  p.string_item("PostScript File: ", ps);
  p.button("Plot Setup", kPlotSetup);
  p.button("PostScript Setup", kPrintSetup);
  p.button("PostScript", kPostScript);
  p.button("Ok", kOk);
  p.button("Cancel", kCancel);
  p.set_default_button(kOk);
  p.buttons_per_line(3);
  Qel_DialogScope scope(&p);
  // The PostScript choices bring the same panel up again, while Plot Setup, Ok and Cancel leave
  // it; Cancel alone does so without redrawing.
  for (;;) {
    const int r = w ? p.open(*w) : p.open();
    if (r == kPlotSetup) {
      UiDialog(w);
      Draw(w);
      return;
    }
    if (r == kPrintSetup) {
      print_setup.UiDialog(w);
    } else if (r == kPostScript) {
      // The name in the panel becomes the set-up's, so PostScriptName offers it again next time.
      print_setup.file_name = ps;
      PostScript();
    } else {
      if (r == kOk) Draw(w);
      return;
    }
  }
}
