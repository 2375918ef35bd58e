// zomerak-convert point: one point through ComputeManualPoint, printed as
// the Manual Input dialog shows it, one name=value line per output.
#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "app/convert_command.h"
#include "conversion/manual_point.h"
#include "conversion/number_reader.h"
#include "conversion/number_format.h"
#include "conversion/run_grids.h"
#include "conversion/settings.h"
#include "core/angles.h"
#include "core/fault.h"
#include "core/inverse.h"
#include "core/projections.h"

namespace zomerak::convert {
namespace {

// Converts one point between two map systems and returns the result as text or as a JSON object.
// PointDeclarations gives each option a key from the enum below, and Parse switches on the same
// key to fill PointArguments without touching the configuration. RunPoint then reads the angles,
// loads the configuration, settles systems, zones and heights, reads the grid files and calls
// ComputeManualPoint. The meridian scale and the decimal degrees are worked out afterwards from
// the points and systems held in the Store, so they must come after the computation. Refusals
// leave as ToolError, while a grid point that did not solve is noticed by QuestionWatch and still
// printed.
enum class PointOption {
  From, To, ToZone, Geo, Grid, Xyz, Zone, Height, Unit, Geoidal, FromHeights, ToHeights, Json, AllowNoShift
};

// The shared number only groups the three in the usage line; Parse enforces the rule by counting
// forms. It must not be 0, which means no group.
constexpr int kPointForm = 1;  // --geo, --grid, --xyz: exactly one

CommandDeclaration PointDeclarations() {
  CommandDeclaration s;
  s.name = "point";
  s.summary = "convert one point between two map systems";
  s.globals = {"--config", "--length-decimals", "--seconds-decimals", "--angles"};
  // A missing value is then reported with its count, as in "--from needs 1 value".
  s.countedValues = true;
  s.description =
      "Converts one point from one map system to another (by default the\n"
      "configuration's FROM and TO systems) and prints every value of both systems\n"
      "as the Manual Input dialog shows it:\n"
      "  from.latitude from.longitude from.east from.north from.height\n"
      "  from.x from.y from.z from.zone from.scale from.convergence\n"
      "and the same with to., one name=value line each. Longitudes are printed in\n"
      "-180..+180, west negative. On an Albers equal-area system, which keeps areas\n"
      "and not shapes, scale is the scale along the parallel (k) and meridianScale,\n"
      "after it, the scale along the meridian (h = 1/k).\n";
  // The declarations hold plain int keys, since each command has its own enum; Parse casts them
  // back.
  auto key = [](PointOption o) { return static_cast<int>(o); };
  s.options = {
      {.key = key(PointOption::From),
       .name = "--from",
       .values = {"SYSTEM"},
       .help = "the map system of the point: its index 1..30 or a part of its name that no other entry's name "
               "holds (\"list\" shows them; a part that several names hold is refused with the list), or "
               "EPSG:CODE for a projected system of the EPSG dataset, checked against PROJ and used for this run "
               "only",
       .kind = ValueKind::MapSystem},
      {.key = key(PointOption::To),
       .name = "--to",
       .values = {"SYSTEM"},
       .help = "the map system to convert into, given the same way",
       .kind = ValueKind::MapSystem},
      {.key = key(PointOption::ToZone),
       .name = "--to-zone",
       .values = {"Z"},
       .help = "keep the point in zone Z of a TO system with automatic Transverse Mercator zones, whatever zone "
               "its longitude is in",
       .kind = ValueKind::Integer,
       .low = -32768,
       .high = 32767},
      {.key = key(PointOption::Geo),
       .name = "--geo",
       .values = {"LAT", "LON"},
       .help = "latitude and longitude, south and west negative: packed DDD.MMSS (37.3015 is 37 deg 30' 15\"), "
               "or decimal degrees with --angles degrees; in either mode also 51\xC2\xB0" "30'15.2\"N, "
               "51d30m15.2s or 51:30:15.2, with N, S, E or W before or after",
       .alternative = kPointForm},
      {.key = key(PointOption::Grid),
       .name = "--grid",
       .values = {"E", "N"},
       .help = "easting and northing",
       .kind = ValueKind::Number,
       .alternative = kPointForm},
      {.key = key(PointOption::Xyz),
       .name = "--xyz",
       .values = {"X", "Y", "Z"},
       .help = "geocentric coordinates",
       .kind = ValueKind::Number,
       .alternative = kPointForm},
      {.key = key(PointOption::Zone),
       .name = "--zone",
       .values = {"Z"},
       .help = "with --grid, the Transverse Mercator zone of the point; required when the FROM system has "
               "automatic zones",
       .kind = ValueKind::Number},
      {.key = key(PointOption::Height),
       .name = "--height",
       .values = {"H"},
       .help = "height (default 0); with --xyz it is derived instead",
       .kind = ValueKind::Number},
      {.key = key(PointOption::Unit),
       .name = "--unit",
       .values = {"U"},
       .help = "unit of every length typed and printed: metres (the default), feet, yards or chains, under the "
               "configuration's definition of the foot",
       .kind = ValueKind::Choice,
       .choices = UnitChoices()},
      {.key = key(PointOption::Geoidal),
       .name = "--geoidal",
       .help = "heights are geoidal: the TO height is the FROM height"},
      {.key = key(PointOption::FromHeights),
       .name = "--from-heights",
       .values = {"spheroidal|MODEL"},
       .help = "what the FROM height is measured from: spheroidal, the side's own spheroid (the default), or the "
               "geoid model MODEL (as egm96_15, a GTX file): H = h - N, h the WGS 84 spheroidal height and N the "
               "model's at the point; X, Y, Z stay spheroidal. A model is refused with --geoidal",
       .kind = ValueKind::Model},
      {.key = key(PointOption::ToHeights),
       .name = "--to-heights",
       .values = {"spheroidal|MODEL"},
       .help = "what the TO height is measured from, given the same way",
       .kind = ValueKind::Model},
      {.key = key(PointOption::Json),
       .name = "--json",
       .help = "print one JSON object {\"from\": {...}, \"to\": {...}, \"solved\": true, \"angles\": "
               "\"packed\"} with the same names, numbers at the printed precision; \"angles\" says how latitude, "
               "longitude and convergence are written (packed or degrees), and latitudeDegrees, longitudeDegrees "
               "and convergenceDegrees give them in decimal degrees either way"},
  };
  // Added before HelpOption, so that --help closes the list.
  for (OptionDeclaration& o : EpsgRunOptions(key(PointOption::AllowNoShift))) s.options.push_back(std::move(o));
  s.options.push_back(HelpOption());
  s.notes =
      "A grid point the inverse projection cannot solve is printed as its last\n"
      "iterate, every value computed from it marked \"(unsolved)\" (\"solved\": false\n"
      "in JSON), with a warning on stderr and exit status 1. A point outside a datum\n"
      "grid or geoid model on the way is refused with the reason and status 1; a\n"
      "grid file that is not found or is damaged, with status 4.\n";
  return s;
}

struct PointArguments {
  std::optional<std::string> from, to;  // as typed, resolved once the configuration is read
  // Kept as typed, because reading a bare number depends on the --angles mode, which Parse does
  // not know.
  std::optional<std::string> latitude, longitude;
  // Optional, because 0 and negative numbers are within the declared range and cannot stand for
  // "not given".
  std::optional<int> toZone;
  ManualInput input;
  std::string fromModel, toModel;  // geoid models of the heights; empty: spheroidal
  int forms = 0;  // how many of --geo, --grid, --xyz
  bool zoneGiven = false;
  bool json = false;
};

// Options are taken in the order given, so for a repeated one the last value holds; only the three
// point forms are counted and refused when repeated. Rules between options wait until after the
// loop, so their order on the command line does not matter.
PointArguments Parse(const ParsedArguments& args) {
  PointArguments p;
  // The default height is the text "0", as the pipeline takes its numbers as text; --height
  // replaces it.
  p.input.height.assign(1, '0');
  // A point given as numbers (grid or geocentric): the option's values, in
  // order, into the texts named.
  auto numbers = [&](const GivenOption& given, ManualInputMode mode,
                     std::initializer_list<std::string ManualInput::*> texts) {
    p.input.inputMode = mode;
    std::size_t k = 0;
    // Relies on ParseArguments having collected the declared number of values: --grid has two and
    // names two members, --xyz three and three. For "--xyz 1 2 3" the text of y comes from
    // values[1].
    for (const auto text : texts) p.input.*text = CheckedNumberText(given.name, given.values[k++]);
    // Counts each use, so "--grid 1 2 --grid 3 4" gives 2 and is refused like a mix of forms.
    ++p.forms;
  };
  for (const GivenOption& given : args.options) {
    // A flag has no values, so values[0] would read past the end; its name stands in, and no
    // flag's case uses it.
    const std::string& value = given.values.empty() ? given.name : given.values[0];
    switch (static_cast<PointOption>(given.key)) {
      case PointOption::From: p.from = value; break;
      case PointOption::To: p.to = value; break;
      // ParseArguments has already held the number to the declared range.
      case PointOption::ToZone: p.toZone = given.number; break;
      case PointOption::Geo:
        p.input.inputMode = kGeographicInput;
        p.latitude = given.values[0];
        p.longitude = given.values[1];
        ++p.forms;
        break;
      case PointOption::Grid: numbers(given, kGridInput, {&ManualInput::east, &ManualInput::north}); break;
      case PointOption::Xyz:
        numbers(given, kGeocentricInput, {&ManualInput::x, &ManualInput::y, &ManualInput::z});
        break;
      case PointOption::Zone:
        // The declaration has --zone checked only as a decimal number, so the whole number is
        // asked for here.
        p.input.fromZone = WholeNumberText(given.name, value);
        p.zoneGiven = true;
        break;
      case PointOption::Height: p.input.height = CheckedNumberText(given.name, value); break;
      case PointOption::Unit: p.input.unitCode = UnitCodeOf(value); break;
      case PointOption::Geoidal: p.input.geoidal = true; break;
      case PointOption::FromHeights: p.fromModel = HeightModelArgument(given.name, value); break;
      case PointOption::ToHeights: p.toModel = HeightModelArgument(given.name, value); break;
      case PointOption::Json: p.json = true; break;
      case PointOption::AllowNoShift: break;  // taken out by WithEpsgSystems
    }
  }
  // Refuses both none and more than one.
  if (p.forms != 1) {
    throw ToolError{kExitUsage, "point: give the point with exactly one of --geo, --grid, --xyz"};
  }
  // Must follow the count: inputMode holds the last form given, which is the point's form only
  // when there was exactly one.
  if (p.zoneGiven && p.input.inputMode != kGridInput) {
    throw ToolError{kExitUsage, "point: --zone goes with --grid"};
  }
  return p;
}

// A --geo value as decimal-degree text that the pipeline reads back exactly.
std::string AngleText(std::string_view text, AngleKind kind, bool decimalDegrees) {
  // The mode decides only how a bare number is read. Packed 37.3015 is 37 + 30/60 + 15/3600, about
  // 37.504167 degrees; with --angles degrees the same text is 37.3015 degrees.
  const AngleReading r = ReadAngle(text, kind, decimalDegrees ? BareAngle::Degrees : BareAngle::Packed);
  if (!r.error.empty()) {
    throw ToolError{kExitUsage, std::string("--geo: \"") + std::string(text) + "\" is not a " +
                                    (kind == AngleKind::Latitude ? "latitude" : "longitude") + ": " +
                                    r.error};
  }
  char buffer[32];
  // 17 significant digits tell any two doubles apart, so reading the text back gives the same
  // value. The longest such text has 24 characters and fits the buffer.
  std::snprintf(buffer, sizeof buffer, "%.17g", r.degrees);
  return buffer;
}

// Passes everything on and notes whether a question was asked: the inverse
// asks one for a grid point it cannot solve.
class QuestionWatch : public MessageService {
 public:
  explicit QuestionWatch(MessageService& inner) : inner_(inner) {}
  void Notice(std::string_view text, std::string_view title, MessageIcon icon) override {
    inner_.Notice(text, title, icon);
  }
  Answer Question(std::string_view text, std::string_view title, MessageIcon icon) override {
    // Set before the question is passed on, so it is noted however the inner service ends the
    // call. It is never cleared; each run makes its own watch.
    asked_ = true;
    return inner_.Question(text, title, icon);
  }
  void End() override { inner_.End(); }
  bool asked() const { return asked_; }

