// The points of the last data-file run, kept for the desktop's plot: every
// point line's TO grid position with its input line number and whether it
// was converted, and the run's report of the lines not converted. About 32
// bytes a point, so a run of 1,000,000 points keeps some 32 MB; the
// command-line tool keeps none.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "datafiles/engine_services.h"
#include "datafiles/line_report.h"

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
  // The run's report (at most kMaxLineReports lines, leftOut more not
  // kept), for the plot's list of the lines it does not place.
  void KeepReports(std::vector<LineReport> reports, std::int64_t leftOut) {
    reports_ = std::move(reports);
    reportsLeftOut_ = leftOut;
  }
  void Clear() {
    points_.clear();
    reports_.clear();
    reportsLeftOut_ = 0;
  }
  const std::vector<RunPoint>& points() const { return points_; }
  const std::vector<LineReport>& reports() const { return reports_; }
  std::int64_t reportsLeftOut() const { return reportsLeftOut_; }

 private:
  std::vector<RunPoint> points_;
  std::vector<LineReport> reports_;
  std::int64_t reportsLeftOut_ = 0;
};

}  // namespace zomerak
