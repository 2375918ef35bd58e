// Precision patterns, foot definitions, unit factors, start-up repair, file
// types and the list fillers.
#include "conversion/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/file_types.h"
#include "conversion/list_fill.h"

namespace zomerak {
namespace {

// Each row pairs two decimal counts with the patterns they must give, and source names the row in
// a failure message. The angle pattern has four more zeros after the point than the seconds count,
// for the packed minutes and whole seconds: 5 seconds decimals give 9 zeros.
struct PrecisionCase {
  const char* source;
  std::int16_t lengthDecimals, secondsDecimals;
  const char* lengthFormat;
  const char* angleFormat;
};
const PrecisionCase kPrecisionCases[] = {
    {"defaults of a new file", 3, 5, "0.000", "0.000000000"},
    {"edge: no decimals is whole units and whole seconds, no point", 0, 0, "0", "0.0000"},
    {"edge: the most the precision dialog allows", 8, 8, "0.00000000", "0.000000000000"},
    {"one decimal each", 1, 1, "0.0", "0.00000"},
    {"unrepaired negative counts add no zeros", -1, -3, "0", "0.0000"},
};

TEST(SetPrecisionFormats, BuildsBothPatternsFromTheDecimals) {
  for (const auto& c : kPrecisionCases) {
    Store store;
    store.LengthDecimals = c.lengthDecimals;
    store.SecondsDecimals = c.secondsDecimals;
    // Both patterns start with a text that no row expects, so a routine that left one of them
    // untouched would fail instead of matching by chance.
    store.LengthFormat = "stale";
    store.AngleFormat = "stale";
    SetPrecisionFormats(store);
    EXPECT_EQ(store.LengthFormat, c.lengthFormat) << c.source;
    EXPECT_EQ(store.AngleFormat, c.angleFormat) << c.source;
  }
}

// Yard and chain as decimals worked out by hand from each foot (3 and 66
// feet), not by the program's own multiplication: the International yard is
// 0.9144 m and chain 20.1168 m exactly.
struct FootCase {
  const char* source;
  std::int16_t definition;
  // The code the store must hold after the call. It differs from definition just in the rows whose
  // code lies outside 0 to 4, where the stored value itself must be rewritten to 0.
  std::int16_t definitionAfter;
  double foot, yard, chain;  // metres
};
const FootCase kFootCases[] = {
    {"International foot", 0, 0, 0.3048, 0.9144, 20.1168},
    {"Imperial foot", 1, 1, 0.30479947, 0.91439841, 20.11676502},
    {"Indian foot", 2, 2, 0.30479841, 0.91439523, 20.11669506},
    {"American foot", 3, 3, 0.3048006, 0.9144018, 20.1168396},
    {"Malay foot", 4, 4, 0.30479973476666666, 0.9143992043, 20.1167824946},
    {"edge: a stored 7 falls back to the International foot", 7, 0, 0.3048, 0.9144, 20.1168},
    {"edge: a stored -1 falls back to the International foot", -1, 0, 0.3048, 0.9144, 20.1168},
    {"edge: one past the table falls back too", 5, 0, 0.3048, 0.9144, 20.1168},
};
// The products are rounded in binary, so the yard and chain cannot be compared bit for bit. A
// nanometre still tells the definitions apart: the closest two yards in the table, Imperial and
// Malay, differ by about 8e-7 m.
constexpr double kLengthTolerance = 1e-9;  // metres: a nanometre

TEST(SetFootUnit, SetsTheThreeLengthsFromTheDefinition) {
  for (const auto& c : kFootCases) {
    Store store;
    store.FootDefinition = c.definition;
    SetFootUnit(store);
    EXPECT_EQ(store.FootDefinition, c.definitionAfter) << c.source;
    // The foot exactly: it is the double the program computes with.
    EXPECT_EQ(store.FootLength, c.foot) << c.source;
    EXPECT_NEAR(store.YardLength, c.yard, kLengthTolerance) << c.source;
    EXPECT_NEAR(store.ChainLength, c.chain, kLengthTolerance) << c.source;
  }
}

// Here metres is the length of one unit of the code once the Imperial foot is set. For a code
// without a unit it is 1.0, which means the value is taken as metres.
struct UnitCase {
  const char* source;
  std::int16_t code;
  double metres;
};

TEST(UnitFactor, GivesMetresPerUnitAndMetresForAnyOtherCode) {
  Store store;
  // With the Imperial foot all three lengths differ from the International ones by more than the
  // tolerance, so a factor not taken from the store would fail. SetFootUnit has to run before
  // UnitFactor, because it derives those lengths from the definition.
  store.FootDefinition = 1;
  SetFootUnit(store);
  const UnitCase cases[] = {
      {"metres", 0, 1.0},
      {"Imperial feet", 1, 0.30479947},
      {"Imperial yards", 2, 0.91439841},
      {"Imperial chains", 3, 20.11676502},
      {"edge: code 4 is past the list", 4, 1.0},
      {"edge: code -1", -1, 1.0},
      {"edge: largest code", 32767, 1.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(UnitFactor(store, c.code), c.metres, kLengthTolerance) << c.source;
}

// The first four numbers go into the store and the last four, in the same order, must come out.
// System indices may be 1 to 30 and decimals 0 to 8.
struct RepairCase {
  const char* source;
  std::int16_t from, to, lengthDecimals, secondsDecimals;
  std::int16_t fromAfter, toAfter, lengthAfter, secondsAfter;
};
// A value out of range is replaced by its default, not moved to the nearest bound: 9 length
// decimals become 3, not 8. Each value is judged alone, so a bad one leaves its neighbours as they
// were.
const RepairCase kRepairCases[] = {
    {"all in range stay", 30, 1, 0, 8, 30, 1, 0, 8},
    {"edge: system 0 and 31 become 1", 0, 31, 3, 5, 1, 1, 3, 5},
    {"edge: negative systems become 1", -1, -32768, 3, 5, 1, 1, 3, 5},
    {"edge: 9 length decimals become 3, -1 seconds decimals become 5", 1, 1, 9, -1, 1, 1, 3, 5},
    {"edge: -1 length decimals become 3, 9 seconds decimals become 5", 1, 1, -1, 9, 1, 1, 3, 5},
    {"edge: upper bounds inclusive", 30, 30, 8, 8, 30, 30, 8, 8},
};

TEST(RepairSettings, ReplacesOutOfRangeStoredValues) {
  for (const auto& c : kRepairCases) {
    Store store;
    store.FromSystemIndex = c.from;
    store.ToSystemIndex = c.to;
    store.LengthDecimals = c.lengthDecimals;
    store.SecondsDecimals = c.secondsDecimals;
    // Since 9 is no foot definition, a routine that also mended the foot would change it to 0 and
    // fail the last check. That mending belongs to SetFootUnit.
    store.FootDefinition = 9;  // not this routine's business
    RepairSettings(store);
    EXPECT_EQ(store.FromSystemIndex, c.fromAfter) << c.source;
    EXPECT_EQ(store.ToSystemIndex, c.toAfter) << c.source;
    EXPECT_EQ(store.LengthDecimals, c.lengthAfter) << c.source;
    EXPECT_EQ(store.SecondsDecimals, c.secondsAfter) << c.source;
    EXPECT_EQ(store.FootDefinition, 9) << c.source;
  }
}

// A start takes the settings read from a damaged file in this order: the
// foot mended, the indices and precisions mended, the patterns built from
// the mended precisions (a pattern built first would carry 9 decimals), and
// the remembered folders forgotten.
TEST(PrepareLoadedSettings, MendsThenBuildsThePatternsAndForgetsTheFolders) {
  Store store;
  store.FootDefinition = 7;
  store.FromSystemIndex = 0;
  // This index and the 2 seconds decimals are in range and must survive the repair. The 2 then
  // shows in the angle pattern as 4 + 2 = 6 zeros.
  store.ToSystemIndex = 12;
  store.LengthDecimals = 9;
  store.SecondsDecimals = 2;
  store.InputFolder = "/survey/in";
  store.OutputFolder = "/survey/out";
  // The mark says that the entry's angles and constants are already worked out, which cannot hold
  // for an entry just read from a file, so the call must clear it.
  store.MapSystems[4].prepared = kTrue16;
  PrepareLoadedSettings(store);
  EXPECT_EQ(store.FootDefinition, 0);
  EXPECT_EQ(store.FootLength, 0.3048);
  EXPECT_EQ(store.FromSystemIndex, 1);
  EXPECT_EQ(store.ToSystemIndex, 12);
  EXPECT_EQ(store.LengthFormat, "0.000");
  EXPECT_EQ(store.AngleFormat, "0.000000");
  EXPECT_EQ(store.InputFolder, "");
  EXPECT_EQ(store.OutputFolder, "");
  EXPECT_EQ(store.MapSystems[4].prepared, kFalse16);
}

struct FileTypeCase {
  const char* source;
  std::int16_t code;
  const char* extension;
  const char* title;
};
// The last three rows hold codes without a file type of their own, which must give the text file's
// extension and title rather than empty texts.
const FileTypeCase kFileTypeCases[] = {
    {"points file", kPointsFile, ".PTS", "Varnoth Points File"},
    {"coast file", kCoastFile, ".CST", "Selvan Coast File"},
    {"text file", kTextFile, ".TXT", "Text File"},
    {"UKOOA", kUkooaFile, ".UKO", "UKOOA Data File"},
    {"field file", kFieldFile, ".FLD", "Varnoth Field File"},
    {"XYZ points file shares .PTS with type 1", kXyzPointsFile, ".PTS", "XYZ Points File"},
    {"edge: code 0 is the text file", 0, ".TXT", "Text File"},
    {"edge: code 7 is the text file", 7, ".TXT", "Text File"},
    {"edge: code -1 is the text file", -1, ".TXT", "Text File"},
};

TEST(FileTypeInfo, GivesExtensionAndTitle) {
  for (const auto& c : kFileTypeCases) {
    const FileTypeText info = FileTypeInfo(c.code);
    EXPECT_EQ(info.extension, c.extension) << c.source;
    EXPECT_EQ(info.title, c.title) << c.source;
  }
}

// A list that records its items and counts the removals.
class RecordingList : public ListControl {
 public:
  // Count is taken from items itself, so it follows each removal at once. A filler that removes
  // entries until the count is 0 would otherwise not end.
  int Count() const override { return static_cast<int>(items.size()); }
  // The list must hold an entry, since erasing at begin() of an empty vector is undefined.
  void RemoveFirst() override {
    items.erase(items.begin());
    ++removals;
  }
  // The text is copied into a string of the list's own, so the caller's buffer may go away after
  // the call.
  void AddItem(std::string_view text) override { items.emplace_back(text); }
  std::vector<std::string> items;
  int removals = 0;
};

// The second starting list already begins with the right four names. Expecting 5 removals there,
// and 0 for the empty list, shows that the filler clears everything before it adds, and does not
// keep entries that happen to match.
TEST(FillUnitList, LeavesExactlyTheFourUnitsInCodeOrder) {
  for (const std::vector<std::string>& before :
       {std::vector<std::string>{}, {"Metres", "Feet", "Yards", "Chains", "leftover"}}) {
    RecordingList list;
    list.items = before;
    FillUnitList(list);
    EXPECT_EQ(list.items, (std::vector<std::string>{"Metres", "Feet", "Yards", "Chains"}));
    EXPECT_EQ(list.removals, static_cast<int>(before.size()));
  }
}

TEST(FillMapSystemList, HoldsThe36CharacterNamesOfEntries1To30) {
  Store store;
  // The two tables get different prefixes, so a filler that read the wrong table would show it.
  for (int i = 0; i < kTableSize; ++i) {
    SetText(store.MapSystems[i].name, "System " + std::to_string(i + 1));
    SetText(store.Spheroids[i].name, "Spheroid " + std::to_string(i + 1));
  }
  SetText(store.MapSystems[29].name, std::string(36, 'X'));  // a full-width name

  RecordingList list;
  list.items = {"old entry"};
  FillMapSystemList(store, list);
  ASSERT_EQ(list.Count(), kTableSize);
  // "System 1" has 8 characters, and 28 blanks bring it to the full 36.
  EXPECT_EQ(list.items[0], "System 1" + std::string(28, ' '));  // trailing blanks kept
  EXPECT_EQ(list.items[4], "System 5" + std::string(28, ' '));  // position p is entry p + 1
  EXPECT_EQ(list.items[29], std::string(36, 'X'));

  // The same list is filled again while it still holds the 30 map systems, so a count of 30 also
  // proves that the old entries were removed first.
  FillSpheroidList(store, list);
  ASSERT_EQ(list.Count(), kTableSize);
  EXPECT_EQ(list.items[0], "Spheroid 1" + std::string(26, ' '));
  EXPECT_EQ(list.items[29], "Spheroid 30" + std::string(25, ' '));
}

}  // namespace
}  // namespace zomerak
