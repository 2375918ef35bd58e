#include "datafiles/ukooa_file.h"

#include <charconv>

#include "conversion/file_types.h"
#include "conversion/number_reader.h"
#include "core/angles.h"
#include "datafiles/text_helpers.h"
#include "datafiles/ukooa_output.h"

namespace zomerak {
namespace {

constexpr std::string_view kPositionLetters = "SGQATCVEZ";
constexpr char kHeaderLetter = 'H';

// Field columns (first column counted from 1, width).
struct Field {
  std::size_t first, width;
};
constexpr Field kLatitudeColumns{26, 10};
constexpr Field kLongitudeColumns{36, 11};
constexpr Field kEastColumns{47, 9};
constexpr Field kNorthColumns{56, 9};
constexpr Field kHeightColumns{65, 6};
constexpr Field kLineNameColumns{2, 12};
constexpr Field kPointNumberColumns{20, 6};
constexpr Field kTimeColumns{74, 6};
constexpr std::size_t kRecordTypeColumn = 17;
constexpr std::size_t kLatitudeHemisphereColumn = 35;
constexpr std::size_t kLongitudeHemisphereColumn = 46;
constexpr std::size_t kLatitudeDmsWidth = 9;
constexpr std::size_t kLongitudeDmsWidth = 10;
constexpr int kSecondsDecimals = 2;

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view ColumnsOf(std::string_view record, Field f) { return Columns(record, f.first, f.width); }

// Why a UKOOA angle field holds no angle, after "is not an angle: ".
constexpr std::string_view kPartNotNumber = "its degrees, minutes or seconds are not plain numbers";
constexpr std::string_view kGradsNotNumber = "its grads are not a plain number";
constexpr std::string_view kMinutes60 = "minutes must be below 60", kSeconds60 = "seconds must be below 60";
constexpr std::string_view kLatitudeRange = "a latitude lies within 0..90 degrees N or S";
constexpr std::string_view kLongitudeRange = "a longitude lies within 0..180 degrees E or W";
constexpr std::string_view kLatitudeLetter = "the hemisphere letter is not N or S";
constexpr std::string_view kLongitudeLetter = "the hemisphere letter is not E or W";

// A part of an angle field: blank reads 0; otherwise one number, not
// negative (the hemisphere letter gives the sign).
bool AnglePart(std::string_view text, double& value) {
  const FieldReading n = ReadFieldNumber(text);
  value = n.value;
  return n.status == FieldStatus::Empty || (n.status == FieldStatus::Number && n.value >= 0);
}

// A latitude (degreeDigits 2) or longitude (3) field: degrees, minutes (2)
// and seconds (5) in their columns, or decimal grads when the field's first
// point stands right after the degree digits; then the hemisphere letter,
// which ends the field (N or S, E or W; none reads as N or E). The angle in
// radians, south and west as 2pi minus it; or why the field holds none.
std::string_view ReadUkooaAngle(std::string_view field, std::size_t degreeDigits, double& radians) {
  const bool latitude = degreeDigits == 2;
  const char negative = latitude ? 'S' : 'W';
  std::string_view number = field;
  while (!number.empty() && number.back() == kBlank) number.remove_suffix(1);
  char letter = kBlank;
  if (!number.empty() && UpperAscii(number.back()) >= 'A' && UpperAscii(number.back()) <= 'Z') {
    letter = UpperAscii(number.back());
    number.remove_suffix(1);
  }
  if (letter != kBlank && letter != negative && letter != (latitude ? 'N' : 'E')) {
    return latitude ? kLatitudeLetter : kLongitudeLetter;
  }
  double degrees = 0;
  if (field.find('.') == degreeDigits) {
    double grads = 0;
    if (!AnglePart(number, grads)) return kGradsNotNumber;
    degrees = grads * 0.9;
  } else {
    double d = 0, m = 0, sec = 0;
    if (number.size() > degreeDigits + 7 || !AnglePart(Columns(number, 1, degreeDigits), d) ||
        !AnglePart(Columns(number, degreeDigits + 1, 2), m) || !AnglePart(Columns(number, degreeDigits + 3, 5), sec)) {
      return kPartNotNumber;
    }
    if (m >= 60) return kMinutes60;
    if (sec >= 60) return kSeconds60;
    degrees = d + m / 60 + sec / 3600;
  }
  if (degrees > (latitude ? 90 : 180)) return latitude ? kLatitudeRange : kLongitudeRange;
  radians = degrees * RadPerDeg;
  if (letter == negative) radians = TwoPi - radians;
  return {};
}

// A number in its columns, right-aligned: with one decimal when it fits,
// else rounded to whole units, else asterisks. Cutting digits off the front
// (as PadLeft would) turns -1234.5 into 1234.5, a wrong value that still
// reads as a number; asterisks read as no number at all. A value that
// cannot be shown leaves the columns blank.
void PutNumber(std::string& record, Field f, double value, LineContext& line) {
  std::string& field = line.scratch;
  field.clear();
  AppendFittedNumber(field, value, line.run.oneDecimal, static_cast<int>(f.width), line);
  PutColumns(record, f.first, field);
}

bool Blank(std::string_view field) { return TrimBlanks(field).empty(); }

// Why a position record holds no point: cut short before a complete pair of
// coordinates (latitude and longitude, or easting and northing), or with
// both pairs blank. Empty when it holds one.
std::string_view MissingCoordinates(std::string_view raw) {
  const bool geographic = raw.size() >= kLongitudeColumns.first + kLongitudeColumns.width - 1 &&
                          !Blank(ColumnsOf(raw, kLatitudeColumns)) && !Blank(ColumnsOf(raw, kLongitudeColumns));
  const bool grid = raw.size() >= kNorthColumns.first + kNorthColumns.width - 1 &&
                    !Blank(ColumnsOf(raw, kEastColumns)) && !Blank(ColumnsOf(raw, kNorthColumns));
  if (geographic || grid) return {};
  return raw.size() < kNorthColumns.first + kNorthColumns.width - 1 ? kCutShort : kNoCoordinates;
}

void AppendTwoDigits(std::string& out, int v) {
  out.push_back(static_cast<char>('0' + (v / 10) % 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

}  // namespace

std::string_view UkooaClosingRecord() {
  static const std::string record = [] {
    std::string r = "EOF";
    r.append(77, kBlank);
    r.push_back(kEndOfFileCharacter);
    return r;
  }();
  return record;
}

void ReadUkooaLine(LineContext& line) {
  Store& s = line.store;
  PointRecord& p = s.FromPoint;
  const std::string_view raw = line.rawLine;
  const char c = raw.empty() ? kBlank : UpperAscii(raw[0]);
  UkooaOutput* const output = UkooaOutputOf(line);
  if (line.run.options.outputFileType == kUkooaFile && c == kHeaderLetter) {
    if (output != nullptr) {
      output->HeaderRecord(line);
    } else {
      CopyRawLine(line);
    }
    line.LineValid = false;
    return;
  }
  if (output != nullptr) output->OtherRecord();
  if (kPositionLetters.find(c) == std::string_view::npos) {
    if (line.run.options.outputFileType == kUkooaFile) CopyRawLine(line);
    line.LineValid = false;
    return;
  }
  // A record without its coordinates is no point: placed at latitude and
  // longitude 0 it would look converted.
  if (const std::string_view why = MissingCoordinates(raw); !why.empty()) {
    line.notPoint = why;
    if (line.run.options.outputFileType == kUkooaFile) CopyRawLine(line);
    line.LineValid = false;
    return;
  }
  // Every field given must hold its number; a blank pair is not used.
  const std::string_view f = ColumnsOf(raw, kLatitudeColumns);
  const std::string_view g = ColumnsOf(raw, kLongitudeColumns);
  const std::string_view e = ColumnsOf(raw, kEastColumns);
  const std::string_view n = ColumnsOf(raw, kNorthColumns);
  const auto angle = [&](std::string_view field, std::size_t degreeDigits, std::string_view name, double& radians) {
    if (Blank(field)) return true;
    const std::string_view why = ReadUkooaAngle(field, degreeDigits, radians);
    if (!why.empty()) FailField(line, name, kFieldNotAngle, why);
    return why.empty();
  };
  const auto length = [&](std::string_view field, std::string_view name, double& metres) {
    return Blank(field) || ReadPositionField(line, field, name, ItemSeparator::Columns, metres);
  };
  if (!angle(f, 2, kLatitudeName, p.latitude) || !angle(g, 3, kLongitudeName, p.longitude) ||
      !length(e, kEastingName, p.east) || !length(n, kNorthingName, p.north) ||
      !ReadHeightField(line, ColumnsOf(raw, kHeightColumns), ItemSeparator::Columns, false, p.height)) {
    return;
  }
  // Half a position is none: the missing half would read as 0.
  if (Blank(f) != Blank(g)) {
    FailField(line, Blank(f) ? kLatitudeName : kLongitudeName, kFieldEmpty);
    return;
  }
  // A southern latitude held as 2pi - phi has the sine and cosine of -phi,
  // which is all the datum shift uses, and stays above the 1 mas test here.
  if (p.latitude < RadPerMas && p.longitude < RadPerMas) {
    if (Blank(e) || Blank(n)) {
      FailField(line, Blank(e) ? kEastingName : kNorthingName, kFieldEmpty);
      return;
    }
    SolveFromGrid(line);
  }
}

void WriteUkooaLine(LineContext& line) {
  Store& s = line.store;
  PointRecord& p = s.ToPoint;
  std::string& rec = line.outputLine;
  if (line.run.options.inputFileType == kUkooaFile) {
    rec.assign(line.rawLine.substr(0, kUkooaRecordWidth));
    rec.resize(kUkooaRecordWidth, kBlank);
  } else {
    rec.assign(kUkooaRecordWidth, kBlank);
    rec[0] = 'S';
    PutColumns(rec, kRecordTypeColumn, "11");
    std::string& t = line.scratch;
    t.clear();
    AppendPadLeft(t, "0", static_cast<int>(kLineNameColumns.width));
    PutColumns(rec, kLineNameColumns.first, t);
  }
  if (p.longitude > Pi) {
    p.longitude = TwoPi - p.longitude;
    rec[kLongitudeHemisphereColumn - 1] = 'W';
  } else {
    rec[kLongitudeHemisphereColumn - 1] = 'E';
  }
  rec[kLatitudeHemisphereColumn - 1] = p.latitude < 0 ? 'S' : 'N';
  std::string& t = line.scratch;
  RunStep([&] {
    t.clear();
    AppendFormatDms(t, DegToDms(p.latitude * DegPerRad, kSecondsDecimals), kSecondsDecimals, 2, true);
    PutColumns(rec, kLatitudeColumns.first, std::string_view(t).substr(0, kLatitudeDmsWidth));
  });
  RunStep([&] {
    t.clear();
    AppendFormatDms(t, DegToDms(p.longitude * DegPerRad, kSecondsDecimals), kSecondsDecimals, 3, false);
    PutColumns(rec, kLongitudeColumns.first, std::string_view(t).substr(0, kLongitudeDmsWidth));
  });
  const double unit = line.run.options.unitsPerMetre;
  PutNumber(rec, kEastColumns, p.east * unit, line);
  PutNumber(rec, kNorthColumns, p.north * unit, line);
  PutNumber(rec, kHeightColumns, p.height * unit, line);
  if (line.inOrder) SettleUkooaLine(line);
}

void SettleUkooaLine(LineContext& line) {
  if (line.run.options.inputFileType == kUkooaFile) return;
  RunState& run = line.run;
  std::string& rec = line.outputLine;
  AdvancePointCounter(run);
  std::string& t = line.scratch;
  t.clear();
  AppendPointNumber(t, run.PointCounter, static_cast<int>(kPointNumberColumns.width), "UKOOA point-number field",
                    line);
  PutColumns(rec, kPointNumberColumns.first, t);
  const LocalTime now = line.clock.Now();
  t.clear();
  AppendTwoDigits(t, now.hour);
  AppendTwoDigits(t, now.minute);
  AppendTwoDigits(t, now.second);
  PutColumns(rec, kTimeColumns.first, t);
}

bool IsUkooaStageLine(const RunOptions& options, std::string_view rawLine) {
  return options.inputFileType == kUkooaFile && options.outputFileType == kUkooaFile && !rawLine.empty() &&
         UpperAscii(rawLine[0]) == kHeaderLetter;
}

}  // namespace zomerak
