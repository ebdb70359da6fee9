// PostScript output of one result window: page size in centimetres, font
// scaling, the frame switch, colour or grey, and the file name.
//
// A window prints in three steps: PreWork opens the page and fits the
// window's user area onto it, the window draws into the returned file with
// its usual drawing calls, and PostWork writes the footer and closes the
// file.  PostWork is called once after every PreWork, also when PreWork
// returned null.  The file is written through a temporary file renamed
// over the target only after a successful close, so a refused or failed
// print leaves an existing file as it was.
//
// Font sizes are in centimetres on the page (0.3 x font scaling for the
// drawing, 0.12 x font scaling for the footer).  Every page carries its
// %%BoundingBox comment; the bounding-box switch draws a frame around the
// page.
#pragma once

#include "app/framework/version.h"
#include "platform/leda/string.h"

namespace leda {
class ps_file;
class window;
}  // namespace leda

class Qel_WPrint {
 public:
  // Lifecycle
  Qel_WPrint(double width, double height, double scaling, bool box, int mode);
  Qel_WPrint(const Qel_WPrint& o);             // the copy has no open file
  Qel_WPrint& operator=(const Qel_WPrint& o);  // keeps its own open file
  virtual ~Qel_WPrint();                       // closes an open file

  // Printing
  // Busy cursor, the overwrite question, the page fitted to the area x0..x1
  // by y0..y1 (y1 = y0: a height of 0.618 times the width).  Null when the
  // area is not a proper one (x1 <= x0, a bound not finite: "Cannot print:
  // ..." is reported) or the file may not be written.
  leda::ps_file* PreWork(double x0, double y0, double x1, double y1);
  // Footer, file closed (a failed write is reported), busy cursor popped.
  void PostWork();

  // The "Print Setup" dialog (or the same under another title) over the
  // parent window; Ok stores the page values, Cancel keeps them.
  void UiDialog(leda::window* parent, const char* title = "Print Setup");

  // Queries
  leda::ps_file* File() const { return file; }

  leda::string file_name;
  double width;
  double height;
  double font_scaling;
  bool bounding_box;
  int mode;  // 0 colour, 1 grey scale

 private:
  leda::ps_file* file = nullptr;
  bool created = false;  // the file did not exist before this print
};

