/*
 * Turns the text of a file name into components, base name and extension, and builds text back
 * from them. Both constructors go through Parse, which clears the object, scans, resolves the dots
 * and then asks the file system whether the result is a directory. Validity can therefore depend
 * on the disk at parse time: "out/" is accepted only while that directory exists. SetPathName
 * edits the components without parsing again.
 */
#include "app/framework/Qel_Filename.h"

#include <cstring>

#include "platform/leda/file.h"

namespace {

bool InTable(const char* table, char c) { return c != '\0' && std::strchr(table, c) != nullptr; }

const leda::string kDot(".");
const leda::string kDotDot("..");

}  // namespace

Qel_Filename::Qel_Filename(const leda::string& name) { Parse(name); }

Qel_Filename::Qel_Filename(const leda::string& dev, const leda::string& path, const leda::string& base,
                           const leda::string& ext) {
  leda::string text = dev + path;
  // With an empty path, an added "/" would turn the relative name "a.txt" into "/a.txt".
  if (!path.empty() && path[path.length() - 1] != '/') text += '/';
  text += base + ext;
  // Parse splits at the last dot, so base "a.b" with an empty extension comes back as "a" and ".b"
  // and is refused.
  if (Parse(text) && !(extension == ext && basename == base && device == dev)) Invalid();
}

bool Qel_Filename::IsDirSepChar(char c) { return InTable(dir_sep_chars, c); }

bool Qel_Filename::IsValidChar(char c) {
  // The cast matters where char is signed: UTF-8 bytes above 127 would be negative there and fail
  // the test against 32.
  return static_cast<unsigned char>(c) >= 32 && !InTable(excluded_chars, c);
}

bool Qel_Filename::IsPortableChar(char c) { return InTable(portable_chars, c); }

bool Qel_Filename::IsExtendedChar(char c) { return InTable(extended_chars, c); }

bool Qel_Filename::IsBaseName(const leda::string& s) {
  return !s.empty() && !s.contains("/") && !s.contains(":") && !s.contains("\\");
}

leda::string Qel_Filename::Name(const leda::string& dev, const leda::list<leda::string>& comps,
                                bool abs) {
  leda::string s = dev;
  if (abs) s += '/';
  else if (comps.empty()) return s + kDot;  // every component cancelled out
  for (leda::list_item it = comps.first(); it; it = comps.succ(it)) {
    if (it != comps.first()) s += '/';
    s += comps[it];
  }
  return s;
}

// An invalid name has no text: "." would read back as the current directory.
leda::string Qel_Filename::Name() const {
  return valid ? Name(device, components, absolute) : leda::string();
}

leda::string Qel_Filename::Path() const {
  leda::string s = device;
  if (absolute) s += '/';
  for (leda::list_item it = components.first(); it && it != components.last(); it = components.succ(it))
    s += components[it] + "/";
  return s;
}

void Qel_Filename::SetPathName(const Qel_Filename& dir) {
  if (!dir.valid) return;
  leda::list<leda::string> comps;
  // The root directory is held as one empty component; it adds nothing here.
  for (const leda::string& c : dir.components)
    if (!c.empty()) comps.append(c);
  if (!components.empty()) comps.append(components.tail());
  device = dir.device;
  absolute = dir.absolute;
  components = comps;
}

bool Qel_Filename::Invalid() {
  device = basename = extension = leda::string();
  components.clear();
  valid = absolute = isdirectory = false;
  return false;
}

// A five-state scanner splits the name at separators; "." components are
// then dropped and ".." components resolved against their predecessors.
bool Qel_Filename::Parse(const leda::string& name) {
  Invalid();
  if (name.empty()) return false;

  // Runs of separators collapse in Sep, and `cur` is stored only when a component ends: "a//b"
  // passes through First, Sep, Sep and Comp and yields "a" and "b".
  enum State { Start, Lead, First, Sep, Comp } state = Start;
  bool trailing = false;
  leda::string cur;
  for (int i = 0; i < name.length(); ++i) {
    char c = name[i];
    bool sep = IsDirSepChar(c);
    if (!sep && !IsValidChar(c)) return Invalid();
    switch (state) {
      case Start:
        if (sep) {
          state = Lead;
        } else {
          cur += c;
          state = First;
        }
        break;
      case Lead:
        absolute = true;
        if (!sep) {
          cur += c;
          state = Comp;
        }
        break;
      case First:
      case Comp:
        if (sep) {
          components.append(cur);
          cur = leda::string();
          state = Sep;
        } else {
          cur += c;
        }
        break;
      case Sep:
        if (!sep) {
          cur += c;
          state = Comp;
        }
        break;
    }
  }
  if (state == Lead) {
    trailing = true;
    components.append(cur);
  } else if (state == First || state == Comp) {
    components.append(cur);
  } else if (state == Sep) {
    trailing = true;
  }

  // Has to precede the ".." pass: in "a/./.." the ".." would otherwise cancel the "." and leave
  // "a".
  components.remove(kDot);
  for (leda::list_item it = components.first(), next; it; it = next) {
    next = components.succ(it);
    if (components[it] != kDotDot) continue;
    leda::list_item p = components.pred(it);
    // A leading ".." stays in a relative name, so "../../a" keeps both. In an absolute name it
    // would climb above the root, so "/a/../.." is refused.
    if (p && components[p] != kDotDot) {
      components.del_item(p);
      components.del_item(it);
    } else if (!p && absolute) {
      return Invalid();
    }
  }

  // The static Name is used because `valid` is still false here, and the member Name() would give
  // "".
  isdirectory = leda::is_directory(Name(device, components, absolute));
  if ((trailing || components.empty()) && !isdirectory) return Invalid();
  if (!isdirectory) {
    const leda::string& last = components.tail();
    int dot = last.last_pos(kDot);
    // A dot at position 0 starts no extension, so ".profile" is all base name. "a.tar.gz" has its
    // last dot at 5 and splits into "a.tar" and ".gz".
    if (dot > 0) {
      basename = last.head(dot);
      extension = last.tail(last.length() - dot);
    } else {
      basename = last;
    }
  }
  valid = true;
  return true;
}

namespace leda {

// Each coordinate is chosen by itself, so the corner need not be either point: (1, 5) and (3, 2)
// give (1, 2).
point LowerLeft(const point& p, const point& q) {
  return point(p.xcoord() < q.xcoord() ? p.xcoord() : q.xcoord(),
               p.ycoord() < q.ycoord() ? p.ycoord() : q.ycoord());
}

point UpperRight(const point& p, const point& q) {
  return point(p.xcoord() > q.xcoord() ? p.xcoord() : q.xcoord(),
               p.ycoord() > q.ycoord() ? p.ycoord() : q.ycoord());
}

}  // namespace leda
