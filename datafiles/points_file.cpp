#include "datafiles/points_file.h"

#include "conversion/file_types.h"
#include "conversion/number_reader.h"
#include "datafiles/text_helpers.h"

namespace zomerak {
namespace {

constexpr std::uint16_t kNameBit = 1;
constexpr std::string_view kSideFileFixedPart = ",0,0,5,998,";
constexpr char kQuote = '"';

}  // namespace

void ReadPointsLine(LineContext& line) {
  Store& s = line.store;
  PointRecord& p = s.FromPoint;
  line.run.PointName.clear();
  RunStep([&] { p.east = ReadLength(NextField(line.text), s); });
  RunStep([&] { p.north = ReadLength(NextField(line.text), s); });
  RunStep([&] {
    const double v = LeadingNumber(NextField(line.text));
    p.height = v < kNoHeightBelow ? 0 : ToMetres(v, s);
  });
  line.run.RestOfLine.assign(NextField(line.text));
  SolveFromGrid(line);
}

void WritePointsLine(LineContext& line) {
  const PointRecord& p = line.store.ToPoint;
  std::string& out = line.outputLine;
  NumberBuffer b;
  AppendFitRight(out, LengthText(b, p.east, line), 11);
  out.append(", ");
  AppendFitRight(out, LengthText(b, p.north, line), 12);
  out.append(", ");
  AppendFitRight(out, LengthText(b, p.height, line), 9);
  out.append(", ");
  if (line.store.InputFileType == kPointsFile) {
    out.append(line.run.RestOfLine);
  } else {
    out.push_back('0');
  }
  if (line.sideFile != nullptr) {
    RunStep([&] { AdvancePointCounter(line.run); });
    std::string& side = line.scratch;
    side.clear();
    AppendInteger(side, line.run.PointCounter);
    side.append(kSideFileFixedPart);
    side.push_back(kQuote);
    if ((line.store.InputFieldMask & kNameBit) != 0) side.append(line.run.PointName);
    side.push_back(kQuote);
    line.sideFile->WriteLine(side);
  }
}

}  // namespace zomerak
