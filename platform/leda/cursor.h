// The cursor shapes of the windows, for headless code that asks for one
// through the settings store.
#pragma once

namespace leda {

// X cursor-font shapes used by the program.
constexpr int cursor_arrow = 2, cursor_cross = 30, cursor_dotbox = 40, cursor_target = 128,
              cursor_watch = 150;

}  // namespace leda
