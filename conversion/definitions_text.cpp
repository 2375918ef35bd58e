// Reader of the definitions source text. The fields of a block are gathered
// first and checked when the block ends, so that they may come in any order
// and the projection decides which of them a map system must have.
#include "conversion/definitions_text.h"

#include "conversion/config_file.h"
#include "conversion/field_limits.h"
#include "conversion/settings.h"
#include "core/projections.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace zomerak {

DefinitionsError::DefinitionsError(int line, std::string field, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) +
                         (field.empty() ? std::string() : ", field " + field) + ": " + reason),
      line_(line),
      field_(std::move(field)) {}

namespace {

// Both widths come from the record arrays themselves, so the length checks follow a change of
// layout. kNameWidth is taken from the spheroid's name but bounds the map system names too.
constexpr std::size_t kNameWidth = std::tuple_size_v<decltype(Spheroid::name)>;
constexpr std::size_t kIconWidth = std::tuple_size_v<decltype(MapSystem::icon)>;

// The value is already trimmed and free of its comment, but still carries its quotes; TextValue
// removes them.
struct Field {
  std::string value;
  int line;
  bool seen = false;  // read by the block's check; anything unread is unknown
};

// The fields of one block, by name.
class Block {
 public:
  Block(std::string kind, int number, int line) : kind_(std::move(kind)), number_(number), line_(line) {}

  void Add(const std::string& key, std::string value, int line) {
    // The line reported is that of the second occurrence; the first value stays in place.
    if (fields_.count(key) != 0) throw DefinitionsError(line, key, "given twice in " + Title());
    fields_[key] = Field{std::move(value), line};
  }

  bool Has(const std::string& key) const { return fields_.count(key) != 0; }

  // The field's entry, marked as read; missing is a fault at the block's end.
  Field& Get(const std::string& key) {
    // A missing field has no line of its own, so the fault points at the block's "end". CloseBlock
    // must therefore have set endLine before any reader calls Get.
    auto it = fields_.find(key);
    if (it == fields_.end()) throw DefinitionsError(endLine, key, "missing from " + Title());
    it->second.seen = true;
    return it->second;
  }

  // Faults on the first field nobody read.
  void RejectUnread(const std::string& why) const {
    // The map is ordered by key, so with several unread fields the one reported is the first by
    // name, not the first in the text. Call this after the last Get of a block, or fields that are
    // valid but not yet read would be refused.
    for (const auto& [key, field] : fields_) {
      if (!field.seen) throw DefinitionsError(field.line, key, why);
    }
  }

  std::string Title() const {
    // Number 0 marks the settings and ukooa blocks, which carry no entry number.
    return number_ > 0 ? kind_ + " " + std::to_string(number_) : kind_;
  }
  const std::string& kind() const { return kind_; }
  int number() const { return number_; }
  int line() const { return line_; }
  // Stays 0 until CloseBlock files the block.
  int endLine = 0;

 private:
  std::string kind_;
  int number_;
  int line_;
  std::map<std::string, Field> fields_;
};

// The result is a view into the caller's text and lives no longer than that text. The carriage
// return is dropped at the end only, which lets files with CR LF line ends read like the others.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The line without its comment; a "#" inside double quotes is kept.
std::string_view StripComment(std::string_view line) {
  // Each quote flips the state and there is no escape for one. In name = "A # b" # note the first
  // "#" is kept and the second cuts the line. After an unclosed quote the rest of the line counts
  // as text, and TextValue then meets the missing quote.
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

// A text value: in double quotes exactly, otherwise as written. Characters
// outside printable ASCII are refused: the file holds single-byte texts and
// a UTF-8 letter would become two unreadable ones.
std::string TextValue(const Field& f, const std::string& key) {
  std::string_view v = f.value;
  if (!v.empty() && v.front() == '"') {
    // A single quote character is both front and back of the value, so the length has to be tested
    // as well.
    if (v.size() < 2 || v.back() != '"') throw DefinitionsError(f.line, key, "unclosed quote");
    v = v.substr(1, v.size() - 2);
  }
  for (char c : v) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7e) throw DefinitionsError(f.line, key, "character outside printable ASCII");
  }
  return std::string(v);
}

