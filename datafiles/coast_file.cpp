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

namespace {

// The next item of text when tabs separate items as blanks do.
std::string_view NextItemOrTab(std::string_view& text) {
  std::size_t b = 0;
  while (b < text.size() && (text[b] == kBlank || text[b] == '\t')) ++b;
  std::size_t e = b;
  while (e < text.size() && text[e] != kBlank && text[e] != '\t') ++e;
  const std::string_view item = text.substr(b, e - b);
  text.remove_prefix(e);
  return item;
}

// Whether the third item of text, items cut by next, is a pen code whose
// number lies within -2..2 (set into code).
template <typename Cut>
bool HasPenCode(std::string_view text, Cut next, std::int16_t& code) {
  next(text);
  next(text);
  const std::string_view item = next(text);
  if (!IsPenCodeItem(item)) return false;
  return RunStep([&] { code = ToInt16(LeadingNumber(LastCharacters(item))); }) && code > -kPenCodeLimit &&
         code < kPenCodeLimit;
}

}  // namespace

void ReadCoastLine(LineContext& line) {
  Store& s = line.store;
  PointRecord& p = s.FromPoint;
  std::int16_t code = line.run.CoastCode;
  if (!HasPenCode(line.text, NextItem, code)) {
    line.LineValid = false;
    // Blank-separated items with tabs between them instead: a point the
    // format cannot read, not a title.
    std::int16_t unused = 0;
    if (line.text.find('\t') != std::string_view::npos && HasPenCode(line.text, NextItemOrTab, unused)) {
      line.LineValid = true;
      FailLine(line, kTabsNotBlanks);
      return;
    }
    if (line.rawLine.size() > kCopiedTitleLength && line.run.options.outputFileType == kCoastFile) CopyRawLine(line);
    return;
  }
  line.run.CoastCode = code;
  std::string_view rest = line.text;
  if (!ReadPositionField(line, NextItem(rest), kEastingName, ItemSeparator::Blanks, p.east)) return;
  if (!ReadPositionField(line, NextItem(rest), kNorthingName, ItemSeparator::Blanks, p.north)) return;
  SolveFromGrid(line);
}

void WriteCoastLine(LineContext& line) {
  const PointRecord& p = line.store.ToPoint;
  std::string& out = line.outputLine;
  out.push_back(kBlank);
  AppendLengthField(out, p.east, 12, line);
  out.push_back(kBlank);
  AppendLengthField(out, p.north, 12, line);
  if (line.inOrder) SettleCoastLine(line);
}

void SettleCoastLine(LineContext& line) {
  char digits[8];
  const auto r = std::to_chars(digits, digits + sizeof digits, line.run.CoastCode);
  AppendFitRight(line.outputLine, std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)), 4);
  line.run.CoastCode = kLaterPointCode;
}

}  // namespace zomerak
