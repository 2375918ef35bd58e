// The typed-point conversion on small stores made here.
#include "conversion/manual_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "conversion/number_reader.h"
#include "conversion/settings.h"
#include "core/angles.h"
#include "support/core_fixtures.h"
#include "support/recording_messages.h"

namespace zomerak {
namespace {

using testing::Definition;
using testing::RecordedMessage;
using testing::RecordingMessages;

// Keeps each SetBusy argument in call order, so a test can compare the whole sequence with {true,
// false}. That proves the pointer was set once and then restored, which the last state alone would
// not show.
class RecordingBusyPointer : public BusyPointer {
 public:
  void SetBusy(bool busy) override { calls.push_back(busy); }
  std::vector<bool> calls;
};

// Entries of the test store.
constexpr int kUtmWgs84 = 1;       // WGS-84, zoned Transverse Mercator (UTM south)
// Entry numbers count from 1. They are stored that way in FromSystemIndex and ToSystemIndex, but
// take off 1 to index MapSystems or to fill a list position.
constexpr int kTmWorked = 2;       // worked-example datum, fixed TM at 147 E
constexpr int kMercatorWgs84 = 3;  // WGS-84, Mercator (no zones)
// Spheroid numbers count from 1 as well, so 0 names no row of the table and the computation has to
// refuse the entry.
constexpr int kBadSpheroid = 4;    // names spheroid 0
// TestStore gives these two no line of their own: they are what its filling loop leaves in every
// entry that is not overwritten.
constexpr int kUtmCopyA = 5;       // two further UTM entries for the list tests
constexpr int kUtmCopyB = 6;
constexpr int kLambertBad = 7;     // Lambert 1 parallel on the equator

constexpr double kWgs84A = 6378137, kWgs84InvF = 298.257223563;

// The spheroid number is set after the definition has been turned into a record, because
// Definition is not used here to carry one. Pass the number counted from 1, not the table index.
MapSystem Entry(const Definition& d, std::int16_t spheroid) {
  MapSystem m = testing::Stored(d);
  m.spheroidIndex = spheroid;
  return m;
}

// The zone numbers expected below follow from these values: the meridian of zone n is -177 + 6 *
// (n - 1), so zone 55 has 147 E and zone 54 has 141 E.
Definition Utm() {
  return Definition{.projection = kTransverseMercator, .scaleFactor = 0.9996, .falseEasting = 500000,
                    .falseNorthing = 10000000, .autoZone = kTrue16, .zoneWidth = 6,
                    .zone0Longitude = -177};
}

// Spheroid 1 WGS-84 (no shift), spheroid 2 the worked example's datum.
Store TestStore(std::int16_t lengthDecimals = 3, std::int16_t secondsDecimals = 5) {
  // Spheroids[0] is spheroid 1 and Spheroids[1] is spheroid 2, matching the numbers handed to
  // Entry further down.
  Store s;
  s.Spheroids = testing::TableWith(kWgs84A, kWgs84InvF);
  s.Spheroids[1].semiMajorAxis = 6378160;
  s.Spheroids[1].inverseFlattening = 298.25;
  // Three translations in metres, three rotations in arc seconds and a scale change in parts per
  // million. All seven differ from zero, so a term dropped or given the wrong sign in the shift
  // shows in the worked example.
  s.Spheroids[1].toWgs84 = {100, -50, 25, 1, -2, 3, 5};
  // Fills the whole table with a valid UTM entry first. The special entries must come after this
  // loop, or it would overwrite them.
  for (MapSystem& m : s.MapSystems) m = Entry(Utm(), 1);
  s.MapSystems[kTmWorked - 1] = Entry(Definition{.projection = kTransverseMercator, .scaleFactor = 1,
                                                 .falseEasting = 500000, .falseNorthing = 10000000,
                                                 .originLongitude = 147},
                                      2);
  s.MapSystems[kMercatorWgs84 - 1] = Entry(Definition{.projection = kMercator}, 1);
  s.MapSystems[kBadSpheroid - 1] = Entry(Definition{.projection = kMercator}, 0);
  // No origin latitude is given, so it is 0. The cone constant of a one-parallel Lambert is the
  // sine of that latitude, and sin 0 = 0 leaves no cone to project on.
  s.MapSystems[kLambertBad - 1] = Entry(Definition{.projection = kLambertConic1}, 1);
  // The decimals go in before SetPrecisionFormats, which works from them. A test that changes them
  // later has to call it again, as TheOptionsGivenDecideTheShownForm does.
  s.LengthDecimals = lengthDecimals;
  s.SecondsDecimals = secondsDecimals;
  SetPrecisionFormats(s);
  SetFootUnit(s);
  return s;
}

// Takes entry numbers counted from 1 and stores list positions counted from 0. Angles are packed
// as degrees.minutes-seconds, so "-37.3" means 37 deg 30' south, or -37.5 degrees. Values stay
// texts because reading them is part of what is tested.
ManualInput Geographic(int from, int to, const char* lat, const char* lon, const char* h = "0") {
  ManualInput in;
  in.inputMode = kGeographicInput;
  in.fromListPosition = static_cast<std::int16_t>(from - 1);
  in.toListPosition = static_cast<std::int16_t>(to - 1);
  in.latitude = lat;
  in.longitude = lon;
  in.height = h;
  return in;
}

// Starts from Geographic to get the two list positions and a height of "0", then switches the
// input mode. The mode must be set after that call, which sets it to geographic.
ManualInput Grid(int from, int to, const char* e, const char* n, const char* zone = "0") {
  ManualInput in = Geographic(from, to, "0", "0");
  in.inputMode = kGridInput;
  in.east = e;
  in.north = n;
  in.fromZone = zone;
  return in;
}

// Here too the mode is set last. The latitude and longitude texts are left at "0", so a test would
// notice if they were read in place of x, y and z.
ManualInput Geocentric(int from, int to, const char* x, const char* y, const char* z) {
  ManualInput in = Geographic(from, to, "0", "0");
  in.inputMode = kGeocentricInput;
  in.x = x;
  in.y = y;
  in.z = z;
  return in;
}

// A shown packed angle back in decimal degrees.
double Degrees(const std::string& packedText) { return DmsToDeg(LeadingNumber(packedText)); }

// One dialog: a store, its session and its services.
struct Dialog {
  // The store is declared ahead of the session, and both exist before a constructor body opens the
  // session on the store. Each test case makes its own Dialog unless it is meant to see what an
  // earlier computation left behind.
  Store store = TestStore();
  ManualSession session;
  RecordingMessages messages;
  RecordingBusyPointer busy;