// The width is compared after the quotes are gone, so they do not count; a text of exactly width
// characters passes.
std::string BoundedText(const Field& f, const std::string& key, std::size_t width) {
  std::string s = TextValue(f, key);
  if (s.size() > width) {
    throw DefinitionsError(f.line, key,
                           "longer than " + std::to_string(width) + " characters: \"" + s + "\"");
  }
  return s;
}

// std::from_chars ignores the locale, so the decimal sign is a point everywhere. It takes no
// leading "+", which is why one is skipped here. It does accept "inf" and "nan", hence the test
// for a finite result. The whole value must be consumed: "12,5" stops at the comma and is refused.
double Number(const Field& f, const std::string& key) {
  const std::string& v = f.value;
  double x = 0;
  const char* first = v.data();
  if (!v.empty() && v.front() == '+') ++first;
  const auto [end, ec] = std::from_chars(first, v.data() + v.size(), x);
  if (ec != std::errc() || end != v.data() + v.size() || v.empty() || !std::isfinite(x)) {
    throw DefinitionsError(f.line, key, "not a number: \"" + v + "\"");
  }
  return x;
}

// Both limits are allowed values. A number too large for long also gives an error code and is
// reported as not a whole number; a leading "+" is refused, unlike in Number.
long Integer(const Field& f, const std::string& key, long low, long high) {
  const std::string& v = f.value;
  long x = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
  if (ec != std::errc() || end != v.data() + v.size() || v.empty()) {
    throw DefinitionsError(f.line, key, "not a whole number: \"" + v + "\"");
  }
  if (x < low || x > high) {
    throw DefinitionsError(f.line, key,
                           v + " outside " + std::to_string(low) + ".." + std::to_string(high));
  }
  return x;
}

// A number inside range, the editor's limits for the field.
double NumberIn(const Field& f, const std::string& key, ValueRange range, const char* unit) {
  const double x = Number(f, key);
  if (!range.Holds(x)) {
    // The limits are cut to whole numbers for the message only.
    throw DefinitionsError(f.line, key,
                           "\"" + f.value + "\" outside " + std::to_string(long(range.low)) + ".." +
                               std::to_string(long(range.high)) + " " + unit);
  }
  return x;
}

// An EPSG code, or 0 for "none".
int EpsgCode(const Field& f, const std::string& key) {
  // A typed 0 is refused by the range below, so a 0 in the result can only have come from "none".
  if (f.value == "none") return 0;
  return static_cast<int>(Integer(f, key, 1, 999999));
}

// A packed DDD.MMSSsss angle whose magnitude is at most limit degrees and
// whose minutes and seconds are below 60: a decimal-degree value written by
// mistake (52.1561605 for 52 09 22.178) nearly always breaks the second rule.
double PackedAngle(const Field& f, const std::string& key, double limit) {
  // Worked example: 52.0922178 gives degrees 52, rest 9.22178, minutes 9 and seconds 22.178, and
  // passes. 52.1561605 gives rest 15.61605, minutes 15 and seconds 61.605, and is refused. The
  // sign plays no part in the checks, and the value is returned still packed, not converted to
  // degrees.
  const double v = Number(f, key);
  const double a = std::fabs(v);
  const double degrees = std::floor(a);
  const double rest = (a - degrees) * 100;
  // The subtraction can leave a whole minute a hair low: a rest of 28.9999999999 would floor to 28
  // minutes and nearly 100 seconds, and a good angle would be refused. The small addition makes it
  // 29; the seconds may then be slightly negative, which the check below lets pass.
  const double minutes = std::floor(rest + 1e-9);
  const double seconds = (rest - minutes) * 100;
  // The margin on the seconds catches a written 60 that rounding has brought just under 60.
  if (minutes >= 60 || seconds >= 60 - 1e-7) {
    throw DefinitionsError(f.line, key,
                           "\"" + f.value + "\" is not a packed DDD.MMSS angle (minutes or seconds of 60 or more)");
  }
  // The whole degrees stand before the point, so the packed value can be compared with the limit
  // directly: 89.5959 and 90 pass a limit of 90, while 90.0001 (one second more) does not.
  if (a > limit) {
    throw DefinitionsError(f.line, key, "\"" + f.value + "\" beyond " + std::to_string(int(limit)) + " degrees");
  }
  return v;
}

