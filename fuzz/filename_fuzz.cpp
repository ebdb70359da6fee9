// Portable file names from any bytes: a valid name reads back from its own
// text unchanged (a directory's with "/" appended), holds no "." and no empty component (but the root's),
// keeps ".." only at the front of a relative name, and splits its last
// component exactly into base name and extension.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/framework/Qel_Filename.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Qel_Filename f{leda::string(text)};
  if (!f.IsValid()) {
    Check(f.Components().empty() && !f.IsAbsolute() && !f.IsDirectory());
    return 0;
  }
  const leda::list<leda::string>& c = f.Components();
  bool leading = !f.IsAbsolute();
  for (leda::list_item it = c.first(); it; it = c.succ(it)) {
    const leda::string& s = c[it];
    Check(s != ".");
    Check(!s.empty() || (c.size() == 1 && f.IsAbsolute()));
    if (s == "..") Check(leading);
    else leading = false;
    Check(!s.contains("/") && !s.contains("\\"));
  }
  if (!f.IsDirectory()) Check(!c.empty() && f.BaseName() + f.Extension() == c.tail());
  else Check(f.BaseName().empty() && f.Extension().empty());
  // A directory reads back from its name with a separator appended (the
  // root's own name, a lone "/", is invalid by itself).
  Qel_Filename again{f.IsDirectory() ? f.Name() + "/" : f.Name()};
  Check(again.IsValid() && again.Name() == f.Name() && again.IsDirectory() == f.IsDirectory() &&
        again.BaseName() == f.BaseName() && again.Extension() == f.Extension() &&
        again.IsAbsolute() == f.IsAbsolute() && again.Path() == f.Path());
  return 0;
}