  Dialog() { OpenManualSession(session, store); }
  // The argument is moved into the member, so the body has to use store and not s, whose contents
  // are gone by then.
  explicit Dialog(Store s) : store(std::move(s)) { OpenManualSession(session, store); }

  // Takes the options from the store afresh at each call, so a setting changed in the store takes
  // effect at the next Compute. A refusal is recorded with EXPECT, since ASSERT cannot be used in
  // a function returning a value; the empty output then lets the test run on.
  ManualOutput Compute(const ManualInput& in) {
    std::optional<ManualOutput> out =
        ComputeManualPoint(in, RunOptionsFrom(store), session, store, messages, busy);
    EXPECT_TRUE(out.has_value());
    return out.value_or(ManualOutput{});
  }
  // The counterpart of Compute for input that must be refused. The notice and the pointer calls
  // stay in messages and busy for the test to look at.
  bool Rejects(const ManualInput& in) {
    return !ComputeManualPoint(in, RunOptionsFrom(store), session, store, messages, busy).has_value();
  }
};

// Both cases start from the same point, so the FROM coordinates are the same. With a geoidal
// height the 100 m is kept in the new datum, where the spheroidal case gets 51.7796. The TO point
// then lies 48.2204 m higher, and X differs by 48.2204 * cos 37.5 * cos 145, about -31.337 m.
TEST(ComputeManualPoint, DatumWorkedExampleToTheDigitsGiven) {
  struct Case {
    const char* source;
    bool geoidal;
    const char* height;
    const char* x;
    const char* y;
    const char* z;
  };
  const Case cases[] = {
      {"worked datum example, spheroidal", false, "51.7796", "-4150161.4614", "2905949.3425",
       "-3861658.8482"},
      {"worked datum example, geoidal", true, "100.0000", "-4150192.7985", "2905971.2848",
       "-3861688.2034"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Eight decimals of seconds make the rounding of the shown text far smaller than the tolerance
    // on the angles below.
    Dialog d(TestStore(4, 8));
    ManualInput in = Geographic(kTmWorked, kUtmWgs84, "-37.3", "145", "100");
    in.geoidal = c.geoidal;
    const ManualOutput out = d.Compute(in);
    EXPECT_EQ(out.from.x, "-4150235.8872");
    EXPECT_EQ(out.from.y, "2906026.4536");
    EXPECT_EQ(out.from.z, "-3861638.3869");
    // The reference has nine decimals and so is good to 0.5e-9 degree. The tolerance is just above
    // that, about 0.07 mm on the ground.
    EXPECT_NEAR(Degrees(out.to.latitude), -37.500718074, 0.6e-9);
    EXPECT_NEAR(Degrees(out.to.longitude), 145.000231571, 0.6e-9);
    EXPECT_EQ(out.to.height, c.height);
    EXPECT_EQ(out.to.x, c.x);
    EXPECT_EQ(out.to.y, c.y);
    EXPECT_EQ(out.to.z, c.z);
    EXPECT_EQ(d.messages.log.size(), 0u);
  }
}

// The texts follow the options the computation is given, not the store's
// settings, which the Precision dialog may have changed since.
TEST(ComputeManualPoint, TheOptionsGivenDecideTheShownForm) {
  Dialog d;
  const ManualInput in = Geographic(kUtmWgs84, kUtmWgs84, "-37.3015", "145.003");
  // Must be taken before the store is changed below, as it stands for the options a run was
  // started with.
  const RunOptions options = RunOptionsFrom(d.store);
  const ManualOutput before = d.Compute(in);
  d.store.LengthDecimals = 1;
  d.store.SecondsDecimals = 0;
  SetPrecisionFormats(d.store);
  d.store.DecimalDegrees = kTrue16;
  // Called directly because Compute would build new options from the changed store and hide what
  // is tested.
  const std::optional<ManualOutput> same = ComputeManualPoint(in, options, d.session, d.store, d.messages, d.busy);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->to.east, before.to.east);
  EXPECT_EQ(same->to.latitude, before.to.latitude);
  EXPECT_EQ(same->from.longitude, before.from.longitude);
  EXPECT_EQ(same->to.convergence, before.to.convergence);
  // The store's settings as options give the other form.
  const ManualOutput changed = d.Compute(in);
  // The point is the same and only its text differs. The easting drops from three decimals to one,
  // and the latitude goes from packed "-37.301500000" to decimal degrees with four decimals,
  // "-37.5042".
  EXPECT_NE(changed.to.east, before.to.east);
  EXPECT_NE(changed.to.latitude, before.to.latitude);
  EXPECT_NE(changed.to.convergence, before.to.convergence);
}

TEST(ComputeManualPoint, SystemsArePreparedOnlyWhenPicked) {
  // Entry 5 as FROM and TO. A table change after the first computation (as
  // the editors make while the dialog is open) reaches the computation only
  // when another entry is picked in that list, or the dialog opens again.
  Dialog d;
  const ManualInput first = Geographic(kUtmCopyA, kUtmCopyA, "-37.3", "145");
  const ManualOutput before = d.Compute(first);
  // Both rows are changed at once, so each later step can tell an old preparation from a new one
  // by its false easting: 500000 before, 400000 for entry 5 and 300000 for entry 6 after.
  d.store.MapSystems[kUtmCopyA - 1].falseEasting = 400000;
  d.store.MapSystems[kUtmCopyB - 1].falseEasting = 300000;

  const ManualOutput same = d.Compute(first);
  EXPECT_EQ(same.from.east, before.from.east) << "neither system prepared again";
  EXPECT_EQ(same.to.east, before.to.east);

  // Only the TO list moves. Entry 6 is prepared with its new false easting, 300000 - 500000 =
  // -200000, while FROM still works with 500000 although its row now says 400000.
  const ManualOutput toSix = d.Compute(Geographic(kUtmCopyA, kUtmCopyB, "-37.3", "145"));
  EXPECT_EQ(toSix.from.east, before.from.east) << "FROM still the first preparation";
  EXPECT_NEAR(LeadingNumber(toSix.to.east), LeadingNumber(before.to.east) - 200000, 1e-3);
  EXPECT_EQ(d.store.ToSystemIndex, kUtmCopyB);

  // Opening again drops both preparations, so the next computation reads entry 5 from the table
  // with 400000, which is 100000 less than at first.
  OpenManualSession(d.session, d.store);
  const ManualOutput reopened = d.Compute(first);
  EXPECT_NEAR(LeadingNumber(reopened.from.east), LeadingNumber(before.from.east) - 100000, 1e-3);
}

// Nine decimals are shown because a packed angle has two digits of minutes, two of seconds and
// then the five decimals of seconds that TestStore sets by default. In the case of 0 deg 30' west
// the degrees are zero, so the sign must survive without a degree digit to carry it.
TEST(ComputeManualPoint, GeographicInputEdges) {
  struct Case {
    const char* source;
    const char* lat;
    const char* lon;
    const char* shownLat;
    const char* shownLon;
  };
  const Case cases[] = {
      {"latitude 91 is computed as 90 degrees", "91.0", "145", "90.000000000", "145.000000000"},
      {"latitude -95 is computed as -90 degrees", "-95", "145", "-90.000000000", "145.000000000"},
      {"0 deg 30 min west shows negative with nine decimals", "-37.3", "-0.3", "-37.300000000",
       "-0.300000000"},
      {"blanks inside a typed number are ignored", " - 37 .3", "14 5", "-37.300000000",
       "145.000000000"},
      {"a text without a number reads 0", "abc", "", "0.000000000", "0.000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Dialog d;
    const ManualOutput out = d.Compute(Geographic(kUtmWgs84, kUtmWgs84, c.lat, c.lon));
    EXPECT_EQ(out.from.latitude, c.shownLat);
    EXPECT_EQ(out.from.longitude, c.shownLon);
  }
}

TEST(ComputeManualPoint, ShownAnglesCarryRoundedSecondsIntoMinutesAndDegrees) {
  // Fault fixed: the packed angle went to the pattern with its seconds
  // unrounded, so 10 deg 59' 59.96" with whole seconds showed "10.5960" and
  // 0 deg 30' 59.99996" west with four decimals "-0.30600000".
  struct Case {
    const char* source;
    std::int16_t secondsDecimals;
    const char* lat;
    const char* lon;
    const char* shownLat;
    const char* shownLon;
  };
  // The number of digits after the point is 4 plus the decimals of seconds: 4, 6 and 8 here. In
  // the last case 59.4 seconds round to 59 and nothing is carried, which guards against carrying
  // too eagerly.
  const Case cases[] = {
      {"fault fixed: whole seconds, 10 59 59.96 and 145 59 59.7", 0, "10.595996", "145.59597",
       "11.0000", "146.0000"},
      {"fault fixed: two decimals, -(12 59 59.996) and 0 59 59.999", 2, "-12.5959996", "0.5959999",
       "-13.000000", "1.000000"},
      {"fault fixed: four decimals, west 0 30 59.99996", 4, "10", "-0.305999996", "10.00000000",
       "-0.31000000"},
      {"seconds that round below 60 stay", 0, "10.59594", "145.5959", "10.5959", "145.5959"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Dialog d(TestStore(3, c.secondsDecimals));
    const ManualOutput out = d.Compute(Geographic(kUtmWgs84, kUtmWgs84, c.lat, c.lon));
    EXPECT_EQ(out.from.latitude, c.shownLat);
    EXPECT_EQ(out.from.longitude, c.shownLon);
    // FROM and TO are the same entry, so the same texts are expected and the rounding is checked
    // in both columns.
    EXPECT_EQ(out.to.latitude, c.shownLat);
    EXPECT_EQ(out.to.longitude, c.shownLon);
  }
}

// The three computations share one dialog on purpose: the side set by a geographic input is kept
// in the store and decides what the grid input after it shows.
TEST(ComputeManualPoint, WestLongitudesFollowTheLastGeographicInput) {
  Dialog d;
  const ManualOutput west = d.Compute(Geographic(kUtmWgs84, kTmWorked, "51.28", "-0.3"));
  EXPECT_EQ(west.from.longitude, "-0.300000000");
  EXPECT_LT(LeadingNumber(west.to.longitude), 0) << "both columns west";
  // Both bounds are on the packed text. A value between -1 and 0 puts the shifted longitude within
  // a degree west of Greenwich, close to the 0 deg 30' typed.
  EXPECT_GT(LeadingNumber(west.to.longitude), -1);

  // Feeds the shown FROM texts back in as grid input, which has no sign of its own to tell west
  // from east.
  const ManualOutput grid = d.Compute(Grid(kUtmWgs84, kTmWorked, west.from.east.c_str(),
                                           west.from.north.c_str(), west.from.zone.c_str()));
  EXPECT_NEAR(Degrees(grid.from.longitude), -0.5, 1e-8) << "grid input keeps west longitudes";
  EXPECT_LT(LeadingNumber(grid.to.longitude), 0);

  // A geographic input in the east must undo the west side that the first computation left in the
  // store.
  const ManualOutput east = d.Compute(Geographic(kUtmWgs84, kTmWorked, "51.28", "0.3"));
  EXPECT_EQ(east.from.longitude, "0.300000000");
  EXPECT_GT(LeadingNumber(east.to.longitude), 0);
}

TEST(ComputeManualPoint, LengthsAreTypedAndShownInTheChosenUnit) {
  Dialog d;
  ManualInput in = Geographic(kUtmWgs84, kUtmWgs84, "-37.3", "145", "100");
  const ManualOutput metres = d.Compute(in);
  in.unitCode = kUnitFeet;
  const ManualOutput feet = d.Compute(in);
  EXPECT_EQ(feet.from.height, "100.000");
  // The store keeps metres whatever the unit: 100 ft is held as 30.48 m. Exact equality is
  // possible because the test does the same multiplication.
  EXPECT_EQ(d.store.FromPoint.height, 0.3048 * 100);
  // The typed height is 100 m in the first run and 30.48 m in this one, but a height does not
  // enter the projection, so the eastings differ by the unit alone.
  EXPECT_NEAR(LeadingNumber(feet.from.east), LeadingNumber(metres.from.east) / 0.3048, 1e-3);
  EXPECT_EQ(feet.to.height, "100.000");
  EXPECT_EQ(d.store.MetresPerUnit, 0.3048);
}

// The two systems lie in different datums, so a height above the spheroid would change in the
// shift. The texts are compared, so even the last digit shown must stay.
TEST(ComputeManualPoint, GeoidalHeightsAreKept) {
  Dialog d;
  ManualInput in = Geographic(kTmWorked, kUtmWgs84, "-37.3", "145", "123.456");
  in.geoidal = true;
  const ManualOutput out = d.Compute(in);
  EXPECT_EQ(out.to.height, out.from.height);
  EXPECT_EQ(d.store.GeoidalHeights, kTrue16);
}

TEST(ComputeManualPoint, ZonesAndTheirVisibility) {
  struct Case {
    const char* source;
    int from, to;
    const char* lon;
    const char* fromZone;
    bool fromShown;
    const char* toZone;
    bool toShown;
  };
  // A zone is floor((longitude + 180) / 6) + 1. For 145 that is floor(54.17) + 1 = 55; for -3 it
  // is floor(29.5) + 1 = 30. For the boundary at 144 the quotient is exactly 54, so it falls in
  // zone 55. The text "-0.1048" is 0 deg 10' 48", or 0.18 degree.
  const Case cases[] = {
      {"Mercator FROM: zone 0, hidden; UTM TO: zone of the TO longitude", kMercatorWgs84, kUtmWgs84,
       "145", "0", false, "55", true},
      {"UTM both sides at 147 E: zone 55 both", kUtmWgs84, kUtmWgs84, "147", "55", true, "55", true},
      {"3 W is zone 30 (not 90, the same meridian counted past 60)", kUtmWgs84, kMercatorWgs84, "-3", "30",
       true, "0", false},
      {"0.18 W, London, is zone 30 on both sides", kUtmWgs84, kUtmWgs84, "-0.1048", "30", true, "30", true},
      {"a zone boundary belongs to the zone to its east", kUtmWgs84, kUtmWgs84, "144", "55", true,
       "55", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Dialog d;
    const ManualOutput out = d.Compute(Geographic(c.from, c.to, "-37.3", c.lon));
    EXPECT_EQ(out.from.zone, c.fromZone);
    EXPECT_EQ(out.from.zoneShown, c.fromShown);
    EXPECT_EQ(out.to.zone, c.toZone);
    EXPECT_EQ(out.to.zoneShown, c.toShown);
  }
}

TEST(ComputeManualPoint, GridInputTakesItsCentralMeridianFromTheZoneText) {
  Dialog d;
  // Gives an easting and northing to type back in. The point lies 2 degrees west of the meridian
  // of zone 55, and the same two numbers read in another zone lie 2 degrees west of that zone's
  // meridian.
  const ManualOutput z55 = d.Compute(Geographic(kUtmWgs84, kUtmWgs84, "-37.3", "145"));
  struct Case {
    const char* source;
    const char* zone;
    double longitudeDeg;
    const char* toZone;
  };
  // Zone 54 has its meridian at 141, which gives 139; zone 56 has it at 153, which gives 151. Zone
  // 115 comes to -177 + 6 * 114 = 507, the same meridian as 147 after a full turn.
  const Case cases[] = {
      {"the zone the point came from", "55", 145, "55"},
      {"one zone west moves the point 6 degrees west", "54", 139, "54"},
      {"54.5 rounds half to even: 54", "54.5", 139, "54"},
      {"55.5 rounds half to even: 56", "55.5", 151, "56"},
      {"zone 115 is zone 55 counted past 60, and is shown so", "115", 145, "55"},
  };
  // The dialog is shared by all cases and the entry stays the same, so the system is not prepared
  // again. The central meridian must still follow the zone text at each computation.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const ManualOutput out =
        d.Compute(Grid(kUtmWgs84, kUtmWgs84, z55.from.east.c_str(), z55.from.north.c_str(), c.zone));
    EXPECT_NEAR(Degrees(out.from.longitude), c.longitudeDeg, 1e-8);
    EXPECT_NEAR(Degrees(out.from.latitude), -37.5, 1e-8);
    EXPECT_EQ(out.from.zone, c.toZone) << "the FROM zone shown is the typed one, rounded";
    EXPECT_EQ(out.to.zone, c.toZone) << "the TO zone follows the TO longitude";
  }
}

TEST(ComputeManualPoint, GeocentricInputIsRecomputedFromTheDerivedPoint) {
  // Reference: GeographicLib 2.1.2 CartConvert -r on WGS-84.
  Dialog d(TestStore(3, 8));
  const ManualOutput out = d.Compute(
      Geocentric(kUtmWgs84, kUtmWgs84, "-4152510.1234", "2907289.5678", "-3862021.9012"));
  EXPECT_NEAR(Degrees(out.from.latitude), -37.48854849733638, 1e-10);
  EXPECT_NEAR(Degrees(out.from.longitude), 145.00304915389711, 1e-10);
  EXPECT_EQ(out.from.height, "2409.134");
  // The typed coordinates have four decimals and come back with three, rounded: .1234 to .123,
  // .5678 to .568 and .9012 to .901. A difference larger than that would mean the way to latitude,
  // longitude and height and back loses accuracy.
  EXPECT_EQ(out.from.x, "-4152510.123");
  EXPECT_EQ(out.from.y, "2907289.568");
  EXPECT_EQ(out.from.z, "-3862021.901");
}

// The same entry FROM and TO: the TO column repeats the FROM column to the
// last digit shown.
TEST(ComputeManualPoint, SameEntryRepeatsTheFromColumn) {
  // Fault fixed: with the JAD69 parameters (Clarke 1866, EPSG 15927, rotations
  // up to 8.6") the TO column of the same entry went out through WGS-84 and
  // back and differed from the FROM column by millimetres. Lengths with four
  // decimals show a tenth of a millimetre.
  constexpr int kJamaica = 8;
  Store jamaica = TestStore(4, 5);
  // Spheroids[2] is spheroid 3, the number passed to Entry below. Entry 8 was plain UTM until
  // then.
  jamaica.Spheroids[2].semiMajorAxis = 6378206.4;
  jamaica.Spheroids[2].inverseFlattening = 294.978698213898;
  jamaica.Spheroids[2].toWgs84 = {-33.722, 153.789, 94.959, -8.581, -4.478, 4.54, 8.95};
  jamaica.MapSystems[kJamaica - 1] = Entry(Definition{.projection = kLambertConic1, .scaleFactor = 1,
                                                      .falseEasting = 250000, .falseNorthing = 150000,
                                                      .originLatitude = 18, .originLongitude = -77},
                                           3);
  // Each case carries a whole store because the cases differ in their tables. It is copied into
  // the dialog, so one computation cannot affect another.
  struct Case {
    const char* source;
    Store store;
    int entry;
    const char* latitude;
    const char* longitude;
    const char* height;
  };
  const Case cases[] = {
      {"UTM on WGS-84, no shift", TestStore(), kUtmWgs84, "-12.345678", "123.456789", "55.5"},
      {"fault fixed: JAD69 Lambert, shift with rotations", jamaica, kJamaica, "18.1234567", "-76.4512345", "250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Dialog d(c.store);
    const ManualOutput out = d.Compute(Geographic(c.entry, c.entry, c.latitude, c.longitude, c.height));
    // Texts are compared, not numbers within a tolerance, since the promise is that the columns
    // look alike to the last digit.
    EXPECT_EQ(out.to.latitude, out.from.latitude);
    EXPECT_EQ(out.to.longitude, out.from.longitude);
    EXPECT_EQ(out.to.east, out.from.east);
    EXPECT_EQ(out.to.north, out.from.north);
    EXPECT_EQ(out.to.height, out.from.height);
    EXPECT_EQ(out.to.x, out.from.x);
    EXPECT_EQ(out.to.y, out.from.y);
    EXPECT_EQ(out.to.z, out.from.z);
    EXPECT_EQ(out.to.scale, out.from.scale);
    EXPECT_EQ(out.to.convergence, out.from.convergence);
  }
}

TEST(ComputeManualPoint, ScaleAndConvergenceOnFlindersPeak) {
  // GDA94 technical manual, Flinders Peak in MGA zone 55 (GRS80; WGS-84's
  // flattening changes neither value at the digits shown): k = 1.00023056,
  // convergence -1 deg 35' 03.65".
  Dialog d;
  // The angles are packed: 37 deg 57' 03.7203" south, 144 deg 25' 29.5244" east. The scale is
  // shown with six decimals, so 1.00023056 becomes 1.000231. The convergence has two decimals of
  // seconds here although the store asks for five.
  const ManualOutput out = d.Compute(Geographic(kUtmWgs84, kUtmWgs84, "-37.57037203", "144.25295244"));
  EXPECT_EQ(out.from.scale, "1.000231");
  EXPECT_EQ(out.from.convergence, "-1.350365");
  EXPECT_EQ(out.from.zone, "55");
}

TEST(ComputeManualPoint, UnsolvableGridPointAsksAndStillShowsTheLastIterate) {
  // The answer must not decide whether there is a result: after Yes and after No alike the point
  // is shown and the systems count as prepared.
  for (const Answer answer : {Answer::Yes, Answer::No}) {
    SCOPED_TRACE(answer == Answer::Yes ? "answered Yes" : "answered No");
    Dialog d;
    // The answer has to be queued before the computation, which asks its question while it runs.
    d.messages.answers.push_back(answer);
    std::optional<ManualOutput> out =
        ComputeManualPoint(Grid(kUtmWgs84, kUtmWgs84, "50000000", "5000000", "55"), RunOptionsFrom(d.store),
                           d.session, d.store, d.messages, d.busy);
    EXPECT_EQ(d.messages.Count(RecordedMessage::Question), 1);
    EXPECT_TRUE(out.has_value());
    EXPECT_EQ(d.session.SystemsPrepared, kTrue16);
  }
}

// The command line's choices: decimal-degree texts, decimal-degree output
// and a fixed TO zone (the dialog leaves them off); longitudes are always
// shown signed, west negative.
TEST(ComputeManualPoint, CommandLineChoices) {
  struct Case {
    const char* source;
    const char* lat;
    const char* lon;
    bool degreeTexts, decimalDegrees;
    const char* shownLat;
    const char* shownLon;
  };
  // The two flags are independent: one says how the typed texts are read, the other how angles are
  // shown. Read as degrees, 145.25 is 145 deg 15' and shows as "145.15". 200 becomes 200 - 360 =
  // -160, while 180 stays, so the range excludes -180 and includes +180.
  const Case cases[] = {
      {"decimal-degree texts read as degrees", "-37.5", "145.25", true, false, "-37.300000000",
       "145.150000000"},
      {"200 E is shown as 160 W", "-37.3", "200", false, false, "-37.300000000", "-160.000000000"},
      {"a west longitude stays west", "-37.3", "-3.3", false, false, "-37.300000000",
       "-3.300000000"},
      {"180 stays +180", "0", "180", false, false, "0.000000000", "180.000000000"},
      {"decimal-degree output, packed input", "-37.3", "145.15", false, true, "-37.500000000",
       "145.250000000"},
      {"decimal-degree output of a west longitude", "-37.3", "-0.3", false, true, "-37.500000000",
       "-0.500000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Dialog d;
    // This flag reaches the computation through the options Compute takes from the store, so it
    // must be set first. The flag for reading degrees belongs to the input instead.
    d.store.DecimalDegrees = c.decimalDegrees ? kTrue16 : kFalse16;
    ManualInput in = Geographic(kUtmWgs84, kUtmWgs84, c.lat, c.lon);
    in.degreeTexts = c.degreeTexts;
    const ManualOutput out = d.Compute(in);
    EXPECT_EQ(out.from.latitude, c.shownLat);
    EXPECT_EQ(out.from.longitude, c.shownLon);
    EXPECT_EQ(out.to.latitude, c.shownLat) << "same system on both sides";
    EXPECT_EQ(out.to.longitude, c.shownLon);
  }
}

TEST(ComputeManualPoint, ConvergenceInDecimalDegrees) {
  // GDA94 technical manual, Flinders Peak in MGA zone 55: convergence
  // -1 deg 35' 03.65", given to 0.01".
  Dialog d;
  d.store.DecimalDegrees = kTrue16;
  ManualInput in = Geographic(kUtmWgs84, kUtmWgs84, "-37.57037203", "144.25295244");
  const ManualOutput out = d.Compute(in);
  // The tolerance is 0.01 second in degrees, about 2.8e-6, as fine as the reference is given.
  EXPECT_NEAR(LeadingNumber(out.from.convergence), -(1 + 35 / 60.0 + 3.65 / 3600), 0.01 / 3600);
  EXPECT_EQ(out.from.convergence.size(), std::string("-1.584347222").size())
      << "9 decimals: 4 more than the 5 of the seconds";
  EXPECT_EQ(out.from.scale, "1.000231") << "scale is no angle";
}

TEST(ComputeManualPoint, FixedToZone) {
  // GeographicLib 2.1.2 GeoConvert -u -p 3 -z 54s: -37.5 145 is 853635.248
  // 5842137.028 in zone 54 (and 323210.469 5847779.854 in its own zone 55).
  struct Case {
    const char* source;
    // Empty lets the zone follow the TO longitude; a number holds the TO side to that zone.
    std::optional<std::int16_t> toZone;
    int to;
    const char* zone;
    double east, north;
  };
  // Zone 114 has its meridian at -177 + 6 * 113 = 501, a full turn from 141, so it gives the
  // coordinates of zone 54. An easting of -1 is no coordinate: it marks the case checked against a
  // run without a fixed zone.
  const Case cases[] = {
      {"zone of the longitude", std::nullopt, kUtmWgs84, "55", 323210.469, 5847779.854},
      {"kept in zone 54, 7 degrees from its meridian", 54, kUtmWgs84, "54", 853635.248, 5842137.028},
      {"zone 114 is zone 54 counted past 60, shown as 54", 114, kUtmWgs84, "54", 853635.248, 5842137.028},
      {"a TO system without zones ignores it", 54, kTmWorked, "0", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Dialog d(TestStore(4, 5));
    ManualInput in = Geographic(kUtmWgs84, c.to, "-37.3", "145");
    in.toZone = c.toZone;
    const ManualOutput out = d.Compute(in);
    EXPECT_EQ(out.to.zone, c.zone);
    EXPECT_EQ(out.from.zone, "55") << "the FROM side keeps its own zone";
    // Here the fixed zone must make no difference, so the easting is compared as text with that of
    // the same input without one. The numeric checks are skipped, as the case has no reference
    // values.
    if (c.east < 0) {
      EXPECT_EQ(out.to.east, d.Compute(Geographic(kUtmWgs84, c.to, "-37.3", "145")).to.east);
      continue;
    }
    EXPECT_NEAR(LeadingNumber(out.to.east), c.east, 0.005) << "5 mm";
    EXPECT_NEAR(LeadingNumber(out.to.north), c.north, 0.005) << "5 mm";
  }
}

// What a failed computation must leave as it was.
struct Snapshot {
  // A selection from the store and the session: the picks, a value of the prepared FROM system,
  // both points, the unit and the flags. The doubles are compared exactly, since an untouched
  // value must be the same and not merely close.
  std::int16_t fromIndex, toIndex;
  double fromOriginLongitude, fromEast, toLatitude, metresPerUnit;
  Bool16 west, geoidal, systemsPrepared;
  bool operator==(const Snapshot&) const = default;
};

Snapshot SnapshotOf(const Dialog& d) {
  // Values are given by position, so a member added to Snapshot needs its value at the same place
  // here.
  return Snapshot{d.store.FromSystemIndex,   d.store.ToSystemIndex,    d.store.FromSystem.originLongitude,
                  d.store.FromPoint.east,    d.store.ToPoint.latitude, d.store.MetresPerUnit,
                  d.store.WestLongitudes,    d.store.GeoidalHeights,   d.session.SystemsPrepared};
}

TEST(ComputeManualPoint, RejectedInputChangesNothing) {
  struct Case {
    const char* source;
    ManualInput input;
    const char* notice;  // the notice's text, or its beginning
  };
  // Differs from the successful computation that each case starts with in both lists, the unit,
  // the kind of height and the side of the longitude. Anything stored before the refusal therefore
  // shows up in the snapshot.
  ManualInput westFeet = Geographic(kUtmCopyA, kMercatorWgs84, "10", "-20");
  westFeet.unitCode = kUnitFeet;
  westFeet.geoidal = true;
  auto withInput = [&](ManualInput in) {
    // Every case also changes lists, unit, heights and longitude side, which
    // must all stay as they were.
    in.fromListPosition = westFeet.fromListPosition;
    in.toListPosition = westFeet.toListPosition;
    in.unitCode = westFeet.unitCode;
    in.geoidal = true;
    return in;
  };
  // The entry numbers 0, 0 are only fillers, as withInput replaces both list positions. FROM
  // becomes entry 5, which has zones, so the zone texts really are read. Cases that need another
  // list position set it after withInput.
  const Case cases[] = {
      {"zone text above 16 bits", withInput(Grid(0, 0, "500000", "5000000", "40000")),
       "TM zone 40000 is not a zone number (-32768..32767).\rThe point was not converted."},
      {"zone text below 16 bits", withInput(Grid(0, 0, "500000", "5000000", "-32769")),
       "TM zone -32769 is not a zone number (-32768..32767).\rThe point was not converted."},
      {"zone text too large for a double", withInput(Grid(0, 0, "500000", "5000000", "1e999")),
       "TM zone 1e999 is not a zone number (-32768..32767).\rThe point was not converted."},
      {"latitude text too large for a double", withInput(Geographic(0, 0, "1e999", "-20")),
       "Reading the typed point: 101 Overflow\rThe point was not converted."},
      // Into another datum: between systems of one datum nothing is shifted.
      {"height so large that X*X overflows in the datum shift",
       [&] {
         // A double ends near 1.8e308, so 1e300 itself can be read but its square cannot be held.
         // The failure thus comes in the shift and not while reading the text.
         ManualInput in = withInput(Geographic(0, 0, "10", "-20", "1e300"));
         in.toListPosition = kTmWorked - 1;
         return in;
       }(),
       "Datum shift: 10"},
      {"map system naming spheroid 0",
       [&] {
         ManualInput in = withInput(Geographic(0, 0, "10", "-20"));
         in.toListPosition = kBadSpheroid - 1;
         return in;
       }(),
       "Map system \"Test system\" names spheroid 0, outside 1..30\rThe point was not converted."},
      {"list position 30", [&] {
         // Positions count from 0, so 30 is the first one past the 30 entries.
         ManualInput in = withInput(Geographic(0, 0, "10", "-20"));
         in.fromListPosition = 30;
         return in;
       }(),
       kListPositionOutOfRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Dialog d;
    // A computation that succeeds comes first, so the snapshot holds real values. Its messages and
    // pointer calls are cleared afterwards, so the counts below belong to the refusal alone.
    d.Compute(Geographic(kUtmWgs84, kUtmWgs84, "-37.3", "145"));
    d.messages.log.clear();
    d.busy.calls.clear();
    const Snapshot before = SnapshotOf(d);
    EXPECT_TRUE(d.Rejects(c.input));
    EXPECT_TRUE(SnapshotOf(d) == before);
    ASSERT_EQ(d.messages.log.size(), 1u);
    EXPECT_EQ(d.messages.log[0].kind, RecordedMessage::Notice);
    // Compares only as many characters as the case gives, so a case may state just the beginning
    // of a notice.
    EXPECT_EQ(d.messages.log[0].text.substr(0, std::string(c.notice).size()), c.notice);
    EXPECT_EQ(d.store.FormReady, kTrue16) << "the dialog stays usable";
    // A refusal has to restore the pointer too, just as a success does.
    EXPECT_EQ(d.busy.calls, (std::vector<bool>{true, false}));
  }
}

TEST(ComputeManualPoint, ZoneTextIsNotReadWhenTheFromSystemHasNoZones) {
  Dialog d;
  // 99999 lies outside the 16-bit range and would be refused if it were read, so getting a result
  // shows that it was not. Easting and northing 0 on this Mercator lie on the equator.
  const ManualOutput out = d.Compute(Grid(kMercatorWgs84, kUtmWgs84, "0", "0", "99999"));
  EXPECT_EQ(out.from.zone, "0");
  EXPECT_NEAR(Degrees(out.from.latitude), 0, 1e-9);
}

TEST(ComputeManualPoint, ImpossibleLambertEndsTheProgram) {
  Dialog d;
  // The end of the program arrives as an exception that leaves ComputeManualPoint, so the pointer
  // has to be restored while the exception passes through.
  EXPECT_THROW(ComputeManualPoint(Geographic(kLambertBad, kUtmWgs84, "0", "0"), RunOptionsFrom(d.store),
                                  d.session, d.store, d.messages, d.busy),
               ProgramEnded);
  EXPECT_EQ(d.messages.Count(RecordedMessage::End), 1);
  EXPECT_EQ(d.busy.calls, (std::vector<bool>{true, false})) << "the pointer is restored";
}

TEST(ComputeManualPoint, BusyPointerAndFormReadyAroundAComputation) {
  Dialog d;
  // Checked before the first computation, because a finished computation sets the flag.
  EXPECT_EQ(d.store.FormReady, kFalse16) << "opening clears it";
  d.Compute(Geographic(kUtmWgs84, kUtmWgs84, "-37.3", "145"));
  EXPECT_EQ(d.busy.calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(d.store.FormReady, kTrue16);
  EXPECT_EQ(d.session.SystemsPrepared, kTrue16);
}

TEST(OpeningInput, ShowsTheFromEntrysOriginAtHeightZero) {
  Store s = TestStore();
  s.FromSystemIndex = kTmWorked;
  s.ToSystemIndex = kMercatorWgs84;
  // Set to a value with minutes and seconds so the test shows that the stored packed number is
  // passed on as it is, not turned into decimal degrees.
  s.MapSystems[kTmWorked - 1].originLatitude = -37.3015;
  const ManualInput in = OpeningInput(s);
  EXPECT_EQ(in.inputMode, kGeographicInput);
  EXPECT_EQ(in.unitCode, kUnitMetres);
  EXPECT_EQ(in.fromListPosition, kTmWorked - 1);
  EXPECT_EQ(in.toListPosition, kMercatorWgs84 - 1);
  EXPECT_EQ(in.latitude, "-37.3015");
  EXPECT_EQ(in.longitude, "147");
  // At its origin a Transverse Mercator has exactly its false easting and northing as coordinates.
  // These opening texts are plain numbers, without the fixed decimals of computed output.
  EXPECT_EQ(in.east, "500000");
  EXPECT_EQ(in.north, "10000000");
  EXPECT_EQ(in.height, "0");
}

}  // namespace
}  // namespace zomerak