Bool16 YesNo(const Field& f, const std::string& key) {
  if (f.value == "yes") return kTrue16;
  if (f.value == "no") return kFalse16;
  throw DefinitionsError(f.line, key, "expected yes or no, not \"" + f.value + "\"");
}

// The caption must match a row of the projection table exactly, case included. The fault lists the
// captions from the same table, so a new row needs no change here.
std::int16_t ProjectionCode(const Field& f, const std::string& key) {
  for (const ProjectionRow& row : Projections()) {
    if (f.value == row.caption) return static_cast<std::int16_t>(row.code);
  }
  std::string all;
  for (const ProjectionRow& row : Projections()) {
    all += std::string(all.empty() ? "" : ", ") + row.caption;
  }
  throw DefinitionsError(f.line, key, "unknown projection \"" + f.value + "\" (one of: " + all + ")");
}

// Starts from a blank record and fills it field by field, then checks the fields against each
// other. A fault throws, so a half-filled definition is never returned.
SpheroidDefinition ReadSpheroid(Block& b) {
  SpheroidDefinition d{};
  d.spheroid = BlankSpheroid();
  SetText(d.spheroid.name, BoundedText(b.Get("name"), "name", kNameWidth));
  d.ellipsoidEpsg = EpsgCode(b.Get("ellipsoidEpsg"), "ellipsoidEpsg");
  d.transformationEpsg = EpsgCode(b.Get("transformationEpsg"), "transformationEpsg");
  d.spheroid.semiMajorAxis = NumberIn(b.Get("semiMajorAxis"), "semiMajorAxis", kSemiMajorAxisRange, "metres");
  d.spheroid.inverseFlattening =
      NumberIn(b.Get("inverseFlattening"), "inverseFlattening", kInverseFlatteningRange, "(1/f)");
  // The order is that of toWgs84: 0 to 2 the translations, 3 to 5 the rotations, 6 the scale. The
  // checks below index by it, and the values are stored in the units written, without conversion.
  static const char* const kShift[7] = {"dX", "dY", "dZ", "rX", "rY", "rZ", "scale"};
  static const char* const kShiftUnit[7] = {"metres", "metres", "metres", "arc-seconds",
                                            "arc-seconds", "arc-seconds", "ppm"};
  for (int i = 0; i < 7; ++i) {
    d.spheroid.toWgs84[i] = NumberIn(b.Get(kShift[i]), kShift[i], kShiftParameterRange, kShiftUnit[i]);
  }

  // Without a transformation code all seven parameters must be 0, so that no shift goes in without
  // a stated source. The repeated Get is there for the line number of the offending field.
  if (d.transformationEpsg == 0) {
    for (int i = 0; i < 7; ++i) {
      if (d.spheroid.toWgs84[i] != 0) {
        throw DefinitionsError(b.Get(kShift[i]).line, kShift[i], "a shift without transformationEpsg");
      }
    }
    // Reading the field marks it as seen, so that RejectUnread lets it stand; its value is not
    // examined.
    if (b.Has("publishedMethod")) b.Get("publishedMethod");
  } else {
    const Field& m = b.Get("publishedMethod");
    d.publishedMethod = static_cast<int>(Integer(m, "publishedMethod", 9603, 9607));
    // The range above still admits 9604 and 9605, which are refused here.
    if (d.publishedMethod != 9603 && d.publishedMethod != 9606 && d.publishedMethod != 9607) {
      throw DefinitionsError(m.line, "publishedMethod", "expected 9603, 9606 or 9607");
    }
    if (d.publishedMethod == 9603) {
      // Indices 3 to 6 are rX, rY, rZ and the scale; a method of three translations must leave
      // them 0.
      for (int i = 3; i < 7; ++i) {
        if (d.spheroid.toWgs84[i] != 0) {
          throw DefinitionsError(b.Get(kShift[i]).line, kShift[i],
                                 "a geocentric translation (9603) has no rotation or scale");
        }
      }
    }
  }
  b.RejectUnread("not a spheroid field");
  return d;
}

