// zomerak-convert epsg and import --epsg: projected systems of PROJ's EPSG
// dataset listed, and one taken into the configuration as a map system and
// its spheroid after the check against PROJ.
#include <cctype>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/projections.h"
#include "app/convert_command.h"
#include "conversion/config_file.h"
#include "conversion/file_system.h"
#include "conversion/number_format.h"
#include "conversion/spheroid_match.h"
#include "epsg/epsg_catalogue.h"

namespace zomerak::convert {
namespace {

enum class EpsgOption { Limit };
enum class ImportOption { Epsg, MapSystem, Spheroid, ReplaceUsed, AllowNoShift };

CommandDeclaration EpsgDeclarations() {
  CommandDeclaration s;
  s.name = "epsg";
  s.summary = "list projected systems of PROJ's EPSG dataset by words or code";
  s.globals = {"--config"};
  s.otherUsage = "CODE";
  s.description =
      "Lists the projected systems of PROJ's EPSG dataset whose name or area of use\n"
      "holds every one of the words (case ignored), or the one with that code\n"
      "(\"27572\" or \"EPSG:27572\"), tab-separated under a heading line: code, name,\n"
      "method, \"ok\" with the check figure or why the system cannot be taken, and\n"
      "the area of use. \"ok\" means the records built from it project within 1 mm\n"
      "of PROJ (1 cm for Hotine oblique Mercator) at the centre and corners of its\n"
      "area of use, both ways, and its datum has a Helmert shift to WGS 84.\n";
  s.options = {
      {.key = static_cast<int>(EpsgOption::Limit),
       .name = "--limit",
       .values = {"N"},
       .help = "list at most N systems (1..1000, default 50)",
       .kind = ValueKind::Integer,
       .low = 1,
       .high = 1000},
      HelpOption(),
  };
  s.positionals = {{"WORDS", ValueKind::Text, true}};
  s.notes =
      "Such a system is used with \"import --epsg CODE\", or for one run of point or\n"
      "file with \"--from EPSG:CODE\" or \"--to EPSG:CODE\" (add --allow-no-shift to\n"
      "take a datum without a Helmert shift to WGS 84 as WGS 84); the run says on\n"
      "stderr which system it uses and its check figure.\n";
  return s;
}

CommandDeclaration ImportDeclarations() {
  CommandDeclaration s;
  s.name = "import";
  s.summary = "take an EPSG projected system into a map system and spheroid entry";
  s.globals = {"--config"};
  s.description =
      "Takes the projected system CODE of PROJ's EPSG dataset into the configuration:\n"
      "its projection becomes map system N (1..30) and its datum spheroid entry M\n"
      "(1..30), which map system N then uses. When an entry already holds that datum\n"
      "(a within 0.1 mm, 1/f within 1e-9 of itself, translations within 0.1 mm,\n"
      "rotations within 1e-6\", scale within 1e-6 ppm), map system N uses that entry\n"
      "instead and no spheroid entry changes. Entry M holds a datum of its own, which\n"
      "is replaced; when other map systems use it, they are named and the import is\n"
      "refused (status 2) unless --replace-used gives them the new datum too.\n"
      "\n"
      "Nothing else in the file changes; the file is replaced safely (a new file,\n"
      "flushed, renamed over the old one; through a symbolic link, the file it leads\n"
      "to). The configuration must be named ZOMERAK.CFG. An installed program reads\n"
      "its shipped table until you change it: the import then writes your own copy\n"
      "(~/.config/Zomerak/ZOMERAK.CFG), which is read from then on.\n";
  auto key = [](ImportOption o) { return static_cast<int>(o); };
  s.options = {
      {.key = key(ImportOption::Epsg),
       .name = "--epsg",
       .values = {"CODE"},
       .help = "the projected system: its EPSG code (\"27572\" or \"EPSG:27572\"; \"epsg\" finds it)",
       .required = true},
      {.key = key(ImportOption::MapSystem),
       .name = "--map-system",
       .values = {"N"},
       .help = "the map-system entry that takes the projection, 1..30",
       .kind = ValueKind::Integer,
       .low = 1,
       .high = kTableSize,
       .required = true},
      {.key = key(ImportOption::Spheroid),
       .name = "--spheroid",
       .values = {"M"},
       .help = "the spheroid entry that takes the datum, 1..30, unless one holds it already",
       .kind = ValueKind::Integer,
       .low = 1,
       .high = kTableSize,
       .required = true},
      {.key = key(ImportOption::ReplaceUsed),
       .name = "--replace-used",
       .help = "replace spheroid entry M although other map systems use it: they take the new datum too"},
      {.key = key(ImportOption::AllowNoShift),
       .name = "--allow-no-shift",
       .help = "take a zero shift to WGS 84 when EPSG has no Helmert transformation for the datum"},
      HelpOption(),
  };
  s.notes =
      "When the datum shift is a datum grid, the spheroid entry map system N uses\n"
      "takes it: the entry's line in ZOMERAK.GRIDS beside the configuration (see\n"
      "Grid files below) is written with the grid and its target datum; otherwise\n"
      "a line the entry had is removed and it converts with its seven parameters.\n"
      "\n"
      "Writers of one configuration take turns (a lock file beside it, waited for up\n"
      "to 5 s, then exit status 3), and what another writer put into the file since\n"
      "it was read is kept. When another writer changed map system N or spheroid M\n"
      "meanwhile, the file's entries are kept, nothing is written and the status\n"
      "is 3.\n"
      "\n"
      "The records are checked against PROJ first and refused when they differ by\n"
      "more than 1 mm (1 cm for Hotine oblique Mercator). The datum shift is EPSG's\n"
      "most accurate Helmert transformation to WGS 84 for the area, in the\n"
      "position-vector form. When EPSG has none (only grid-based ones), the import\n"
      "is refused unless --allow-no-shift takes a zero shift.\n"
      "\n"
      "Prints what it wrote and the check figure, and warns on stderr when other\n"
      "map systems use spheroid entry M too (they take its new datum).\n";
  return s;
}

constexpr std::string_view kReplaceUsed = "--replace-used";

constexpr std::size_t kDefaultLimit = 50;

void AddField(std::string& line, std::string_view field) {
  line += '\t';
  line += field;
}

std::string Figure(const epsg::Definition& d) {
  return "check " + epsg::FormatDifference(d.worstDifference) + " (limit " + epsg::FormatDifference(d.limit) + ")";
}

std::string RunEpsg(ParsedArguments& arguments, ToolContext& context) {
  std::size_t limit = kDefaultLimit;
  for (const GivenOption& given : arguments.options) {
    switch (static_cast<EpsgOption>(given.key)) {
      case EpsgOption::Limit: limit = static_cast<std::size_t>(given.number); break;
    }
  }
  std::string words;
  for (const std::string& a : arguments.positionals) {
    if (!words.empty()) words += ' ';
    words += a;
  }
  if (words.find_first_not_of(' ') == std::string::npos) {
    throw ToolError{kExitUsage, "epsg: give words to look for or an EPSG code (see epsg --help)"};
  }
  epsg::Catalogue catalogue(FolderAndNameOf(context.ConfigPath()).folder);
  const std::vector<epsg::Candidate> rows = catalogue.Search(words, limit);
  if (rows.empty()) throw ToolError{kExitFailed, "epsg: no projected system matches \"" + words + "\""};
  std::string out = "code\tname\tmethod\tstatus\tarea of use\n";
  for (const epsg::Candidate& c : rows) {
    std::string status = c.status;
    if (c.supported) {
      // Only the whole build says whether the system can really be taken.
      const epsg::Outcome o = catalogue.Build(c.code);
      status = o.definition ? "ok, " + Figure(*o.definition) : o.refusal;
      const std::string prefix = "EPSG:" + std::to_string(c.code) + ": ";
      if (status.rfind(prefix, 0) == 0) status.erase(0, prefix.size());
    }
    std::string line = std::to_string(c.code);
    AddField(line, c.name);
    AddField(line, c.method);
    AddField(line, status);
    AddField(line, c.area);
    out += line + '\n';
  }
  return out;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError{kExitConfig, "configuration file " + path + " cannot be read"};
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's bytes with spheroid entry m and map-system entry n replaced:
// what the safe write must produce, byte for byte.
bool OnlyEntriesDiffer(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after, int n,
                       int m) {
  constexpr std::size_t kSpheroidStart = 4, kSpheroidSize = 108;
  constexpr std::size_t kMapStart = kSpheroidStart + 30 * kSpheroidSize, kMapSize = 314;
  const std::size_t sFrom = kSpheroidStart + static_cast<std::size_t>(m - 1) * kSpheroidSize;
  const std::size_t mFrom = kMapStart + static_cast<std::size_t>(n - 1) * kMapSize;
  if (before.size() != after.size()) return false;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const bool inSpheroid = i >= sFrom && i < sFrom + kSpheroidSize;
    const bool inMap = i >= mFrom && i < mFrom + kMapSize;
    if (!inSpheroid && !inMap && before[i] != after[i]) return false;
  }
  return true;
}

// What import was asked to do.
struct ImportArguments {
  int code = 0;
  int mapIndex = 0;       // 1..30
  int spheroidIndex = 0;  // 1..30
  bool allowNoShift = false;
  bool replaceUsed = false;  // entry M may be replaced though other map systems use it
};

// Where the import's datum went.
struct SpheroidPlace {
  int entry = 0;             // the spheroid entry map system N uses
  bool kept = false;         // entry already held the datum and was left as it was
  std::string replacedName;  // what entry held before, when it was replaced
  std::vector<int> sharing;  // other map systems on the replaced entry
  std::optional<GridAttachment> gridBefore;  // the entry's datum grid before the import
};

ImportArguments ParseImport(const ParsedArguments& arguments) {
  std::optional<int> code, mapIndex, spheroidIndex;
  bool allowNoShift = false;
  bool replaceUsed = false;
  for (const GivenOption& given : arguments.options) {
    switch (static_cast<ImportOption>(given.key)) {
      case ImportOption::Epsg:
        code = epsg::ParseEpsgCode(given.values[0]);
        if (!code) throw ToolError{kExitUsage, "--epsg: \"" + given.values[0] + "\" is not an EPSG code"};
        break;
      case ImportOption::MapSystem: mapIndex = given.number; break;
      case ImportOption::Spheroid: spheroidIndex = given.number; break;
      case ImportOption::AllowNoShift: allowNoShift = true; break;
      case ImportOption::ReplaceUsed: replaceUsed = true; break;
    }
  }
  if (!code || !mapIndex || !spheroidIndex) {
    throw ToolError{kExitUsage, "import needs --epsg CODE, --map-system N and --spheroid M"};
  }
  return ImportArguments{*code, *mapIndex, *spheroidIndex, allowNoShift, replaceUsed};
}

// The configuration at path (in folder), decoded without the start-up
// repairs so that writing it back changes only the two entries, with d in
// them: the spheroid goes into the entry that holds its datum already
// (left as it is), else into entry M. That entry's datum grid becomes d's,
// or none when d has none. Refuses a damaged file, one that would change
// elsewhere when written back, and replacing an entry other map systems use
// unless asked to. The grid companion's warnings go to messages.
Store StoreWithImport(const std::string& path, const std::string& folder, const ImportArguments& args,
                      const epsg::Definition& d, SpheroidPlace& place, MessageService& messages) {
  const std::vector<std::uint8_t> before = ReadBytes(path);
  Store store;
  if (DecodeConfig(before, store) != CfgDecode::Ok) {
    throw ToolError{kExitConfig, "configuration file " + path + " is corrupted (not a complete Zomerak configuration file)"};
  }
  store.AppFolder = folder;
  // What the write merges against, should another writer change the file
  // meanwhile.
  store.ConfigRead.assign(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(std::min(before.size(), kCfgSize)));
  for (const std::string& warning : LoadGridCompanion(path, store)) messages.Notice(warning, "", MessageIcon::Warning);
  place.entry = EntryWithSameDatum(store.Spheroids, d.spheroid);
  place.kept = place.entry != 0;
  if (!place.kept) {
    place.entry = args.spheroidIndex;
    Spheroid& replaced = store.Spheroids[static_cast<std::size_t>(place.entry - 1)];
    place.replacedName = TrimmedText(replaced.name);
    place.sharing = MapSystemsUsing(store.MapSystems, place.entry, args.mapIndex);
    if (!place.sharing.empty() && !args.replaceUsed) {
      throw ToolError{kExitUsage, "import: spheroid entry " + std::to_string(place.entry) + ", " +
                                      DisplayText(place.replacedName) + ", holds another datum, and map system" +
                                      (place.sharing.size() > 1 ? "s " : " ") +
                                      DisplayText(MapSystemListText(store.MapSystems, place.sharing)) +
                                      (place.sharing.size() > 1 ? " use" : " uses") +
                                      " it; give " + std::string(kReplaceUsed) +
                                      " to give them the new datum too, or another --spheroid; nothing was written"};
    }
    replaced = d.spheroid;
  }
  auto& grid = store.Grids[static_cast<std::size_t>(place.entry - 1)];
  place.gridBefore = grid;
  grid = d.shift.grid;
  MapSystem map = d.map;
  map.spheroidIndex = static_cast<std::int16_t>(place.entry);
  store.MapSystems[static_cast<std::size_t>(args.mapIndex - 1)] = map;
  if (!OnlyEntriesDiffer(before, EncodeConfig(store), args.mapIndex, place.entry)) {
    throw ToolError{kExitConfig, "import: writing " + path +
                                     " back would change more than the two entries (an older or longer file,"
                                     " or folders with blanks); open and close it in Zomerak first"};
  }
  return store;
}

// What import wrote: the EPSG system, the map system and spheroid entries
// with their numbers, the source of the shift and the check figure.
std::string ImportSummary(const epsg::Definition& d, const ImportArguments& args, const SpheroidPlace& place) {
  const MapSystem& map = d.map;
  std::string out;
  out += "EPSG:" + std::to_string(d.code) + "\t" + d.name + "\n";
  out += "method\t" + d.method + "\n";
  out += "area of use\t" + d.area + "\n";
  out += "map system " + std::to_string(args.mapIndex) + "\t" + DisplayText(TextOf(map.name)) + " [" +
         DisplayText(TextOf(map.icon)) + "], " + ProjectionCaption(map.projection) + ", spheroid " +
         std::to_string(place.entry) + "\n";
  out += "  scale factor " + FormatGeneral(map.scaleFactor) + ", false easting " + FormatGeneral(map.falseEasting) +
         " m, false northing " + FormatGeneral(map.falseNorthing) + " m\n";
  out += "  origin latitude " + FormatGeneral(map.originLatitude) + ", origin longitude " +
         FormatGeneral(map.originLongitude) + ", parallels " + FormatGeneral(map.lambertLatitude1) + " " +
         FormatGeneral(map.lambertLatitude2) + ", rotation " + FormatGeneral(map.rotation) + " (DDD.MMSS)\n";
  const Spheroid& s = d.spheroid;
  if (place.kept) {
    out += "spheroid " + std::to_string(place.entry) + "\tholds this datum already and is left as it is" +
           (place.entry != args.spheroidIndex ? "; entry " + std::to_string(args.spheroidIndex) + " is unchanged"
                                              : std::string()) +
           "\n";
  } else {
    out += "spheroid " + std::to_string(place.entry) + "\treplaces " + DisplayText(place.replacedName) + "\n";
  }
  out += "spheroid " + std::to_string(place.entry) + "\t" + DisplayText(TextOf(s.name)) + ", a " +
         FormatGeneral(s.semiMajorAxis) + " m, 1/f " + FormatGeneral(s.inverseFlattening) + "\n";
  out += "  to WGS 84 (position vector): dX " + FormatGeneral(s.toWgs84[0]) + " m, dY " +
         FormatGeneral(s.toWgs84[1]) + " m, dZ " + FormatGeneral(s.toWgs84[2]) + " m, rX " +
         FormatGeneral(s.toWgs84[3]) + "\", rY " + FormatGeneral(s.toWgs84[4]) + "\", rZ " +
         FormatGeneral(s.toWgs84[5]) + "\", scale " + FormatGeneral(s.toWgs84[6]) + " ppm\n";
  out += "  from " + d.shift.description + "\n";
  if (d.shift.grid) {
    out += "  datum grid " + d.shift.grid->gridFile + " to " +
           (d.shift.grid->targetDatum.empty() ? std::string("its target datum") : d.shift.grid->targetDatum) +
           ", kept in " + GridCompanionPath(kCfgFileName) + "\n";
  } else if (place.gridBefore) {
    out += "  datum grid " + place.gridBefore->gridFile + " removed from the entry\n";
  }
  out += Figure(d) + ", worst at " + d.worstAt + "\n";
  return out;
}

// Writes the store with the import into the configuration at path, keeping
// whatever another writer put into the file since it was read. The two
// entries go together: when another writer changed either of them too, the
// file's entries are kept and nothing is written (kExitConfig, naming them).
void WriteImport(const Store& store, const std::string& path, MessageService& messages) {
  const ConflictResolver keepTheFiles = [](std::vector<MergeConflict>&, const Store&, const Store&) {
    return false;
  };
  const CfgSave save = SaveConfig(store, messages, keepTheFiles);
  switch (save.status) {
    case CfgSaveStatus::Saved: return;
    case CfgSaveStatus::Failed: throw ToolError{kExitFile, "import: " + path + " is unchanged"};
    case CfgSaveStatus::Busy:
      throw ToolError{kExitConfig, "import: " + path + " is being written by another program (its lock " +
                                       save.lockPath + " was held for " +
                                       std::to_string(kCfgLockWait.count() / 1000) +
                                       " s); nothing was written, try again"};
    case CfgSaveStatus::Abandoned: break;
  }
  std::string entries;
  for (const MergeConflict& c : save.conflicts) {
    entries += (entries.empty() ? "" : " and ") + EntryLabel(c.kind, c.index);
  }
  throw ToolError{kExitConfig, "import: " + entries + (save.conflicts.size() > 1 ? " were" : " was") +
                                   " changed in " + path +
                                   " by another program while this import ran; the file's entries are kept and "
                                   "nothing was written"};
}

std::string RunImport(ParsedArguments& arguments, ToolContext& context) {
  const ImportArguments args = ParseImport(arguments);
  const std::string path = context.ConfigPath();
  const auto [folder, fileName] = FolderAndNameOf(path);
  if (fileName != kCfgFileName) {
    throw ToolError{kExitUsage, "import: the configuration to change must be named " + std::string(kCfgFileName) +
                                    " (it is replaced in its folder)"};
  }
  epsg::Catalogue catalogue(folder);
  const epsg::Outcome o = catalogue.Build(args.code, {args.allowNoShift});
  if (!o.definition) throw ToolError{o.notProjectedSystem ? kExitUsage : kExitFailed, "import: " + o.refusal};
  const epsg::Definition& d = *o.definition;

  SpheroidPlace place;
  Store store = StoreWithImport(path, folder, args, d, place, context.messages());
  // An installed program reads its shipped file until the user's copy exists;
  // the import is written to the user's copy all the same.
  const std::string writePath = context.ConfigWritePath();
  if (writePath.empty()) {
    throw ToolError{kExitConfig, "import: no home folder (HOME) to keep your copy of " + path + " in"};
  }
  if (writePath != path) store.ConfigFile = writePath;
  WriteImport(store, writePath, context.messages());
  // Say which other map systems moved to the new datum, so that nobody finds
  // out from a wrong point later.
  if (!place.sharing.empty()) {
    context.messages().Notice((place.sharing.size() > 1 ? "map systems " : "map system ") +
                                  MapSystemListText(store.MapSystems, place.sharing) +
                                  (place.sharing.size() > 1 ? " use" : " uses") + " spheroid entry " +
                                  std::to_string(place.entry) + " too and now " +
                                  (place.sharing.size() > 1 ? "have" : "has") + " its new datum, " +
                                  TrimmedText(d.spheroid.name),
                              "", MessageIcon::Warning);
  }
  return ImportSummary(d, args, place);
}

// "EPSG:" in any case, with or without a code after it (a missing code is
// refused as such, not looked for among the names).
bool IsEpsgValue(const std::string& text) {
  constexpr std::string_view kPrefix = "epsg:";
  if (text.size() < kPrefix.size()) return false;
  for (std::size_t i = 0; i < kPrefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != kPrefix[i]) return false;
  }
  return true;
}

}  // namespace

