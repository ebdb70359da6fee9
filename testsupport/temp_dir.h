// A folder of a test's own under the system's temporary folder.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// A fresh folder under $TMPDIR (or /tmp), made by the constructor under a
// name no other process holds ("kolv_<stem>_" and six random characters),
// and removed with everything in it by the destructor, folders a test made
// unreadable or unwritable included.  A folder that cannot be made throws
// std::system_error, which GoogleTest reports as the test's failure.
class TempDir {
 public:
  explicit TempDir(const std::string& stem = "test") : path(Make(stem)) {}
  ~TempDir() { RemoveTree(path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The path of `name` inside the folder.
  std::string operator/(const std::string& name) const { return path + "/" + name; }

  const std::string path;  // absolute, without a trailing "/"

 private:
  static std::string Make(const std::string& stem) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / ("kolv_" + stem + "_XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
      throw std::system_error(errno, std::generic_category(), "cannot make a folder like " + pattern);
    return std::filesystem::absolute(pattern).string();
  }

  // Removes p and, for a folder, everything in it first; a folder is made
  // readable and writable for its owner before it is read.  Links are
  // removed, never followed.
  static void RemoveTree(const std::filesystem::path& p) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(p, ec);
    if (ec) return;
    if (fs::is_directory(status)) {
      fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ec);
      std::vector<fs::path> entries;
      for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
      for (const fs::path& e : entries) RemoveTree(e);
    }
    fs::remove(p, ec);
  }
};