// Needs the finished table of spheroid names, so every spheroid block has to be read first. Which
// fields are read depends on the projection; one that it does not use is never fetched, and
// RejectUnread faults on it if the text gives it.
MapSystemDefinition ReadMapSystem(Block& b, const std::map<std::string, int>& spheroidByName) {
  MapSystemDefinition d{};
  d.map = BlankMapSystem();
  MapSystem& m = d.map;
  SetText(m.name, BoundedText(b.Get("name"), "name", kNameWidth));
  SetText(m.icon, BoundedText(b.Get("icon"), "icon", kIconWidth));
  d.projectedEpsg = EpsgCode(b.Get("epsg"), "epsg");
  m.projection = ProjectionCode(b.Get("projection"), "projection");

  const Field& sph = b.Get("spheroid");
  const std::string sphName = TextValue(sph, "spheroid");
  const auto it = spheroidByName.find(sphName);
  if (it == spheroidByName.end()) {
    throw DefinitionsError(sph.line, "spheroid", "no spheroid is named \"" + sphName + "\"");
  }
  // The number stored is the one written after "spheroid" in the text, counted from 1, not an
  // array index.
  m.spheroidIndex = static_cast<std::int16_t>(it->second);

  // The code came from a caption of the table, so its row exists.
  const ProjectionFields& uses = FindProjection(m.projection)->fields;
  m.falseEasting = Number(b.Get("falseEasting"), "falseEasting");
  m.falseNorthing = Number(b.Get("falseNorthing"), "falseNorthing");
  m.originLongitude = PackedAngle(b.Get("originLongitude"), "originLongitude", 360);
  if (uses.scaleFactor) {
    m.scaleFactor = Number(b.Get("scaleFactor"), "scaleFactor");
    // 0.9996 passes; a 0, or a deviation typed in ppm such as -400, does not.
    if (m.scaleFactor < 0.9 || m.scaleFactor > 1.1) {
      throw DefinitionsError(b.Get("scaleFactor").line, "scaleFactor", "not a scale factor near 1");
    }
  }
  if (uses.originLatitude) m.originLatitude = PackedAngle(b.Get("originLatitude"), "originLatitude", 90);
  if (uses.parallels) {
    m.lambertLatitude1 = PackedAngle(b.Get("latitude1"), "latitude1", 90);
    m.lambertLatitude2 = PackedAngle(b.Get("latitude2"), "latitude2", 90);
  }
  if (uses.rotation) m.rotation = PackedAngle(b.Get("rotation"), "rotation", 360);
  if (uses.zones) {
    m.autoZone = YesNo(b.Get("autoZone"), "autoZone");
    // The two zone fields are read only with autoZone = yes. With no they keep their blank values,
    // and giving them is a fault.
    if (m.autoZone != kFalse16) {
      // Zone width and zone 0 longitude are read as plain numbers, without the minutes and seconds
      // check of PackedAngle.
      m.zoneWidth = Number(b.Get("zoneWidth"), "zoneWidth");
      if (m.zoneWidth <= 0 || m.zoneWidth > 360) {
        throw DefinitionsError(b.Get("zoneWidth").line, "zoneWidth", "outside 0..360 degrees");
      }
      m.zone0Longitude = Number(b.Get("zone0Longitude"), "zone0Longitude");
    }
  }
  // The message names the fixed zone when that is why zoneWidth or zone0Longitude went unread.
  b.RejectUnread("not used by a " + std::string(ProjectionCaption(m.projection)) +
                 (uses.zones && m.autoZone == kFalse16 ? " system with fixed zone" : " system"));
  return d;
}

