#include "datafiles/coast_file.h"

#include <charconv>

#include "conversion/file_types.h"
#include "conversion/number_reader.h"
#include "datafiles/text_helpers.h"

namespace zomerak {
namespace {

constexpr std::size_t kPenCodeCharacters = 4;
constexpr int kPenCodeLimit = 3;                // |code| below this is a pen code
constexpr std::size_t kCopiedTitleLength = 28;  // longer non-point lines are copied
constexpr std::int16_t kLaterPointCode = -1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view LastCharacters(std::string_view item) {
  return item.size() > kPenCodeCharacters ? item.substr(item.size() - kPenCodeCharacters) : item;
}

}  // namespace

bool IsPenCodeItem(std::string_view item) {
  const std::string_view t = LastCharacters(item);
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i < t.size() && t[i] == '.') ++i;
  return i < t.size() && IsDigit(t[i]);
}

void ReadCoastLine(LineContext& line) {
  Store& s = line.store;
  PointRecord& p = s.FromPoint;
  line.LineValid = false;
  std::string_view rest = line.text;
  int n = 0;
  for (std::string_view item = NextItem(rest); !item.empty(); item = NextItem(rest)) {
    ++n;
    if (n == 1) {
      ReadStep(line, [&] { p.east = ReadLength(item, s); });
    } else if (n == 2) {
      ReadStep(line, [&] { p.north = ReadLength(item, s); });
    } else if (n == 3) {
      if (!IsPenCodeItem(item)) break;
      RunStep([&] { line.run.CoastCode = ToInt16(LeadingNumber(LastCharacters(item))); });
      if (line.run.CoastCode > -kPenCodeLimit && line.run.CoastCode < kPenCodeLimit) line.LineValid = true;
      break;
    }
  }
  if (line.LineValid) {
    SolveFromGrid(line);
  } else if (line.rawLine.size() > kCopiedTitleLength && s.OutputFileType == kCoastFile) {
    CopyRawLine(line);
  }
}

void WriteCoastLine(LineContext& line) {
  const PointRecord& p = line.store.ToPoint;
  std::string& out = line.outputLine;
  out.push_back(kBlank);
  AppendLengthField(out, p.east, 12, line);
  out.push_back(kBlank);
  AppendLengthField(out, p.north, 12, line);
  char digits[8];
  const auto r = std::to_chars(digits, digits + sizeof digits, line.run.CoastCode);
  AppendFitRight(out, std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)), 4);
  line.run.CoastCode = kLaterPointCode;
}

}  // namespace zomerak
