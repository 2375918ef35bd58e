// zomerak-convert list: the spheroid and map-system tables of the
// configuration, one entry a line, fields separated by tabs, numbers in the
// general format and angles as the packed DDD.MMSS numbers they are stored as
// (or decimal degrees); or the same as one JSON object.
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "core/projections.h"
#include "app/convert_command.h"
#include "conversion/config_damage.h"
#include "conversion/number_format.h"
#include "core/angles.h"
#ifdef ZOMERAK_HAS_EPSG
#include "epsg/grid_for_datum.h"
#endif

namespace zomerak::convert {
namespace {

// These values double as the integer keys of the declared options: ListDeclarations casts them to
// int and RunList casts the parsed key back. A new option needs an enumerator, a declaration and a
// case in RunList's switch.
enum class ListOption { Json, Names };

CommandDeclaration ListDeclarations() {
  CommandDeclaration s;
  s.name = "list";
  s.summary = "print the spheroid and map-system tables";
  s.globals = {"--config", "--angles"};
  // The help text spells out the count of 30, the heading words and the exit status by hand. A
  // change to kTableSize, to the headings in Spheroids or to the status set in RunList has to be
  // repeated here.
  s.description =
      "Prints the 30 spheroids and the 30 map systems of the configuration with\n"
      "their index and main parameters, tab-separated, under a heading line each.\n"
      "Angles are packed DDD.MMSS as stored (decimal degrees with --angles degrees);\n"
      "zone widths and the central meridian of zone 1 are decimal degrees; lengths\n"
      "are metres.\n"
      "\n"
      "When no --config is given, stderr says which configuration file is in use,\n"
      "in a line \"configuration: PATH\" (an installed program reads your own copy\n"
      "when there is one, else the shipped table).\n"
      "\n"
      "A number the file holds damaged (not a number, or infinite) is shown as nan,\n"
      "inf or -inf (null in JSON), stderr names its entry and field, and the exit\n"
      "status is 3. Control characters in names are shown as \\xNN.\n"
      "\n"
      "When a spheroid entry has a datum grid (see Grid files below), its line ends\n"
      "with two more fields, the grid's file name and the target datum, and the\n"
      "spheroids' heading line with \"grid\" and \"target datum\"; the lines of\n"
      "entries without a grid are as they are without. For an entry without a grid\n"
      "whose datum an installed grid serves (NTF, DHDN, NZGD49 with Debian's\n"
      "proj-data), stderr says which; the spheroid editor attaches it.\n";
  // A scoped enum does not convert to int by itself, so each key goes through this cast.
  auto key = [](ListOption o) { return static_cast<int>(o); };
  s.options = {
      {.key = key(ListOption::Json),
       .name = "--json",
       .help = "print one JSON object {\"spheroids\": [...], \"mapSystems\": [...], \"angles\": \"packed\", "
               "\"configuration\": PATH} with every field of each entry; \"angles\" says how the angles are "
               "written: packed, or degrees with --angles degrees; each spheroid's \"grid\" is null or {\"file\", "
               "\"targetDatum\", \"targetSemiMajorAxis\", \"targetInverseFlattening\", \"targetToWgs84\"}, and "
               "\"installedGrid\" names the grid installed for its datum when it has none (null otherwise); "
               "\"configuration\" is the full path of the configuration file read"},
      {.key = key(ListOption::Names),
       .name = "--names",
       .help = "print only the names of the 30 map systems, one a line in the order of their indices (as "
               "--from and --to take them)"},
      HelpOption(),
  };
  return s;
}

// Gives the caption of a projection code, or a text with the number when there is none, so that an
// entry with an odd code is still listed. The null test has to come first because a std::string
// must not be built from a null pointer.
std::string CaptionOf(std::int16_t code) {
  const char* caption = ProjectionCaption(code);
  return caption != nullptr ? std::string(caption) : "unknown projection " + std::to_string(code);
}

// The tab goes before the field, so a line starts with its index as plain text and ends without a
// trailing tab. The field is added as it is: stored text goes through DisplayText first, since a
// raw tab or newline in a name would break the columns.
void AddField(std::string& line, std::string_view field) {
  line += '\t';
  line += field;
}

// A damaged number (the configuration holds NaN or an infinity) as "nan",
// "inf" or "-inf"; stderr names it.
std::string NumberText(double value) {
  // Only finite values reach FormatGeneral. NaN is tested before the sign because every comparison
  // with NaN is false, which would otherwise show it as "-inf".
  if (std::isfinite(value)) return FormatGeneral(value);
  return std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
}

void AddNumber(std::string& line, double value) { AddField(line, NumberText(value)); }

// One grid anywhere in the table is enough to widen the heading; the entry lines decide for
// themselves whether they carry the two extra fields.
bool AnyGrid(const Store& store) {
  for (const auto& grid : store.Grids) {
    if (grid) return true;
  }
  return false;
}

// The heading and the order of the Add calls below must stay in step. The seven names from dX to
// scale ppm stand for the elements of toWgs84 in their stored order.
std::string Spheroids(const Store& store) {
  std::string out = "spheroid\tname\tsemi-major axis\tinverse flattening\tdX\tdY\tdZ\trX\trY\trZ\tscale ppm";
  out += AnyGrid(store) ? "\tgrid\ttarget datum\n" : "\n";
  for (int i = 0; i < kTableSize; ++i) {
    const Spheroid& s = store.Spheroids[static_cast<std::size_t>(i)];
    // Indices are shown from 1 while the arrays count from 0, so element 0 is printed as spheroid
    // 1. The JSON lists and the notices in RunList count the same way.
    std::string line = std::to_string(i + 1);
    AddField(line, DisplayText(TextOf(s.name)));
    AddNumber(line, s.semiMajorAxis);
    AddNumber(line, s.inverseFlattening);
    for (double p : s.toWgs84) AddNumber(line, p);
    // An entry without a grid gets no empty fields in their place. Lines of 11 and 13 fields can
    // therefore stand under the same 13-column heading.
    if (const auto& grid = store.Grids[static_cast<std::size_t>(i)]) {
      AddField(line, DisplayText(grid->gridFile));
      AddField(line, DisplayText(grid->targetDatum));
    }
    out += line;
    out += '\n';
  }
  return out;
}

// A stored packed angle as the run shows angles.
double ShownAngle(double packed, bool decimalDegrees) {
  // A packed 12.30 means 12 degrees 30 minutes and becomes 12.5 in decimal degrees. NaN and
  // infinities skip the conversion so that they are still shown as the damaged values they are.
  return decimalDegrees && std::isfinite(packed) ? DmsToDeg(packed) : packed;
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
    // The spheroid reference is printed just as it is stored, without the +1 that the entry's own
    // index gets.
    AddField(line, std::to_string(m.spheroidIndex));
    AddNumber(line, m.scaleFactor);
    AddNumber(line, m.falseEasting);
    AddNumber(line, m.falseNorthing);
    // Only the five angles below follow this setting. The zone width and the longitude of zone 1
    // are decimal degrees already and must not go through ShownAngle.
    const bool degrees = store.DecimalDegrees != 0;
    AddNumber(line, ShownAngle(m.originLatitude, degrees));
    AddNumber(line, ShownAngle(m.originLongitude, degrees));
    AddNumber(line, ShownAngle(m.lambertLatitude1, degrees));
    AddNumber(line, ShownAngle(m.lambertLatitude2, degrees));
    AddNumber(line, ShownAngle(m.rotation, degrees));
    // The zones column is one field, commas included. With a zoneWidth of 6 and a zone0Longitude
    // of -177 it reads "automatic, width 6, zone 1 at -177". When UsesZones says no, "fixed" marks
    // a projection that has zones and "none" one that does not.
    if (UsesZones(m)) {
      AddField(line, "automatic, width " + NumberText(m.zoneWidth) + ", zone 1 at " + NumberText(m.zone0Longitude));
    } else {
      AddField(line, HasZones(m.projection) ? "fixed" : "none");
    }
    out += line;
    out += '\n';
  }
  return out;
}

// "name": value pairs of one JSON object.
class JsonObject {
 public:
  // Only the name is quoted here. The value must already be JSON text, so strings pass through
  // JsonString first while numbers, null, true and false come bare.
  void Add(std::string_view name, const std::string& json) {
    // The text starts as a lone "{", so a length above 1 means that a pair is already there and a
    // comma is due.
    text_ += text_.size() > 1 ? ", " : "";
    text_ += JsonString(name);
    text_ += ": ";
    text_ += json;
  }
  void Number(std::string_view name, double value) { Add(name, JsonNumber(value)); }
  // Returns a closed copy and leaves text_ open. An object without pairs gives "{}".
  std::string Close() { return text_ + "}"; }

