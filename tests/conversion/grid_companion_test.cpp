// The configuration's grid companion: its path beside the configuration, a
// write read back to the same grids bit for bit, and the lines a read skips
// with a warning.
#include "conversion/grid_companion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace zomerak {
namespace {

// Checks the text form of the grids attached to spheroid entries: one tab-separated line per grid,
// keyed by entry number and name, with slot i of the arrays written as entry i + 1. The tests
// build a table, fill some slots of a SpheroidGrids, turn them into text with GridCompanionText
// and read that, or hand-written text, back with ReadGridCompanion. The reader needs the table
// too, because a line counts only while its name matches the entry's. Refused lines leave their
// slot empty and add a message to the caller's vector.
SpheroidTable Table() {
  SpheroidTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) SetText(table[i].name, "Spheroid " + std::to_string(i + 1));
  SetText(table[0].name, "Clarke 1880 (IGN)");
  SetText(table[6].name, "Bessel 1841");
  return table;
}

// Must stay equal to the hand-written France lines below: one test searches for these values as
// literal text, another compares a parsed line with this object.
GridAttachment France() {
  return {"ntf_r93.gsb", "RGF93", 6378137, 298.257222101, {0, 0, 0, 0, 0, 0, 0}};
}

// Numbers that a short decimal form would not give back: thirds, a
// subnormal, negative zero, the largest double.
GridAttachment Awkward() {
  // Scaling by 1 + epsilon moves 299.1528128 to the next double above it, so a writer that rounds
  // to fewer digits would lose the difference.
  return {"CHENYX06a.gsb",
          "CH1903+ \xE9t\xE9",  // ISO 8859-1 bytes pass unchanged
          6377397.155 + 1.0 / 3,
          299.1528128 * (1 + std::numeric_limits<double>::epsilon()),
          {674.374, 15.056, 405.346, 1.0 / 3, -0.0, std::numeric_limits<double>::denorm_min(),
           std::numeric_limits<double>::max()}};
}

// Only the last extension goes, so "a.b.cfg" keeps its ".b", and a name without one gets ".GRIDS"
// appended. The new extension is upper case whatever the case of the old one.
TEST(GridCompanion, PathIsTheConfigurationsWithItsExtensionReplaced) {
  const struct {
    const char* config;
    const char* companion;
  } cases[] = {
      {"ZOMERAK.CFG", "ZOMERAK.GRIDS"},
      {"/x/my.cfg", "/x/my.GRIDS"},
      {"noext", "noext.GRIDS"},
      {"/x.d/noext", "/x.d/noext.GRIDS"},  // a dot in a folder is no extension
      {"/x/a.b.cfg", "/x/a.b.GRIDS"},
      {"/x/.cfg", "/x/.cfg.GRIDS"},  // a leading dot starts the name
  };
  for (const auto& c : cases) EXPECT_EQ(GridCompanionPath(c.config), c.companion) << c.config;
}

TEST(GridCompanion, WrittenGridsReadBackBitForBit) {
  const SpheroidTable table = Table();
  SpheroidGrids grids{};
  grids[0] = France();
  grids[6] = Awkward();
  // The last slot, with an empty target datum: it has to survive as an empty field between two
  // tabs, not shift the fields after it. Seven different parameters show up any change in their
  // order.
  grids[29] = GridAttachment{"nzgd2kgrid0005.gsb", "", 6378137, 298.257222101, {1, -2, 3, -4, 5, -6, 7}};
  const std::string text = GridCompanionText(grids, table);

  std::vector<std::string> warnings;
  const SpheroidGrids back = ReadGridCompanion(text, table, warnings);
  // front() on an empty vector would be undefined, but the streamed message is evaluated only when
  // the check fails, and then there is a warning to show.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  for (std::size_t i = 0; i < grids.size(); ++i) {
    // Stops the test on a mismatch, because the lines below dereference back[i] after checking
    // only grids[i].
    ASSERT_EQ(back[i].has_value(), grids[i].has_value()) << "entry " << i + 1;
    if (!grids[i]) continue;
    EXPECT_EQ(back[i]->gridFile, grids[i]->gridFile);
    EXPECT_EQ(back[i]->targetDatum, grids[i]->targetDatum);
    // Bits, so that -0 and the last digit of 1/3 count.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back[i]->targetSemiMajorAxis),
              std::bit_cast<std::uint64_t>(grids[i]->targetSemiMajorAxis));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back[i]->targetInverseFlattening),
              std::bit_cast<std::uint64_t>(grids[i]->targetInverseFlattening));
    for (std::size_t k = 0; k < 7; ++k) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(back[i]->targetToWgs84[k]),
                std::bit_cast<std::uint64_t>(grids[i]->targetToWgs84[k]))
          << "entry " << i + 1 << " parameter " << k;
    }
  }
  // Written again, the same text.
  EXPECT_EQ(GridCompanionText(back, table), text);
}