void WithEpsgSystems(ParsedArguments& arguments, ToolContext& context) {
  bool allowNoShift = false;
  std::vector<GivenOption> options;
  for (GivenOption& given : arguments.options) {
    if (given.name == "--allow-no-shift") {
      allowNoShift = true;
    } else {
      options.push_back(std::move(given));
    }
  }
  arguments.options = std::move(options);
  const auto side = [](const GivenOption& given) { return given.name == "--from" || given.name == "--to"; };
  bool any = false;
  std::vector<GivenOption*> named;  // the sides named by index or name
  for (GivenOption& given : arguments.options) {
    if (!side(given)) continue;
    if (IsEpsgValue(given.values[0])) {
      any = true;
    } else {
      named.push_back(&given);
    }
  }
  if (!any) {
    if (allowNoShift) throw ToolError{kExitUsage, "--allow-no-shift applies only to --from or --to EPSG:CODE"};
    return;
  }
  Store& store = context.LoadStore();
  // An EPSG system takes an entry neither side names (by index or name), nor
  // the stored defaults, nor their spheroids.
  std::vector<int> keptMaps;
  // They become indices now, before an EPSG name in the table could make a
  // name part match two entries.
  for (GivenOption* given : named) {
    const int index = ResolveMapSystem(given->name, given->values[0], store);
    keptMaps.push_back(index);
    given->values[0] = std::to_string(index);
  }
  keptMaps.push_back(store.FromSystemIndex);
  keptMaps.push_back(store.ToSystemIndex);
  std::vector<int> keptSpheroids;
  for (int m : keptMaps) {
    if (m >= 1 && m <= kTableSize) keptSpheroids.push_back(store.MapSystems[static_cast<std::size_t>(m - 1)].spheroidIndex);
  }
  auto freeSlot = [](std::vector<int>& kept) {
    for (int slot = kTableSize; slot >= 1; --slot) {
      if (std::find(kept.begin(), kept.end(), slot) == kept.end()) {
        kept.push_back(slot);
        return slot;
      }
    }
    return 0;  // not reached: at most four entries are kept
  };
  epsg::Catalogue catalogue(store.AppFolder);
  for (GivenOption& given : arguments.options) {
    if (!side(given) || !IsEpsgValue(given.values[0])) continue;
    const std::string& value = given.values[0];
    if (value.find_first_not_of(' ', 5) == std::string::npos) {
      throw ToolError{kExitUsage, given.name + ": \"" + value + "\" has no code: give EPSG:CODE (as EPSG:27700)"};
    }
    const auto code = epsg::ParseEpsgCode(value);
    if (!code) throw ToolError{kExitUsage, given.name + ": \"" + value + "\" is not an EPSG code"};
    const epsg::Outcome o = catalogue.Build(*code, {allowNoShift});
    if (!o.definition) {
      throw ToolError{o.notProjectedSystem ? kExitUsage : kExitFailed, given.name.substr(2) + ": " + o.refusal};
    }
    // For this run only: the store is never written by these commands.
    const int mapSlot = freeSlot(keptMaps);
    const int spheroidSlot = freeSlot(keptSpheroids);
    MapSystem map = o.definition->map;
    map.spheroidIndex = static_cast<std::int16_t>(spheroidSlot);
    store.MapSystems[static_cast<std::size_t>(mapSlot - 1)] = map;
    store.Spheroids[static_cast<std::size_t>(spheroidSlot - 1)] = o.definition->spheroid;
    // The system's datum grid, or none: never the grid the entry had.
    store.Grids[static_cast<std::size_t>(spheroidSlot - 1)] = o.definition->shift.grid;
    context.messages().Notice("EPSG:" + std::to_string(*code) + " " + epsg::Latin1Text(o.definition->name) +
                                  " for this run, " + Figure(*o.definition) + "; datum shift from " +
                                  epsg::Latin1Text(o.definition->shift.description),
                              "", MessageIcon::Information);
    given.values[0] = std::to_string(mapSlot);
  }
}

Command EpsgCommand() {
  return {EpsgDeclarations(), RunEpsg};
}

Command ImportCommand() {
  return {ImportDeclarations(), RunImport};
}

}  // namespace zomerak::convert
