/*
 * Computes the picture pixel by pixel from fractions of the requested width and height, so each
 * size is drawn afresh, not scaled. The first matching shape wins: ground, mast, houses, then wave
 * fronts over the sky.
 */
#include "app/shell/window/pictures.h"

#include <algorithm>
#include <cmath>

#include "app/framework/Qel_Xpm.h"

namespace {

enum Colour : unsigned { kSky, kWave, kWaveDark, kHouse, kMast, kGround, kColours };

}  // namespace

leda::pixmap ProgramPicture(unsigned width, unsigned height) {
  Qel_Xpm xpm(width, height, kColours);
  xpm.SetColor(kSky, 235, 242, 250);
  xpm.SetColor(kWave, 120, 170, 230);
  xpm.SetColor(kWaveDark, 40, 90, 170);
  xpm.SetColor(kHouse, 150, 60, 40);
  xpm.SetColor(kMast, 60, 60, 60);
  xpm.SetColor(kGround, 90, 140, 60);
  const double w = width, h = height;
  const double ground = 0.85 * h;
  const double mast_x = 0.2 * w, mast_top = 0.3 * h;
  // The spacing of the fronts, at least 4 pixels: 150 x 64 gives 8, 191 x 32 gives 4.
  const double ring = std::max(4.0, std::min(w, h) / 8);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      const double fx = x + 0.5, fy = y + 0.5;
      unsigned c = kSky;
      if (fy >= ground) {
        c = kGround;
      } else if (std::fabs(fx - mast_x) < std::max(1.0, w / 100) && fy > mast_top) {
        c = kMast;
      } else if (fx > 0.45 * w && fy > ground - 0.18 * h &&
                 std::fmod(fx - 0.45 * w, 0.14 * w) < 0.1 * w) {
        c = kHouse;
      } else {
        const double r = std::hypot(fx - mast_x, fy - mast_top);
        const double phase = std::fmod(r, ring) / ring;
        // Near the mast top phase is also close to 0, so without the ring / 2 test a disc would
        // appear there.
        if (r > ring / 2 && phase < 0.12) c = r < 3 * ring ? kWaveDark : kWave;
      }
      xpm.SetPixel(x, y, c);
    }
  return xpm.Pixmap();
}
