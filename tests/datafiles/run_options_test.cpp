// A run follows the options it was started with, not the store: the
// dialogs may change the store while a run goes on, and what decides a run
// is the value taken from the store when it was asked for.
#include <gtest/gtest.h>

#include "conversion/file_types.h"
#include "conversion/run_options.h"
#include "engine_fixture.h"

namespace zomerak::testing {
namespace {

class RunOptionsDecide : public EngineTest {
 protected:
  // Text data files (name, latitude and longitude, height, rest) into text
  // data files (name, latitude and longitude, easting and northing, height)
  // in feet, spheroidal heights, packed angles, each point in the zone of
  // its longitude (55, then 54).
  void SetUp() override {
    EngineTest::SetUp();
    Use(kUtmGrs80, kUtmShifted, 1, 0.3048);
    Types(kTextFile, kTextFile);
    store.InputFieldMask = kDefaultFieldMask;
    store.OutputFieldMask = kNameField | kLatLonField | kEastNorthField | kHeightField;
    WriteInput("P1, -37.301500000, 145.003000000, 12.500, fence corner\r\n"
               "P2, -37.401500000, 140.503000000, 22.500, gate\r\n");
  }

  // Everything the options hold, set otherwise in the store: XYZ into a text
  // data file, metres in and yards out, geoidal heights, decimal degrees,
  // one decimal, a fixed TO zone.
  void ChangeTheStore() {
    Types(kXyzPointsFile, kTextFile);
    store.InputFieldMask = kEastNorthField;
    store.OutputFieldMask = kNameField | kLatLonField | kEastNorthField | kHeightField;
    store.MetresPerUnit = 0.9144;
    store.UnitsPerMetre = 1 / 0.9144;
    store.GeoidalHeights = kTrue16;
    store.DecimalDegrees = kTrue16;
    store.LengthFormat = "0.0";
    store.AngleFormat = "0.00";
    store.FixedToZone = 54;
  }

  std::string RunWith(const RunOptions& options) {
    last = ProcessFile(store, options, EngineServices{messages, progress, events, clock});
    return ReadFile(store.OutputFileName);
  }
};

TEST_F(RunOptionsDecide, TheRunFollowsItsOptionsWhateverTheStoreBecomes) {
  const RunOptions options = RunOptionsFrom(store);
  const std::string expected = RunWith(options);
  ASSERT_EQ(last.pointsWritten, 2);
  ChangeTheStore();
  EXPECT_EQ(RunWith(options), expected);
  EXPECT_EQ(last.pointsWritten, 2);
  // The store's own settings would give another file: the changes matter.
  EXPECT_NE(RunWith(RunOptionsFrom(store)), expected);
}

TEST_F(RunOptionsDecide, EachOptionTakenFromTheStoreChangesTheRun) {
  const std::string plain = RunWith(RunOptionsFrom(store));
  struct Case {
    const char* source;
    void (*change)(Store&);
  };
  const Case cases[] = {
      {"input unit yards", [](Store& s) { s.MetresPerUnit = 0.9144; }},
      {"output unit yards", [](Store& s) { s.UnitsPerMetre = 1 / 0.9144; }},
      {"geoidal heights keep their value", [](Store& s) { s.GeoidalHeights = kTrue16; }},
      {"angles as decimal degrees", [](Store& s) { s.DecimalDegrees = kTrue16; }},
      {"lengths with one decimal", [](Store& s) { s.LengthFormat = "0.0"; }},
      {"angles with two decimals", [](Store& s) { s.AngleFormat = "0.00"; }},
      {"every point kept in the TO system's zone as it stands", [](Store& s) { s.FixedToZone = 54; }},
      {"input mask with eastings and northings", [](Store& s) { s.InputFieldMask = kNameField | kEastNorthField; }},
      {"output mask without the height", [](Store& s) { s.OutputFieldMask = kNameField | kLatLonField; }},
      {"input read as an XYZ points file", [](Store& s) { s.InputFileType = kXyzPointsFile; }},
      {"output written as an XYZ points file", [](Store& s) { s.OutputFileType = kXyzPointsFile; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Store before = store;
    c.change(store);
    const RunOptions options = RunOptionsFrom(store);
    store = before;
    EXPECT_NE(RunWith(options), plain);
    EXPECT_EQ(RunWith(RunOptionsFrom(store)), plain);
  }
}

// A grid point the inverse cannot reach, between two good ones: the policy
// for unsolved points decides whether the run goes on.
TEST_F(RunOptionsDecide, UnsolvedPointPolicy) {
  Use(kLocalGrid, kLocalGrid);
  Types(kXyzPointsFile, kXyzPointsFile);
  store.InputFieldMask = store.OutputFieldMask = kEastNorthField | kHeightField;
  WriteInput("1000 2000 10\r\n1e300 1e300 0\r\n1500 2500 20\r\n");
  struct Case {
    const char* source;
    UnsolvedPoint policy;
    Answer answer;  // to "Continue with Process?"
    RunOutcome outcome;
  };
  const Case cases[] = {
      {"the desktop: Yes goes on", UnsolvedPoint::Ask, Answer::Yes, RunOutcome::Completed},
      {"the desktop: No stops", UnsolvedPoint::Ask, Answer::No, RunOutcome::Stopped},
      {"go on whatever the answer", UnsolvedPoint::GoOn, Answer::No, RunOutcome::Completed},
      {"stop whatever the answer", UnsolvedPoint::Stop, Answer::Yes, RunOutcome::Stopped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    messages.answers = {c.answer};
    RunOptions options = RunOptionsFrom(store);
    options.unsolved = c.policy;
    RunWith(options);
    EXPECT_EQ(last.outcome, c.outcome);
    EXPECT_EQ(last.pointsUnsolved, 1);
    EXPECT_EQ(last.pointsWritten, c.outcome == RunOutcome::Completed ? 2 : 1);
  }
}

}  // namespace
}  // namespace zomerak::testing
