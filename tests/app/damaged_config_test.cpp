// zomerak-convert with a configuration that holds a damaged number (NaN or
// infinity) and control characters in a name: the entry is named and
// refused where a run needs it, everything else works.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "conversion/config_file.h"
#include "support/file_bytes.h"
#include "support/process_run.h"

namespace zomerak {
namespace {

namespace fs = std::filesystem;

// Writes the raw bits of value over eight existing bytes, low byte first whatever the host's byte
// order. The string is not grown, so at + 8 must lie within it. Copying bits keeps NaN and
// infinity intact.
void PutDouble(std::string& bytes, std::size_t at, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(bits >> (8 * i));
}

// index counts from 1, as the tool's messages and options do. With the table at 3244 and records
// of 314 bytes, MapField(5, 74) is 3244 + 4 * 314 + 74 = 4574. An index of 0 would wrap and land
// before the table.
std::size_t MapField(int index, std::size_t offset) {
  return kCfgMapSystemsAt + static_cast<std::size_t>(index - 1) * kCfgMapSystemSize + offset;
}
// Also counts from 1: with the table at 4 and records of 108 bytes, SpheroidField(3, 52) is 4 + 2
// * 108 + 52 = 272.
std::size_t SpheroidField(int index, std::size_t offset) {
  return kCfgSpheroidsAt + static_cast<std::size_t>(index - 1) * kCfgSpheroidSize + offset;
}

class DamagedConfig : public ::testing::Test {
 protected:
  DamagedConfig() : folder_(testing::MakeScratchFolder("zomerak-damaged")) {
    // The shipped file with map system 5's origin latitude (offset 74) NaN,
    // spheroid 3's dX (offset 52) infinite (map system 8 uses it), and an
    // escape and a tab in map system 6's name; the stored FROM system
    // (offset 12664) is map system 5.
    std::string bytes = testing::ReadFile(ZOMERAK_SHIPPED_CONFIG);
    // The stored index takes two bytes, low byte first. Both are set, so it is exactly 5 whatever
    // the shipped file held.
    bytes[12664] = 5;
    bytes[12665] = 0;
    PutDouble(bytes, MapField(5, 74), std::numeric_limits<double>::quiet_NaN());
    PutDouble(bytes, SpheroidField(3, 52), std::numeric_limits<double>::infinity());
    // Offsets 1 and 3 are the name's second and fourth characters, which leaves T, escape, 6, tab
    // at its start. The list tests look for exactly that sequence in escaped form.
    bytes[MapField(6, 1)] = '\x1b';
    bytes[MapField(6, 3)] = '\t';
    testing::WriteFile(folder_ / kCfgFileName, bytes);
    testing::WriteFile(folder_ / "in.xyz", "541246.384 5322344.947 10\n");
  }
  ~DamagedConfig() override {
    // The error_code overload keeps a failed clean-up from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // Puts --config in front of the subcommand, so each run reads the damaged file. args is taken by
  // value because the insertion changes it.
  testing::ProcessRun Tool(std::vector<std::string> args) {
    args.insert(args.begin(), {"--config", (folder_ / kCfgFileName).string()});
    return testing::RunProcess(ZOMERAK_CONVERT, args, folder_);
  }
  std::string In() const { return (folder_ / "in.xyz").string(); }
  std::string Out() const { return (folder_ / "out.xyz").string(); }

  fs::path folder_;
};

constexpr const char* kMap5 = "map system 5 \"OSGB36 / British National Grid\": origin latitude is not a number (NaN)";
constexpr const char* kSpheroid3 = "spheroid 3 \"GRS 80 / GDA2020\": dX is infinite (+inf)";

bool HasControlBytes(const std::string& text) {
  for (const char c : text) {
    // Without the cast, a byte such as 0xE9 would be negative where char is signed and would count
    // as below 0x20.
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n' && c != '\t') || u == 0x7F) return true;
  }
  return false;
}

// Today a run that meets such a number ends with "103 Invalid argument" and
// status 1, and list prints nothing.
TEST_F(DamagedConfig, FaultFixedEachRunRefusesOnlyWhatNeedsTheDamagedEntry) {
  struct Case {
    const char* source;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> inErr;  // stderr holds each
  };
  // Status 3 is expected when --from, --to or the stored FROM system reaches a damaged entry,
  // directly or through its spheroid. Otherwise the run succeeds with a warning.
  const Case cases[] = {
      {"point between sound entries runs, warned", {"point", "--from", "1", "--to", "4", "--geo", "52.3", "4.5"}, 0,
       {kMap5, kSpheroid3}},
      {"point to the damaged map system", {"point", "--from", "1", "--to", "5", "--geo", "52.3", "-1.5"}, 3,
       {"--to: cannot use map system 5", kMap5}},
      {"point from a map system on the damaged spheroid, named by name",
       {"point", "--from", "GDA2020 / MGA", "--to", "1", "--grid", "500000", "6000000", "--zone", "55"}, 3,
       {"--from: cannot use map system 8", kSpheroid3}},
      {"point from the stored FROM system, the damaged one", {"point", "--to", "1", "--geo", "52.3", "-1.5"}, 3,
       {"--from: cannot use map system 5", kMap5}},
      {"file between sound entries runs, warned",
       {"file", "--from", "1", "--to", "2", "--in-type", "xyz", "--out-type", "xyz", "--zone", "55", "IN", "OUT"},
       0, {kMap5}},
      {"file from the damaged map system",
       {"file", "--from", "5", "--to", "2", "--in-type", "xyz", "--out-type", "xyz", "IN", "OUT"}, 3,
       {"--from: cannot use map system 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // The case is const, so the placeholders IN and OUT are replaced by real paths in a copy.
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
      if (a == "IN") a = In();
      if (a == "OUT") a = Out();
    }
    const testing::ProcessRun run = Tool(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    for (const std::string& text : c.inErr) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    if (c.exitCode != 0) {
      EXPECT_TRUE(run.out.empty()) << run.out;
    }
  }
}

TEST_F(DamagedConfig, FaultFixedListShowsEverythingElseAndNamesTheField) {
  const testing::ProcessRun run = Tool({"list"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find(kMap5), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(kSpheroid3), std::string::npos) << run.err;
  // The leading newline ties the match to the start of a row, so row 13 or 23 cannot pass for row
  // 3.
  EXPECT_NE(run.out.find("\n3\tGRS 80 / GDA2020\t6378137\t298.257222101\tinf\t"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n5\tOSGB36 / British National Grid\tTransverse Mercator\t10\t0.9996012717\t400000\t-100000\tnan\t"),
            std::string::npos)
      << run.out;
  // The name's escape and tab are shown, not sent: the row keeps its columns.
  const std::size_t row = run.out.find("\n6\tT\\x1B6\\x09 / Irish Grid\t");
  // Must stop here on failure: with npos, row + 1 below would wrap to 0 and the first line would
  // be counted instead.
  ASSERT_NE(row, std::string::npos) << run.out;
  // row is the newline before the entry. If it is at 100 and the next newline at 150, the line
  // starts at 101 and has 49 characters.
  const std::string line = run.out.substr(row + 1, run.out.find('\n', row + 1) - row - 1);
  // Twelve tabs separate thirteen columns; a tab let through from the name would make it thirteen
  // tabs.
  EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 12) << line;
  EXPECT_FALSE(HasControlBytes(run.out));
  EXPECT_FALSE(HasControlBytes(run.err));
  EXPECT_NE(run.out.find("\n30\t"), std::string::npos) << "every entry is listed";
}

TEST_F(DamagedConfig, JsonListCarriesNullAndEscapedControls) {
  const testing::ProcessRun run = Tool({"list", "--json"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.out.find("\"name\": \"T\\u001b6\\u0009 / Irish Grid\""), std::string::npos) << run.out;
  // JSON has no way to write NaN or infinity as a number, so both damaged values must come out as
  // null.
  EXPECT_NE(run.out.find("\"originLatitude\": null"), std::string::npos);
  EXPECT_NE(run.out.find("\"toWgs84\": [null, "), std::string::npos);
  EXPECT_FALSE(HasControlBytes(run.out));
}

}  // namespace
}  // namespace zomerak
