// NTv2 as Natural Resources Canada defined it (version 2.0): an overview
// header of 11 records of 16 bytes (an 8-byte label and an 8-byte value),
// then per sub-grid a header of 11 such records and GS_COUNT records of four
// 32-bit floats (latitude shift, longitude shift, their accuracies), the
// byte order that of the file's writer. Only GS_TYPE "SECONDS" is taken; the
// accuracies are not kept.
#include "conversion/ntv2_grid.h"

#include <cmath>

#include "conversion/grid_bytes.h"
#include "conversion/grid_cell.h"
#include "core/angles.h"

namespace zomerak {
namespace {

constexpr std::size_t kRecord = 16;
constexpr std::int32_t kHeaderRecords = 11;
constexpr std::size_t kHeaderBytes = kHeaderRecords * kRecord;
constexpr std::size_t kNodeBytes = 16;
constexpr double kSecondsPerTurn = 360.0 * 3600.0;
// Bounds beyond two turns are damage, not geography.
constexpr double kLargestBound = 2 * kSecondsPerTurn;
// Rows and columns are whole numbers of steps to within this fraction of a step.
constexpr double kWholeSteps = 1e-6;

// Drops blanks and NULs at the end only, so labels match whichever of the two a writer padded
// with: "PARENT" followed by two NULs equals "PARENT".
std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return std::string(s);
}

// The label of record index of the header at start, checked against label.
void ExpectLabel(const GridBytes& in, std::size_t start, int index, std::string_view label) {
  const std::string_view text = in.Text(start + index * kRecord, 8, "a header record");
  if (Trimmed(text) != Trimmed(label)) {
    in.Refuse("header record " + std::to_string(index + 1) + " is \"" + Trimmed(text) + "\" where " +
              std::string(Trimmed(label)) + " belongs");
  }
}

// The label is checked before the number is read, so a header with its records out of order is
// refused rather than misread.
double Value(const GridBytes& in, std::size_t start, int index, std::string_view label) {
  ExpectLabel(in, start, index, label);
  return in.Float64(start + index * kRecord + 8, "a header record");
}

// Rows or columns of a sub-grid from its span and step (seconds).
std::int32_t NodeCount(const GridBytes& in, const std::string& sub, double span, double step, const char* what) {
  const double steps = span / step;
  // Written as a negation so that a NaN quotient is refused too. The upper limit keeps the cast to
  // 32 bits below in range.
  if (!(steps >= 1) || steps > 1e8) {
    in.Refuse("sub-grid " + sub + ": its bounds and increment give " + std::to_string(steps) + " " + what +
              " steps (at least 1 needed)");
  }
  const double whole = std::round(steps);
  if (std::abs(steps - whole) > kWholeSteps) {
    in.Refuse("sub-grid " + sub + ": its " + what + " span is not a whole number of increments");
  }
  // Nodes stand at both ends of the span, one more than the steps: a span of 3600 with step 300
  // gives 12 steps and 13 nodes.
  return static_cast<std::int32_t>(whole) + 1;
}

// Reads the sub-grid whose header starts at at, then moves at past the header and its nodes, where
// the next sub-grid begins. The order of checks matters: bounds and increments are proved usable
// before NodeCount divides by them, and the node count before the shifts are sized.
Ntv2SubGrid ReadSubGrid(const GridBytes& in, std::size_t& at) {
  in.Need(at, kHeaderBytes, "a sub-grid header");
  Ntv2SubGrid g;
  ExpectLabel(in, at, 0, "SUB_NAME");
  g.name = Trimmed(in.Text(at + 8, 8, "a sub-grid header"));
  ExpectLabel(in, at, 1, "PARENT");
  g.parent = Trimmed(in.Text(at + kRecord + 8, 8, "a sub-grid header"));
  // Records 2 and 3, counted from 0, are passed over unread.
  g.south = Value(in, at, 4, "S_LAT");
  g.north = Value(in, at, 5, "N_LAT");
  g.east = Value(in, at, 6, "E_LONG");
  g.west = Value(in, at, 7, "W_LONG");
  g.latStep = Value(in, at, 8, "LAT_INC");
  g.lonStep = Value(in, at, 9, "LONG_INC");
  ExpectLabel(in, at, 10, "GS_COUNT");
  const std::int32_t count = in.Int32(at + 10 * kRecord + 8, "a sub-grid header");
  const std::string& sub = g.name;
  for (const double v : {g.south, g.north, g.east, g.west}) {
    if (!std::isfinite(v) || std::abs(v) > kLargestBound) {
      in.Refuse("sub-grid " + sub + ": a bound is not a longitude or latitude in seconds (" + std::to_string(v) + ")");
    }
  }
  if (!(g.latStep > 0) || !(g.lonStep > 0) || !std::isfinite(g.latStep) || !std::isfinite(g.lonStep)) {
    in.Refuse("sub-grid " + sub + ": an increment is not a positive number");
  }
  g.rows = NodeCount(in, sub, g.north - g.south, g.latStep, "latitude");
  // Longitudes count positive west here, so the west bound is the larger one and the span is west
  // minus east.
  g.columns = NodeCount(in, sub, g.west - g.east, g.lonStep, "longitude");
  const std::int64_t nodes = static_cast<std::int64_t>(g.rows) * g.columns;
  // Equality with a 32-bit count also limits nodes to 2^31 - 1, which the byte arithmetic below
  // relies on.
  if (count != nodes) {
    in.Refuse("sub-grid " + sub + ": GS_COUNT is " + std::to_string(count) + " where its bounds and increments give " +
              std::to_string(nodes) + " nodes");
  }
  at += kHeaderBytes;
  // nodes <= 2^31 - 1, so the product fits in 64 bits on every platform.
  const std::uint64_t bytes = static_cast<std::uint64_t>(nodes) * kNodeBytes;
  // Room for all nodes is asked for once, before the buffer is sized and before the loop, whose
  // reads are unchecked.
  in.Need(at, static_cast<std::size_t>(bytes), "the shifts of a sub-grid");
  g.shifts.resize(static_cast<std::size_t>(nodes) * 2);
  for (std::size_t k = 0; k < static_cast<std::size_t>(nodes); ++k) {
    const float lat = in.Float32Unchecked(at + k * kNodeBytes);
    const float lon = in.Float32Unchecked(at + k * kNodeBytes + 4);
    if (!std::isfinite(lat) || !std::isfinite(lon)) {
      in.Refuse("sub-grid " + sub + ": the shift of node " + std::to_string(k + 1) + " is not a number");
    }
    // Two floats are kept per node, latitude shift then longitude shift, so node k occupies places
    // 2k and 2k + 1.
    g.shifts[2 * k] = lat;
    g.shifts[2 * k + 1] = lon;
  }
  at += static_cast<std::size_t>(bytes);
  return g;
}

// Whether g holds the point at latSeconds and lonWest (seconds, longitude
// positive west, any range); when it does, lonWest is brought within a turn
// of g's east edge.
bool Holds(const Ntv2SubGrid& g, double latSeconds, double& lonWest) {
  const double tolerance = kGridEdgeTolerance * (g.latStep + g.lonStep);
  // The negated test also turns away a NaN latitude.
  if (!(latSeconds >= g.south - tolerance && latSeconds <= g.north + tolerance)) return false;
  const double from = g.east - tolerance;
  // Distance west of the widened east edge, reduced to one turn. Leaving the tolerance aside, east
  // 0, west 3600 and lonWest -1294200 give a negative remainder; adding 1296000 makes it 1800,
  // which is inside.
  double w = std::fmod(lonWest - from, kSecondsPerTurn);
  if (w < 0) w += kSecondsPerTurn;
  // The tolerance counts twice because w starts one tolerance east of the east edge and may end
  // one west of the west edge.
  if (w > (g.west - g.east) + 2 * tolerance) return false;
  lonWest = from + w;
  return true;
}

}  // namespace

