// The kit's pixmap of an XPM picture: size, colours and pixels as written.
#include <gtest/gtest.h>

#include "app/framework/Qel_Xpm.h"
#include "platform/leda/pixmap.h"

TEST(XpmPixmap, PixmapShowsEveryPixelInItsColour) {
  for (unsigned colours : {3u, 65u}) {  // one and two characters per pixel
    Qel_Xpm xpm(4, 3, colours);
    for (unsigned n = 0; n < colours; ++n) xpm.SetColor(n, int(n * 3), 255 - int(n), 7);
    for (unsigned y = 0; y < 3; ++y)
      for (unsigned x = 0; x < 4; ++x) xpm.SetPixel(x, y, (x + 4 * y * 5) % colours);
    const leda::pixmap p = xpm.Pixmap();
    ASSERT_TRUE(p.error().empty()) << p.error();
    ASSERT_EQ(p.width(), 4);
    ASSERT_EQ(p.height(), 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        const long n = (x + 4 * y * 5) % colours;
        EXPECT_EQ(p.pixel(x, y), (n * 3) << 16 | (255 - n) << 8 | 7) << x << "," << y;
      }
  }
}
