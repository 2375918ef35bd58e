/*
 * Turns comma-separated lines into grid points and grid points back into such lines. The reader
 * takes items off the line's text in order, stops at the first bad one, and solves the position
 * last. The writer also builds a side entry in the line's scratch text, numbered in a separate
 * step.
 */
#include "datafiles/points_file.h"

#include <charconv>

#include "conversion/field_mask.h"
#include "conversion/file_types.h"
#include "datafiles/text_helpers.h"

namespace zomerak {
namespace {

constexpr std::string_view kSideFileFixedPart = ",0,0,5,998,";
constexpr char kQuote = '"';

std::string_view TrimLeadingBlanks(std::string_view text) {
  while (!text.empty() && text.front() == kBlank) text.remove_prefix(1);
  return text;
}

}  // namespace

void ReadPointsLine(LineContext& line) {
  Store& s = line.store;
  PointRecord& p = s.FromPoint;
  line.run.PointName.clear();
  std::string_view& text = line.text;
  // Looked up before NextField takes the easting off the text: "500000" has no comma and fails as
  // missing, while "500000," passes an empty northing to ReadPositionField.
  const bool northingGiven = text.find(',') != std::string_view::npos;
  if (!ReadPositionField(line, NextField(text), kEastingName, ItemSeparator::Commas, p.east)) return;
  if (!northingGiven) {
    FailField(line, kNorthingName, kFieldMissing);
    return;
  }
  if (!ReadPositionField(line, NextField(text), kNorthingName, ItemSeparator::Commas, p.north)) return;
  if (!ReadHeightField(line, NextField(text), ItemSeparator::Commas, true, p.height)) return;
  // The code item without the blanks that follow its comma: the writer puts
  // its own ", " before it, so a points file converted again keeps its codes.
  line.run.RestOfLine.assign(TrimLeadingBlanks(NextField(text)));
  SolveFromGrid(line);
}

void WritePointsLine(LineContext& line) {
  const PointRecord& p = line.store.ToPoint;
  std::string& out = line.outputLine;
  AppendLengthField(out, p.east, 11, line);
  out.append(", ");
  AppendLengthField(out, p.north, 12, line);
  out.append(", ");
  AppendLengthField(out, p.height, 9, line);
  out.append(", ");
  if (line.run.options.inputFileType == kPointsFile) {
    out.append(line.run.RestOfLine);
  } else {
    out.push_back('0');
  }
  if (line.sideFile != nullptr) {
    // The entry after its number, which SettlePointsLine puts in front.
    std::string& side = line.scratch;
    side.clear();
    side.append(kSideFileFixedPart);
    side.push_back(kQuote);
    if ((line.run.options.inputFieldMask & kNameField) != 0) side.append(line.run.PointName);
    side.push_back(kQuote);
    // Numbers follow the order of settling, so a line converted out of order keeps its entry
    // unnumbered in scratch.
    if (line.inOrder) SettlePointsLine(line);
  }
}

void SettlePointsLine(LineContext& line) {
  if (line.sideFile == nullptr) return;
  AdvancePointCounter(line.run);
  // Room for any 64-bit count, at most 20 characters with its sign, so r.ec goes unchecked.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, line.run.PointCounter);
  // With the counter advanced to 7 and the name A1, the entry becomes 7,0,0,5,998,"A1".
  line.scratch.insert(0, digits, static_cast<std::size_t>(r.ptr - digits));
  line.sideFile->WriteLine(line.scratch);
}

}  // namespace zomerak