TEST(GridCompanion, OneLinePerGridInEntryOrderAfterAComment) {
  const SpheroidTable table = Table();
  SpheroidGrids grids{};
  // Filled in reverse, so the order of the lines has to come from the slot index.
  grids[6] = France();
  grids[0] = France();
  const std::string text = GridCompanionText(grids, table);
  ASSERT_EQ(text.front(), '#');
  // The leading line break ties each match to the start of a line, so the opening comment can't
  // satisfy it.
  const std::size_t first = text.find("\n1\tClarke 1880 (IGN)\tntf_r93.gsb\tRGF93\t6378137\t298.257222101\t0 0 0 0 0 0 0\n");
  const std::size_t second = text.find("\n7\tBessel 1841\tntf_r93.gsb\t");
  EXPECT_NE(first, std::string::npos) << text;
  EXPECT_NE(second, std::string::npos) << text;
  // npos is the largest size_t, so this comparison alone would also pass with the second line
  // absent; the two checks above rule that out.
  EXPECT_LT(first, second);

  // No grids: the comment alone, which reads as no grids.
  const std::string none = GridCompanionText(SpheroidGrids{}, table);
  std::vector<std::string> warnings;
  const SpheroidGrids back = ReadGridCompanion(none, table, warnings);
  EXPECT_TRUE(warnings.empty());
  for (const auto& g : back) EXPECT_FALSE(g.has_value());
}

TEST(GridCompanion, ANameThatNoLongerMatchesIsSkippedWithAWarning) {
  SpheroidTable table = Table();
  SpheroidGrids grids{};
  grids[0] = France();
  grids[6] = France();
  const std::string text = GridCompanionText(grids, table);
  // Renamed only after the text was made, so line and table now disagree on entry 7 while entry 1
  // still matches.
  SetText(table[6].name, "Bessel 1841 (edited)");  // the entry was changed since

  std::vector<std::string> warnings;
  const SpheroidGrids back = ReadGridCompanion(text, table, warnings);
  EXPECT_TRUE(back[0].has_value());
  EXPECT_FALSE(back[6].has_value());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("line 4"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("Bessel 1841 (edited)"), std::string::npos) << warnings[0];
}

