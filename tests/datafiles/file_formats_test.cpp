// The table of formats the engine runs: every row pairs with its file type's
// texts, and its writer writes lines its own reader reads back as the same
// point.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "conversion/file_types.h"
#include "datafiles/file_formats.h"
#include "engine_fixture.h"

namespace zomerak::testing {
namespace {

TEST(FileFormats, OneRowPerFileTypeInTheSameOrderWithBothRoutines) {
  const auto texts = FileTypeRows();
  const auto formats = FileFormats();
  ASSERT_EQ(formats.size(), texts.size());
  for (std::size_t i = 0; i < formats.size(); ++i) {
    SCOPED_TRACE(texts[i].title);
    EXPECT_EQ(formats[i].code, texts[i].code);
    EXPECT_NE(formats[i].reader, nullptr);
    EXPECT_NE(formats[i].writer, nullptr);
    EXPECT_EQ(&FormatOf(texts[i].code), &formats[i]);
  }
  // A code that is no type's is read and written as a text data file, as
  // its texts are.
  EXPECT_EQ(FormatOf(0).code, FileTypeInfo(0).code);
  EXPECT_EQ(FormatOf(99).code, FileTypeInfo(99).code);
}

class FormatRoundTrip : public EngineTest {
 protected:
  // East, north and height of the first line of an XYZ points file.
  struct Position {
    double east = 0, north = 0, height = 0;
  };
  Position FirstPosition(const std::vector<std::string>& lines) {
    Position p;
    if (lines.empty()) return p;
    std::istringstream in(lines[0]);
    in >> p.east >> p.north >> p.height;
    return p;
  }
  static std::uint16_t MaskOf(std::int16_t type) { return FieldMaskPreset(type).value_or(kDefaultFieldMask); }
  // Converts input from type in to type out under the table's masks.
  std::vector<std::string> ConvertAs(std::int16_t in, std::int16_t out, const std::string& input) {
    Types(in, out);
    store.InputFieldMask = MaskOf(in);
    store.OutputFieldMask = MaskOf(out);
    return Convert(input);
  }
};

// A text line (name, latitude and longitude, height, rest) is written by
// each row's writer, and that file read by the same row's reader into an XYZ
// points file: the position is the one the text line gives directly.
TEST_F(FormatRoundTrip, EveryRowReadsWhatItWrites) {
  Use(kUtmGrs80, kUtmGrs80);
  UseZone(55);
  const std::string point = "P1, -37.301500000, 145.003000000, 12.500, fence corner\r\n";
  const Position expected = FirstPosition(ConvertAs(kTextFile, kXyzPointsFile, point));
  ASSERT_GT(expected.east, 100000);  // a real position in zone 55
  for (const FileTypeText& type : FileTypeRows()) {
    SCOPED_TRACE(type.title);
    std::filesystem::remove(Path(store.OutputFileName));
    ConvertAs(kTextFile, type.code, point);
    ASSERT_EQ(last.outcome, RunOutcome::Completed);
    ASSERT_EQ(last.pointsWritten, 1);
    const std::string written = ReadFile(store.OutputFileName);
    store.InputFileName = "written.dat";
    store.OutputFileName = "back.dat";
    const Position back = FirstPosition(ConvertAs(type.code, kXyzPointsFile, written));
    store.InputFileName = "in.dat";
    store.OutputFileName = "out.dat";
    EXPECT_EQ(last.pointsWritten, 1) << written;
    EXPECT_EQ(last.pointsFailed, 0) << written;
    // UKOOA keeps a tenth of a metre and a hundredth of a second (0.3 m).
    constexpr double kTolerance = 0.2;  // metres
    EXPECT_NEAR(back.east, expected.east, kTolerance) << written;
    EXPECT_NEAR(back.north, expected.north, kTolerance) << written;
    if ((MaskOf(type.code) & kHeightField) != 0) {
      EXPECT_NEAR(back.height, expected.height, kTolerance) << written;
    }
  }
}

}  // namespace
}  // namespace zomerak::testing
