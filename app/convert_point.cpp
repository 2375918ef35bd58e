// zomerak-convert point: one point through ComputeManualPoint, printed as
// the Manual Input dialog shows it, one name=value line per output.
#include <array>
#include <string>

#include "app/convert_command.h"
#include "conversion/manual_point.h"
#include "conversion/settings.h"

namespace zomerak::convert {
namespace {

constexpr std::string_view kPointHelp =
    "usage: zomerak-convert [--config FILE] [--length-decimals N] [--seconds-decimals N]\n"
    "         point [--from I] [--to J]\n"
    "               (--geo LAT LON | --grid E N [--zone Z] | --xyz X Y Z)\n"
    "               [--height H] [--unit metres|feet|yards|chains] [--geoidal]\n"
    "\n"
    "Converts one point from map system I to map system J (1..30; by default the\n"
    "configuration's FROM and TO systems) and prints every value of both systems\n"
    "as the Manual Input dialog shows it:\n"
    "  from.latitude from.longitude from.east from.north from.height\n"
    "  from.x from.y from.z from.zone from.scale from.convergence\n"
    "and the same with to., one name=value line each.\n"
    "\n"
    "  --geo LAT LON   latitude and longitude, packed DDD.MMSS (37.3015 is\n"
    "                  37 deg 30' 15\"); south and west negative\n"
    "  --grid E N      easting and northing; --zone Z gives the Transverse\n"
    "                  Mercator zone, required when system I has automatic zones\n"
    "  --xyz X Y Z     geocentric coordinates\n"
    "  --height H      height (default 0); with --xyz it is derived instead\n"
    "  --unit U        unit of every length typed and printed (default metres),\n"
    "                  under the configuration's definition of the foot\n"
    "  --geoidal       heights are geoidal: the TO height is the FROM height\n"
    "\n"
    "A grid point the inverse projection cannot solve is printed as its last\n"
    "iterate, with a warning on stderr.\n";

int UnitCode(std::string_view text) {
  constexpr std::array<std::string_view, kUnitCount> kUnitOptions = {"metres", "feet", "yards",
                                                                    "chains"};
  for (std::size_t i = 0; i < kUnitOptions.size(); ++i) {
    if (text == kUnitOptions[i]) return static_cast<int>(i);
  }
  throw ToolError{kExitUsage, "--unit: \"" + std::string(text) +
                                  "\" is not one of metres, feet, yards, chains"};
}

struct PointArguments {
  std::optional<int> from, to;
  ManualInput input;
  int forms = 0;  // how many of --geo, --grid, --xyz
  bool zoneGiven = false;
};

PointArguments Parse(std::span<const std::string> args) {
  PointArguments p;
  p.input.height = "0";
  std::size_t i = 0;
  // The next n values of option, or a usage error.
  auto values = [&](std::string_view option, std::size_t n) {
    if (args.size() - i - 1 < n) {
      throw ToolError{kExitUsage, std::string(option) + " needs " + std::to_string(n) +
                                      (n == 1 ? " value" : " values")};
    }
    const std::size_t first = i + 1;
    i += n;
    return args.subspan(first, n);
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--from") {
      p.from = ParseInteger(a, values(a, 1)[0], 1, kTableSize);
    } else if (a == "--to") {
      p.to = ParseInteger(a, values(a, 1)[0], 1, kTableSize);
    } else if (a == "--geo") {
      const auto v = values(a, 2);
      p.input.inputMode = kGeographicInput;
      p.input.latitude = CheckedNumberText(a, v[0]);
      p.input.longitude = CheckedNumberText(a, v[1]);
      ++p.forms;
    } else if (a == "--grid") {
      const auto v = values(a, 2);
      p.input.inputMode = kGridInput;
      p.input.east = CheckedNumberText(a, v[0]);
      p.input.north = CheckedNumberText(a, v[1]);
      ++p.forms;
    } else if (a == "--xyz") {
      const auto v = values(a, 3);
      p.input.inputMode = kGeocentricInput;
      p.input.x = CheckedNumberText(a, v[0]);
      p.input.y = CheckedNumberText(a, v[1]);
      p.input.z = CheckedNumberText(a, v[2]);
      ++p.forms;
    } else if (a == "--zone") {
      p.input.fromZone = CheckedNumberText(a, values(a, 1)[0]);
      p.zoneGiven = true;
    } else if (a == "--height") {
      p.input.height = CheckedNumberText(a, values(a, 1)[0]);
    } else if (a == "--unit") {
      p.input.unitCode = static_cast<std::int16_t>(UnitCode(values(a, 1)[0]));
    } else if (a == "--geoidal") {
      p.input.geoidal = true;
    } else {
      throw ToolError{kExitUsage, "point: unknown option \"" + a + "\" (see point --help)"};
    }
  }
  if (p.forms != 1) {
    throw ToolError{kExitUsage, "point: give the point with exactly one of --geo, --grid, --xyz"};
  }
  if (p.zoneGiven && p.input.inputMode != kGridInput) {
    throw ToolError{kExitUsage, "point: --zone goes with --grid"};
  }
  return p;
}

void AddColumn(std::string& out, std::string_view side, const ManualColumn& c) {
  const std::array<std::pair<std::string_view, const std::string*>, 11> fields = {{
      {"latitude", &c.latitude},
      {"longitude", &c.longitude},
      {"east", &c.east},
      {"north", &c.north},
      {"height", &c.height},
      {"x", &c.x},
      {"y", &c.y},
      {"z", &c.z},
      {"zone", &c.zone},
      {"scale", &c.scale},
      {"convergence", &c.convergence},
  }};
  for (const auto& [name, value] : fields) {
    out += side;
    out += '.';
    out += name;
    out += '=';
    out += *value;
    out += '\n';
  }
}

std::string RunPoint(std::span<const std::string> arguments, ToolContext& context) {
#ifdef ZOMERAK_HAS_EPSG
  // --from EPSG:CODE and --to EPSG:CODE become entries held for this run only.
  const std::vector<std::string> withEpsg = WithEpsgSystems(arguments, context);
  arguments = withEpsg;
#endif
  PointArguments p = Parse(arguments);
  Store& store = context.LoadStore();
  const int from = p.from.value_or(store.FromSystemIndex);
  const int to = p.to.value_or(store.ToSystemIndex);
  p.input.fromListPosition = static_cast<std::int16_t>(from - 1);
  p.input.toListPosition = static_cast<std::int16_t>(to - 1);

  const MapSystem& fromEntry = store.MapSystems[static_cast<std::size_t>(from - 1)];
  if (p.input.inputMode == kGridInput && !p.zoneGiven &&
      fromEntry.projection == kTransverseMercator && fromEntry.autoZone != 0) {
    throw ToolError{kExitUsage, "point: map system " + std::to_string(from) +
                                    " has automatic zones: give the zone of the grid point "
                                    "with --zone"};
  }

  ManualSession session;
  OpenManualSession(session, store);
  NoBusyPointer busy;
  const std::optional<ManualOutput> out =
      ComputeManualPoint(p.input, session, store, context.messages(), busy);
  // ComputeManualPoint has told why on stderr.
  if (!out) throw ToolError{kExitFailed, ""};

  std::string text;
  AddColumn(text, "from", out->from);
  AddColumn(text, "to", out->to);
  return text;
}

}  // namespace

Command PointCommand() {
  return Command{"point", "convert one point between two map systems", kPointHelp, RunPoint};
}

}  // namespace zomerak::convert
