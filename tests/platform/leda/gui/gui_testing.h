// Shared helpers of the window-layer tests: PPM files, external tools
// (xdotool, ImageMagick, Ghostscript).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/temp_dir.h"

namespace guitest {

// Runs a shell command; answers its exit status.
inline int Sh(const std::string& cmd) {
  const int rc = std::system(cmd.c_str());
  return rc == -1 ? -1 : WEXITSTATUS(rc);
}

inline void Xdo(const std::string& args) {
  ASSERT_EQ(Sh("xdotool " + args), 0) << "xdotool " << args;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline bool WritePpm(const std::string& path, const std::vector<unsigned char>& rgb, int w,
                     int h) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << w << " " << h << "\n255\n";
  out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return static_cast<bool>(out);
}

// Reads a binary PPM as written by Ghostscript or WritePpm (no comments).
inline bool ReadPpm(const std::string& path, std::vector<unsigned char>& rgb, int& w, int& h) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxv = 0;
  auto next = [&](int& v) {
    in >> std::ws;
    while (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      in >> std::ws;
    }
    in >> v;
  };
  in >> magic;
  next(w);
  next(h);
  next(maxv);
  in.get();
  if (magic != "P6" || maxv != 255 || w <= 0 || h <= 0) return false;
  rgb.resize(static_cast<size_t>(w) * h * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return static_cast<bool>(in);
}

// Pixels that differ by more than 2% between two images (ImageMagick's
// absolute-error count); -1 when the images cannot be compared.
inline long CompareAE(const std::string& a, const std::string& b) {
  const std::string out = a + ".ae";
  const int rc = Sh("compare -metric AE -fuzz 2% '" + a + "' '" + b + "' null: 2>'" + out + "'");
  if (rc != 0 && rc != 1) return -1;
  return std::atol(ReadFile(out).c_str());
}

// Compares an image with a stored reference of ours; with the environment
// variable KOLV_UPDATE_REFERENCES set it stores the image as the reference.
inline void ExpectMatchesReference(const std::string& image, const std::string& name,
                                   long tolerance) {
  const std::string ref = std::string(KOLV_GUI_DATA) + "/" + name;
  if (std::getenv("KOLV_UPDATE_REFERENCES")) {
    ASSERT_EQ(Sh("convert '" + image + "' '" + ref + "'"), 0);
    return;
  }
  const long ae = CompareAE(image, ref);
  EXPECT_GE(ae, 0) << "cannot compare " << image << " with " << ref;
  EXPECT_LE(ae, tolerance) << image << " differs from " << ref << " in " << ae << " pixels";
}

}  // namespace guitest
