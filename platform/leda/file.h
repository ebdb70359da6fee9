// File-system queries of the toolkit.
#pragma once
#include "platform/leda/string.h"

namespace leda {

// True when `name` names an existing directory (symbolic links followed).
bool is_directory(const string& name);
// True when `name` names an existing regular file (symbolic links followed).
bool is_file(const string& name);

}  // namespace leda
