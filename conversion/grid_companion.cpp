// The companion of the configuration: the spheroid entries' datum grids as
// tab-separated lines. Numbers are written in their shortest form that reads
// back to the same double (std::to_chars), so a write after a read changes
// nothing.
#include "conversion/grid_companion.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "conversion/file_system.h"

namespace zomerak {

namespace {

// Both lines start with '#', so ReadGridCompanion passes over them when it reads the file back; a
// heading line without it would be reported as a line not used.
constexpr char kHeading[] =
    "# Zomerak: the datum grids of the spheroid entries of the configuration beside this file.\n"
    "# ENTRY<tab>NAME<tab>GRID FILE<tab>TARGET DATUM<tab>A<tab>1/F<tab>DX DY DZ RX RY RZ PPM\n";

// A text as one field: tabs and line breaks would split the line, so they
// become blanks; trailing blanks go.
std::string FieldText(std::string_view text) {
  // Blanks at the front stay, only those at the end go. ReadLine passes both the table's name and
  // the line's name through here before comparing them, so a name whose tab was written as a blank
  // still matches its entry.
  std::string out(text);
  for (char& c : out) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// to_chars writes no terminating zero, so exactly the range up to end is appended. The shortest
// form of a double takes at most 24 characters, which fit in the buffer; on an error nothing is
// appended.
void AppendNumber(std::string& out, double value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, error == std::errc{} ? end : buffer);
}

// The whole of text as a finite number.
bool ReadNumber(std::string_view text, double& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses a number with something after it ("1.5x"), and the isfinite check is
  // needed because from_chars also accepts "inf" and "nan".
  return error == std::errc{} && end == text.data() + text.size() && std::isfinite(value);
}

// Empty parts are kept, so n separators give n + 1 parts: an empty target datum still counts as a
// field, and an empty text gives one empty part. The parts are views into text and last only as
// long as its characters do.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// The blank-separated words of text (runs of blanks count once).
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::string_view part : Split(text, ' ')) {
    if (!part.empty()) words.push_back(part);
  }
  return words;
}

// Reads one line into entry (0-based) and attachment; the reason in words
// when it cannot.
std::string ReadLine(std::string_view line, const SpheroidTable& spheroids, std::size_t& entry,
                     GridAttachment& attachment) {
  // An empty result means success. On a refusal entry and attachment may already be partly filled,
  // so the caller must look at the result before using either.
  const std::vector<std::string_view> fields = Split(line, '\t');
  if (fields.size() != 7) {
    return "it has " + std::to_string(fields.size()) + " tab-separated fields, not 7";
  }
  int number = 0;
  const std::string_view first = fields[0];
  const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), number);
  if (first.empty() || error != std::errc{} || end != first.data() + first.size()) {
    return "\"" + std::string(first) + "\" is no entry number";
  }
  // The range is checked before the number becomes an index: 0 would turn into a huge unsigned
  // value and reach outside the table.
  if (number < 1 || number > kTableSize) {
    return "entry " + std::to_string(number) + " is not one of 1.." + std::to_string(kTableSize);
  }
  entry = static_cast<std::size_t>(number - 1);
  const std::string name = FieldText(TrimmedText(spheroids[entry].name));
  // The name ties the line to what the entry was when the grid was attached. Once the entry is
  // renamed or replaced, the line is refused, so the grid is not applied to another spheroid.
  if (FieldText(fields[1]) != name) {
    return "it is for \"" + std::string(fields[1]) + "\", but spheroid " + std::to_string(number) +
           " is now \"" + name + "\"";
  }
  attachment.gridFile = std::string(fields[2]);
  // The field must be a bare file name, because FindGridFile looks for it inside its folders and
  // finds nothing for a name with a slash.
  if (attachment.gridFile.empty() || attachment.gridFile.find('/') != std::string::npos) {
    return "\"" + attachment.gridFile + "\" is no grid file name";
  }
  attachment.targetDatum = std::string(fields[3]);
  if (!ReadNumber(fields[4], attachment.targetSemiMajorAxis) || !(attachment.targetSemiMajorAxis > 0)) {
    return "\"" + std::string(fields[4]) + "\" is no semi-major axis";
  }
  // The flattening itself is 1 divided by this number, so only values above 1 give a flattening
  // between 0 and 1; a 0 standing for a sphere is refused too.
  if (!ReadNumber(fields[5], attachment.targetInverseFlattening) || !(attachment.targetInverseFlattening > 1)) {
    return "\"" + std::string(fields[5]) + "\" is no inverse flattening";
  }
  const std::vector<std::string_view> parameters = Words(fields[6]);
  if (parameters.size() != attachment.targetToWgs84.size()) {
    return "it has " + std::to_string(parameters.size()) + " parameters to WGS-84, not 7";
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (!ReadNumber(parameters[i], attachment.targetToWgs84[i])) {
      return "\"" + std::string(parameters[i]) + "\" is no number";
    }
  }
  return {};
}

}  // namespace

// The last dot counts as an extension only when it lies inside the file name. With '/' as the
// separator, "/data.d/ZOMERAK" has its dot at 5 and its name at 8, so the path is kept whole and
// becomes "/data.d/ZOMERAK.GRIDS".
std::string GridCompanionPath(const std::string& configPath) {
  const std::size_t slash = configPath.rfind(kPathSeparator);
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = configPath.rfind('.');
  // A dot that starts the name (".cfg") is part of the name, not an extension.
  const bool hasExtension = dot != std::string::npos && dot > nameAt;
  return (hasExtension ? configPath.substr(0, dot) : configPath) + kGridCompanionExtension;
}

std::string GridCompanionText(const SpheroidGrids& grids, const SpheroidTable& spheroids) {
  std::string out = kHeading;
  for (std::size_t i = 0; i < grids.size(); ++i) {
    if (!grids[i]) continue;
    const GridAttachment& g = *grids[i];
    // Entries are numbered from 1 in the file and from 0 in the array; ReadLine takes the 1 off
    // again.
    out += std::to_string(i + 1);
    out += '\t';
    out += FieldText(TrimmedText(spheroids[i].name));
    out += '\t';
    out += FieldText(g.gridFile);
    out += '\t';
    out += FieldText(g.targetDatum);
    out += '\t';
    AppendNumber(out, g.targetSemiMajorAxis);
    out += '\t';
    AppendNumber(out, g.targetInverseFlattening);
    out += '\t';
    for (std::size_t k = 0; k < g.targetToWgs84.size(); ++k) {
      if (k > 0) out += ' ';
      AppendNumber(out, g.targetToWgs84[k]);
    }
    out += '\n';
  }
  return out;
}

SpheroidGrids ReadGridCompanion(std::string_view text, const SpheroidTable& spheroids,
                                std::vector<std::string>& warnings) {
  SpheroidGrids grids{};
  int lineNumber = 0;
  for (std::string_view line : Split(text, '\n')) {
    // Comments and blank lines are counted as well, so that the number in a warning is the one a
    // text editor shows.
    ++lineNumber;
    // In a file with CR LF line ends the CR would otherwise stick to the last parameter, and
    // ReadNumber would refuse it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') continue;
    std::size_t entry = 0;
    GridAttachment attachment;
    const std::string why = ReadLine(line, spheroids, entry, attachment);
    if (!why.empty()) {
      warnings.push_back("line " + std::to_string(lineNumber) + " is not used: " + why + ".");
      continue;
    }
    // Only a line read in full gets here, so a faulty later line for the same entry leaves the
    // earlier grid in place.
    grids[entry] = std::move(attachment);
  }
  return grids;
}

}  // namespace zomerak
