#include "datafiles/text_data_file.h"

#include "conversion/number_reader.h"
#include "core/angles.h"
#include "datafiles/text_helpers.h"

namespace zomerak {
namespace {

constexpr std::string_view kSeparator = ", ";

bool Has(std::uint16_t mask, FieldBit bit) { return (mask & bit) != 0; }

double ReadAngle(std::string_view field) { return DmsToDeg(LeadingNumber(field)) * RadPerDeg; }

void AppendAngle(std::string& out, double radians, const LineContext& line) {
  NumberBuffer b;
  std::string_view text;
  RunStep([&] { text = FormatPackedAngleTo(b, radians * DegPerRad, line.run.anglePattern); });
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
    RunStep([&] { p.latitude = ReadAngle(NextField(text)); });
    RunStep([&] { p.longitude = ReadAngle(NextField(text)); });
  }
  if (Has(mask, kEastNorthField)) {
    RunStep([&] { p.east = ReadLength(NextField(text), s); });
    RunStep([&] { p.north = ReadLength(NextField(text), s); });
  }
  if (Has(mask, kXyzField)) {
    RunStep([&] { p.x = ReadLength(NextField(text), s); });
    RunStep([&] { p.y = ReadLength(NextField(text), s); });
    RunStep([&] { p.z = ReadLength(NextField(text), s); });
  }
  if (Has(mask, kHeightField)) RunStep([&] { p.height = ReadLength(NextField(text), s); });
  if (Has(mask, kRestField)) line.run.RestOfLine.assign(text);
  if (Has(mask, kEastNorthField)) {
    SolveFromGrid(line);
  } else if (Has(mask, kXyzField)) {
    RunStep([&] { SolveFromXyz(line); }, p);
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
    AppendFitRight(out, LengthText(b, p.east, line), 11);
    out.append(kSeparator);
    AppendFitRight(out, LengthText(b, p.north, line), 12);
    out.append(kSeparator);
  }
  if (Has(mask, kHeightField)) {
    AppendFitRight(out, LengthText(b, p.height, line), 9);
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
