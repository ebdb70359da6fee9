// Screenshots through the window layer's screen grab (the frame as the X
// server shows it, colours looked up one row at a time).  A file is
// written as every output file (kernel/base/outfile.h): a new or regular
// file through a temporary name, with the usual creation mode.
#include "app/framework/gui/screenshot.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/framework/message.h"
#include "kernel/base/err.h"
#include "kernel/base/outfile.h"
#include "platform/leda/gui/window.h"

namespace {

int shot = 0;

const char* const kPrefix = "./";

bool Exists(const std::string& name) {
  struct stat st;
  return lstat(name.c_str(), &st) == 0;
}

void Report(ShotReport report, const leda::string& text) {
  if (report == ShotReport::box)
    ErrorMessage(MESSAGE_ACKNOWLEDGE, text);
  else
    ZuErrorHandler(ERR_WARNING, "%s", text.cstring());
}

std::string WithoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// The picture as a PostScript page: one colour image filling the page
// width, in hexadecimal rows.
bool WritePostScript(const std::vector<unsigned char>& rgb, int w, int h, std::ostream& out) {
  out << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 " << w << " " << h << "\n"
      << "%%Creator: Kolvarinthe\n%%EndComments\n"
      << "/row " << w * 3 << " string def\n"
      << w << " " << h << " scale\n"
      << w << " " << h << " 8 [" << w << " 0 0 -" << h << " 0 " << h << "]\n"
      << "{currentfile row readhexstring pop} false 3 colorimage\n";
  static const char kHex[] = "0123456789abcdef";
  size_t k = 0;
  for (int y = 0; y < h; ++y) {
    std::string line;
    for (int x = 0; x < 3 * w; ++x, ++k) {
      line += kHex[rgb[k] >> 4];
      line += kHex[rgb[k] & 15];
    }
    out << line << "\n";
  }
  out << "showpage\n%%EOF\n";
  return static_cast<bool>(out);
}

// Writes the picture as every output file is written (a temporary file
// renamed over a plain file, a device or a FIFO in place, other kinds
// refused); `write` fills the stream and answers whether the picture was
// there.  The picture is made whole before the file is opened, so a FIFO's
// reader never waits on the screen grab.
template <class Writer>
bool WriteFile(const leda::string& name, ShotReport report, Writer write) {
  std::ostringstream picture(std::ios::binary);
  const bool made = write(picture);
  TDOutFile out{};
  FILE* f = OutFileOpen(&out, name.cstring());
  if (!f) {
    Report(report, "Cannot write file " + name);
    Report(report, "Error writing file " + name);
    return false;
  }
  const std::string bytes = picture.str();
  bool ok = made && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (ok)
    ok = OutFileClose(&out) == 1;
  else
    OutFileDiscard(&out);
  if (!ok) Report(report, "Error writing file " + name);
  return ok;
}

}  // namespace

void PpmHeader(std::ostream& out, int width, int height, std::time_t t) {
  char when[64];
  // ctime's text ends with its own newline, which ends the comment line
  if (!ctime_r(&t, when)) std::snprintf(when, sizeof when, "\n");
  out << "P6\n#Kolvarinthe: " << when << width << " " << height << " 255\n";
}

bool screenshot_ppm(const leda::window& w, std::ostream& out) {
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  if (!w.screen_rgb(rgb, width, height)) return false;
  PpmHeader(out, width, height, std::time(nullptr));
  out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return static_cast<bool>(out);
}

bool screenshot_ppm(const leda::window& w, const leda::string& name, ShotReport report) {
  return WriteFile(name, report, [&](std::ostream& out) { return screenshot_ppm(w, out); });
}

leda::string WindowScreenShot(leda::window* w, bool ppm, ShotReport report) {
  const char* ext = ppm ? ".ppm" : ".ps";
  std::string name;
  do {
    char base[32];
    std::snprintf(base, sizeof base, "grab%03d", shot++);
    name = WithoutBlanks(std::string(kPrefix) + base + ext);
  } while (Exists(name));
  if (!w) return "";
  bool ok;
  if (ppm) {
    ok = screenshot_ppm(*w, name, report);
  } else {
    ok = WriteFile(name, report, [&](std::ostream& out) {
      std::vector<unsigned char> rgb;
      int width = 0, height = 0;
      return w->screen_rgb(rgb, width, height) && WritePostScript(rgb, width, height, out);
    });
  }
  return ok ? leda::string(name) : leda::string();
}

int ScreenShotCounter() { return shot; }
