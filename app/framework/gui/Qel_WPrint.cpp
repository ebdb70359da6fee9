/*
 * Checks the area and page values, opens a PostScript page fitted to the area, and later adds a
 * footer and closes it. The open page is held in one member, set by PreWork and cleared by
 * PostWork, so an object has at most one page at a time. PreWork installs WritePage as the writer
 * for the PostScript class before it creates the page. The dialog edits the same public page
 * values that PreWork checks again.
 */
#include "app/framework/gui/Qel_WPrint.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/framework/Qel_File.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/dialog.h"
#include "app/framework/message.h"
#include "kernel/base/outfile.h"
#include "platform/leda/ps_file.h"
#include "platform/leda/gui/window.h"

namespace {

constexpr double kGolden = 0.6180339886543632;
constexpr int kWatchCursor = 150;

// A page is written as every output file (kernel/base/outfile.h).
bool WritePage(const std::string& name, const std::string& text, std::string& why) {
  TDOutFile out{};
  FILE* f = OutFileOpen(&out, name.c_str());
  if (!f) {
    why = "cannot create " + name + ": " + std::strerror(errno);
    return false;
  }
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
    // The reason is built before the discard, whose own calls could change errno.
    why = "cannot write " + name + ": " + std::strerror(errno);
    OutFileDiscard(&out);
    return false;
  }
  // Buffered data may reach the disk only at the close, so a full write above does not yet mean
  // success.
  if (!OutFileClose(&out)) {
    why = "cannot write " + name + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

Qel_WPrint::Qel_WPrint(double w, double h, double s, bool box, int m)
    : width(w), height(h), font_scaling(s), bounding_box(box), mode(m) {}

// The page and its created flag start at their defaults, so two objects never delete the same
// page.
Qel_WPrint::Qel_WPrint(const Qel_WPrint& o)
    : file_name(o.file_name),
      width(o.width),
      height(o.height),
      font_scaling(o.font_scaling),
      bounding_box(o.bounding_box),
      mode(o.mode) {}

Qel_WPrint& Qel_WPrint::operator=(const Qel_WPrint& o) {
  file_name = o.file_name;
  width = o.width;
  height = o.height;
  font_scaling = o.font_scaling;
  bounding_box = o.bounding_box;
  mode = o.mode;
  return *this;
}

Qel_WPrint::~Qel_WPrint() { delete file; }

// The busy cursor stays pushed whatever happens here; PostWork pops it.
leda::ps_file* Qel_WPrint::PreWork(double x0, double y0, double x1, double y1) {
  uidata_cpp.CursorPush(kWatchCursor);
  if (file) return nullptr;  // a page is open already: PostWork first
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
    ErrorMessage(1, "Cannot print: the area to print has a bound that is not a number.");
    return nullptr;
  }
  if (!(x1 > x0)) {
    ErrorMessage(1, "Cannot print: the area to print has no width.");
    return nullptr;
  }
  // The negated comparisons also reject NaN, and they keep the divisions below away from zero.
  if (!(width > 0) || !(height > 0) || !(font_scaling > 0)) {
    ErrorMessage(1, "Cannot print: width, height and font scaling must be positive.");
    return nullptr;
  }
  struct stat st;
  // Must come before FileCanBeWritten, which can leave an empty file behind; asked afterwards, a
  // new file would look like an old one.
  const bool existed = stat(file_name.cstring(), &st) == 0;
  if (!FileCanBeWritten(file_name)) return nullptr;
  created = !existed;
  leda::ps_file::set_file_writer(WritePage);
  file = new leda::ps_file(width, height, file_name);

  if (y1 == y0) y1 = y0 + (x1 - x0) * kGolden;
  const double g = (y1 - y0) / (x1 - x0);
  const double p = height / width;
  // The area is centred by growing its shorter direction. On a 15 x 23 page p is 1.533: an area of
  // 100 x 61.8 has g = 0.618 and y0 drops by 45.8, while 100 x 200 has g = 2 and gains 15.2 on
  // each side. Only y0 moves in the flat case, since init takes no upper bound.
  if (g >= p) {
    const double e = (y1 - y0) * (1 / p - 1 / g) / 2;
    x0 -= e;
    x1 += e;
  } else {
    y0 -= (x1 - x0) * (p - g) / 2;
  }
  file->init(x0, x1, y0);
  file->set_draw_bb(bounding_box);
  file->set_font_size(0.3 * font_scaling);
  // Any mode other than 1 prints in colour.
  file->set_output_mode(mode == 1 ? leda::ps_file::gray_mode : leda::ps_file::colored_mode);
  return file;
}

void Qel_WPrint::PostWork() {
  if (file) {
    file->set_font_size(0.12 * font_scaling);
    const double xa = file->xmin(), xb = file->xmax(), ya = file->ymin();
    // Both offsets are 1 % of the width, so the footer is equally far from the left and bottom
    // edges.
    file->draw_text(xa + 0.01 * (xb - xa), ya + 0.01 * (xb - xa),
                    leda::string("%s", kQelVersionLine), leda::blue);
    if (!file->close()) {
      // the old file is untouched; a file made empty by the overwrite check goes again
      if (created) std::remove(file_name.cstring());
      ErrorMessage(1, "Cannot write PostScript file <" + file_name + ">: " + file->error());
    }
    // Deleted only after the error text has been read from it.
    delete file;
    file = nullptr;
  }
  uidata_cpp.CursorPop();
}

void Qel_WPrint::UiDialog(leda::window* parent, const char* title) {
  // The dialog edits copies, so the members change only together, after all three checks pass.
  double w = width, h = height, s = font_scaling;
  bool box = bounding_box;
  int m = mode;
  leda::panel p(title);
  Qel_DialogHead(p, title);
  p.real_item("Width [cm]: ", w);
  p.real_item("Height [cm]: ", h);
  p.real_item("Font scaling: ", s);
  p.bool_item("Bounding Box: ", box);
  leda::list<leda::string> modes;
  modes.append("Color");
  modes.append("Gray-Scale");
  p.choice_item("Mode: ", m, modes);
  Qel_DialogButtons(p, true);
  Qel_DialogScope scope(&p);
  for (;;) {
    const int r = Qel_DialogOpen(p, parent);
    if (r == 0) {
      if (!(w > 0)) {
        ErrorMessage(1, "Width must be positive.");
      } else if (!(h > 0)) {
        ErrorMessage(1, "Height must be positive.");
      } else if (!(s > 0)) {
        ErrorMessage(1, "Font scaling must be positive.");
      } else {
        width = w;
        height = h;
        font_scaling = s;
        bounding_box = box;
        mode = m;
        return;
      }
    } else if (r == 2) {
      // Button 2 restores the stored values and the loop shows the dialog again; a failed check
      // also reopens it, but keeps what was typed.
      w = width;
      h = height;
      s = font_scaling;
      box = bounding_box;
      m = mode;
    } else {
      return;
    }
  }
}
