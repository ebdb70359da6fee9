// The toolkit's text value: a byte string with printf-style construction,
// concatenation, byte-wise comparison, search and substrings, and a view
// as a NUL-terminated C string.  Copies are independent values.
#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>

namespace leda {

class string {
 public:
  // Lifecycle
  string() = default;
  string(const char* text) : s_(text ? text : "") {}  // NOLINT: implicit by design
  string(char c) : s_(1, c) {}                         // NOLINT
  string(const std::string& text) : s_(text) {}       // NOLINT
  // printf-style: string("%d files", n).  A single argument is taken as it
  // stands (no formatting), so string("100%") is "100%".
  template <class A, class... More>
  string(const char* format, A first, More... more) {
    format_into(format, first, more...);
  }

  // Queries
  int length() const { return static_cast<int>(s_.size()); }
  bool empty() const { return s_.empty(); }
  const char* cstring() const { return s_.c_str(); }
  operator const char*() const { return s_.c_str(); }  // NOLINT: implicit by design
  const std::string& std() const { return s_; }
  // Byte i, 0 <= i < length(); an index outside is a fatal error.
  char operator[](int i) const;
  char& operator[](int i);
  // First position of `text` at or after `from`, -1 when absent.
  int pos(const string& text, int from = 0) const;
  // Last position of `text`, -1 when absent.
  int last_pos(const string& text) const;
  bool contains(const string& text) const { return pos(text) >= 0; }
  // Bytes i..j (both included), clipped to the string; empty when j < i.
  string operator()(int i, int j) const;
  // The first, respectively last, n bytes (all when n >= length()).
  string head(int n) const;
  string tail(int n) const;

  // Changes
  string& operator+=(const string& t) {
    s_ += t.s_;
    return *this;
  }
  string& operator+=(const char* t) {
    s_ += t ? t : "";
    return *this;
  }
  string& operator+=(char c) {
    s_ += c;
    return *this;
  }
  // Replaces every occurrence of `from` (not empty) by `to`.
  string replace_all(const string& from, const string& to) const;

  friend string operator+(const string& a, const string& b) { return string(a.s_ + b.s_); }
  friend string operator+(const string& a, const char* b) { return string(a.s_ + (b ? b : "")); }
  friend string operator+(const char* a, const string& b) { return string((a ? a : "") + b.s_); }
  friend string operator+(const string& a, char c) { return string(a.s_ + c); }

  // Byte-wise comparison (bytes as unsigned), -1, 0 or 1.
  friend int compare(const string& a, const string& b);
  friend bool operator==(const string& a, const string& b) { return a.s_ == b.s_; }
  friend bool operator==(const string& a, const char* b) { return a.s_ == (b ? b : ""); }
  friend bool operator==(const char* a, const string& b) { return b == a; }
  friend bool operator!=(const string& a, const string& b) { return !(a == b); }
  friend bool operator!=(const string& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const string& b) { return !(b == a); }
  friend bool operator<(const string& a, const string& b) { return compare(a, b) < 0; }
  friend bool operator>(const string& a, const string& b) { return compare(a, b) > 0; }
  friend bool operator<=(const string& a, const string& b) { return compare(a, b) <= 0; }
  friend bool operator>=(const string& a, const string& b) { return compare(a, b) >= 0; }

 private:
  void format_into(const char* format, ...) __attribute__((format(printf, 2, 3)));
  std::string s_;
};

int compare(const string& a, const string& b);

// Writes the bytes; reads one blank-separated word.
std::ostream& operator<<(std::ostream& out, const string& s);
std::istream& operator>>(std::istream& in, string& s);

}  // namespace leda
