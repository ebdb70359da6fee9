// The fixed palette behind colour numbers 0..16 of the window layer.
#pragma once

namespace leda {

constexpr int palette_size = 17;

// 0xRRGGBB of a palette colour; numbers outside 0..16 give black.
unsigned palette_rgb(int col);

// Luminance of an 0xRRGGBB colour as 0xGGGGGG (grey-scale output).
unsigned rgb_to_grey(unsigned rgb);

}  // namespace leda