Ntv2Grid ReadNtv2Bytes(std::string_view bytes, const std::string& name) {
  GridBytes in(bytes, name, false);
  in.Need(0, kHeaderBytes, "the overview header");
  if (in.Text(0, 8, "the overview header") != "NUM_OREC") in.Refuse("not an NTv2 file (no NUM_OREC first)");
  // The known value 11 reveals the byte order: read the wrong way round it would be 184549376. The
  // second order is tried only when the first fails, and then holds for the rest of the file.
  if (in.Int32(8, "the overview header") != kHeaderRecords) {
    in.SetBigEndian(true);
    if (in.Int32(8, "the overview header") != kHeaderRecords) {
      in.Refuse("NUM_OREC is not 11 in either byte order");
    }
  }
  ExpectLabel(in, 0, 1, "NUM_SREC");
  if (in.Int32(kRecord + 8, "the overview header") != kHeaderRecords) in.Refuse("NUM_SREC is not 11");
  ExpectLabel(in, 0, 2, "NUM_FILE");
  const std::int32_t subGrids = in.Int32(2 * kRecord + 8, "the overview header");
  if (subGrids < 1) in.Refuse("NUM_FILE is " + std::to_string(subGrids) + " (at least 1 sub-grid needed)");
  // Checked before reserve, so a damaged count cannot demand a huge allocation: 3 sub-grids need
  // at least 528 bytes after the overview header.
  if (static_cast<std::uint64_t>(subGrids) * kHeaderBytes > in.Size() - kHeaderBytes) {
    in.Refuse("NUM_FILE is " + std::to_string(subGrids) + ", more sub-grids than the file has room for");
  }
  ExpectLabel(in, 0, 3, "GS_TYPE");
  const std::string units = Trimmed(in.Text(3 * kRecord + 8, 8, "the overview header"));
  if (units != "SECONDS") in.Refuse("GS_TYPE is \"" + units + "\"; only SECONDS is read");

  Ntv2Grid grid;
  grid.name = name;
  grid.subGrids.reserve(static_cast<std::size_t>(subGrids));
  std::size_t at = kHeaderBytes;
  for (std::int32_t s = 0; s < subGrids; ++s) {
    Ntv2SubGrid g = ReadSubGrid(in, at);
    if (g.parent != "NONE") {
      // Only sub-grids already stored are searched, so a parent's index is always below its
      // child's and no cycle can form. If several share the name, the last one is taken.
      for (std::size_t p = 0; p < grid.subGrids.size(); ++p) {
        if (grid.subGrids[p].name == g.parent) g.parentIndex = static_cast<int>(p);
      }
      if (g.parentIndex < 0) {
        in.Refuse("sub-grid " + g.name + " names parent " + g.parent + ", which no sub-grid before it is");
      }
      const Ntv2SubGrid& p = grid.subGrids[static_cast<std::size_t>(g.parentIndex)];
      const double tolerance = kGridEdgeTolerance * (p.latStep + p.lonStep);
      // Bounds are compared as written, without wrapping by a turn; the tolerance comes from the
      // parent's increments.
      if (g.south < p.south - tolerance || g.north > p.north + tolerance || g.east < p.east - tolerance ||
          g.west > p.west + tolerance) {
        in.Refuse("sub-grid " + g.name + " reaches outside its parent " + g.parent);
      }
    }
    grid.subGrids.push_back(std::move(g));
  }
  return grid;
}

