#include "datafiles/xyz_file.h"

#include "datafiles/text_helpers.h"

namespace zomerak {

void ReadXyzLine(LineContext& line) {
  Store& s = line.store;
  PointRecord& p = s.FromPoint;
  std::string_view rest = line.text;
  const std::string_view e = NextItem(rest);
  const std::string_view n = NextItem(rest);
  const std::string_view h = NextItem(rest);
  // Items that are there must be numbers: a line of other text, or of items
  // that tabs or commas separate, is no point at 0, 0.
  if (!ReadPositionField(line, e, kEastingName, ItemSeparator::Blanks, p.east)) return;
  if (!n.empty() && !ReadPositionField(line, n, kNorthingName, ItemSeparator::Blanks, p.north)) return;
  if (h.empty()) {
    line.notPoint = kTooFewItems;
    line.LineValid = false;
    return;
  }
  if (!ReadPositionField(line, h, kHeightName, ItemSeparator::Blanks, p.height)) return;
  SolveFromGrid(line);
}

void WriteXyzLine(LineContext& line) {
  const PointRecord& p = line.store.ToPoint;
  std::string& out = line.outputLine;
  AppendLengthField(out, p.east, 12, line);
  out.push_back(kBlank);
  AppendLengthField(out, p.north, 12, line);
  out.push_back(kBlank);
  AppendLengthField(out, p.height, 9, line);
}

}  // namespace zomerak