// The two system numbers count from 1, like the entries, and any number in range names an entry
// that exists, since CheckEveryBlockGiven has run before. The foot definition counts from 0.
void ReadSettings(Block& b, Definitions& d) {
  d.fromSystem = static_cast<std::int16_t>(Integer(b.Get("fromSystem"), "fromSystem", 1, kTableSize));
  d.toSystem = static_cast<std::int16_t>(Integer(b.Get("toSystem"), "toSystem", 1, kTableSize));
  d.lengthDecimals =
      static_cast<std::int16_t>(Integer(b.Get("lengthDecimals"), "lengthDecimals", 0, kMaxDecimals));
  d.secondsDecimals =
      static_cast<std::int16_t>(Integer(b.Get("secondsDecimals"), "secondsDecimals", 0, kMaxDecimals));
  d.footDefinition = static_cast<std::int16_t>(
      Integer(b.Get("footDefinition"), "footDefinition", 0, kFootDefinitionCount - 1));
  d.inputFolder = BoundedText(b.Get("inputFolder"), "inputFolder", kCfgFolderWidth);
  d.outputFolder = BoundedText(b.Get("outputFolder"), "outputFolder", kCfgFolderWidth);
  b.RejectUnread("not a setting");
}

void ReadUkooa(Block& b, Definitions& d) {
  for (int i = 1; i <= kUkooaHeaderEntries; ++i) {
    const std::string key = "header " + std::to_string(i);
    const Field& f = b.Get(key);
    // Trim has already removed trailing blanks from an unquoted value, so only a quoted one can
    // show its full width.
    if (f.value.empty() || f.value.front() != '"') {
      throw DefinitionsError(f.line, key, "write the entry in double quotes, trailing blanks included");
    }
    const std::string s = TextValue(f, key);
    // The length must match exactly: a short entry is refused rather than padded, so a lost blank
    // is noticed.
    if (s.size() != static_cast<std::size_t>(kUkooaHeaderWidth)) {
      throw DefinitionsError(f.line, key,
                             std::to_string(s.size()) + " characters, not " + std::to_string(kUkooaHeaderWidth));
    }
    SetText(d.ukooaHeaders[i - 1], s);
  }
  b.RejectUnread("not a header entry (header 1 .. header 40)");
}

// The text cut into its blocks, each holding its fields unread, and the
// line each numbered entry was opened on (0 for an entry not given).
struct SourceBlocks {
  // Held in the order of the text; the place in the table comes from each block's number().
  std::vector<Block> spheroids;
  std::vector<Block> mapSystems;
  std::optional<Block> settings;
  std::optional<Block> ukooa;
  // Indexed by entry number less 1.
  std::array<int, kTableSize> spheroidLine{};
  std::array<int, kTableSize> mapSystemLine{};
};

// Opens the block that line (outside any block) starts; faults on anything
// else and on an entry given twice.
Block OpenBlock(std::string_view line, int lineNo, SourceBlocks& blocks) {
  // Without a blank, find gives npos and substr takes the whole line as the word, which is how a
  // bare "settings" is recognised.
  const std::size_t sp = line.find(' ');
  const std::string word(line.substr(0, sp));
  const std::string_view rest = sp == std::string_view::npos ? std::string_view() : Trim(line.substr(sp));
  if (word == "spheroid" || word == "mapsystem") {
    int n = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // An empty rest gives an error code, so "spheroid" alone is refused as well; "spheroid 3x"
    // fails because the text is not used up.
    if (ec != std::errc() || end != rest.data() + rest.size() || n < 1 || n > kTableSize) {
      throw DefinitionsError(lineNo, "", word + " needs an entry number 1.." + std::to_string(kTableSize));
    }
    auto& opened = word == "spheroid" ? blocks.spheroidLine : blocks.mapSystemLine;
    if (opened[n - 1] != 0) {
      throw DefinitionsError(lineNo, "", word + " " + std::to_string(n) + " already given on line " +
                                             std::to_string(opened[n - 1]));
    }
    // Recorded on opening, so that a second block of the same number is refused at its own first
    // line, before its fields are read.
    opened[n - 1] = lineNo;
    return Block(word, n, lineNo);
  }
  if ((word == "settings" || word == "ukooa") && rest.empty()) {
    // These two are filed only when they close. That is enough to detect a repeat, because no
    // block can open while another is still open.
    if ((word == "settings" ? blocks.settings : blocks.ukooa).has_value()) {
      throw DefinitionsError(lineNo, "", word + " given twice");
    }
    return Block(word, 0, lineNo);
  }
  throw DefinitionsError(lineNo, "", "expected spheroid N, mapsystem N, settings or ukooa, not \"" +
                                         std::string(line) + "\"");
}

