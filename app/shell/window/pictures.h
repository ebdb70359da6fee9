// The program's pictures: the window icon (150 x 64), the picture of the
// first menu-bar button (191 x 32) and the About picture (190 x 217).  All
// three are one drawing at different sizes: wave fronts spreading from a
// mast over a row of houses.
#pragma once

#include "platform/leda/pixmap.h"

leda::pixmap ProgramPicture(unsigned width, unsigned height);
