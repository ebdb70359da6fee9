// Portable file names.  A name is parsed once into its directory
// components, base name and extension; "." components are dropped and
// ".." components resolved; characters below 32 and the characters
// " < > | & ` are refused, every other byte is accepted (UTF-8 names are
// valid).  "/" and "\" both separate components.  A name that fails the
// parse is marked invalid and keeps no components (its `Name()` is ""); its
// users refuse it.
//
// A name ending in a separator must denote an existing directory.  A
// relative name whose components all cancel out ("./", ".", "a/..") denotes
// the current directory: it is a valid directory whose `Name()` is ".".
#pragma once
#include "platform/leda/list.h"
#include "platform/leda/point.h"
#include "platform/leda/string.h"

class Qel_Filename {
 public:
  // Character classes (each count includes the terminating zero).
  static constexpr char dir_sep_chars[] = "/\\";
  static constexpr char portable_chars[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.";
  static constexpr char extended_chars[] = "$%@# ";
  static constexpr char excluded_chars[] = "\"<>|&`";
  static constexpr char user_chars[] = "";

  // Lifecycle
  explicit Qel_Filename(const leda::string& name = leda::string());
  // Parses device + path + ("/" unless the path is empty or ends in "/") +
  // base + extension.  Valid only when that parse is valid and gives back
  // the same extension, base name and device; a non-empty device therefore
  // always gives an invalid name (devices are not supported).
  Qel_Filename(const leda::string& device, const leda::string& path, const leda::string& base,
               const leda::string& extension);
  Qel_Filename(const Qel_Filename&) = default;
  Qel_Filename& operator=(const Qel_Filename&) = default;
  virtual ~Qel_Filename() = default;

  // Queries
  // device + ("/" when absolute) + the components joined by "/"; "." for the
  // current directory; "" for an invalid name.
  leda::string Name() const;
  static leda::string Name(const leda::string& device, const leda::list<leda::string>& components,
                           bool absolute);
  // device + ("/" when absolute) + every component but the last, each
  // followed by "/": a file's directory, a directory's parent, "" for a
  // single relative component.
  leda::string Path() const;
  bool IsValid() const { return valid; }
  bool IsAbsolute() const { return absolute; }
  bool IsDirectory() const { return isdirectory; }
  const leda::string& Device() const { return device; }
  const leda::list<leda::string>& Components() const { return components; }
  const leda::string& BaseName() const { return basename; }
  const leda::string& Extension() const { return extension; }

  // Changes
  // Moves this name into the directory `dir`: the device, the absolute flag
  // and the components come from `dir` and this name's last component is
  // appended; base name, extension, valid and is-directory stay.  An
  // invalid `dir` changes nothing.
  void SetPathName(const Qel_Filename& dir);

  // Character tests (characters taken as unsigned bytes).
  static bool IsDirSepChar(char c);
  static bool IsValidChar(char c);
  static bool IsPortableChar(char c);
  static bool IsExtendedChar(char c);
  // False for an empty text or one holding "/", ":" or "\".
  static bool IsBaseName(const leda::string& s);

 private:
  // Parses `name` into the members; returns the valid flag.
  bool Parse(const leda::string& name);
  // Empties the name and marks it invalid; returns false.
  bool Invalid();

  leda::string device;
  leda::list<leda::string> components;
  leda::string basename;
  leda::string extension;
  bool valid = false;
  bool absolute = false;
  bool isdirectory = false;
};

namespace leda {

// The file selection panel, labelled `label`, in load (an existing file) or
// save mode, starting in the name's directory with its file name
// preselected. When the user chooses a file the name becomes a
// Qel_Filename of the chosen directory + "/" + file (even when that parse is
// invalid: callers test IsValid()) and the answer is true; a cancelled panel
// leaves the name unchanged and answers false. The directory is never empty,
// so a name without one comes back inside the current directory, not "/".
bool FileNameGet(Qel_Filename& name, bool load, const string& label);
// The same panel, starting at `start`, answering the chosen path as the
// panel gives it (directory + "/" + file), whatever characters it holds:
// for callers that hand the file to another program rather than keep its
// name.  False when cancelled (`path` unchanged).
bool FileNameGet(const Qel_Filename& start, bool load, const string& label, string& path);

// The corners (min x, min y) and (max x, max y) of two points.
point LowerLeft(const point& p, const point& q);
point UpperRight(const point& p, const point& q);

}  // namespace leda
