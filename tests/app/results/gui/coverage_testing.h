// Helpers of the DOP, multi-line-of-sight and Fresnel window tests: result
// files built byte by byte (independently of the token library's writers),
// and a message handler that answers questions as told.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/framework/message.h"

namespace coverage_test {

inline const char kHead[] = "* Kolvarinthe v3.5.1 token file\nkolvarinthe version 2 ";

// Little-endian bytes.
struct Bytes {
  std::string s;
  Bytes& Raw(const void* p, size_t n) {
    s.append(static_cast<const char*>(p), n);
    return *this;
  }
  Bytes& I32(int32_t v) { return Raw(&v, 4); }
  Bytes& U32(uint32_t v) { return Raw(&v, 4); }
  Bytes& F64(double v) { return Raw(&v, 8); }
  Bytes& F32(float v) { return Raw(&v, 4); }
  Bytes& B(int v) {
    s.push_back(char(v));
    return *this;
  }
  Bytes& Text(const std::string& t) {
    s += t;
    return *this;
  }
};

// The binary grid section: marker 4, nx, ny, bounds, height.
inline Bytes& Grid(Bytes& b, int nx, int ny, double x1, double y1) {
  return b.B(4).I32(nx).I32(ny).F64(0).F64(x1).F64(0).F64(y1).F64(1.5);
}

// Collects every message; questions are answered with `yes`.
class Answers {
 public:
  explicit Answers(bool yes = true) : old_(ErrorMessageSetHandler(Handler)) {
    texts().clear();
    answer() = yes;
  }
  ~Answers() { ErrorMessageSetHandler(old_); }
  const std::vector<std::string>& Texts() const { return texts(); }

 private:
  static std::vector<std::string>& texts() {
    static std::vector<std::string> t;
    return t;
  }
  static bool& answer() {
    static bool a = true;
    return a;
  }
  static int Handler(int kind, const leda::string& text) {
    texts().push_back(text.cstring());
    return kind == MESSAGE_QUESTION ? answer() : 1;
  }
  ErrorMessageHandler old_;
};

// The window fixtures (ASCII): DOP of 4 transmitters over a 3 x 2 grid,
// multi-line-of-sight of 3 transmitters over a 2 x 2 grid, Fresnel of
// transmitter 1 over a 3 x 2 grid.
inline std::string DopFixture() {
  return std::string(kHead) +
         "dop ascii\nenvironment 77 pdop minimum 3\n"
         "transmitter number 4 point 0 0 height 1 point 10 0 height 2 "
         "point 0 10 height 3 point 20 10 height 4\n"
         "receiver grid size 3 2 xmin 0 xmax 20 ymin 0 ymax 10 height 1.5\n"
         "1.5 0 1 2 3\n-2 0 0 0 0\n2.25 0 1 2 3\n3 0 1 2 3\n-2 0 0 0 0\n1.25 0 1 2 3\n";
}
inline std::string McvFixture() {
  return std::string(kHead) +
         "mcv ascii\nenvironment 77 transmitter number 3 point 0 0 height 2 point 10 0 height 2 "
         "point 5 10 height 2\n"
         "receiver grid size 2 2 xmin 0 xmax 10 ymin 0 ymax 10 height 1.5\n"
         "1 0 1  0 0 0  1 1 1  2 0 0\nend\n";
}
inline std::string FresnelFixture() {
  return std::string(kHead) +
         "fresnel ascii\nenvironment 77\nzone 3\n"
         "transmitter simple index 1 point 5 5 height 20 "
         "antenna isotropic vertical frequency 900 power 1 end\n"
         "receiver grid size 3 2 xmin 0 xmax 20 ymin 0 ymax 10 height 1.5\n"
         "antenna isotropic vertical frequency 900 end end\n"
         "1 0 0.75\n1 2 0.3\n1 5 1.0\n1 7 0.5\n1 2 0.45\n1 1 0.65\nend\n";
}

}  // namespace coverage_test
