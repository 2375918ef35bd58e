// The arithmetic of the points plot, without any window: the grid-to-screen
// mapping at equal scale with north up, zooming about a screen point and
// panning, the "nice" values of grid lines and their labels, the length of
// the scale bar, the point nearest the mouse, the thinning of a large run
// to what can be seen while the view moves, where the labels go, and the
// list of the lines that have no place on the plot.
//
// Grid coordinates are metres (east, north) of the TO map system; screen
// coordinates are pixels from the top-left corner of the drawing, y down.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/line_report.h"
#include "datafiles/run_points.h"

namespace zomerak {

// A grid rectangle, metres. Empty when it holds no point.
struct GridBox {
  double minEast = 0, maxEast = 0, minNorth = 0, maxNorth = 0;
  bool empty = true;
};

// The points the plot places: those converted, with finite east and north,
// in input order. A point written with a field too wide for it is in the
// output file as asterisks and has no place; the run's report lists it.
std::vector<RunPoint> PlacedPoints(const std::vector<RunPoint>& points);

// The list beside the plot of the lines it does not place: "Line 7: " and
// the reason, in the run's order, then "and 12 more lines" when the report
// left some out (leftOut > 0).
std::vector<std::string> NotPlacedList(const std::vector<LineReport>& reports, std::int64_t leftOut);

// The box of the points whose east and north are finite numbers (a failed
// point may hold none); empty when there is none.
GridBox BoundsOf(const std::vector<RunPoint>& points);

struct ScreenPoint {
  double x = 0, y = 0;
};

struct GridPoint {
  double east = 0, north = 0;
};

// Equal scale in both axes, north up: one metre is pixelsPerMetre pixels
// across and up the screen alike, and the grid point (centreEast,
// centreNorth) lies in the middle of a width x height pixel drawing.
class PlotMapping {
 public:
  PlotMapping() = default;
  PlotMapping(double pixelsPerMetre, GridPoint centre, double width, double height);

  // The mapping that shows all of box inside the drawing with margin pixels
  // free on every side. A box of one point (or of points on one line) gets
  // 100 m across the smaller side of the drawing, or the line's length.
  static PlotMapping Fit(const GridBox& box, double width, double height, double margin);

  ScreenPoint ToScreen(double east, double north) const;
  GridPoint ToGrid(double x, double y) const;

  // Zooms by factor (above 1 in, below 1 out) keeping the grid point under
  // screen point (x, y) where it is. The scale stays within 1e-9 .. 1e6
  // pixels a metre.
  void ZoomAt(double x, double y, double factor);
  // Moves the drawing by dx, dy pixels (the grid goes with the mouse).
  void PanBy(double dx, double dy);
  // The drawing changes size; the centre stays.
  void Resize(double width, double height);

  // The grid rectangle the drawing shows.
  GridBox Visible() const;

  double pixelsPerMetre() const { return scale_; }
  GridPoint centre() const { return centre_; }
  double width() const { return width_; }
  double height() const { return height_; }

 private:
  double scale_ = 1;
  GridPoint centre_{};
  double width_ = 1, height_ = 1;
};

// The grid-line spacing, metres: the smallest of 1, 2 and 5 times a power
// of ten that puts the lines at least minPixels apart. pixelsPerMetre > 0.
double NiceStep(double pixelsPerMetre, double minPixels);

// The multiples of step in from..to, in increasing order (at most 1000;
// none when step is not positive).
std::vector<double> GridLineValues(double from, double to, double step);

// A grid line's label: the value with as many decimals as the step needs
// (none for steps of a metre and more), no exponent, "-0" shown as "0".
std::string GridLabel(double value, double step);

// The scale bar: the longest of 1, 2 and 5 times a power of ten metres that
// fits in maxPixels (at least 1e-6 m).
double ScaleBarMetres(double pixelsPerMetre, double maxPixels);

// The scale bar's caption: "500 m", "2 km", "0.05 m".
std::string ScaleBarText(double metres);

// The index of the point drawn nearest screen point (x, y) within
// radiusPixels; among equally near points the later one (it is drawn on
// top). indices narrows the search to those points when given.
std::optional<std::size_t> NearestPoint(const std::vector<RunPoint>& points, const PlotMapping& mapping,
                                        double x, double y, double radiusPixels,
                                        const std::vector<std::size_t>* indices = nullptr);

// The indices of the points with finite coordinates, in order of increasing
// east (and of index among equal eastings), for NearestPointByEast.
std::vector<std::size_t> EastOrder(const std::vector<RunPoint>& points);

// NearestPoint over all points, looking only at those whose easting lies
// within the radius of the mouse: eastOrder is EastOrder(points). The same
// answer, without a pass over a million points at every mouse move.
std::optional<std::size_t> NearestPointByEast(const std::vector<RunPoint>& points,
                                              const std::vector<std::size_t>& eastOrder,
                                              const PlotMapping& mapping, double x, double y,
                                              double radiusPixels);

// Thins points for drawing while the view moves: the grid is cut into
// square cells of cellMetres, and each cell keeps the first converted and
// the first unconverted point in it, so that every cell that shows a point
// still shows one, in the same colour; the points with the least and
// greatest east and north are always kept, so the cloud keeps its extent.
// Returns indices into points in increasing order; points without finite
// coordinates are left out. cellMetres > 0.
std::vector<std::size_t> Decimate(const std::vector<RunPoint>& points, double cellMetres);

// A rectangle of the drawing, pixels; right >= left, bottom >= top.
struct ScreenRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// Whether a and b share more than an edge.
bool Overlaps(const ScreenRect& a, const ScreenRect& b);

// Whether a label's box lies wholly inside a width x height drawing and
// clear of every box in keepClear.
bool LabelFits(const ScreenRect& label, double width, double height, const std::vector<ScreenRect>& keepClear);

// Where the scale bar goes in a drawing height pixels high: its backing box,
// and the bar's left end and baseline. barPixels: the bar's length;
// textHeight: the height of a line of its caption.
struct ScaleBarPlace {
  ScreenRect box;
  double left = 0, base = 0;
};
ScaleBarPlace PlaceScaleBar(double height, double barPixels, double textHeight);

// The north mark's box in the top-right corner of a drawing width pixels
// wide, its "N" below the arrow; cx is the arrow's middle.
struct NorthMarkPlace {
  ScreenRect box;
  double cx = 0, top = 0;
};
NorthMarkPlace PlaceNorthMark(double width, double textHeight);

// The side of the square drawn for a point, pixels: large enough to be seen
// alone at any zoom, odd so that it centres on its pixel.
inline constexpr int kDotSide = 5;

// A point's label: its input line number, drawn with its baseline-left
// corner at (x, y) beside the point's dot.
struct PointLabel {
  std::size_t index = 0;  // into points
  double x = 0, y = 0;
  ScreenRect box;
};

// The labels for the points in view when the view holds at most `most`
// points (none when it holds more: zoomed out, the numbers would bury the
// points). Each label sits up and right of its dot, clear of the drawing's
// edges, of keepClear and of the labels placed before it; a point whose
// label finds no room goes unlabelled. eastOrder is EastOrder(points);
// digitWidth and textAscent, textDescent are the font's, pixels.
std::vector<PointLabel> PlacePointLabels(const std::vector<RunPoint>& points,
                                         const std::vector<std::size_t>& eastOrder, const PlotMapping& mapping,
                                         double digitWidth, double textAscent, double textDescent,
                                         const std::vector<ScreenRect>& keepClear, std::size_t most);

// The number of decimal digits of line (1 for 0; a minus sign counts one).
int DigitsOf(std::int64_t line);

}  // namespace zomerak
