#include "datafiles/text_data_file.h"

#include "conversion/number_reader.h"
#include "core/angles.h"
#include "datafiles/text_helpers.h"

namespace zomerak {
namespace {

constexpr std::string_view kSeparator = ", ";

bool Has(std::uint16_t mask, FieldBit bit) { return (mask & bit) != 0; }

// The fields of a line, cut at commas. Unlike NextField it tells a field
// that is missing (the line ended before it) from an empty one ("A,,B").
class Fields {
 public:
  explicit Fields(std::string_view text) : text_(text) {}
  bool Next(std::string_view& field) {
    if (ended_) return false;
    const std::size_t comma = text_.find(',');
    if (comma == std::string_view::npos) {
      field = text_;
      ended_ = true;
    } else {
      field = text_.substr(0, comma);
      text_.remove_prefix(comma + 1);
    }
    return true;
  }
  // What follows the last field taken (blanks kept); empty once the line has ended.
  std::string_view Rest() const { return ended_ ? std::string_view() : text_; }

 private:
  std::string_view text_;
  bool ended_ = false;
};

// An angle field, packed DDD.MMSS or (the run says) decimal degrees, or any
// notation ReadAngle takes, in radians. False, with the line failed, when the
// field is missing or ReadAngle refuses it.
bool ReadAngleField(LineContext& line, Fields& fields, AngleKind kind, double& radians) {
  const std::string_view name = kind == AngleKind::Latitude ? kLatitudeName : kLongitudeName;
  std::string_view field;
  if (!fields.Next(field)) {
    FailField(line, name, kFieldMissing);
    return false;
  }
  if (TrimBlanks(field).empty()) {
    FailField(line, name, kFieldEmpty);
    return false;
  }
  const AngleReading r = ReadAngle(field, kind, line.run.decimalDegrees ? BareAngle::Degrees : BareAngle::Packed);
  if (!r.error.empty()) {
    FailField(line, name, kFieldNotAngle, r.error);
    return false;
  }
  radians = r.degrees * RadPerDeg;
  return true;
}

bool ReadLengthField(LineContext& line, Fields& fields, std::string_view name, double& metres) {
  std::string_view field;
  if (!fields.Next(field)) {
    FailField(line, name, kFieldMissing);
    return false;
  }
  return ReadPositionField(line, field, name, ItemSeparator::Commas, metres);
}

void AppendAngle(std::string& out, double radians, const LineContext& line) {
  NumberBuffer b;
  std::string_view text;
  RunStep([&] {
    const double degrees = radians * DegPerRad;
    text = line.run.decimalDegrees ? FormatNumberTo(b, degrees, line.run.anglePattern)
                                   : FormatPackedAngleTo(b, degrees, line.run.anglePattern);
  });
  out.append(text);
}

}  // namespace

void ReadTextLine(LineContext& line) {
  Store& s = line.store;
  PointRecord& p = s.FromPoint;
  const std::uint16_t mask = line.run.options.inputFieldMask;
  // A line of several items without a comma is no point: read as one field
  // it would put the point at 0, 0 under the last line's name.
  const int items = (Has(mask, kNameField) ? 1 : 0) + (Has(mask, kLatLonField) ? 2 : 0) +
                    (Has(mask, kEastNorthField) ? 2 : 0) + (Has(mask, kXyzField) ? 3 : 0) +
                    (Has(mask, kHeightField) ? 1 : 0) + (Has(mask, kRestField) ? 1 : 0);
  if (items > 1 && line.text.find(',') == std::string_view::npos) {
    FailLine(line, kNoCommas);
    return;
  }
  Fields fields(line.text);
  std::string_view field;
  if (Has(mask, kNameField)) {
    fields.Next(field);
    line.run.PointName.assign(field);
  } else {
    line.run.PointName.assign(kUnnamedPoint);
  }
  const bool read =
      (!Has(mask, kLatLonField) || (ReadAngleField(line, fields, AngleKind::Latitude, p.latitude) &&
                                    ReadAngleField(line, fields, AngleKind::Longitude, p.longitude))) &&
      (!Has(mask, kEastNorthField) || (ReadLengthField(line, fields, kEastingName, p.east) &&
                                       ReadLengthField(line, fields, kNorthingName, p.north))) &&
      (!Has(mask, kXyzField) ||
       (ReadLengthField(line, fields, "X", p.x) && ReadLengthField(line, fields, "Y", p.y) &&
        ReadLengthField(line, fields, "Z", p.z))) &&
      (!Has(mask, kHeightField) || !fields.Next(field) ||
       ReadHeightField(line, field, ItemSeparator::Commas, false, p.height));
  if (!read) return;
  if (Has(mask, kRestField)) line.run.RestOfLine.assign(fields.Rest());
  if (Has(mask, kEastNorthField)) {
    SolveFromGrid(line);
  } else if (Has(mask, kXyzField)) {
    SolveFromXyz(line);
  }
}

void WriteTextLine(LineContext& line) {
  const PointRecord& p = line.store.ToPoint;
  const std::uint16_t mask = line.run.options.outputFieldMask;
  std::string& out = line.outputLine;
  NumberBuffer b;
  if (Has(mask, kNameField)) {
    out.append(line.run.PointName);
    out.append(kSeparator);
  }
  if (Has(mask, kLatLonField)) {
    AppendAngle(out, p.latitude, line);
    out.append(kSeparator);
    // West negative, as the input takes it and as a surveyor reads it.
    AppendAngle(out, p.longitude > Pi ? p.longitude - TwoPi : p.longitude, line);
    out.append(kSeparator);
  }
  if (Has(mask, kEastNorthField)) {
    AppendLengthField(out, p.east, 11, line);
    out.append(kSeparator);
    AppendLengthField(out, p.north, 12, line);
    out.append(kSeparator);
  }
  if (Has(mask, kHeightField)) {
    AppendLengthField(out, p.height, 9, line);
    out.append(kSeparator);
  }
  if (Has(mask, kXyzField)) {
    out.append(LengthText(b, p.x, line));
    out.append(kSeparator);
    out.append(LengthText(b, p.y, line));
    out.append(kSeparator);
    out.append(LengthText(b, p.z, line));
    out.append(kSeparator);
  }
  while (!out.empty() && out.back() == kBlank) out.pop_back();
  if (Has(mask, kRestField)) {
    out.append(line.run.RestOfLine);
  } else if (!out.empty() && out.back() == ',') {
    out.pop_back();
  }
}

}  // namespace zomerak
