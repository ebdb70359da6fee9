/*
 * Turns drawing calls into a one-page PostScript document. The drawing methods append text to
 * body_, and nothing is output until close() wraps that body in header, prolog and trailer and
 * hands it to the installed writer or to a file. Device coordinates are in points with y growing
 * downwards, so they are flipped against hpt_, because PostScript counts y upwards from the lower
 * edge. dev_begin saves the graphics state and dev_end restores it, which keeps clip, dash and
 * colour from leaking into later drawing. Short operators in the body, such as M, L, C and TL, are
 * defined in kProlog, so both must change together.
 */
#include "platform/leda/ps_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/leda/palette.h"
#include "platform/leda/pixmap.h"

namespace leda {

namespace {

constexpr double kPointsPerCm = 72.0 / 2.54;

// Helvetica re-encoded to ISO Latin-1, and short procedures used by the body.
const char kProlog[] =
    "%%BeginProlog\n"
    "/KolvDict 40 dict def KolvDict begin\n"
    "/ReEncode { findfont dup length dict begin { 1 index /FID ne { def } { pop pop }"
    " ifelse } forall /Encoding ISOLatin1Encoding def currentdict end definefont pop } bind def\n"
    "/HelveticaLatin1 /Helvetica ReEncode\n"
    "/FS 10 def\n"
    "/SF { /FS exch def /HelveticaLatin1 findfont FS scalefont setfont } bind def\n"
    "/M { moveto } bind def /L { lineto } bind def /C { setrgbcolor } bind def\n"
    "/TL { moveto show } bind def\n"
    "/TC { /ty exch def /tx exch def dup stringwidth pop 2 div tx exch sub ty moveto show }"
    " bind def\n"
    "/TB { /ty exch def /tx exch def stringwidth pop /tw exch def newpath tx ty FS 0.25 mul"
    " sub M tw 0 rlineto 0 FS rlineto tw neg 0 rlineto closepath fill } bind def\n"
    "/TBC { /ty exch def /tx exch def stringwidth pop /tw exch def tx tw 2 div sub ty TB0 }"
    " bind def\n"
    "/TB0 { /ty exch def /tx exch def newpath tx ty FS 0.25 mul sub M tw 0 rlineto 0 FS"
    " rlineto tw neg 0 rlineto closepath fill } bind def\n"
    "end\n"
    "%%EndProlog\n";

// UTF-8 to a PostScript string literal in Latin-1; characters outside
// Latin-1 become '?'.
std::string ps_string(const std::string& s) {
  std::string out = "(";
  for (size_t i = 0; i < s.size();) {
    unsigned c = static_cast<unsigned char>(s[i]);
    unsigned cp = c;
    size_t len = 1;
    if (c >= 0xc0 && c < 0xe0 && i + 1 < s.size()) {
      // Five bits of the lead byte and six of the next form the code point: C3 A9 gives 0xE9,
      // written below as \351.
      cp = ((c & 0x1f) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3f);
      len = 2;
    } else if (c >= 0xe0 && c < 0xf0) {
      cp = '?';
      len = 3;
    } else if (c >= 0xf0) {
      cp = '?';
      len = 4;
    } else if (c >= 0x80) {
      // A stray continuation byte, or a two-byte lead at the very end of the string, has no
      // character to decode.
      cp = '?';
    }
    i += len;
    // An unescaped parenthesis or backslash could end the literal early or change what follows it.
    if (cp == '(' || cp == ')' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp < 32 || cp > 126) {
      char buf[8];
      // The octal escape is padded to three digits so that a digit following in the text is not
      // read as part of it.
      std::snprintf(buf, sizeof buf, "\\%03o", cp > 255 ? '?' : cp);
      out += buf;
    } else {
      out += static_cast<char>(cp);
    }
  }
  out += ')';
  return out;
}

}  // namespace

// A size that is zero, negative or not finite falls back to 15 by 23 cm. The initial font size of
// 0.35 cm is about 9.92 points.
ps_file::ps_file(double width_cm, double height_cm, const string& name)
    : name_(name.std()),
      wcm_(width_cm > 0 && std::isfinite(width_cm) ? width_cm : 15.0),
      hcm_(height_cm > 0 && std::isfinite(height_cm) ? height_cm : 23.0),
      wpt_(wcm_ * kPointsPerCm),
      hpt_(hcm_ * kPointsPerCm),
      font_pt_(0.35 * kPointsPerCm) {
  update_coordinates();
}

// Writes the document if close() has not run yet; a caller who needs the result must call close()
// itself.
ps_file::~ps_file() { close(); }

void ps_file::set_font_size(double cm) {
  if (cm > 0 && std::isfinite(cm)) font_pt_ = cm * kPointsPerCm;
}

unsigned ps_file::dev_rgb(int col) const {
  const unsigned rgb = palette_rgb(col);
  return mode_ == gray_mode ? rgb_to_grey(rgb) : rgb;
}

// A number with two decimals and a blank, independent of the locale.
static std::string fmt(double v) {
  // Infinity and NaN would print as words, which PostScript cannot read as numbers.
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  return std::string(buf, r.ptr) + ' ';
}

void ps_file::num(double v) { body_ += fmt(v); }

// Scales bytes to the 0 to 1 range of setrgbcolor: 0xffa500 becomes 1.00 0.65 0.00.
void ps_file::put_colour(unsigned rgb) {
  num(((rgb >> 16) & 0xff) / 255.0);
  num(((rgb >> 8) & 0xff) / 255.0);
  num((rgb & 0xff) / 255.0);
  body_ += "C\n";
}

void ps_file::dev_begin(unsigned rgb) {
  body_ += "gsave ";
  if (clipping()) {
    double x, y, w, h;
    clip_device_rect(x, y, w, h);
    body_ += "newpath ";
    num(x);
    // rectclip wants the lower left corner: on a page 100 high, a rectangle at y 10 with height 20
    // starts at 70.
    num(hpt_ - y - h);
    num(w);
    num(h);
    body_ += "rectclip ";
  }
  num(line_width());
  body_ += "setlinewidth ";
  switch (style()) {
    case dashed: body_ += "[6 4] 0 setdash "; break;
    case dotted: body_ += "[1 3] 0 setdash "; break;
    case dashed_dotted: body_ += "[6 3 1 3] 0 setdash "; break;
    default: break;
  }
  put_colour(rgb);
}

void ps_file::dev_end() { body_ += "grestore\n"; }

// Leaves the path open and unpainted; the caller appends the closing and painting operators.
void ps_file::path(const std::vector<double>& px, const std::vector<double>& py) {
  body_ += "newpath ";
  for (size_t i = 0; i < px.size(); ++i) {
    num(px[i]);
    num(hpt_ - py[i]);
    body_ += i == 0 ? "M " : "L ";
    if (i % 8 == 7) body_ += '\n';
  }
}

void ps_file::dev_line(const std::vector<double>& px, const std::vector<double>& py,
                       bool closed) {
  path(px, py);
  body_ += closed ? "closepath stroke\n" : "stroke\n";
}

void ps_file::dev_fill(const std::vector<double>& px, const std::vector<double>& py) {
  path(px, py);
  body_ += "closepath fill\n";
}

void ps_file::dev_rect(double x, double y, double w, double h, bool fill) {
  dev_line({x, x + w, x + w, x}, {y, y, y + h, y + h}, true);
  if (fill) {
    // Swaps the stroke for a fill by cutting off the text dev_line has just added, so this literal
    // must match the ending dev_line writes for closed paths.
    body_.resize(body_.size() - std::strlen("closepath stroke\n"));
    body_ += "closepath fill\n";
  }
}

void ps_file::dev_circle(double cx, double cy, double r, bool fill) {
  body_ += "newpath ";
  num(cx);
  num(hpt_ - cy);
  num(r);
  body_ += fill ? "0 360 arc closepath fill\n" : "0 360 arc closepath stroke\n";
}

void ps_file::dev_text(double x, double y, const std::string& s, bool centred,
                       unsigned bg_rgb, bool opaque) {
  const std::string lit = ps_string(s);
  num(font_pt_);
  body_ += "SF ";
  // Upper-left anchoring puts the baseline 0.8 font sizes below y; centring
  // puts it 0.35 font sizes below the centre.
  const double base = hpt_ - y - (centred ? 0.35 : 0.8) * font_pt_;
  // The background box is painted first, so that the text lies on top. Its own gsave and grestore
  // bring back the text colour set before. With hpt_ 500, y 100 and a 10 point font, the baseline
  // is 392, or 396.5 when centred.
  if (opaque) {
    body_ += "gsave ";
    put_colour(bg_rgb);
    body_ += lit + ' ';
    num(x);
    num(base);
    body_ += centred ? "TBC grestore\n" : "TB grestore\n";
  }
  body_ += lit + ' ';
  num(x);
  num(base);
  body_ += centred ? "TC\n" : "TL\n";
}

// An estimate in points that reads no font metrics: 10 bytes at 10 points give 55.
double ps_file::dev_text_width(const std::string& s) {
  // Helvetica averages a little over half its size per character.
  return 0.55 * font_pt_ * static_cast<double>(s.size());
}

void ps_file::dev_pixmap(double x, double y, const pixmap& p) {
  const int w = p.width(), h = p.height();
  const bool grey = mode_ == gray_mode;
  body_ += "gsave ";
  num(x);
  num(hpt_ - y - h);
  body_ += "translate ";
  num(w);
  num(h);
  body_ += "scale\n";
  char buf[96];
  // One pixel covers one point. The negative height in the matrix puts the first data row at the
  // top, and picstr holds exactly one row: w bytes in grey, 3 * w in colour.
  std::snprintf(buf, sizeof buf, "/picstr %d string def\n%d %d 8 [%d 0 0 %d 0 %d]\n",
                w * (grey ? 1 : 3), w, h, w, -h, h);
  body_ += buf;
  body_ += grey ? "{ currentfile picstr readhexstring pop } image\n"
                : "{ currentfile picstr readhexstring pop } false 3 colorimage\n";
  static const char hex[] = "0123456789abcdef";
  int col = 0;
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      const long v = p.pixel(xx, yy);
      unsigned rgb = v < 0 ? 0xffffffu : static_cast<unsigned>(v);  // transparent on white
      if (grey) rgb = rgb_to_grey(rgb);
      const int nbytes = grey ? 1 : 3;
      for (int k = nbytes - 1; k >= 0; --k) {
        const unsigned byte = grey ? (rgb & 0xff) : ((rgb >> (8 * k)) & 0xff);
        body_ += hex[byte >> 4];
        body_ += hex[byte & 15];
      }
      // Counts pixels, not digits, so a line holds 192 hex digits in colour or 64 in grey. It may
      // break inside a row because readhexstring skips line ends.
      if (++col == 32) {
        body_ += '\n';
        col = 0;
      }
    }
  body_ += "\ngrestore\n";
}

