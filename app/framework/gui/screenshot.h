// Window screenshots: binary PPM files of a window as the screen shows it,
// numbered by one counter for the whole run ("grab000.ppm", "grab001.ppm",
// ... in the working directory).  Result windows, the About window and the
// shell's Ctrl+G all save through WindowScreenShot.
#pragma once

#include <ctime>
#include <iosfwd>

#include "platform/leda/string.h"

namespace leda {
class window;
}

// How a failed screenshot is reported: in a message box (the user asked
// for it), or to the log (a screenshot taken by itself, as the About
// window's at every drawing).
enum class ShotReport { box, log };

// Saves the window under the next free numbered name; `ppm` false gives a
// PostScript page with the same picture.  The counter advances for every
// call, also when the writing fails, and it moves past names that exist:
// no earlier file is ever replaced.  Answers the file name; empty when
// nothing was written (after the messages "Cannot write file" and "Error
// writing file" with the name, reported as `report` says).
leda::string WindowScreenShot(leda::window* w, bool ppm, ShotReport report = ShotReport::box);
// The number the next screenshot will try first.
int ScreenShotCounter();

// The PPM header: "P6", the comment "#Kolvarinthe: " with the ctime text
// of `t` (which ends the line), and "width height 255".
void PpmHeader(std::ostream& out, int width, int height, std::time_t t);
// Writes the window's picture to the stream (header and pixels); false
// when the window is not on the screen (nothing is written then).
bool screenshot_ppm(const leda::window& w, std::ostream& out);
// Writes the window to the file `name` as every output file is written
// (kernel/base/outfile.h): a new or regular file through a temporary file
// in the same directory that takes the name only when complete, a link
// through its target, a device or a FIFO in place, any other kind refused.
// False after the messages above.
bool screenshot_ppm(const leda::window& w, const leda::string& name,
                    ShotReport report = ShotReport::box);
