/*
 * Turns the points of a run into what a plot draws: the points that have a place, a mapping
 * between grid metres and screen pixels, grid lines, a scale bar, thinned index lists and label
 * positions. BoundsOf gives the box from which PlotMapping::Fit builds a mapping; the search and
 * label functions then work through that mapping, whose scale, centre and size are the only state
 * kept between calls. Points are passed on as indices into the caller's vector, so an EastOrder
 * list holds just for the vector it was made from. NearestPointByEast and PlacePointLabels
 * binary-search that list and must get a new one when the points change.
 */
#include "ui/plot_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <unordered_map>

namespace zomerak {

namespace {

constexpr double kLeastScale = 1e-9;  // pixels a metre: the whole earth in a few pixels
constexpr double kMostScale = 1e6;    // a micrometre a pixel
constexpr double kSinglePointSpan = 100;  // metres shown around a lone point
constexpr std::size_t kMostGridLines = 1000;

bool Finite(const RunPoint& p) { return std::isfinite(p.east) && std::isfinite(p.north); }

// 1, 2 or 5 times a power of ten: the smallest not below at least (up) or
// the largest not above at most (down).
double NiceAtLeast(double at) {
  // at must be positive and finite for the logarithm. For 30 the power is 10, and 10 and 20 are
  // too small, so 50 is returned; for 70 the multiplier 10 gives 100.
  const double power = std::pow(10.0, std::floor(std::log10(at)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    // The tolerance keeps a value that rounding left a hair above 20 from jumping to 50.
    if (m * power >= at * (1 - 1e-12)) return m * power;
  }
  return 10 * power;
}

double NiceAtMost(double at) {
  const double power = std::pow(10.0, std::floor(std::log10(at)));
  // The multipliers run downwards, so the first that fits is the largest: for 75 the power is 10,
  // 100 is too much and 50 is returned.
  for (double m : {10.0, 5.0, 2.0, 1.0}) {
    if (m * power <= at * (1 + 1e-12)) return m * power;
  }
  return power;
}

// Decimals a value needs to show a multiple of step: none for steps of one
// and more, otherwise those of the step's leading digit.
int DecimalsFor(double step) {
  if (step >= 1) return 0;
  // A step of 0.05 has -log10 of about 1.3 and so gets 2 decimals. Taking off 1e-9 keeps rounding
  // in the logarithm from giving an exact power of ten, such as 0.001, one decimal too many.
  return std::min(12, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

std::string Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text(buffer);
  // "-0", "-0.00": a value that rounds to zero has no sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

}  // namespace

std::vector<RunPoint> PlacedPoints(const std::vector<RunPoint>& points) {
  std::size_t count = 0;
  // Counting first lets the reserve below match the result exactly, at the price of a second pass
  // over the points.
  for (const RunPoint& p : points) count += p.converted && Finite(p) ? 1 : 0;
  std::vector<RunPoint> placed;
  placed.reserve(count);
  for (const RunPoint& p : points) {
    if (p.converted && Finite(p)) placed.push_back(p);
  }
  return placed;
}

std::vector<std::string> NotPlacedList(const std::vector<LineReport>& reports, std::int64_t leftOut) {
  std::vector<std::string> list;
  list.reserve(reports.size() + 1);
  for (const LineReport& report : reports) {
    list.push_back("Line " + std::to_string(report.line) + ": " + report.reason);
  }
  if (leftOut > 0) {
    list.push_back("and " + std::to_string(leftOut) + (leftOut == 1 ? " more line" : " more lines"));
  }
  return list;
}

GridBox BoundsOf(const std::vector<RunPoint>& points) {
  GridBox box;
  for (const RunPoint& p : points) {
    if (!Finite(p)) continue;
    // The first finite point sets all four sides. Widening the default box instead would pull the
    // grid origin into it.
    if (box.empty) {
      box = GridBox{p.east, p.east, p.north, p.north, false};
      continue;
    }
    box.minEast = std::min(box.minEast, p.east);
    box.maxEast = std::max(box.maxEast, p.east);
    box.minNorth = std::min(box.minNorth, p.north);
    box.maxNorth = std::max(box.maxNorth, p.north);
  }
  return box;
}

PlotMapping::PlotMapping(double pixelsPerMetre, GridPoint centre, double width, double height)
    : scale_(std::clamp(pixelsPerMetre, kLeastScale, kMostScale)),
      centre_(centre),
      width_(std::max(width, 1.0)),
      height_(std::max(height, 1.0)) {}

PlotMapping PlotMapping::Fit(const GridBox& box, double width, double height, double margin) {
  width = std::max(width, 1.0);
  height = std::max(height, 1.0);
  if (box.empty) return PlotMapping(1, GridPoint{0, 0}, width, height);
  // At least one usable pixel remains even when the margins are wider than the drawing, so the
  // scale below cannot become zero or negative.
  const double usableWidth = std::max(width - 2 * margin, 1.0);
  const double usableHeight = std::max(height - 2 * margin, 1.0);
  double spanEast = box.maxEast - box.minEast;
  double spanNorth = box.maxNorth - box.minNorth;
  // Without a span both scales below would be infinite. With 560 x 360 usable pixels the 100 m
  // stand for both directions, and the smaller ratio, 3.6 pixels a metre, is taken.
  if (spanEast <= 0 && spanNorth <= 0) {
    spanEast = spanNorth = kSinglePointSpan;
  }
  // A span of zero in one direction does not limit the scale.
  const double byEast = spanEast > 0 ? usableWidth / spanEast : std::numeric_limits<double>::infinity();
  const double byNorth = spanNorth > 0 ? usableHeight / spanNorth : std::numeric_limits<double>::infinity();
  // Each bound is halved before adding, so the sum of two very large coordinates cannot overflow.
  const GridPoint centre{box.minEast / 2 + box.maxEast / 2, box.minNorth / 2 + box.maxNorth / 2};
  return PlotMapping(std::min(byEast, byNorth), centre, width, height);
}

ScreenPoint PlotMapping::ToScreen(double east, double north) const {
  // North is subtracted because screen y grows downwards. At 2 pixels a metre in an 800 x 600
  // drawing centred on (1000, 2000), the grid point (1010, 2020) lands at (420, 260). ToGrid is
  // the exact inverse and must change along with this.
  return ScreenPoint{width_ / 2 + (east - centre_.east) * scale_, height_ / 2 - (north - centre_.north) * scale_};
}

GridPoint PlotMapping::ToGrid(double x, double y) const {
  return GridPoint{centre_.east + (x - width_ / 2) / scale_, centre_.north - (y - height_ / 2) / scale_};
}

void PlotMapping::ZoomAt(double x, double y, double factor) {
  // Written as a negation so that a NaN factor is turned away too; the mapping then stays as it
  // was.
  if (!(factor > 0) || !std::isfinite(factor)) return;
  // Must be read before the scale changes. With width 800, scale 2 and centre east 1000, x = 600
  // holds east 1100; after a factor of 2 the centre becomes 1100 - 200 / 4 = 1050. Since the
  // centre is worked out from the clamped scale, zooming on at a limit does not make the view
  // drift.
  const GridPoint held = ToGrid(x, y);
  scale_ = std::clamp(scale_ * factor, kLeastScale, kMostScale);
  // Put the held grid point back under (x, y).
  centre_.east = held.east - (x - width_ / 2) / scale_;
  centre_.north = held.north + (y - height_ / 2) / scale_;
}

void PlotMapping::PanBy(double dx, double dy) {
  // The centre moves against the drag: 10 pixels to the right at 2 pixels a metre takes it 5 m
  // west. A downward drag raises its north, as y points down.
  centre_.east -= dx / scale_;
  centre_.north += dy / scale_;
}

void PlotMapping::Resize(double width, double height) {
  width_ = std::max(width, 1.0);
  height_ = std::max(height, 1.0);
}

GridBox PlotMapping::Visible() const {
  const GridPoint topLeft = ToGrid(0, 0);
  const GridPoint bottomRight = ToGrid(width_, height_);
  // The top edge, y = 0, has the greatest north, hence the corners swap places for minNorth and
  // maxNorth.
  return GridBox{topLeft.east, bottomRight.east, bottomRight.north, topLeft.north, false};
}

double NiceStep(double pixelsPerMetre, double minPixels) {
  // The floor on minPixels keeps the logarithm's argument positive. At 0.5 pixels a metre and 60
  // pixels the lines need 120 m, which becomes a step of 200 m.
  return NiceAtLeast(std::max(minPixels, 1e-9) / pixelsPerMetre);
}

std::vector<double> GridLineValues(double from, double to, double step) {
  std::vector<double> values;
  if (!(step > 0) || !std::isfinite(from) || !std::isfinite(to) || to < from) return values;
  // Lines are counted in whole steps: 130..470 with step 100 gives k = 2 to 4, so 200, 300 and
  // 400.
  const double first = std::ceil(from / step);
  const double last = std::floor(to / step);
  // Each value is k * step rather than a running sum, so rounding errors do not pile up. The cap
  // also ends the loop when k is so large that adding one no longer changes it.
  for (double k = first; k <= last && values.size() < kMostGridLines; ++k) values.push_back(k * step);
  return values;
}

std::string GridLabel(double value, double step) { return Fixed(value, DecimalsFor(step)); }

double ScaleBarMetres(double pixelsPerMetre, double maxPixels) {
  return std::max(NiceAtMost(maxPixels / pixelsPerMetre), 1e-6);
}

std::string ScaleBarText(double metres) {
  if (metres >= 1000) return Fixed(metres / 1000, DecimalsFor(metres / 1000)) + " km";
  return Fixed(metres, DecimalsFor(metres)) + " m";
}

std::optional<std::size_t> NearestPoint(const std::vector<RunPoint>& points, const PlotMapping& mapping,
                                        double x, double y, double radiusPixels,
                                        const std::vector<std::size_t>* indices) {
  std::optional<std::size_t> best;
  // Starting from the squared radius makes it the limit for the first hit, and a point exactly on
  // the circle still counts. Squares are compared to spare the root.
  double bestSquare = radiusPixels * radiusPixels;
  auto consider = [&](std::size_t i) {
    const RunPoint& p = points[i];
    if (!Finite(p)) return;
    const ScreenPoint s = mapping.ToScreen(p.east, p.north);
    const double square = (s.x - x) * (s.x - x) + (s.y - y) * (s.y - y);
    // The equal case lets a later point replace an earlier one, so on ties the last in the order
    // of indices wins.
    if (square <= bestSquare) {
      bestSquare = square;
      best = i;
    }
  };
  if (indices != nullptr) {
    for (std::size_t i : *indices) {
      if (i < points.size()) consider(i);
    }
  } else {
    for (std::size_t i = 0; i < points.size(); ++i) consider(i);
  }
  return best;
}

std::vector<std::size_t> EastOrder(const std::vector<RunPoint>& points) {
  std::vector<std::size_t> order;
  order.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Besides having no place on the plot, a NaN easting would break the strict ordering that the
    // sort and the binary searches rely on.
    if (Finite(points[i])) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return points[a].east < points[b].east; });
  return order;
}

std::optional<std::size_t> NearestPointByEast(const std::vector<RunPoint>& points,
                                              const std::vector<std::size_t>& eastOrder,
                                              const PlotMapping& mapping, double x, double y,
                                              double radiusPixels) {
  const GridPoint at = mapping.ToGrid(x, y);
  // A little wider than the radius, so that rounding never drops a point
  // on the circle's edge.
  const double reach = radiusPixels / mapping.pixelsPerMetre() * (1 + 1e-9) + 1e-9;
  // First point not west of the reach. A radius of 8 pixels at 2 pixels a metre reaches about 4 m
  // each way; only east is narrowed here, and the pixel distance below settles the rest.
  auto first = std::lower_bound(eastOrder.begin(), eastOrder.end(), at.east - reach,
                                [&](std::size_t i, double east) { return points[i].east < east; });
  std::optional<std::size_t> best;
  double bestSquare = radiusPixels * radiusPixels;
  for (auto it = first; it != eastOrder.end() && points[*it].east <= at.east + reach; ++it) {
    const RunPoint& p = points[*it];
    const ScreenPoint s = mapping.ToScreen(p.east, p.north);
    const double square = (s.x - x) * (s.x - x) + (s.y - y) * (s.y - y);
    // Among equally near points the later one, as NearestPoint.
    if (square < bestSquare || (square == bestSquare && (!best || *it > *best))) {
      bestSquare = square;
      best = *it;
    }
  }
  return best;
}

std::vector<std::size_t> Decimate(const std::vector<RunPoint>& points, double cellMetres) {
  std::vector<std::size_t> kept;
  const GridBox box = BoundsOf(points);
  if (box.empty || !(cellMetres > 0)) return kept;

  // The four extremes first, so that the cloud keeps its outline.
  std::size_t extremes[4] = {0, 0, 0, 0};
  bool found = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const RunPoint& p = points[i];
    if (!Finite(p)) continue;
    if (!found) {
      // All four start at the first finite point, and the strict comparisons below keep the
      // earliest point among equals.
      std::fill(std::begin(extremes), std::end(extremes), i);
      found = true;
      continue;
    }
    if (p.east < points[extremes[0]].east) extremes[0] = i;
    if (p.east > points[extremes[1]].east) extremes[1] = i;
    if (p.north < points[extremes[2]].north) extremes[2] = i;
    if (p.north > points[extremes[3]].north) extremes[3] = i;
  }

