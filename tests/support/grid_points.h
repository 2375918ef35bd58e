// The grid positions of a run's xyz output, for tests that compare them
// with reference values.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zomerak::testing {

// Easting and northing of each xyz line of text ("E N H", blank-separated),
// up to the first line that is not three numbers.
inline std::vector<std::pair<double, double>> GridPoints(const std::string& xyz) {
  std::vector<std::pair<double, double>> points;
  std::istringstream in(xyz);
  double e = 0, n = 0, h = 0;
  while (in >> e >> n >> h) points.emplace_back(e, n);
  return points;
}

}  // namespace zomerak::testing