// Paints over the whole page instead of emptying body_, so earlier drawing stays in the document
// underneath.
void ps_file::dev_erase(unsigned rgb) {
  body_ += "gsave ";
  put_colour(rgb);
  body_ += "0 0 ";
  num(wpt_);
  num(hpt_);
  body_ += "rectfill grestore\n";
}

ps_file::file_writer ps_file::writer_ = nullptr;

// The writer is shared by all ps_file objects and looked up at close(), so it also applies to
// files already being drawn. Null selects the built-in file output.
void ps_file::set_file_writer(file_writer w) { writer_ = w; }

bool ps_file::close() {
  if (closed_) return ok_;
  // Set before any output, so a failed attempt is not repeated by a later call or the destructor;
  // they get the stored ok_.
  closed_ = true;
  std::string doc = "%!PS-Adobe-3.0\n%%Creator: Kolvarinthe\n%%Title: ";
  // A line break in the name would end the title comment and leave the rest to be run as
  // PostScript.
  for (char c : name_) doc += (c == '\n' || c == '\r') ? ' ' : c;
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "\n%%%%Pages: 1\n%%%%BoundingBox: 0 0 %d %d\n%%%%DocumentNeededResources: font "
                "Helvetica\n%%%%EndComments\n",
                static_cast<int>(std::ceil(wpt_)), static_cast<int>(std::ceil(hpt_)));
  doc += buf;
  doc += kProlog;
  doc += "%%Page: 1 1\n%%BeginPageSetup\nKolvDict begin 10 SF\n%%EndPageSetup\n";
  doc += body_;
  if (draw_bb_) {
    // The inset of 0.25 is half the line width, which keeps the whole stroke on the page.
    doc += "gsave 0.5 setlinewidth 0 0 0 C newpath 0.25 0.25 " + fmt(wpt_ - 0.5) +
           fmt(hpt_ - 0.5) + "rectstroke grestore\n";
  }
  body_.clear();
  doc += "end\nshowpage\n%%Trailer\n%%EOF\n";

  if (writer_) {
    const bool good = writer_(name_, doc, err_);
    if (!good) std::fprintf(stderr, "PostScript: %s\n", err_.c_str());
    return ok_ = good;
  }
  // Temporary file in the same directory, renamed over the target.
  std::string tmpl = name_ + ".XXXXXX";
  std::vector<char> path(tmpl.begin(), tmpl.end());
  path.push_back('\0');
  const int fd = mkstemp(path.data());
  if (fd < 0) {
    err_ = "cannot create " + name_ + ": " + std::strerror(errno);
    std::fprintf(stderr, "PostScript: %s\n", err_.c_str());
    return ok_ = false;
  }
  // The mask can only be read by setting it, so it is put back at once. mkstemp creates the file
  // for its owner alone; with mask 022 this widens it to the usual 0644.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  FILE* f = fdopen(fd, "w");
  bool good = f != nullptr;
  if (good) {
    good = std::fwrite(doc.data(), 1, doc.size(), f) == doc.size();
    // fclose comes first in the expression so that it runs even after a short write. It also
    // flushes the buffer, so a full disk may show up only here.
    good = (std::fclose(f) == 0) && good;
  } else {
    ::close(fd);
  }
  if (!good) {
    err_ = "cannot write " + name_ + ": " + std::strerror(errno);
  } else if (std::rename(path.data(), name_.c_str()) != 0) {
    err_ = "cannot replace " + name_ + ": " + std::strerror(errno);
    good = false;
  }
  if (!good) {
    // Removes the temporary file after a failure; the target is touched only by the rename, so its
    // old content survives.
    std::remove(path.data());
    std::fprintf(stderr, "PostScript: %s\n", err_.c_str());
  }
  return ok_ = good;
}

}  // namespace leda