  // Cells counted from the box's corner; a key holds the column, the row
  // and the colour. Cells beyond 2^30 a side (a very fine cell over a very
  // wide cloud) share keys, which only thins further.
  std::unordered_map<std::uint64_t, std::size_t> firstInCell;
  firstInCell.reserve(std::min<std::size_t>(points.size(), 1u << 20));
  constexpr double kCellLimit = 1073741823.0;  // 2^30 - 1
  for (std::size_t i = 0; i < points.size(); ++i) {
    const RunPoint& p = points[i];
    if (!Finite(p)) continue;
    // Clamped while still a double, since converting a value too large for the integer type is
    // undefined. It also keeps the row within its 30 bits, clear of the column. With 10 m cells, a
    // point 25 m east and 31 m north of the corner falls in column 2, row 3.
    const double column = std::min(std::floor((p.east - box.minEast) / cellMetres), kCellLimit);
    const double row = std::min(std::floor((p.north - box.minNorth) / cellMetres), kCellLimit);
    const std::uint64_t key = (static_cast<std::uint64_t>(column) << 31) | (static_cast<std::uint64_t>(row) << 1) |
                              (p.converted ? 0u : 1u);
    // try_emplace leaves an existing entry alone, so the first point of each cell and colour in
    // input order stays.
    firstInCell.try_emplace(key, i);
  }
  kept.reserve(firstInCell.size() + 4);
  for (const auto& [key, index] : firstInCell) kept.push_back(index);
  kept.insert(kept.end(), std::begin(extremes), std::end(extremes));
  // The hash map yields its entries in no set order, and an extreme may also be the first of its
  // cell. Sorting restores input order and brings duplicates together, which unique needs.
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  return kept;
}

bool Overlaps(const ScreenRect& a, const ScreenRect& b) {
  // Strict comparisons: boxes that merely touch do not overlap.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool LabelFits(const ScreenRect& label, double width, double height, const std::vector<ScreenRect>& keepClear) {
  if (label.left < 0 || label.top < 0 || label.right > width || label.bottom > height) return false;
  for (const ScreenRect& box : keepClear) {
    if (Overlaps(label, box)) return false;
  }
  return true;
}

ScaleBarPlace PlaceScaleBar(double height, double barPixels, double textHeight) {
  ScaleBarPlace place;
  place.left = 16;
  // Leaves one caption height and 14 pixels below the bar. For height 600, text height 12 and a
  // bar of 100 pixels the base is 574 and the box runs from (10, 552) to (122, 582).
  place.base = height - textHeight - 14;
  place.box = ScreenRect{place.left - 6, place.base - textHeight - 10, place.left + barPixels + 6, place.base + 8};
  return place;
}

NorthMarkPlace PlaceNorthMark(double width, double textHeight) {
  NorthMarkPlace place;
  place.cx = width - 28;
  place.top = 14;
  // Sized from the text height, so a larger font extends the box downwards. For width 800 and text
  // height 12 it spans 763..781 across and 13..49 down.
  place.box = ScreenRect{place.cx - 9, place.top - 1, place.cx + 9, place.top + 23 + textHeight};
  return place;
}

int DigitsOf(std::int64_t line) {
  int digits = line < 0 ? 2 : 1;
  // Division truncates towards zero, so negative numbers end the loop too and need no negation,
  // which would overflow for the smallest value. -42 starts at 2 and gains one digit, giving 3.
  for (std::int64_t rest = line / 10; rest != 0; rest /= 10) ++digits;
  return digits;
}

std::vector<PointLabel> PlacePointLabels(const std::vector<RunPoint>& points,
                                         const std::vector<std::size_t>& eastOrder, const PlotMapping& mapping,
                                         double digitWidth, double textAscent, double textDescent,
                                         const std::vector<ScreenRect>& keepClear, std::size_t most) {
  std::vector<PointLabel> labels;
  const GridBox view = mapping.Visible();
  std::vector<std::size_t> inView;
  auto first = std::lower_bound(eastOrder.begin(), eastOrder.end(), view.minEast,
                                [&](std::size_t i, double east) { return points[i].east < east; });
  for (auto it = first; it != eastOrder.end() && points[*it].east <= view.maxEast; ++it) {
    const RunPoint& p = points[*it];
    if (p.north < view.minNorth || p.north > view.maxNorth) continue;
    // Reached when one more point than allowed is in view; labels is still empty here, so the
    // result is no labels at all.
    if (inView.size() == most) return labels;  // too many to name
    inView.push_back(*it);
  }
  // The earlier lines have the first claim on the room.
  std::sort(inView.begin(), inView.end());
  // kDotSide / 2 is an integer division: 5 gives 2, and the extra pixel makes 3, just past the
  // dot's edge.
  const double half = kDotSide / 2 + 1;
  for (std::size_t i : inView) {
    const RunPoint& p = points[i];
    const ScreenPoint s = mapping.ToScreen(p.east, p.north);
    const double centreX = std::floor(s.x), centreY = std::floor(s.y);
    const double textWidth = DigitsOf(p.line) * digitWidth;
    // Up and right of the dot, else up and left, else down and right.
    const double spots[3][2] = {{centreX + half + 1, centreY - half},
                                {centreX - half - 1 - textWidth, centreY - half},
                                {centreX + half + 1, centreY + half + textAscent}};
    for (const auto& spot : spots) {
      // The y of a spot is the text's baseline, so the box goes up by the ascent and down by the
      // descent, with a pixel to spare all round.
      const ScreenRect box{spot[0] - 1, spot[1] - textAscent - 1, spot[0] + textWidth + 1, spot[1] + textDescent + 1};
      if (!LabelFits(box, mapping.width(), mapping.height(), keepClear)) continue;
      bool clear = true;
      for (const PointLabel& placed : labels) {
        if (Overlaps(box, placed.box)) {
          clear = false;
          break;
        }
      }
      if (!clear) continue;
      labels.push_back(PointLabel{i, spot[0], spot[1], box});
      // The first spot that is free wins; a point that finds none of the three free adds nothing
      // to the list.
      break;
    }
  }
  return labels;
}

}  // namespace zomerak