// Files a block whose "end" is on line lineNo.
void CloseBlock(Block&& block, int lineNo, SourceBlocks& blocks) {
  // Must be set before the move below, since the filed block's Get reports missing fields on this
  // line.
  block.endLine = lineNo;
  if (block.kind() == "spheroid") {
    blocks.spheroids.push_back(std::move(block));
  } else if (block.kind() == "mapsystem") {
    blocks.mapSystems.push_back(std::move(block));
  } else if (block.kind() == "settings") {
    blocks.settings = std::move(block);
  } else {
    // OpenBlock makes four kinds only, so what remains here is ukooa.
    blocks.ukooa = std::move(block);
  }
}

// The field name left of "=", runs of blanks made one: "header  7" and
// "header 7" are the same key.
std::string FieldKey(std::string_view written) {
  std::string key;
  for (char c : Trim(written)) {
    if (c == ' ' || c == '\t') {
      // A run of blanks and tabs adds one blank. The text was trimmed first, so the key neither
      // starts nor ends with one.
      if (!key.empty() && key.back() != ' ') key += ' ';
    } else {
      key += c;
    }
  }
  return key;
}

// Adds the "name = value" on line lineNo to the open block.
void AddFieldLine(std::string_view line, int lineNo, Block& block) {
  // The first "=" divides the line, so a value may contain others. A block header met inside an
  // open block, such as "spheroid 4" after a forgotten "end", has no "=" and is refused here.
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    throw DefinitionsError(lineNo, "", "expected name = value or end in " + block.Title());
  }
  const std::string key = FieldKey(line.substr(0, eq));
  if (key.empty()) throw DefinitionsError(lineNo, "", "a value without a field name");
  // An empty value is stored as it is; whether it is acceptable is for the field's reader to
  // decide.
  block.Add(key, std::string(Trim(line.substr(eq + 1))), lineNo);
}

// Cuts the text into blocks, line by line, without reading any value.
SourceBlocks SplitIntoBlocks(std::string_view text) {
  SourceBlocks blocks;
  std::optional<Block> open;
  int lineNo = 0;
  std::size_t pos = 0;
  // The test is <= so that a last line without a newline is still read. For "a\nb" (size 3) pos
  // goes 0, 2, 4 and the loop ends; after a closing newline one empty line is looked at and
  // skipped.
  while (pos <= text.size()) {
    const std::size_t nl = text.find('\n', pos);
    const std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    // Counted before blank and comment lines are skipped, so the numbers in faults agree with an
    // editor's.
    ++lineNo;
    const std::string_view line = Trim(StripComment(raw));
    if (line.empty()) continue;
    if (!open) {
      open.emplace(OpenBlock(line, lineNo, blocks));
    } else if (line == "end") {
      CloseBlock(std::move(*open), lineNo, blocks);
      // Moving from the block leaves the optional engaged; without the reset the next line would
      // be added to the moved-from block instead of opening a new one.
      open.reset();
    } else {
      AddFieldLine(line, lineNo, *open);
    }
  }
  // The fault gives the line where the block was opened, as there is no closing line to name.
  if (open) throw DefinitionsError(open->line(), "", open->Title() + " has no end");
  return blocks;
}

