/*
 * Answers file-type questions with stat(); an empty name, a missing path or a failed call gives
 * false.
 */
#include "platform/leda/file.h"

#include <sys/stat.h>

namespace leda {

bool is_directory(const string& name) {
  struct stat st;
  return !name.empty() && stat(name.cstring(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const string& name) {
  struct stat st;
  return !name.empty() && stat(name.cstring(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace leda
