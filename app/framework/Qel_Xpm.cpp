/*
 * Lays out the whole picture once in the constructor; afterwards colours and pixels change by
 * overwriting bytes in place, so the line pointers stay valid. The constructor walks the codes
 * with FirstColor and IncrementColor and writes one into each colour line. SetPixel later copies
 * the code back out of that line, which makes the colour lines the code table as well. SetColor
 * replaces just the digits, so it can come before or after the pixels that use the colour.
 */
#include "app/framework/Qel_Xpm.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/err.h"

namespace {

const char kSymbols[] = ".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kSymbolCount = 64;
constexpr unsigned long long kMaxValue = 99999999;  // what "%8d" keeps to 8 characters

}  // namespace

// Layout: the values line (32 characters and a zero) at offset 0, the
// colour lines (code, " c #rrggbb", zero) from offset 33, then the pixel
// rows (cpp characters per pixel and a zero).
Qel_Xpm::Qel_Xpm(unsigned w, unsigned h, unsigned c) : width(w), height(h), colours(c) {
  cpp = c <= 64 ? 1 : c <= 4096 ? 2 : 3;
  if (c > 262144u || w > kMaxValue || h > kMaxValue)
    ZuErrorHandler(ERR_FATAL, "in Qel_Xpm(): picture of %u x %u pixels, %u colours?", w, h, c);
  // The code, the 10 characters of " c #rrggbb" and the zero: 12 bytes for one-character codes.
  color_line_length = cpp + 11;
  // Computed in 64 bits, since 32 could wrap before the size test. A 2 x 2 picture in 2 colours
  // takes 2 * 3 + 2 * 12 + 34 = 64 bytes.
  unsigned long long row = static_cast<unsigned long long>(cpp) * w + 1;
  unsigned long long total = row * h + static_cast<unsigned long long>(color_line_length) * c + 34;
  if (total > 0x7fffffffull) ZuErrorHandler(ERR_FATAL, "in Qel_Xpm(): picture of %u x %u pixels too large?", w, h);
  length = static_cast<int>(total);
  buffer = new char[total]();
  lines = new char*[1 + static_cast<size_t>(c) + h];
  color_lines = buffer + 33;
  pixel_rows = color_lines + static_cast<size_t>(c) * color_line_length;

  snprintf(buffer, 33, "%8d%8d%8d%8d", static_cast<int>(w), static_cast<int>(h), static_cast<int>(c), cpp);
  lines[0] = buffer;
  char code[4];
  FirstColor(code);
  for (unsigned i = 0; i < c; ++i) {
    char* line = color_lines + static_cast<size_t>(i) * color_line_length;
    snprintf(line, static_cast<size_t>(color_line_length), "%s c #%02x%02x%02x", code, 0, 0, 0);
    lines[1 + i] = line;
    IncrementColor(code);
  }
  for (unsigned y = 0; y < h; ++y) lines[1 + c + y] = pixel_rows + static_cast<size_t>(y) * row;
}

Qel_Xpm::~Qel_Xpm() {
  delete[] lines;
  delete[] buffer;
}

void Qel_Xpm::FirstColor(char* code) const {
  for (int i = 0; i < cpp; ++i) code[i] = kSymbols[0];
  code[cpp] = '\0';
}

void Qel_Xpm::IncrementColor(char* code) const {
  for (int i = cpp - 1; i >= 0; --i) {
    const char* at = std::strchr(kSymbols, code[i]);
    // A character outside the symbols counts as the first one, so it steps to the second.
    int k = at && *at ? static_cast<int>(at - kSymbols) : 0;
    if (k + 1 < kSymbolCount) {
      code[i] = kSymbols[k + 1];
      return;
    }
    code[i] = kSymbols[0];  // wraps: the character before steps
  }
}

void Qel_Xpm::SetColor(unsigned n, int r, int g, int b) {
  if (n >= colours) ZuErrorHandler(ERR_FATAL, "in Qel_Xpm::SetColor(): colour %u?", n);
  char digits[7];
  snprintf(digits, sizeof digits, "%02x%02x%02x", r & 0xff, g & 0xff, b & 0xff);
  // Skips the code and " c #", and copies six digits without their zero, as the line has its own.
  memcpy(lines[1 + n] + cpp + 4, digits, 6);
}

void Qel_Xpm::SetPixel(unsigned x, unsigned y, unsigned n) {
  if (x >= width || y >= height || n >= colours)
    ZuErrorHandler(ERR_FATAL, "in Qel_Xpm::SetPixel(): pixel (%u, %u) colour %u?", x, y, n);
  memcpy(lines[1 + colours + y] + static_cast<size_t>(cpp) * x, lines[1 + n], static_cast<size_t>(cpp));
}
