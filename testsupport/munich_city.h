// The Munich reference city for the benchmarks and the scale tests: one wall per line of
// buildings.txt (start x y, end x y, height, building id, material, ground
// altitude), a building's walls on consecutive lines in ring order.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline const std::string kMunich = std::string(KOLV_SHARED_DIR) + "/data/munich/buildings.txt";

// Calls wall(x0, y0, height, new_building) for every wall, in file order:
// new_building is true on a building's first wall.  The ground altitude is
// left out (the city is taken as flat).  False when the file is missing.
template <class F>
bool ForEachMunichWall(F&& wall) {
  std::ifstream in(kMunich);
  if (!in) return false;
  std::string line;
  int last = -1;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    double x0, y0, x1, y1, h, mat, alt;
    int id;
    if (!(ls >> x0 >> y0 >> x1 >> y1 >> h >> id >> mat >> alt)) continue;
    wall(x0, y0, h, id != last);
    last = id;
  }
  return true;
}

// The Munich walls as an environment file, one flattop per building (its
// height that of its first wall, material 0); empty when the data is
// missing.  The number of buildings goes to *buildings where given.
inline std::string MunichEnvironment(int* buildings = nullptr) {
  std::ostringstream body, ring;
  int corners = 0, count = 0;
  double height = 0.0;
  auto close = [&] {
    body << "flattop { number " << corners << ring.str() << " height " << height << " material 0 }\n";
    ++count;
  };
  bool any = false;
  const bool found = ForEachMunichWall([&](double x, double y, double h, bool first) {
    if (first) {
      if (any) close();
      any = true;
      ring.str("");
      corners = 0;
      height = h;
    }
    ring << " point " << x << " " << y;
    ++corners;
  });
  if (!found) return "";
  if (any) close();
  if (buildings) *buildings = count;
  return "kolvarinthe version 2 scene ascii\nnumber " + std::to_string(count) + "\n" + body.str() + "end\n";
}