 private:
  // Not owned: the wrapped service must outlive the watch.
  MessageService& inner_;
  bool asked_ = false;
};

// The names of a column's values in the order they are printed.
std::array<std::pair<std::string_view, const std::string*>, 11> Fields(const ManualColumn& c) {
  // The pointers lead into c, so the column must outlive the array. Both the text and the JSON
  // output take their order from here.
  return {{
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
}

// Whether a value of the column on side comes from the inverse's last
// iterate when the point did not solve: all but the typed grid point.
bool FromIterate(std::string_view side, std::string_view name) {
  // With an unsolved grid point, from.east is as typed and stays unmarked, while from.latitude,
  // from.scale and the whole of the to side come from the iterate.
  return side != "from" || (name != "east" && name != "north" && name != "height" && name != "zone");
}

// Follows each value computed from the last iterate of an unsolved point.
constexpr std::string_view kUnsolvedMark = " (unsolved)";

// The scale along the meridian of a side on an Albers equal-area system
// (h = 1 / k, k the point scale along the parallel), at the scale's
// pattern; empty on any other system, or where k has no inverse.
std::string MeridianScaleOf(PointRecord point, const PreparedSystem& map, MessageService& messages) {
  // Empty text is the sign for "no such line": AddColumn and JsonColumn then leave meridianScale
  // out.
  if (map.projection != kAlbersEqualArea) return {};
  try {
    FaultGuard guard;
    // A k of 1.25 gives h = 0.8. The point is this function's own copy, so the Store's stays as it
    // is.
    const double h = 1 / PointScale(point, map, ConversionMode::BothKnown, messages);
    guard.Check(h);
    return FormatNumber(h, kScalePattern);
  } catch (const ArithmeticFault&) {
    // A fault here costs only this one value; let through, it would end the run and lose a
    // finished conversion.
    return {};
  }
}

constexpr std::string_view kMeridianScale = "meridianScale";

void AddColumn(std::string& out, std::string_view side, const ManualColumn& c, const std::string& meridianScale,
               bool solved) {
  const auto add = [&](std::string_view name, const std::string& value) {
    out += side;
    out += '.';
    out += name;
    out += '=';
    out += value;
    // The mark is for the text output only. In JSON it would spoil the number, so there the
    // "solved" member tells it.
    if (!solved && FromIterate(side, name)) out += kUnsolvedMark;
    out += '\n';
  };
  for (const auto& [name, value] : Fields(c)) {
    add(name, *value);
    // Placed right after scale. FromIterate is true for this name on either side, so an unsolved
    // point marks it too.
    if (name == "scale" && !meridianScale.empty()) add(kMeridianScale, meridianScale);
  }
}

// Latitude, longitude (-180..+180, as printed) and grid convergence of one
// side in decimal degrees, with the angle pattern.
struct DegreeTexts {
  std::string latitude, longitude, convergence;
};

DegreeTexts DegreesOf(PointRecord point, const PreparedSystem& map, const Store& store, MessageService& messages) {
  // BothKnown is passed as in MeridianScaleOf: by now the point has both its geographic and its
  // grid coordinates.
  const double convergence = GridConvergence(point, map, ConversionMode::BothKnown, messages);
  double longitude = point.longitude;
  NormAngle(longitude, 0);
  // Brings the eastern count to the printed range: 215 degrees becomes -145, while exactly 180
  // stays 180.
  if (longitude > Pi) longitude -= TwoPi;
  return {FormatNumber(point.latitude * DegPerRad, store.AngleFormat),
          FormatNumber(longitude * DegPerRad, store.AngleFormat),
          FormatNumber(convergence * DegPerRad, store.AngleFormat)};
}

// The values are the printed texts, which are JSON numbers as they stand
// (every pattern puts a digit before the point).
std::string JsonColumn(const ManualColumn& c, const std::string& meridianScale, const DegreeTexts& degrees) {
  std::string out = "{";
  auto add = [&](std::string_view name, std::string_view value) {
    // Only the opening brace is there before the first member, so a length of 1 means no comma.
    if (out.size() > 1) out += ", ";
    out += JsonString(name);
    out += ": ";
    out += value;
  };
  for (const auto& [name, value] : Fields(c)) {
    add(name, *value);
    if (name == "scale" && !meridianScale.empty()) add(kMeridianScale, meridianScale);
  }
  // Added whatever --angles says, so a reader of the JSON finds decimal degrees under the same
  // names in either mode.
  add("latitudeDegrees", degrees.latitude);
  add("longitudeDegrees", degrees.longitude);
  add("convergenceDegrees", degrees.convergence);
  return out + "}";
}

// arguments is not const because WithEpsgSystems changes it before Parse reads it.
std::string RunPoint(ParsedArguments& arguments, ToolContext& context) {
#ifdef ZOMERAK_HAS_EPSG
  // --from EPSG:CODE and --to EPSG:CODE become entries held for this run only.
  WithEpsgSystems(arguments, context);
#endif
  PointArguments p = Parse(arguments);
  const bool decimalDegrees = context.options().decimalDegrees;
  // Parse sets latitude and longitude together, so testing one is enough. degreeTexts must be set
  // with them, since AngleText gives decimal degrees even when the typed angle was packed.
  if (p.latitude) {
    p.input.latitude = AngleText(*p.latitude, AngleKind::Latitude, decimalDegrees);
    p.input.longitude = AngleText(*p.longitude, AngleKind::Longitude, decimalDegrees);
    p.input.degreeTexts = true;
  }
  // Loaded only now, so that a mistake in the options or angles is refused before the
  // configuration is read.
  Store& store = context.LoadStore();
  // A typed system is resolved from its text; without one the configuration's own index is used,
  // after a check of its own.
  const int from = p.from ? ResolveMapSystem("--from", *p.from, store) : SoundMapSystem("--from", store.FromSystemIndex, store);
  const int to = p.to ? ResolveMapSystem("--to", *p.to, store) : SoundMapSystem("--to", store.ToSystemIndex, store);
  // Systems are counted from 1 and list positions from 0: system 3 is position 2, here and in
  // store.MapSystems.
  p.input.fromListPosition = static_cast<std::int16_t>(from - 1);
  p.input.toListPosition = static_cast<std::int16_t>(to - 1);

  const MapSystem& fromEntry = store.MapSystems[static_cast<std::size_t>(from - 1)];
  // Could not be tested in Parse, as whether a zone is needed depends on the entry in the
  // configuration.
  if (p.input.inputMode == kGridInput && !p.zoneGiven &&
      UsesZones(fromEntry)) {
    throw ToolError{kExitUsage, "point: map system " + std::to_string(from) +
                                    " has automatic zones: give the zone of the grid point "
                                    "with --zone"};
  }
  if (p.toZone) {
    CheckZoneOfTo("point", *p.toZone, to, store);
    // The declared range of --to-zone is that of int16_t, so the cast loses nothing. Without the
    // option toZone keeps its default.
    p.input.toZone = static_cast<std::int16_t>(*p.toZone);
  }

  // Must come before RunOptionsFrom, which builds the run's options from the store.
  SetHeights(store, "point", p.input.geoidal, p.fromModel, p.toModel);

  ManualSession session;
  OpenManualSession(session, store);
  NoBusyPointer busy;
  // Only the computation gets the watch. The scale and convergence calls further down use the
  // context's messages directly, so a question from them could not make the point count as
  // unsolved.
  QuestionWatch messages(context.messages());
  // The grid files the point needs are read first, into the run's grid
  // cache: the geoid models for the options, and the datum grids of both
  // systems' spheroid entries, which the computation then finds there. One
  // that cannot be had refuses the run (status 4) before the computation,
  // which would only tell why. A point outside a grid is refused by the
  // computation with the reason (status 1).
  RunOptions options;
  WithGridFiles([&] {
    options = RunOptionsFrom(store);
    for (const int index : {from, to}) {
      // A throwaway record with only the spheroid index set: AttachDatumGrid is called for the
      // grid it reads, and the record is then dropped.
      PreparedSystem needs{};
      needs.spheroidIndex = store.MapSystems[static_cast<std::size_t>(index - 1)].spheroidIndex;
      AttachDatumGrid(needs, store);
    }
  });
  const std::optional<ManualOutput> out = ComputeManualPoint(p.input, options, session, store, messages, busy);
  // ComputeManualPoint has told why on stderr.
  if (!out) throw ToolError{kExitPoints, ""};
  const bool solved = !messages.asked();
  // Sets the status without throwing, so the last iterate is still returned and written before the
  // tool ends with that status.
  if (!solved) context.SetResultStatus(kExitPoints);

  // Reads the points and systems as the computation left them in the store, so it cannot move
  // above ComputeManualPoint.
  const std::string fromMeridian = MeridianScaleOf(store.FromPoint, store.FromSystem, context.messages());
  const std::string toMeridian = MeridianScaleOf(store.ToPoint, store.ToSystem, context.messages());
  // The decimal degrees are worked out only for JSON, the one output that shows them.
  if (p.json) {
    const DegreeTexts fromDegrees = DegreesOf(store.FromPoint, store.FromSystem, store, context.messages());
    const DegreeTexts toDegrees = DegreesOf(store.ToPoint, store.ToSystem, store, context.messages());
    return "{\"from\": " + JsonColumn(out->from, fromMeridian, fromDegrees) +
           ", \"to\": " + JsonColumn(out->to, toMeridian, toDegrees) +
           ", \"solved\": " + (solved ? "true" : "false") + ", \"angles\": " +
           JsonString(context.options().decimalDegrees ? "degrees" : "packed") + "}\n";
  }
  std::string text;
  // The text holds all lines of the from side before the first of the to side.
  AddColumn(text, "from", out->from, fromMeridian, solved);
  AddColumn(text, "to", out->to, toMeridian, solved);
  return text;
}

}  // namespace

Command PointCommand() {
  // Pairs the declaration with the function that runs it, so that main can match the name, print
  // the help or parse without knowing this command. The declaration is built anew on each call.
  return Command{PointDeclarations(), RunPoint};
}

}  // namespace zomerak::convert
