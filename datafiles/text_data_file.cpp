#include "datafiles/text_data_file.h"

#include "conversion/number_reader.h"
#include "core/angles.h"
#include "datafiles/text_helpers.h"

namespace zomerak {
namespace {

constexpr std::string_view kSeparator = ", ";

bool Has(std::uint16_t mask, FieldBit bit) { return (mask & bit) != 0; }

// An angle field, packed DDD.MMSS or (the run says) decimal degrees, in radians.
double AngleField(std::string_view field, const LineContext& line) {
  const double value = LeadingNumber(field);
  return (line.run.decimalDegrees ? value : DmsToDeg(value)) * RadPerDeg;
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
  const std::uint16_t mask = s.InputFieldMask;
  std::string_view& text = line.text;
  if (Has(mask, kNameField)) {
    RunStep([&] {
      const std::size_t comma = text.find(',');
      if (comma == std::string_view::npos) throw StepFailure{};
      line.run.PointName.assign(text.substr(0, comma));
    });
    NextField(text);
  } else {
    line.run.PointName.assign(kUnnamedPoint);
  }
  if (Has(mask, kLatLonField)) {
    ReadStep(line, [&] { p.latitude = AngleField(NextField(text), line); });
    ReadStep(line, [&] { p.longitude = AngleField(NextField(text), line); });
  }
  if (Has(mask, kEastNorthField)) {
    ReadStep(line, [&] { p.east = ReadLength(NextField(text), s); });
    ReadStep(line, [&] { p.north = ReadLength(NextField(text), s); });
  }
  if (Has(mask, kXyzField)) {
    ReadStep(line, [&] { p.x = ReadLength(NextField(text), s); });
    ReadStep(line, [&] { p.y = ReadLength(NextField(text), s); });
    ReadStep(line, [&] { p.z = ReadLength(NextField(text), s); });
  }
  if (Has(mask, kHeightField)) ReadStep(line, [&] { p.height = ReadLength(NextField(text), s); });
  if (Has(mask, kRestField)) line.run.RestOfLine.assign(text);
  if (Has(mask, kEastNorthField)) {
    SolveFromGrid(line);
  } else if (Has(mask, kXyzField)) {
    SolveFromXyz(line);
  }
}

void WriteTextLine(LineContext& line) {
  const PointRecord& p = line.store.ToPoint;
  const std::uint16_t mask = line.store.OutputFieldMask;
  std::string& out = line.outputLine;
  NumberBuffer b;
  if (Has(mask, kNameField)) {
    out.append(line.run.PointName);
    out.append(kSeparator);
  }
  if (Has(mask, kLatLonField)) {
    AppendAngle(out, p.latitude, line);
    out.append(kSeparator);
    AppendAngle(out, p.longitude, line);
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
