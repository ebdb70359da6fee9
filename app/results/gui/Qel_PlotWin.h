// The frame of the plot windows (direction of arrival, power delay profile,
// time series): one result file read once and drawn into a plot frame, in
// a window of the frame's pixel size with the buttons "About", "Update"
// and "Close".  Lifecycle as for the grid windows (Qel_GridWin.h): a
// failed Display() shows and lists nothing, and the command deletes the
// object; a shown window belongs to the window list.
//
// A window class supplies its reader (ReadFile), its drawing on screen and
// paper, the panel's title and information lines, and whether the mouse
// position is shown.
#pragma once

#include "app/framework/Qel_File.h"
#include "app/framework/gui/Qel_WPlot.h"
#include "app/framework/gui/Qel_Win.h"
#include "platform/leda/string.h"

namespace leda {
class drawable;
class ps_file;
class window;
}  // namespace leda

class Qel_PlotWin : protected Qel_File, protected Qel_WPlot, public Qel_Win {
 public:
  // Lifecycle
  // The result file (its kind) and the window's title; a plot frame of
  // 500 x 310 pixels.
  Qel_PlotWin(const leda::string& name, int kind, const char* title);
  ~Qel_PlotWin() override;

  // Reads the file and shows the window; false when the read failed, and
  // then nothing is shown or listed.
  bool Display();

  // Handlers and buttons
  void Button1(leda::window* w) override;  // the Update panel
  // The mouse position in data units (when the window shows it).
  void ShowCoordinates(leda::window* w, double x, double y) const override;
  // Nothing: the plot frame gives the coordinates.
  void WindowInit(leda::window*) override {}
  // On a white window or page, the class's drawing.
  void Draw(leda::window* w) const override;
  virtual void Draw(leda::ps_file* f) const;
  virtual void Draw(leda::drawable& d) const = 0;

  // Queries
  // The text lines of the Update panel from its heading on, as the panel
  // shows them.
  virtual leda::string Information() const = 0;
  // The PostScript name the panel offers: the set-up's, or the result
  // file's directory and base name with ".ps".
  leda::string PostScriptName() const;
  const Qel_WPlot& Plot() const { return *this; }
  const Qel_File& File() const { return *this; }

 protected:
  // Runs OpenAndRead with this object's Read as the file's body reader:
  // its result.
  int ReadFile();
  // The class's body reader: 1, or 0 after the reason.
  virtual int Read() = 0;
  virtual leda::string PanelTitle() const = 0;
  // Whether the mouse position is shown (not in the direction-of-arrival
  // diagram).
  virtual bool ShowsCoordinates() const { return true; }
  // The plot frame's extent on paper; false when refused.
  bool PostScript();

 private:
  // The file handle's reader: Read of the object being read.
  static int ReadBody();
  static Qel_PlotWin* reading;

  const char* window_title;
};
