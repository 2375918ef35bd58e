// Settings, numbers, the datum shift and the typed-point pipeline under
// input no surveyor means to give: numbers at the limits of a double in
// every field, the poles and the date line exactly, and configuration files
// whose map systems name spheroids outside the table or come marked as
// prepared. Never a crash, never a NaN or an infinity in a shown text: a
// point is either converted or refused with a notice.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "conversion/config_file.h"
#include "conversion/datum.h"
#include "conversion/manual_point.h"
#include "conversion/number_format.h"
#include "conversion/number_reader.h"
#include "conversion/settings.h"
#include "core/angles.h"
#include "core/fault.h"
#include "core/map_system_setup.h"
#include "support/recording_messages.h"

namespace zomerak {
namespace {

using testing::RecordedMessage;
using testing::RecordingMessages;

// The shipped configuration, as start-up leaves it.
Store ShippedStore() {
  // Binary mode keeps the bytes as stored, where text mode may translate line ends on some
  // platforms. A file that cannot be opened raises no error here but gives an empty vector, which
  // leaves the report to the decode check.
  std::ifstream file(ZOMERAK_SHIPPED_CONFIG, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Store store;
  // An ASSERT cannot stand here, because it returns without a value and this function returns a
  // Store. After a failed decode the test is marked as failed but runs on.
  EXPECT_EQ(DecodeConfig(bytes, store), CfgDecode::Ok);
  SetFootUnit(store);
  // The repair has to come before the patterns are built, or they would be made from decimal
  // counts that are out of range.
  RepairSettings(store);
  SetPrecisionFormats(store);
  return store;
}

// The text is taken by value so that it can be lowered in place, which lets one search find "NaN",
// "-INF" and "inf" alike.
bool HasNanOrInf(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

// An empty text fails as well as a NaN or an infinity, so a column that is shown must have each of
// these fields filled. The checks do not stop at the first failure, and where names the case in
// each message.
void ExpectShowable(const ManualColumn& c, const std::string& where) {
  for (const std::string* t : {&c.latitude, &c.longitude, &c.east, &c.north, &c.height, &c.x, &c.y, &c.z, &c.zone,
                               &c.scale, &c.convergence}) {
    EXPECT_FALSE(HasNanOrInf(*t)) << where << ": " << *t;
    EXPECT_FALSE(t->empty()) << where;
  }
}

// The texts a damaged file or a careless keyboard gives, as typed.
const char* const kExtremeTexts[] = {"1e308", "-1e308", "-0", "1e-320", "999999999999999999999",
                                     "-999999999999999999999"};

TEST(Stress, ExtremeNumbersAreReadAsTheirValue) {
  const struct {
    const char* text;
    double value;
  } kCases[] = {
      {"1e308", 1e308},
      {"-0", -0.0},
      {"1e-320", 1e-320},
      {"999999999999999999999", 999999999999999999999.0},
      {"  - 0 . 5 e - 3 ", -0.5e-3},
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
  };
  for (const auto& c : kCases) {
    const double v = LeadingNumber(c.text);
    EXPECT_EQ(v, c.value) << c.text;
    // -0.0 and 0.0 compare equal, so the check above cannot tell them apart; the sign bit can.
    EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text;
  }
  // Both texts lie beyond the largest double and must fault instead of giving infinity. The second
  // is only just too large: it ends in 159 where the largest double ends in 157, and the nearest
  // double to it would already be out of range.
  EXPECT_THROW(LeadingNumber("1e309"), ArithmeticFault);
  EXPECT_THROW(LeadingNumber("1.7976931348623159e308"), ArithmeticFault);
}

// Each pattern is tried with each value, the empty pattern included, and the text must be readable
// by the program's own reader.
TEST(Stress, EveryPatternShowsExtremeNumbersAsNumbersThatReadBack) {
  const char* const kPatterns[] = {"0", "0.000", "0.00000000", "0.000000000", "0.000000000000", "##0.000000",
                                   "#.0", "#.000", "#.0000000", "00000000.00", ""};
  const double kValues[] = {1e308, -1e308, -0.0, 1e-320, 999999999999999999999.0,
                            std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min()};
  for (const char* pattern : kPatterns) {
    for (const double v : kValues) {
      const std::string text = FormatNumber(v, pattern);
      EXPECT_FALSE(HasNanOrInf(text)) << pattern << " " << v;
      double back = 0;
      EXPECT_NO_THROW(back = LeadingNumber(text)) << "pattern \"" << pattern << "\": " << text;
      // The 0.5 allows for patterns such as "0", which round to a whole number. The relative part
      // allows for large values shown with about 15 digits: for 1e308 it is 1e294, far more than
      // the 0.5 but still only the last digits.
      EXPECT_LE(std::fabs(back - v), 1e-14 * std::fabs(v) + 0.5) << pattern << ": " << text;
    }
  }
}

// Rounded as usual to 15 digits, the largest double would end in 232 and lie above the range, so
// reading it back would fault. The expected text ends in 231 instead. The third value has fewer
// digits and needs no such care.
TEST(Stress, GeneralFormOfTheLargestDoubleReadsBack) {
  const struct {
    const char* source;
    double value;
    const char* text;
  } kCases[] = {
      {"fault fixed: rounded up to 15 digits it read back as an overflow", std::numeric_limits<double>::max(),
       "1.79769313486231E+308"},
      {"fault fixed: the same below zero", -std::numeric_limits<double>::max(), "-1.79769313486231E+308"},
      {"edge: 15 digits from the largest double round as usual", 1.7976931348623e308, "1.7976931348623E+308"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FormatGeneral(c.value), c.text) << c.source;
    EXPECT_NO_THROW(LeadingNumber(FormatGeneral(c.value))) << c.source;
  }
}

TEST(Stress, DatumShiftAtThePolesAndTheDateLine) {
  const Store store = ShippedStore();
  // Each pole, and the date line below, is given both as the constant and as a product of degrees,
  // because the two may differ in the last bit and both must be handled.
  const double kLatitudes[] = {HalfPi, -HalfPi, 90 * RadPerDeg, -90 * RadPerDeg, 0};
  const double kLongitudes[] = {Pi, -Pi, 180 * RadPerDeg, -180 * RadPerDeg, 0};
  RecordingMessages messages;
  for (int from = 1; from <= kTableSize; ++from) {
    const PreparedSystem source = PrepareMapSystem(store.MapSystems[from - 1], store.Spheroids, messages);
    // Each entry is shifted into the next one, and the remainder closes the ring: entry 1 goes to
    // entry 2, and entry 30 goes to index 30 % 30 = 0, which is entry 1.
    const PreparedSystem destination = PrepareMapSystem(store.MapSystems[(from % kTableSize)], store.Spheroids, messages);
    for (const double phi : kLatitudes) {
      for (const double lambda : kLongitudes) {
        for (const Bool16 geoidal : {kFalse16, kTrue16}) {
          PointRecord a = BlankPoint(), b = BlankPoint();
          a.latitude = phi;
          a.longitude = lambda;
          TransformDatum(a, source, b, destination, HeightModeOf(geoidal));
          EXPECT_TRUE(std::isfinite(b.latitude) && std::isfinite(b.longitude) && std::isfinite(b.height) &&
                      std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.z))
              << "entry " << from << " at " << phi << ", " << lambda;
          // Not even rounding may carry the latitude past the pole.
          EXPECT_LE(std::fabs(b.latitude), HalfPi);
          // Into its own datum a pole stays the pole (another datum's shift
          // moves it by its hundreds of metres).
          PointRecord c = BlankPoint();
          TransformDatum(a, source, c, source, HeightModeOf(geoidal));
          // The comparison is exact, so a product of degrees that misses the constant by a bit is
          // left out of this check. The tolerance of 1e-8 radians is about 6 cm on the ground.
          if (std::fabs(phi) == HalfPi) {
            EXPECT_NEAR(std::fabs(c.latitude), HalfPi, 1e-8) << "entry " << from;
          }
        }
      }
    }
  }
}

// All 6 x 6 x 6 combinations are tried. The squares of 1e308 overflow a double, so a fault is a
// valid outcome, but a normal return must give finite values. Any other exception fails the test.
TEST(Stress, GeocentricExtremesFaultOrGiveFinitePositions) {
  const Store store = ShippedStore();
  RecordingMessages messages;
  const PreparedSystem map = PrepareMapSystem(store.MapSystems[0], store.Spheroids, messages);
  const double kValues[] = {1e308, -1e308, -0.0, 1e-320, 999999999999999999999.0, 0};
  for (const double x : kValues) {
    for (const double y : kValues) {
      for (const double z : kValues) {
        PointRecord p = BlankPoint();
        p.x = x;
        p.y = y;
        p.z = z;
        // The copy shows that a fault leaves the latitude and height as they were, so a caller
        // that catches it does not hold a half-computed position.
        const PointRecord before = p;
        try {
          XyzToGeo(p, map);
          EXPECT_TRUE(std::isfinite(p.latitude) && std::isfinite(p.longitude) && std::isfinite(p.height))
              << x << " " << y << " " << z;
        } catch (const ArithmeticFault&) {
          EXPECT_EQ(p.latitude, before.latitude);
          EXPECT_EQ(p.height, before.height);
        }
      }
    }
  }
}

// Every typed field holding each extreme number, in each input form, from
// every map system of the shipped file (all nine projections) into itself
// and into entry 1.
TEST(Stress, ExtremeNumbersInEveryTypedField) {
  Store store = ShippedStore();
  using Field = std::string ManualInput::*;
  // The mode names the input form that the field belongs to, and the member pointer lets one loop
  // write any of the fields. Height appears twice because the geographic and the grid form both
  // take it.
  const struct {
    const char* name;
    std::int16_t mode;
    Field field;
  } kFields[] = {
      {"latitude", kGeographicInput, &ManualInput::latitude},
      {"longitude", kGeographicInput, &ManualInput::longitude},
      {"height", kGeographicInput, &ManualInput::height},
      {"easting", kGridInput, &ManualInput::east},
      {"northing", kGridInput, &ManualInput::north},
      {"height", kGridInput, &ManualInput::height},
      {"zone", kGridInput, &ManualInput::fromZone},
      {"X", kGeocentricInput, &ManualInput::x},
      {"Y", kGeocentricInput, &ManualInput::y},
      {"Z", kGeocentricInput, &ManualInput::z},
  };
  for (const auto& f : kFields) {
    for (const char* text : kExtremeTexts) {
      for (std::int16_t from = 0; from < kTableSize; ++from) {
        // These are list positions, counted from 0, so position p is table entry p + 1, as the
        // failure text shows.
        for (const std::int16_t to : {std::int16_t{0}, from}) {
          // Session, input and message log are made anew for each case, so a notice found below
          // belongs to this case and not to an earlier one.
          ManualSession session;
          OpenManualSession(session, store);
          ManualInput input = OpeningInput(store);
          input.fromListPosition = from;
          input.toListPosition = to;
          input.inputMode = f.mode;
          // These three make a point about 6370 km from the earth's centre, so that in the
          // geocentric form the two fields not under test hold plausible values.
          input.x = "-4150235.8872";
          input.y = "2906026.4536";
          input.z = "-3861638.3869";
          // This must come after the ordinary values are set, because for X, Y and Z it replaces
          // one of them.
          input.*(f.field) = text;
          RecordingMessages messages;
          NoBusyPointer busy;
          const std::string where = std::string(f.name) + " " + text + ", entry " + std::to_string(from + 1) +
                                    " to " + std::to_string(to + 1);
          const std::optional<ManualOutput> shown =
              ComputeManualPoint(input, RunOptionsFrom(store), session, store, messages, busy);
          if (shown) {
            ExpectShowable(shown->from, where);
            ExpectShowable(shown->to, where);
          } else {
            // The check has to stop the test here, since back() on an empty log is undefined.
            ASSERT_FALSE(messages.log.empty()) << where;
            const std::string& last = messages.log.back().text;
            // Only the end of the last notice is compared, so the text before it may give whatever
            // reason applies.
            EXPECT_EQ(last.substr(last.size() - std::string(kPointNotConverted).size()), kPointNotConverted)
                << where << ": a refused point says so";
          }
        }
      }
    }
  }
}

TEST(Stress, PolesAndTheDateLineTyped) {
  Store store = ShippedStore();
  // Latitude and longitude are whole degrees, which read the same as packed degrees, minutes and
  // seconds and as decimal degrees. That is why std::stod can supply the expected latitude below.
  const char* const kPlaces[][2] = {{"90", "0"}, {"-90", "0"}, {"0", "180"}, {"0", "-180"}, {"90", "180"},
                                    {"-90", "-180"}, {"45", "180"}, {"-45", "-180"}};
  for (std::int16_t from = 0; from < kTableSize; ++from) {
    for (const auto& place : kPlaces) {
      ManualSession session;
      OpenManualSession(session, store);
      ManualInput input = OpeningInput(store);
      input.fromListPosition = from;
      // The step of 7 gives each system a different destination and wraps at the end of the table:
      // position 25 goes to 32 % 30 = 2.
      input.toListPosition = static_cast<std::int16_t>((from + 7) % kTableSize);
      input.latitude = place[0];
      input.longitude = place[1];
      RecordingMessages messages;
      NoBusyPointer busy;
      const std::string where = std::string(place[0]) + ", " + place[1] + " in entry " + std::to_string(from + 1);
      const std::optional<ManualOutput> shown =
          ComputeManualPoint(input, RunOptionsFrom(store), session, store, messages, busy);
      // A refusal is accepted at these places as long as a notice was recorded; the remaining
      // checks need a shown result.
      if (!shown) {
        ASSERT_FALSE(messages.log.empty()) << where << ": a refused point says why";
        continue;
      }
      ExpectShowable(shown->from, where);
      ExpectShowable(shown->to, where);
      // The shown latitude is a packed text, so it is read as a number and converted to degrees
      // before its size is compared with the typed one.
      EXPECT_NEAR(std::fabs(DmsToDeg(LeadingNumber(shown->from.latitude))), std::fabs(std::stod(place[0])), 1e-9)
          << where;
    }
  }
}

// A configuration whose map systems all name spheroid 0 or 31.
TEST(Stress, SpheroidIndicesOutsideTheTableRefuseEveryPoint) {
  // 0 and 31 are the nearest values on either side of the valid entries 1 to 30.
  for (const std::int16_t index : {std::int16_t{0}, std::int16_t{31}}) {
    Store shipped = ShippedStore();
    for (MapSystem& m : shipped.MapSystems) m.spheroidIndex = index;
    Store store;
    // Going through the encoder and decoder brings the bad indices in as a file would. The decode
    // must still succeed, and the repair that follows does not make these systems usable, so the
    // refusal has to come when a point is computed.
    ASSERT_EQ(DecodeConfig(EncodeConfig(shipped), store), CfgDecode::Ok);
    SetFootUnit(store);
    RepairSettings(store);
    SetPrecisionFormats(store);
    for (std::int16_t from = 0; from < kTableSize; ++from) {
      ManualSession session;
      OpenManualSession(session, store);
      ManualInput input = OpeningInput(store);
      input.fromListPosition = from;
      input.toListPosition = from;
      RecordingMessages messages;
      NoBusyPointer busy;
      EXPECT_FALSE(ComputeManualPoint(input, RunOptionsFrom(store), session, store, messages, busy).has_value())
          << index;
      // Both ends use the same unusable system, yet a single notice is expected, not one for each
      // end. The assertion also guards the access to log[0].
      ASSERT_EQ(messages.log.size(), 1u) << index;
      EXPECT_EQ(messages.log[0].icon, MessageIcon::Warning);
      // The flag must read true after a refused point as well, so the path that refuses may not
      // leave it cleared.
      EXPECT_EQ(store.FormReady, kTrue16);
    }
  }
}

// A damaged file can mark a table entry prepared; a working copy made from
// it must still be prepared (packed angles to radians, spheroid constants).
TEST(Stress, EntryMarkedPreparedInTheFileIsPreparedWhenUsed) {
  Store shipped = ShippedStore();
  std::vector<std::uint8_t> bytes = EncodeConfig(shipped);
  // These offsets follow the encoded layout and must change with it. The mark of entry 5, where i
  // is 4, is at 3244 + 4 x 314 + 48 = 4548 and fills that byte and the next.
  constexpr std::size_t kMapSystemsAt = 3244, kMapSystemBytes = 314, kPreparedAt = 48;
  for (std::size_t i = 0; i < kTableSize; ++i) {
    // Both bytes get the same value, so the mark has all its bits set whichever byte comes first.
    bytes[kMapSystemsAt + i * kMapSystemBytes + kPreparedAt] = 0xFF;
    bytes[kMapSystemsAt + i * kMapSystemBytes + kPreparedAt + 1] = 0xFF;
  }
  Store store;
  ASSERT_EQ(DecodeConfig(bytes, store), CfgDecode::Ok);
  RepairSettings(store);
  for (std::size_t i = 0; i < kTableSize; ++i) {
    // The mark must be gone after decoding and repair, before the entry is used.
    EXPECT_EQ(store.MapSystems[i].prepared, kFalse16) << "fault fixed: entry " << i + 1 << " stays marked prepared";
    RecordingMessages messages;
    const PreparedSystem working = PrepareMapSystem(store.MapSystems[i], store.Spheroids, messages);
    const PreparedSystem expected = PrepareMapSystem(shipped.MapSystems[i], shipped.Spheroids, messages);
    // Exact equality is right here, because both copies go through the same steps from the same
    // stored values. An origin latitude left in packed form, or an axis not taken from the
    // spheroid, would differ from the shipped entry's result.
    EXPECT_EQ(working.originLatitude, expected.originLatitude) << "entry " << i + 1;
    EXPECT_EQ(working.semiMajorAxis, expected.semiMajorAxis) << "entry " << i + 1;
  }
}

}  // namespace
}  // namespace zomerak
