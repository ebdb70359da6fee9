/*
 * Parses XPM lines into a row-major array of colours in which -1 marks transparency. The
 * constructor reads the values line, maps the code of each colour line to its colour, then looks
 * up the pixel rows in that map. A failure sets err_ and returns before w_ and h_ are stored, so a
 * picture that could not be parsed has size 0 and reports empty.
 */
#include "platform/leda/pixmap.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace leda {

namespace {

// Limits that keep a corrupt values line from asking for gigabytes.
constexpr long kMaxPixels = 1L << 26;
constexpr long kMaxColours = 1L << 20;

struct NamedColour {
  const char* name;
  long rgb;
};
const NamedColour kNames[] = {{"black", 0x000000}, {"white", 0xffffff}, {"red", 0xff0000},
                              {"green", 0x00ff00}, {"blue", 0x0000ff},  {"yellow", 0xffff00},
                              {"gray", 0xbebebe},  {"grey", 0xbebebe},  {"cyan", 0x00ffff},
                              {"magenta", 0xff00ff}};

// Colour spec of a colour line: "#rgb", "#rrggbb", "#rrrrggggbbbb", a few
// names, or "None" (transparent, -1). Answers -2 when it cannot be read.
long parse_colour(const std::string& spec) {
  if (strcasecmp(spec.c_str(), "none") == 0) return -1;
  if (!spec.empty() && spec[0] == '#') {
    const std::string hex = spec.substr(1);
    for (char c : hex)
      if (!std::isxdigit(static_cast<unsigned char>(c))) return -2;
    const size_t n = hex.size();
    if (n != 3 && n != 6 && n != 12) return -2;
    const size_t k = n / 3;
    long rgb = 0;
    for (int i = 0; i < 3; ++i) {
      long v = std::strtol(hex.substr(i * k, k).c_str(), nullptr, 16);
      // One digit d stands for the byte dd: 8 * 17 is 136, or 0x88, and f reaches the full 255.
      // Four digits keep their high byte, so abcd becomes ab.
      if (k == 1) v *= 17;
      if (k == 4) v >>= 8;
      rgb = (rgb << 8) | v;
    }
    return rgb;
  }
  for (const NamedColour& nc : kNames)
    if (strcasecmp(spec.c_str(), nc.name) == 0) return nc.rgb;
  return -2;
}

}  // namespace

pixmap::pixmap(const char* const* xpm) {
  if (xpm == nullptr || xpm[0] == nullptr) {
    err_ = "no XPM data";
    return;
  }
  long w = 0, h = 0, nc = 0, cpp = 0;
  // The order matters: h is known to be positive before it divides, and dividing instead of
  // multiplying keeps w * h from overflowing. With h = 8192 the widest row accepted is 8192.
  if (std::sscanf(xpm[0], "%ld %ld %ld %ld", &w, &h, &nc, &cpp) != 4 || w <= 0 || h <= 0 ||
      nc <= 0 || cpp < 1 || cpp > 4 || nc > kMaxColours || w > kMaxPixels / h) {
    err_ = "bad XPM values line";
    return;
  }
  std::unordered_map<std::string, long> codes;
  for (long i = 0; i < nc; ++i) {
    const char* line = xpm[1 + i];
    if (line == nullptr || static_cast<long>(std::strlen(line)) < cpp) {
      err_ = "XPM colour line missing or short";
      return;
    }
    // The code is cut by length, not split at blanks, because a blank may itself be a code
    // character.
    const std::string code(line, cpp);
    // Keys and values after the code: look for the colour key "c".
    std::vector<std::string> words;
    const char* p = line + cpp;
    while (*p) {
      while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
      const char* q = p;
      while (*q && !std::isspace(static_cast<unsigned char>(*q))) ++q;
      if (q > p) words.emplace_back(p, q);
      p = q;
    }
    long rgb = -2;
    for (size_t k = 0; k + 1 < words.size(); ++k)
      if (words[k] == "c") rgb = parse_colour(words[k + 1]);
    if (rgb == -2) {
      err_ = "XPM colour line not understood";
      return;
    }
    codes[code] = rgb;
  }
  px_.assign(static_cast<size_t>(w * h), -1);
  for (long y = 0; y < h; ++y) {
    const char* row = xpm[1 + nc + y];
    if (row == nullptr) {
      px_.clear();
      err_ = "XPM pixel row missing";
      return;
    }
    const long len = static_cast<long>(std::strlen(row));
    // Only pixels whose code is complete are looked up: with cpp 2 and a row of 7 characters, x
    // stops after 2 and the rest keep the -1 set above.
    for (long x = 0; x < w && (x + 1) * cpp <= len; ++x) {
      auto it = codes.find(std::string(row + x * cpp, cpp));
      if (it != codes.end()) px_[static_cast<size_t>(y * w + x)] = it->second;
    }
  }
  w_ = static_cast<int>(w);
  h_ = static_cast<int>(h);
}

}  // namespace leda
