/*
 * Formats, indexes, searches, slices and orders a byte string held in one std::string. Substring
 * ranges outside the text are clipped, whereas a bad single index goes to fatal_error. head() and
 * tail() just compute bounds and leave the clipping to operator().
 */
#include "platform/leda/string.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>

#include "platform/leda/error.h"

namespace leda {

void string::format_into(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list again;
  // The measuring pass consumes ap, so the writing pass needs its own copy.
  va_copy(again, ap);
  int n = std::vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  // An empty result or a formatting error (negative n) leaves the string empty.
  if (n > 0) {
    s_.resize(static_cast<size_t>(n));
    // The extra byte is the terminator, which lands on the string's own NUL.
    std::vsnprintf(s_.data(), static_cast<size_t>(n) + 1, format, again);
  }
  va_end(again);
}

char string::operator[](int i) const {
  if (i < 0 || i >= length()) fatal_error("string::operator[]()", "index out of range");
  return s_[static_cast<size_t>(i)];
}

char& string::operator[](int i) {
  if (i < 0 || i >= length()) fatal_error("string::operator[]()", "index out of range");
  return s_[static_cast<size_t>(i)];
}

int string::pos(const string& text, int from) const {
  if (from < 0) from = 0;
  // from == length() passes, so an empty text is still found at the end.
  if (from > length()) return -1;
  size_t p = s_.find(text.s_, static_cast<size_t>(from));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int string::last_pos(const string& text) const {
  size_t p = s_.rfind(text.s_);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

string string::operator()(int i, int j) const {
  if (i < 0) i = 0;
  // On "abc", (1, 9) clips j to 2 and yields "bc".
  if (j >= length()) j = length() - 1;
  if (j < i) return string();
  return string(s_.substr(static_cast<size_t>(i), static_cast<size_t>(j - i + 1)));
}

string string::head(int n) const { return (*this)(0, n - 1); }

string string::tail(int n) const { return (*this)(length() - n, length() - 1); }

string string::replace_all(const string& from, const string& to) const {
  // An empty pattern would match without advancing, and the loop would never end.
  if (from.empty()) return *this;
  std::string out;
  size_t at = 0;
  // Searching resumes in the source after each match, so inserted text is not rescanned: "aaa"
  // with "aa" to "b" gives "ba".
  for (size_t p; (p = s_.find(from.s_, at)) != std::string::npos; at = p + from.s_.size()) {
    out.append(s_, at, p - at);
    out += to.s_;
  }
  out.append(s_, at, std::string::npos);
  return string(out);
}

int compare(const string& a, const string& b) {
  // std::string compares through char_traits<char>, which orders bytes as
  // unsigned values (memcmp); spelled out here so the order never depends
  // on the signedness of char.
  size_t n = a.s_.size() < b.s_.size() ? a.s_.size() : b.s_.size();
  int c = n ? std::memcmp(a.s_.data(), b.s_.data(), n) : 0;
  // On a common prefix the shorter string sorts first: "ab" before "abc".
  if (c == 0) c = a.s_.size() < b.s_.size() ? -1 : a.s_.size() > b.s_.size() ? 1 : 0;
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::ostream& operator<<(std::ostream& out, const string& s) { return out << s.std(); }

std::istream& operator>>(std::istream& in, string& s) {
  std::string word;
  in >> word;
  // A failed read leaves word empty, so s is emptied too.
  s = string(word);
  return in;
}

}  // namespace leda
