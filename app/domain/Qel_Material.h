// One material of the environment: a dielectric, a perfect conductor or a
// scatterer with its electrical parameters.  Objects of the environment
// file name their material by an index; the material file (kind 4) gives
// the parameters, one record per material in index order, and is read into
// the process-wide dictionary below.  Before field and power runs the
// entities wrapper copies the dictionary into the kernel's material array.
#pragma once
#include <iosfwd>
#include <map>
#include <vector>

#include "platform/leda/string.h"

struct TDMaterial;

class Qel_Material {
 public:
  // Lifecycle
  // "default", a perfect conductor, with the given index.
  explicit Qel_Material(int index);
  Qel_Material(const leda::string& name, int index);
  virtual ~Qel_Material() = default;
  Qel_Material(const Qel_Material&) = default;
  Qel_Material& operator=(const Qel_Material&) = default;

  // The kernel record: epsilon, conductivity, third value, rms, rcs, kind,
  // index.
  void Get(TDMaterial* m) const;

  // File record (current token input or output).  Read sets the index
  // first and then only the members the record names, so that a record
  // keeps what the record before it set.  True on success.
  bool Read(int index);
  void Write() const;

  // The material panel over the main window (Qel_Material_window.cpp).
  void UiDialog() const;
  // The panel's text items for this material's kind, in panel markup.
  std::vector<leda::string> PanelText() const;

  leda::string name = "default";
  double epsilon = -1;       // -1: a perfect conductor
  double conductivity = 0;
  double third = 1;          // carried into the kernel record
  double rms = 0;
  double rcs = 0;
  int kind = 1;              // 0 dielectric, 1 conductor, 2 scatterer
  int index;
};

std::istream& operator>>(std::istream& in, Qel_Material& m);
std::ostream& operator<<(std::ostream& out, const Qel_Material& m);

// The materials of the material file last read, keyed by their index.
std::map<int, Qel_Material>& Qel_Materials();

// Body reader of a material file handle (kind 4).  Reads into a new
// dictionary and installs it only when the whole file was read: a failed
// read keeps the dictionary as it was.  1 on success.
int MaterialReadFile();
