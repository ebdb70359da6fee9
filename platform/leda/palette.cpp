#include "platform/leda/palette.h"

namespace leda {

namespace {
// white, black, red, green, blue, yellow, violet, orange, cyan, brown, pink,
// second green, second blue, three greys, ivory.
const unsigned kPalette[palette_size] = {
    0xffffff, 0x000000, 0xff0000, 0x00c800, 0x0000ff, 0xffff00, 0xa020f0, 0xffa500, 0x00ffff,
    0xa0522d, 0xff69b4, 0x228b22, 0x4169e1, 0xd3d3d3, 0xa9a9a9, 0x696969, 0xfffff0};
}  // namespace

unsigned palette_rgb(int col) {
  if (col < 0 || col >= palette_size) return 0x000000;
  return kPalette[col];
}

unsigned rgb_to_grey(unsigned rgb) {
  const unsigned r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
  // ITU-R BT.601 weights in integer arithmetic, rounded.
  const unsigned y = (299 * r + 587 * g + 114 * b + 500) / 1000;
  return (y << 16) | (y << 8) | y;
}

}  // namespace leda
