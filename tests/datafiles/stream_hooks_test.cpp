// The engine's hooks for the command line: open descriptors instead of
// files, LF line ends, decimal-degree angle fields and a fixed TO zone.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "conversion/file_types.h"
#include "datafiles/line_files.h"
#include "engine_fixture.h"
#include "support/grid_points.h"

namespace zomerak::testing {
namespace {

// Packed -37 deg 30' at 143 deg 54' and 144 deg 06': across the UTM zone
// edge at 144 E.
constexpr const char* kAcrossTheEdge = "A, -37.3, 143.54, 10\r\nB, -37.3, 144.06, 20\r\n";

class StreamHooks : public EngineTest {
 protected:
  // A run with the given descriptors (-1: the store's files).
  ProcessResult RunWith(int input, int output) {
    EngineServices services{messages, progress, events, clock};
    services.inputDescriptor = input;
    services.outputDescriptor = output;
    return ProcessFile(store, RunOptionsFrom(store), services);
  }
};

TEST_F(StreamHooks, DescriptorsGetTheBytesOfFilesFromWhereTheyStand) {
  Use(kUtmGrs80, kLocalGrid);
  Types(kTextFile, kXyzPointsFile);
  WriteInput(std::string("; head\r\n") + kAcrossTheEdge);
  ASSERT_EQ(Run().outcome, RunOutcome::Completed);
  const std::string expected = ReadFile("out.dat");
  ASSERT_FALSE(expected.empty());

  // The output descriptor appends to what its file holds: nothing is emptied.
  WriteFile("appended.dat", "kept\r\n");
  const int in = ::open(Path("in.dat").c_str(), O_RDONLY);
  const int out = ::open(Path("appended.dat").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  // The input descriptor is read from where it stands: past its first line.
  char skipped[8];
  ASSERT_EQ(::read(in, skipped, 8), 8);
  const ProcessResult r = RunWith(in, out);
  EXPECT_EQ(r.outcome, RunOutcome::Completed);
  EXPECT_EQ(r.linesRead, 2) << "the comment line was read before the run";
  EXPECT_NE(::fcntl(in, F_GETFD), -1) << "the engine leaves the descriptors open";
  EXPECT_NE(::fcntl(out, F_GETFD), -1);
  ::close(in);
  ::close(out);
  EXPECT_EQ(ReadFile("appended.dat"), "kept\r\n" + expected);
}

TEST_F(StreamHooks, LinesEndAsTheStoresLineBreak) {
  Use(kUtmGrs80, kLocalGrid);
  Types(kTextFile, kPointsFile);  // with its side file
  WriteInput(kAcrossTheEdge);
  ASSERT_EQ(Run().outcome, RunOutcome::Completed);
  const std::string crlf = ReadFile("out.dat"), sideCrlf = ReadFile("out.STR");
  store.CrLf = "\n";
  ASSERT_EQ(Run().outcome, RunOutcome::Completed);
  auto withoutCr = [](std::string s) {
    std::string out;
    for (const char c : s) {
      if (c != '\r') out += c;
    }
    return out;
  };
  EXPECT_EQ(ReadFile("out.dat"), withoutCr(crlf));
  EXPECT_EQ(ReadFile("out.STR"), withoutCr(sideCrlf)) << "the side file too";
  EXPECT_NE(crlf, withoutCr(crlf)) << "the first run did end its lines in CR LF";
}

TEST_F(StreamHooks, ASideFileCannotGoToADescriptor) {
  Use(kUtmGrs80, kLocalGrid);
  Types(kTextFile, kPointsFile);
  WriteInput(kAcrossTheEdge);
  const int out = ::open(Path("stream.dat").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(out, 0);
  const ProcessResult r = RunWith(-1, out);
  ::close(out);
  EXPECT_EQ(r.outcome, RunOutcome::Cancelled);
  EXPECT_NE(r.message.find("standard output has no name"), std::string::npos) << r.message;
  EXPECT_EQ(ReadFile("stream.dat"), "");
  EXPECT_FALSE(Exists("out.STR"));
}


TEST_F(StreamHooks, FixedToZoneKeepsEveryPointInIt) {
  // GeographicLib 2.1.2 GeoConvert -u -p 3 (-z 55s), on WGS-84 (GRS80 differs
  // by far less than a millimetre here): -37.5 143.9 is 756359.804 5845707.234
  // in zone 54 and 225955.854 5845143.031 in zone 55; -37.5 144.1 is
  // 243640.196 5845707.234 in zone 55.
  struct Case {
    const char* source;
    std::optional<std::int16_t> zone;
    double firstEast, firstNorth;
  };
  const Case cases[] = {
      {"the zone of each longitude", std::nullopt, 756359.804, 5845707.234},
      {"zone 55 for both", 55, 225955.854, 5845143.031},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Use(kLocalGrid, kUtmGrs80);
    store.FixedToZone = c.zone;
    if (c.zone) CentralMeridianFromZone(store.ToSystem, *c.zone);
    Types(kTextFile, kXyzPointsFile);
    store.InputFieldMask = 2 | 16;
    WriteInput("-37.3, 143.54, 10\r\n-37.3, 144.06, 20\r\n");
    ASSERT_EQ(Run().outcome, RunOutcome::Completed);
    const auto points = GridPoints(ReadFile("out.dat"));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].first, c.firstEast, 0.005) << "5 mm";
    EXPECT_NEAR(points[0].second, c.firstNorth, 0.005) << "5 mm";
    EXPECT_NEAR(points[1].first, 243640.196, 0.005) << "zone 55 either way";
    EXPECT_NEAR(points[1].second, 5845707.234, 0.005);
  }
}

TEST_F(StreamHooks, TextFileAnglesInDecimalDegrees) {
  struct Case {
    const char* source;
    bool decimalDegrees;
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {"packed, as the desktop writes them", false, "-37.3, 143.54\r\n", "-37.300000000, 143.540000000"},
      {"decimal degrees read and written", true, "-37.5, 143.9\r\n", "-37.500000000, 143.900000000"},
      {"fault fixed: a west longitude is written west negative, as in packed files (was 356.5)", true,
       "10.25, -3.5\r\n", "10.250000000, -3.500000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Use(kLocalGrid, kLocalGrid);
    Types(kTextFile, kTextFile);
    store.InputFieldMask = store.OutputFieldMask = 2;
    store.DecimalDegrees = c.decimalDegrees ? kTrue16 : kFalse16;
    const std::vector<std::string> lines = Convert(c.input);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.output);
  }
}

}  // namespace
}  // namespace zomerak::testing