 private:
  std::string text_ = "{";
};

std::string JsonNumbers(const std::array<double, 7>& numbers) {
  std::string out = "[";
  // The length is read before the append, so the first number sees only "[" and gets no comma. The
  // parentheses matter, as + binds tighter than the conditional.
  for (double p : numbers) out += (out.size() > 1 ? ", " : "") + JsonNumber(p);
  return out + "]";
}

// A spheroid entry's datum grid as a JSON object; null without one.
std::string JsonGrid(const std::optional<GridAttachment>& grid) {
  // This is the bare JSON literal, not a quoted string; JsonList places it unchanged as the value
  // of "grid".
  if (!grid) return "null";
  JsonObject o;
  o.Add("file", JsonString(Utf8Text(grid->gridFile)));
  o.Add("targetDatum", JsonString(Utf8Text(grid->targetDatum)));
  o.Number("targetSemiMajorAxis", grid->targetSemiMajorAxis);
  o.Number("targetInverseFlattening", grid->targetInverseFlattening);
  o.Add("targetToWgs84", JsonNumbers(grid->targetToWgs84));
  return o.Close();
}

// For each entry without a grid, the installed grid that serves its datum
// (file name, and the line that says so); empty where none does or where
// PROJ's dataset cannot tell.
struct GridOffers {
  // Both arrays run parallel to store.Spheroids, counted from 0, and an entry's two strings are
  // filled together. JsonList reads the file name; RunList's notices use the text.
  std::array<std::string, kTableSize> file;
  std::array<std::string, kTableSize> text;
};
// A build without ZOMERAK_HAS_EPSG returns the offers with all strings empty, so callers need no
// case of their own for it.
GridOffers InstalledGridOffers(const Store& store) {
  GridOffers offers;
#ifdef ZOMERAK_HAS_EPSG
  try {
    // One finder serves the whole loop. It is built inside the try so that a failure to set it up
    // is caught as well; if a later Find throws, the search ends but the offers found before it
    // are kept.
    epsg::DatumGridFinder finder(store.AppFolder);
    for (std::size_t i = 0; i < offers.file.size(); ++i) {
      // An entry with its own grid is never looked up, so "grid" and "installedGrid" cannot both
      // be set in the JSON.
      if (store.Grids[i]) continue;
      const epsg::DatumGridOffer offer = finder.Find(store.Spheroids[i]);
      if (!offer.grid) continue;
      offers.file[i] = offer.grid->gridFile;
      offers.text[i] = offer.text;
    }
  } catch (const std::exception&) {
    // Without PROJ's dataset nothing is offered; the tables are shown all the same.
  }
#else
  (void)store;
#endif
  return offers;
}

// Builds the whole document as one string. Text from the tables goes through Utf8Text before it is
// quoted, and damaged numbers come out as null, as the help says.
std::string JsonList(const Store& store, const GridOffers& offers, const std::string& configuration) {
  std::string out = "{\"spheroids\": [";
  for (int i = 0; i < kTableSize; ++i) {
    const Spheroid& s = store.Spheroids[static_cast<std::size_t>(i)];
    JsonObject o;
    o.Add("index", std::to_string(i + 1));
    o.Add("name", JsonString(Utf8Text(TextOf(s.name))));
    o.Number("semiMajorAxis", s.semiMajorAxis);
    o.Number("inverseFlattening", s.inverseFlattening);
    std::string shift = "[";
    for (double p : s.toWgs84) shift += (shift.size() > 1 ? ", " : "") + JsonNumber(p);
    o.Add("toWgs84", shift + "]");
    o.Add("grid", JsonGrid(store.Grids[static_cast<std::size_t>(i)]));
    const std::string& offered = offers.file[static_cast<std::size_t>(i)];
    // An empty file name is the sign for no offer and turns into null.
    o.Add("installedGrid", offered.empty() ? "null" : JsonString(Utf8Text(offered)));
    // The separator comes before each object, so no comma is left after the last one, which JSON
    // would not allow.
    out += (i > 0 ? ",\n  " : "\n  ") + o.Close();
  }
  out += "\n],\n\"mapSystems\": [";
  const bool degrees = store.DecimalDegrees != 0;
  for (int i = 0; i < kTableSize; ++i) {
    const MapSystem& m = store.MapSystems[static_cast<std::size_t>(i)];
    JsonObject o;
    o.Add("index", std::to_string(i + 1));
    o.Add("name", JsonString(Utf8Text(TextOf(m.name))));
    o.Add("code", JsonString(Utf8Text(TextOf(m.icon))));
    o.Add("projection", std::to_string(m.projection));
    o.Add("projectionName", JsonString(CaptionOf(m.projection)));
    o.Add("spheroid", std::to_string(m.spheroidIndex));
    o.Number("scaleFactor", m.scaleFactor);
    o.Number("falseEasting", m.falseEasting);
    o.Number("falseNorthing", m.falseNorthing);
    o.Number("originLatitude", ShownAngle(m.originLatitude, degrees));
    o.Number("originLongitude", ShownAngle(m.originLongitude, degrees));
    o.Number("lambertLatitude1", ShownAngle(m.lambertLatitude1, degrees));
    o.Number("lambertLatitude2", ShownAngle(m.lambertLatitude2, degrees));
    o.Number("rotation", ShownAngle(m.rotation, degrees));
    // This is the stored flag alone, not the answer of UsesZones that the text table goes by. The
    // zone width and longitude follow whatever the flag says.
    o.Add("automaticZones", m.autoZone != 0 ? "true" : "false");
    o.Number("zoneWidth", m.zoneWidth);
    o.Number("zone0Longitude", m.zone0Longitude);
    out += (i > 0 ? ",\n  " : "\n  ") + o.Close();
  }
  // What originLatitude..rotation hold; zone widths and meridians are decimal degrees either way.
  return out + "\n],\n\"angles\": " + JsonString(degrees ? "degrees" : "packed") +
         ",\n\"configuration\": " + JsonString(configuration) + "}\n";
}

// The map systems' names, one a line.
std::string Names(const Store& store) {
  std::string out;
  // A line is written even for an empty name, so line n is always map system n.
  for (const MapSystem& m : store.MapSystems) out += DisplayText(TextOf(m.name)) + "\n";
  return out;
}

// The configuration's path as a full path.
std::string FullPath(const std::string& path) {
  // With an error_code, a failure to find the absolute path is reported here instead of thrown,
  // and the path is then returned as given. lexically_normal works on the text alone: in /home/u,
  // "a/../b" becomes /home/u/b without a look at the disk, and symbolic links are not followed.
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

std::string RunList(ParsedArguments& arguments, ToolContext& context) {
  bool json = false, names = false;
  for (const GivenOption& given : arguments.options) {
    switch (static_cast<ListOption>(given.key)) {
      case ListOption::Json: json = true; break;
      case ListOption::Names: names = true; break;
    }
  }
  // Checked before the configuration is touched, so a usage mistake stops the command ahead of the
  // path line and any message from loading.
  if (json && names) throw ToolError{kExitUsage, "list: --json and --names do not go together"};
  const std::string configuration = FullPath(context.ConfigPath());
  // Which of the files it could be (beside the program, the user's copy, the
  // shipped table), before what reading it says; with --config the user
  // named it.
  if (context.options().configPath.empty()) {
    // Written as it is: a path is no ISO 8859-1 text of the tables.
    std::fprintf(stderr, "%s: configuration: %s\n", kToolName, configuration.c_str());
  }
  const Store& store = context.LoadStore();
  // The names need no grid search, so this branch leaves before it and prints no notices about
  // installed grids. Damage anywhere in the tables still sets the exit status, even though no
  // number is shown.
  if (names) {
    if (!DamagedFields(store).empty()) context.SetResultStatus(kExitConfig);
    return Names(store);
  }
  // Loading named every damaged field on stderr; everything else is shown.
  if (!DamagedFields(store).empty()) context.SetResultStatus(kExitConfig);
  // The search is done once for both output forms: the notices below appear with --json too, and
  // JsonList reuses the file names.
  const GridOffers offers = InstalledGridOffers(store);
  for (std::size_t i = 0; i < offers.text.size(); ++i) {
    if (offers.text[i].empty()) continue;
    context.messages().Notice("spheroid " + std::to_string(i + 1) + ", " +
                                  DisplayText(TextOf(store.Spheroids[i].name)) + ": " + offers.text[i] +
                                  "; the spheroid editor attaches it",
                              "", MessageIcon::Information);
  }
  if (json) return JsonList(store, offers, configuration);
  // Each table ends with its own newline, so the extra one leaves an empty line between the two.
  return Spheroids(store) + "\n" + MapSystems(store);
}

}  // namespace

Command ListCommand() {
  return Command{ListDeclarations(), RunList};
}

}  // namespace zomerak::convert
