/*
 * Turns fixed-column records into points and builds such records from points. The reader first
 * sorts each raw line into point, damaged point or other record, then reads a point's fields into
 * FromPoint and passes the line to SolveFromGrid. The writer takes ToPoint and the PointName the
 * reader left in line.run.
 */
#include "datafiles/field_file.h"

#include <algorithm>

#include "conversion/file_types.h"
#include "conversion/number_reader.h"
#include "datafiles/text_helpers.h"

namespace zomerak {
namespace {

// Lies inside the height columns 49 to 57, so a record whose height is cut after column 53 still
// counts as a point.
constexpr std::size_t kShortestPointRecord = 53;
constexpr std::int16_t kPointRecordCode = 2;
constexpr std::size_t kNameWidth = 20;
constexpr std::string_view kPointRecordStart = " 2 ";

}  // namespace

void ReadFieldLine(LineContext& line) {
  Store& s = line.store;
  PointRecord& p = s.FromPoint;
  const std::string_view raw = line.rawLine;
  line.LineValid = false;
  const bool pointCode = TrimBlanks(Columns(raw, 1, 2)) == "2";
  if (raw.size() < kShortestPointRecord) {
    // A point record cut before its coordinates is no point, but is named.
    if (pointCode) line.notPoint = kCutShort;
  } else if (pointCode && (TrimBlanks(Columns(raw, 24, 12)).empty() || TrimBlanks(Columns(raw, 36, 13)).empty())) {
    line.notPoint = kNoCoordinates;
  } else {
    RunStep([&] { line.run.CoastCode = ToInt16(LeadingNumber(Columns(raw, 1, 2))); });
    if (line.run.CoastCode == kPointRecordCode) {
      // Set before the fields are read: a field that fails returns at once, past the copying of
      // lines that are no points.
      line.LineValid = true;
      line.run.PointName.assign(Columns(raw, 4, kNameWidth));
      if (!ReadPositionField(line, Columns(raw, 24, 12), kEastingName, ItemSeparator::Columns, p.east) ||
          !ReadPositionField(line, Columns(raw, 36, 13), kNorthingName, ItemSeparator::Columns, p.north) ||
          !ReadHeightField(line, Columns(raw, 49, 9), ItemSeparator::Columns, true, p.height)) {
        return;
      }
    }
  }
  if (!line.LineValid) {
    if (line.run.options.outputFileType == kFieldFile) CopyRawLine(line);
    return;
  }
  SolveFromGrid(line);
}

// The first 3 + 20 characters put the easting at column 24; 12 and 13 more put the northing at 36
// and the height at 49, where ReadFieldLine looks for them.
void WriteFieldLine(LineContext& line) {
  const PointRecord& p = line.store.ToPoint;
  const std::string& name = line.run.PointName;
  std::string& out = line.outputLine;
  out.append(kPointRecordStart);
  out.append(name, 0, std::min(name.size(), kNameWidth));
  if (name.size() < kNameWidth) out.append(kNameWidth - name.size(), kBlank);
  AppendLengthField(out, p.east, 12, line);
  AppendLengthField(out, p.north, 13, line);
  AppendLengthField(out, p.height, 9, line);
}

}  // namespace zomerak