// Faults on the first table entry, or block, that the text does not give.
void CheckEveryBlockGiven(const SourceBlocks& blocks) {
  for (int i = 0; i < kTableSize; ++i) {
    if (blocks.spheroidLine[i] == 0) throw DefinitionsError(0, "", "spheroid " + std::to_string(i + 1) + " is missing");
    if (blocks.mapSystemLine[i] == 0) throw DefinitionsError(0, "", "mapsystem " + std::to_string(i + 1) + " is missing");
  }
  if (!blocks.settings) throw DefinitionsError(0, "", "the settings block is missing");
  if (!blocks.ukooa) throw DefinitionsError(0, "", "the ukooa block is missing");
}

// Reads every spheroid entry into d; gives each entry's number by its name,
// which must be unique.
std::map<std::string, int> ReadSpheroids(std::vector<Block>& blocks, Definitions& d) {
  std::map<std::string, int> byName;
  for (Block& b : blocks) {
    SpheroidDefinition s = ReadSpheroid(b);
    const std::string name = TrimmedText(s.spheroid.name);
    // emplace inserts nothing when the name exists and returns false. Names must be unique because
    // map systems refer to their spheroid by name.
    if (!byName.emplace(name, b.number()).second) {
      throw DefinitionsError(b.Get("name").line, "name", "two spheroids are named \"" + name + "\"");
    }
    // Placed by its number, so the blocks may stand in any order in the text.
    d.spheroids[b.number() - 1] = s;
  }
  return byName;
}

// Reads every map-system entry into d; names must be unique.
void ReadMapSystems(std::vector<Block>& blocks, const std::map<std::string, int>& spheroidByName,
                    Definitions& d) {
  // A table of its own: a map system may bear the same name as a spheroid.
  std::map<std::string, int> byName;
  for (Block& b : blocks) {
    MapSystemDefinition m = ReadMapSystem(b, spheroidByName);
    const std::string name = TrimmedText(m.map.name);
    if (!byName.emplace(name, b.number()).second) {
      throw DefinitionsError(b.Get("name").line, "name", "two map systems are named \"" + name + "\"");
    }
    d.mapSystems[b.number() - 1] = m;
  }
}

}  // namespace

// The order matters. The check that all blocks are present comes before the two optionals are
// dereferenced, and the spheroids are read before the map systems that look them up. The first
// fault throws, so the caller gets either complete definitions or none.
Definitions ParseDefinitions(std::string_view text) {
  SourceBlocks blocks = SplitIntoBlocks(text);
  CheckEveryBlockGiven(blocks);
  Definitions d{};
  const std::map<std::string, int> spheroidByName = ReadSpheroids(blocks.spheroids, d);
  ReadMapSystems(blocks.mapSystems, spheroidByName, d);
  ReadSettings(*blocks.settings, d);
  ReadUkooa(*blocks.ukooa, d);
  return d;
}

// Copies without checking, relying on the limits enforced by ParseDefinitions. Only the records
// themselves go into the tables; the EPSG codes and the published method stay in the definitions.
void ApplyDefinitions(const Definitions& definitions, Store& store) {
  for (int i = 0; i < kTableSize; ++i) {
    store.Spheroids[i] = definitions.spheroids[i].spheroid;
    store.MapSystems[i] = definitions.mapSystems[i].map;
  }
  store.FromSystemIndex = definitions.fromSystem;
  store.ToSystemIndex = definitions.toSystem;
  store.LengthDecimals = definitions.lengthDecimals;
  store.SecondsDecimals = definitions.secondsDecimals;
  store.FootDefinition = definitions.footDefinition;
  store.InputFolder = definitions.inputFolder;
  store.OutputFolder = definitions.outputFolder;
  store.UkooaHeaderTable = definitions.ukooaHeaders;
}

}  // namespace zomerak
