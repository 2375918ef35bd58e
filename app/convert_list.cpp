// zomerak-convert list: the spheroid and map-system tables of the
// configuration, one entry a line, fields separated by tabs, numbers in the
// general format and angles as the packed DDD.MMSS numbers they are stored as.
#include <array>
#include <string>

#include "app/convert_command.h"
#include "conversion/number_format.h"

namespace zomerak::convert {
namespace {

constexpr std::string_view kListHelp =
    "usage: zomerak-convert [--config FILE] list\n"
    "\n"
    "Prints the 30 spheroids and the 30 map systems of the configuration with\n"
    "their index and main parameters, tab-separated, under a heading line each.\n"
    "Angles are packed DDD.MMSS as stored; lengths are metres.\n";

std::string CaptionOf(std::int16_t code) {
  const char* caption = ProjectionCaption(code);
  return caption != nullptr ? std::string(caption) : "unknown projection " + std::to_string(code);
}

void AddField(std::string& line, std::string_view field) {
  line += '\t';
  line += field;
}

void AddNumber(std::string& line, double value) { AddField(line, FormatGeneral(value)); }

std::string Spheroids(const Store& store) {
  std::string out =
      "spheroid\tname\tsemi-major axis\tinverse flattening\tdX\tdY\tdZ\trX\trY\trZ\tscale ppm\n";
  for (int i = 0; i < kTableSize; ++i) {
    const Spheroid& s = store.Spheroids[static_cast<std::size_t>(i)];
    std::string line = std::to_string(i + 1);
    AddField(line, DisplayText(TextOf(s.name)));
    AddNumber(line, s.semiMajorAxis);
    AddNumber(line, s.inverseFlattening);
    for (double p : s.toWgs84) AddNumber(line, p);
    out += line;
    out += '\n';
  }
  return out;
}

std::string MapSystems(const Store& store) {
  std::string out =
      "map system\tname\tprojection\tspheroid\tscale factor\tfalse easting\tfalse northing\t"
      "origin latitude\torigin longitude\tparallel 1\tparallel 2\trotation\tzones\n";
  for (int i = 0; i < kTableSize; ++i) {
    const MapSystem& m = store.MapSystems[static_cast<std::size_t>(i)];
    std::string line = std::to_string(i + 1);
    AddField(line, DisplayText(TextOf(m.name)));
    AddField(line, CaptionOf(m.projection));
    AddField(line, std::to_string(m.spheroidIndex));
    AddNumber(line, m.scaleFactor);
    AddNumber(line, m.falseEasting);
    AddNumber(line, m.falseNorthing);
    AddNumber(line, m.originLatitude);
    AddNumber(line, m.originLongitude);
    AddNumber(line, m.lambertLatitude1);
    AddNumber(line, m.lambertLatitude2);
    AddNumber(line, m.rotation);
    if (m.projection == kTransverseMercator && m.autoZone != 0) {
      AddField(line, "automatic, width " + FormatGeneral(m.zoneWidth) + ", zone 1 at " +
                         FormatGeneral(m.zone0Longitude));
    } else {
      AddField(line, m.projection == kTransverseMercator ? "fixed" : "none");
    }
    out += line;
    out += '\n';
  }
  return out;
}

std::string RunList(std::span<const std::string> arguments, ToolContext& context) {
  if (!arguments.empty()) {
    throw ToolError{kExitUsage, "list: unexpected argument \"" + arguments[0] + "\""};
  }
  const Store& store = context.LoadStore();
  return Spheroids(store) + "\n" + MapSystems(store);
}

}  // namespace

Command ListCommand() {
  return Command{"list", "print the spheroid and map-system tables", kListHelp, RunList};
}

}  // namespace zomerak::convert
