// Small NTv2 and GTX files built in memory for the grid reader tests: the
// bytes as the formats lay them out, with node values from a formula that
// bilinear interpolation reproduces exactly, so any point's expected value
// is the formula at the point's fractional node position.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zomerak::testing {

// A word in the chosen byte order at offset of bytes (overwriting).
template <typename T>
void PutWord(std::string& bytes, std::size_t offset, T value, bool bigEndian) {
  unsigned char b[sizeof(T)];
  std::memcpy(b, &value, sizeof(T));
  if (bigEndian != (std::endian::native == std::endian::big)) {
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
  }
  if (bytes.size() < offset + sizeof(T)) bytes.resize(offset + sizeof(T), '\0');
  std::memcpy(bytes.data() + offset, b, sizeof(T));
}

inline void PutText(std::string& bytes, std::size_t offset, const std::string& text) {
  std::string t = text;
  t.resize(8, ' ');
  if (bytes.size() < offset + 8) bytes.resize(offset + 8, '\0');
  bytes.replace(offset, 8, t);
}

// Node values of a test sub-grid at column i (from the east edge) and row j
// (from the south), fractional between nodes; seconds of arc, the longitude
// positive west. offset tells a child's values from its parent's.
inline double TestLatShift(double i, double j, double offset) { return offset + 0.5 * j + 0.25 * i + 0.125 * i * j; }
inline double TestLonShift(double i, double j, double offset) { return offset + 2 - 0.25 * j + 0.5 * i; }

struct TestSubGrid {
  const char* name;
  const char* parent;
  double south, north, east, west, latStep, lonStep;  // seconds, positive west
  double offset;                                     // added to the values
};

// The overview record k's value starts at 16k + 8; sub-grid s's header at
// Ntv2SubGridAt(grids, s), its record k's value at that + 16k + 8.
inline std::size_t Ntv2SubGridAt(const std::vector<TestSubGrid>& grids, std::size_t s) {
  std::size_t at = 176;
  for (std::size_t k = 0; k < s; ++k) {
    const TestSubGrid& g = grids[k];
    const auto rows = static_cast<std::size_t>((g.north - g.south) / g.latStep + 1.5);
    const auto cols = static_cast<std::size_t>((g.west - g.east) / g.lonStep + 1.5);
    at += 176 + 16 * rows * cols;
  }
  return at;
}

inline std::string Ntv2Bytes(const std::vector<TestSubGrid>& grids, bool bigEndian) {
  std::string b;
  const char* labels[] = {"NUM_OREC", "NUM_SREC", "NUM_FILE", "GS_TYPE", "VERSION", "SYSTEM_F",
                          "SYSTEM_T", "MAJOR_F",  "MINOR_F",  "MAJOR_T", "MINOR_T"};
  for (int k = 0; k < 11; ++k) PutText(b, 16 * k, labels[k]);
  PutWord<std::int32_t>(b, 8, 11, bigEndian);
  PutWord<std::int32_t>(b, 24, 11, bigEndian);
  PutWord<std::int32_t>(b, 40, static_cast<std::int32_t>(grids.size()), bigEndian);
  PutText(b, 56, "SECONDS");
  PutText(b, 72, "NTv2.0");
  PutText(b, 88, "TESTFROM");
  PutText(b, 104, "TESTTO");
  for (int k = 7; k < 11; ++k) PutWord<double>(b, 16 * k + 8, 6378137.0, bigEndian);
  for (std::size_t s = 0; s < grids.size(); ++s) {
    const TestSubGrid& g = grids[s];
    const std::size_t at = Ntv2SubGridAt(grids, s);
    const char* sub[] = {"SUB_NAME", "PARENT", "CREATED", "UPDATED", "S_LAT", "N_LAT",
                         "E_LONG",   "W_LONG", "LAT_INC", "LONG_INC", "GS_COUNT"};
    for (int k = 0; k < 11; ++k) PutText(b, at + 16 * k, sub[k]);
    PutText(b, at + 8, g.name);
    PutText(b, at + 24, g.parent);
    PutText(b, at + 40, "20261218");
    PutText(b, at + 56, "20261218");
    const double values[] = {g.south, g.north, g.east, g.west, g.latStep, g.lonStep};
    for (int k = 0; k < 6; ++k) PutWord<double>(b, at + 16 * (4 + k) + 8, values[k], bigEndian);
    const int rows = static_cast<int>((g.north - g.south) / g.latStep + 1.5);
    const int cols = static_cast<int>((g.west - g.east) / g.lonStep + 1.5);
    PutWord<std::int32_t>(b, at + 168, rows * cols, bigEndian);
    std::size_t node = at + 176;
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < cols; ++i, node += 16) {
        PutWord<float>(b, node, static_cast<float>(TestLatShift(i, j, g.offset)), bigEndian);
        PutWord<float>(b, node + 4, static_cast<float>(TestLonShift(i, j, g.offset)), bigEndian);
        PutWord<float>(b, node + 8, 0.01f, bigEndian);
        PutWord<float>(b, node + 12, 0.02f, bigEndian);
      }
    }
  }
  const std::size_t end = Ntv2SubGridAt(grids, grids.size());
  PutText(b, end, "END");
  PutWord<double>(b, end + 8, 0.0, bigEndian);
  return b;
}

// A parent of 5 x 5 nodes at 15' x 30' over 50..51 N, 8..10 E, and a child
// of 4 x 4 nodes at 5' x 10' over 50.5..50.75 N, 9..9.5 E.
inline std::vector<TestSubGrid> TwoLevelGrid() {
  return {{"PARENT", "NONE", 180000, 183600, -36000, -28800, 900, 1800, 0},
          {"CHILD", "PARENT", 181800, 182700, -34200, -32400, 300, 600, 10}};
}

// Node values of the test GTX grids at column i, row j.
inline double TestHeight(double i, double j) { return 10 + 0.5 * j + 0.25 * i + 0.125 * i * j; }

// A GTX file of rows x columns nodes from (south, west) in degrees; the
// nodes listed in noValue (row, column) hold the no-value mark.
inline std::string GtxBytes(double south, double west, double latStep, double lonStep, std::int32_t rows,
                            std::int32_t cols, const std::vector<std::pair<int, int>>& noValue = {}) {
  std::string b;
  PutWord<double>(b, 0, south, true);
  PutWord<double>(b, 8, west, true);
  PutWord<double>(b, 16, latStep, true);
  PutWord<double>(b, 24, lonStep, true);
  PutWord<std::int32_t>(b, 32, rows, true);
  PutWord<std::int32_t>(b, 36, cols, true);
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < cols; ++i) {
      float v = static_cast<float>(TestHeight(i, j));
      for (const auto& [r, c] : noValue) {
        if (r == j && c == i) v = -88.8888f;
      }
      PutWord<float>(b, 40 + 4 * (static_cast<std::size_t>(j) * cols + i), v, true);
    }
  }
  return b;
}

}  // namespace zomerak::testing