Ntv2Grid ReadNtv2(const std::string& path) { return ReadNtv2Bytes(ReadGridFileBytes(path), path); }

// Takes radians, east positive, and gives the shift in the same terms, or nothing for a non-finite
// point or one outside every top-level sub-grid.
std::optional<Shift> Ntv2Shift(const Ntv2Grid& grid, double latitude, double longitude) {
  const double latSeconds = latitude / RadPerSec;
  const double lonWestAny = -longitude / RadPerSec;
  if (!std::isfinite(latSeconds) || !std::isfinite(lonWestAny)) return std::nullopt;
  int found = -1;
  double lonWest = 0;
  // The first top-level sub-grid holding the point, then down through the
  // first child holding it at each level.
  for (int parent = -1;;) {
    int next = -1;
    for (std::size_t k = 0; k < grid.subGrids.size() && next < 0; ++k) {
      // Each candidate gets a fresh copy, since Holds rewrites the longitude relative to that
      // sub-grid's own east edge.
      double w = lonWestAny;
      if (grid.subGrids[k].parentIndex == parent && Holds(grid.subGrids[k], latSeconds, w)) {
        next = static_cast<int>(k);
        lonWest = w;
      }
    }
    // No child holds the point, so the sub-grid found one level up, if any, is used.
    if (next < 0) break;
    found = parent = next;
  }
  if (found < 0) return std::nullopt;
  const Ntv2SubGrid& g = grid.subGrids[static_cast<std::size_t>(found)];
  const CellAxis x = CellAlong((lonWest - g.east) / g.lonStep, g.columns);
  const CellAxis y = CellAlong((latSeconds - g.south) / g.latStep, g.rows);
  // Rows run north from the south edge and columns west from the east edge. With 13 columns, row 2
  // and column 3 give a = (2 * 13 + 3) * 2 = 58, and b = 84 is the node one row north.
  const std::size_t a = (static_cast<std::size_t>(y.first) * static_cast<std::size_t>(g.columns) +
                         static_cast<std::size_t>(x.first)) * 2;
  const std::size_t b = a + static_cast<std::size_t>(g.columns) * 2;
  const float* s = g.shifts.data();
  Shift shift;
  shift.latitude = Bilinear(s[a], s[a + 2], s[b], s[b + 2], x.fraction, y.fraction) * RadPerSec;
  // The stored shift is positive west; the minus sign turns it back to east positive.
  shift.longitude = -Bilinear(s[a + 1], s[a + 3], s[b + 1], s[b + 3], x.fraction, y.fraction) * RadPerSec;
  return shift;
}

// Finds by iteration the point whose forward shift lands on the given one, because the grid is
// indexed by the unshifted position. The result is to be added to the given point; where the shift
// is a constant s, it is -s.
std::optional<Shift> Ntv2InverseShift(const Ntv2Grid& grid, double latitude, double longitude) {
  constexpr int kMaxPasses = 10;
  constexpr double kMiss = 1e-12;  // radians
  std::optional<Shift> shift = Ntv2Shift(grid, latitude, longitude);
  if (!shift) return std::nullopt;
  double guessLatitude = latitude - shift->latitude;
  double guessLongitude = longitude - shift->longitude;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    shift = Ntv2Shift(grid, guessLatitude, guessLongitude);
    // A guess can leave the grid although the given point lies inside it; that also gives nothing.
    if (!shift) return std::nullopt;
    const double missLatitude = guessLatitude + shift->latitude - latitude;
    const double missLongitude = guessLongitude + shift->longitude - longitude;
    guessLatitude -= missLatitude;
    guessLongitude -= missLongitude;
    // The correction is applied before this test, so the last miss is already taken off. If ten
    // passes do not reach the limit, the latest guess is used.
    if (missLatitude * missLatitude + missLongitude * missLongitude <= kMiss * kMiss) break;
  }
  return Shift{guessLatitude - latitude, guessLongitude - longitude};
}

}  // namespace zomerak
