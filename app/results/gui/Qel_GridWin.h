// The frame of the grid windows (power, DOP, multi-line-of-sight coverage
// and Fresnel clearance): one result file read once, its values coloured
// sample by sample over a receiver grid through a legend, the environment
// drawn under them while it is the one the result belongs to, and a window
// with the buttons "About", "Update" and "Close".
//
// Lifecycle: a command builds the object (nothing is read; it takes the
// next window id) and calls Display().  When that fails the command
// deletes the object, and nothing was shown or listed; otherwise the
// window list owns it until the window is closed.  The file is never read
// again by the window: Update changes thresholds, legend, title and the
// PostScript set-up only.
//
// A window class supplies its file's reader (ReadFile, through its own
// file-static object pointer), its grid, its values, its texts and the
// drawing of its cells and transmitters; the frame does the rest.
#pragma once

#include "app/framework/Qel_File.h"
#include "app/framework/Qel_Legend.h"
#include "app/framework/gui/Qel_WPrint.h"
#include "app/framework/gui/Qel_Win.h"
#include "platform/leda/string.h"

class Qel_Grid;
namespace leda {
class drawable;
class ps_file;
class window;
}  // namespace leda

// What a window class puts into the frame.
struct Qel_GridWinTexts {
  const char* prefix;       // window title before the file name: "Coverage: "
  const char* panel_title;  // "Coverage Information"
};

class Qel_GridWin : protected Qel_File, public Qel_Win {
 public:
  // Lifecycle
  // The result file (its kind and the trampoline that reads it), the CRC of
  // the environment the result belongs to, the thresholds, the legend's
  // mode and whether the legend is shown.
  Qel_GridWin(const leda::string& name, int kind, Qel_File::Reader reader, unsigned crc,
              double low, double high, bool use_thresholds, bool show_legend);
  ~Qel_GridWin() override;

  // Reads the file and shows the window; false when the read failed, and
  // then nothing is shown or listed.
  bool Display();

  // Handlers and buttons
  void Button1(leda::window* w) override;  // the Update panel
  void Draw(leda::window* w) const override;
  void ShowCoordinates(leda::window* w, double x, double y) const override;
  // The main window's view at equal scale, with room for the legend.
  void WindowInit(leda::window* w) override;
  // The same picture on paper, without clipping.
  void Draw(leda::ps_file* f) const;

  // Queries
  // The information lines of the Update panel, as the panel shows them.
  virtual leda::string Information() const = 0;
  const Qel_Legend& Legend() const { return legend; }
  const Qel_WPrint& PrintSetup() const { return print_setup; }
  unsigned EnvironmentCrc() const { return env_crc; }
  double ThresholdLow() const { return threshold_low; }
  double ThresholdHigh() const { return threshold_high; }
  bool ShowLegend() const { return show_legend; }
  // The PostScript name the panel offers: the set-up's, or the result
  // file's directory and base name with ".ps".
  leda::string PostScriptName() const;
  const Qel_File& File() const { return *this; }

 protected:
  // Runs OpenAndRead with the class's object pointer set to this object
  // (and cleared again): its result.
  virtual int ReadFile() = 0;
  // OpenAndRead with `slot` (a class's reader's object pointer) set to
  // `self` around it.
  template <typename W>
  static int OpenAndReadAs(W* self, W*& slot) {
    slot = self;
    const int r = self->OpenAndRead();
    slot = nullptr;
    return r;
  }
  virtual const Qel_GridWinTexts& Texts() const = 0;
  // The sample grid, null before the file was read.
  virtual const Qel_Grid* Grid() const = 0;
  virtual double Value(int sample) const = 0;
  // The threshold classes begin at `lowest`; the uniform steps are n steps
  // of `step` from `start`.
  virtual void LegendClasses(double& lowest, int& n, double& start, double& step) const = 0;
  // The power window's panel has a "Legend step: " item; the
  // multi-line-of-sight window's thresholds are whole numbers.
  virtual bool HasLabelStep() const { return false; }
  virtual bool IntThresholds() const { return false; }
  // The largest whole-number threshold the panel offers (from 0).
  virtual int IntThresholdMax() const { return 0; }
  // The print set-up panel opens over the result window (DOP) or without a
  // parent (the others).
  virtual bool PrintSetupOverWindow() const { return false; }
  // What the panel's "Cancel" (or closing it) does besides closing.
  virtual void PanelCancelled(leda::window*) {}
  // The environment drawn on the screen is clipped to the grid rectangle.
  virtual bool ClipEnvironment() const { return true; }
  // Buildings drawn as outlines (cells beneath stay visible) or filled.
  virtual bool OutlineOnly() const = 0;
  // The same on paper.
  virtual bool OutlineOnlyOnPaper() const { return OutlineOnly(); }
  // The cells and the transmitters.
  virtual void DrawCells(leda::drawable& d) const = 0;
  virtual void DrawTransmitters(leda::drawable& d) const = 0;

  // The environment stamp of a result file (readers of DOP, multi-line-of-
  // sight and Fresnel files): an optional `environment` (ASCII form) and the
  // CRC as a 32-bit unsigned integer.  A stamp other than the window's CRC
  // asks "<what> seems not to be computed with current environment.Do you
  // want to continue?" when `ask` is set (`what`: "DOP file", "MCV file",
  // "Fresnel file"); no ends the read (false, no further message).  Then
  // the window takes the stamp as its CRC, so that a result of another
  // environment is fitted to its grid and drawn without the environment.
  // False also after a token error.
  bool ReadStamp(const char* what, bool ask);
  // The legend's classes by its mode (threshold or uniform).
  void LegendApply(bool thresholds);
  // The user coordinates of Display (also after Update's "Ok").
  void SetCoordinates(leda::window* w);
  // The legend's share of the window height (0 while it is hidden).
  double LegendShare() const;
  // Writes the PostScript page of the current view; false when refused.
  bool PostScript();

  Qel_WPrint print_setup;
  Qel_Legend legend;
  unsigned env_crc;
  double threshold_low;
  double threshold_high;
  bool show_legend;

 private:
  template <typename Target>
  void DrawAll(leda::drawable& d, Target* target) const;
};

// The About button of every result window: the shell's About window, in a
// program with the shell's window half (the framework's window record).
void Qel_ResultAbout(int);