TEST(GridCompanion, CommentsBlankLinesAndCrLfAreTaken) {
  const SpheroidTable table = Table();
  // The grid line carries blanks after its name, a doubled blank between parameters and a carriage
  // return that must not stick to the last number. The final line would be valid without its "#",
  // so an empty slot 0 shows that it was skipped.
  const std::string text =
      "# a comment\r\n"
      "\r\n"
      "   \n"
      "7\tBessel 1841   \tBETA2007.gsb\tETRS89\t6378137\t298.257222101\t0  0 0 0 0 0 0\r\n"
      "# 1\tClarke 1880 (IGN)\tntf_r93.gsb\tRGF93\t6378137\t298.257222101\t0 0 0 0 0 0 0\n";
  std::vector<std::string> warnings;
  const SpheroidGrids back = ReadGridCompanion(text, table, warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  ASSERT_TRUE(back[6].has_value());
  EXPECT_EQ(back[6]->gridFile, "BETA2007.gsb");
  EXPECT_EQ(back[6]->targetDatum, "ETRS89");
  EXPECT_FALSE(back[0].has_value());
}

// Each row spoils one thing, so the reason can come from nowhere else. Numbers must be used up
// whole: "6378137m" and "1,5" fail although they begin with digits. An inverse flattening of 1 is
// refused too; it would give a semi-minor axis of a * (1 - 1/1) = 0.
TEST(GridCompanion, BadLinesAreSkippedEachWithItsReason) {
  const SpheroidTable table = Table();
  const std::string good = "1\tClarke 1880 (IGN)\tntf_r93.gsb\tRGF93\t6378137\t298.257222101\t0 0 0 0 0 0 0";
  const struct {
    const char* line;
    const char* reason;  // a part of the warning
  } cases[] = {
      {"1\tClarke 1880 (IGN)\tntf_r93.gsb\tRGF93\t6378137\t298.257222101", "6 tab-separated fields"},
      {"x\tClarke 1880 (IGN)\tntf_r93.gsb\tRGF93\t6378137\t298.257222101\t0 0 0 0 0 0 0", "\"x\" is no entry number"},
      {"0\tClarke 1880 (IGN)\tntf_r93.gsb\tRGF93\t6378137\t298.257222101\t0 0 0 0 0 0 0", "entry 0 is not one of 1..30"},
      {"31\tClarke 1880 (IGN)\tntf_r93.gsb\tRGF93\t6378137\t298.257222101\t0 0 0 0 0 0 0", "entry 31"},
      {"1\tClarke 1880 (IGN)\t\tRGF93\t6378137\t298.257222101\t0 0 0 0 0 0 0", "no grid file name"},
      {"1\tClarke 1880 (IGN)\t/x/ntf_r93.gsb\tRGF93\t6378137\t298.257222101\t0 0 0 0 0 0 0", "no grid file name"},
      {"1\tClarke 1880 (IGN)\tntf_r93.gsb\tRGF93\t6378137m\t298.257222101\t0 0 0 0 0 0 0", "no semi-major axis"},
      {"1\tClarke 1880 (IGN)\tntf_r93.gsb\tRGF93\t-1\t298.257222101\t0 0 0 0 0 0 0", "no semi-major axis"},
      {"1\tClarke 1880 (IGN)\tntf_r93.gsb\tRGF93\t6378137\t1\t0 0 0 0 0 0 0", "no inverse flattening"},
      {"1\tClarke 1880 (IGN)\tntf_r93.gsb\tRGF93\t6378137\tnan\t0 0 0 0 0 0 0", "no inverse flattening"},
      {"1\tClarke 1880 (IGN)\tntf_r93.gsb\tRGF93\t6378137\t298.257222101\t0 0 0 0 0 0", "6 parameters"},
      {"1\tClarke 1880 (IGN)\tntf_r93.gsb\tRGF93\t6378137\t298.257222101\t0 0 0 0 0 0 inf", "\"inf\" is no number"},
      {"1\tClarke 1880 (IGN)\tntf_r93.gsb\tRGF93\t6378137\t298.257222101\t0 0 0 0 0 0 1,5", "\"1,5\" is no number"},
  };
  for (const auto& c : cases) {
    // Alone after a comment: no grid, one warning naming line 2 and why.
    const std::string text = "# x\n" + std::string(c.line) + "\n";
    std::vector<std::string> warnings;
    const SpheroidGrids back = ReadGridCompanion(text, table, warnings);
    EXPECT_FALSE(back[0].has_value()) << c.line;
    // Asserted, not expected, since warnings[0] is read next.
    ASSERT_EQ(warnings.size(), 1u) << c.line;
    EXPECT_NE(warnings[0].find("line 2"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];

    // Before a good line, it takes nothing from it.
    warnings.clear();
    // The bad line comes first, so a reader that gave up on the text, or carried half-read fields
    // over, would fail here.
    const SpheroidGrids mixed = ReadGridCompanion(std::string(c.line) + "\n" + good + "\n", table, warnings);
    ASSERT_TRUE(mixed[0].has_value()) << c.line;
    EXPECT_EQ(*mixed[0], France()) << c.line;
    EXPECT_EQ(warnings.size(), 1u) << c.line;
  }
}

// Every field after the name differs between the two lines, so equality with the second shows that
// it replaces the whole attachment and merges nothing.
TEST(GridCompanion, ALaterLineForTheSameEntryWins) {
  const SpheroidTable table = Table();
  const std::string text =
      "1\tClarke 1880 (IGN)\tntf_r93.gsb\tRGF93\t6378137\t298.257222101\t0 0 0 0 0 0 0\n"
      "1\tClarke 1880 (IGN)\tother.gsb\tX\t6378388\t297\t1 2 3 4 5 6 7\n";
  std::vector<std::string> warnings;
  const SpheroidGrids back = ReadGridCompanion(text, table, warnings);
  ASSERT_TRUE(back[0].has_value());
  EXPECT_EQ(*back[0], (GridAttachment{"other.gsb", "X", 6378388, 297, {1, 2, 3, 4, 5, 6, 7}}));
}

// A tab inside a text would split its field and a line break would split the line, so the writer
// turns both into blanks.
TEST(GridCompanion, TabsAndLineBreaksInTextsBecomeBlanks) {
  SpheroidTable table = Table();
  SetText(table[1].name, "Two\tparts");
  SpheroidGrids grids{};
  grids[1] = GridAttachment{"a.gsb", "Target\nname", 6378137, 298.257222101, {}};
  const std::string text = GridCompanionText(grids, table);
  EXPECT_NE(text.find("\n2\tTwo parts\ta.gsb\tTarget name\t"), std::string::npos) << text;
  // The entry's own name still matches its line.
  std::vector<std::string> warnings;
  // The table still holds "Two\tparts" while the line says "Two parts", so the match has to be
  // made on the blanked form of the table's name.
  const SpheroidGrids back = ReadGridCompanion(text, table, warnings);
  EXPECT_TRUE(warnings.empty());
  ASSERT_TRUE(back[1].has_value());
  EXPECT_EQ(back[1]->targetDatum, "Target name");
}

}  // namespace
}  // namespace zomerak
