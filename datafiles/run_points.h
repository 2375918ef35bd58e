// The points of the last data-file run, kept for the desktop's plot: every
// point line's TO grid position with its input line number and whether it
// was converted. About 32 bytes a point, so a run of 1,000,000 points keeps
// some 32 MB; the command-line tool keeps none.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles/engine_services.h"

namespace zomerak {

struct RunPoint {
  std::int64_t line = 0;  // input line number, from 1
  double east = 0.0;      // TO grid, metres
  double north = 0.0;     // TO grid, metres
  bool converted = true;  // false: written with a value too wide for its field (asterisks)
};

// A PointSink that keeps every point it is given, in input order.
class RunPoints final : public PointSink {
 public:
  void Add(std::int64_t line, double east, double north, bool converted) override {
    points_.push_back(RunPoint{line, east, north, converted});
  }
  void Clear() { points_.clear(); }
  const std::vector<RunPoint>& points() const { return points_; }

 private:
  std::vector<RunPoint> points_;
};

}  // namespace zomerak
