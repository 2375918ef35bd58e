// The angle reader, ReadAngle, on arbitrary text as a latitude or a
// longitude, with bare numbers packed or decimal degrees.
//
// Properties: nothing escapes it; a refused text gives its reason and no
// value (degrees stay 0); an accepted one gives a finite angle within its
// kind's range, the same with blanks around the text, and reads back to the
// same value when written again: exactly as shortest decimal degrees, and
// within the rounding of a billionth of a second of arc as packed DDD.MMSS,
// as degrees, minutes and seconds with marks and a hemisphere letter, as
// colons and as d m s letters (each marked form read with either meaning of
// a bare number).
#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "conversion/number_reader.h"
#include "fuzz_support.h"

namespace zomerak::fuzz {
namespace {

// Written forms are rounded to 1e-9 seconds of arc; this leaves room for the
// reader's own arithmetic on top (degrees up to 360).
constexpr double kReadBackTolerance = 0.5e-9 / 3600 + 1e-12;

AngleReading Read(std::string_view text, AngleKind kind, BareAngle bare) {
  try {
    return ReadAngle(text, kind, bare);
  } catch (...) {
    Fail("ReadAngle throws nothing", text);
  }
}

// The angle in whole units of 1e-9 seconds: degrees, minutes, seconds and
// their nine decimals.
struct Sexagesimal {
  long long degrees, minutes, seconds, nanoseconds;
};

Sexagesimal Split(double magnitude) {
  const long long units = std::llround(magnitude * 3600e9);
  const long long perMinute = 60'000'000'000LL;
  return {units / (60 * perMinute), units / perMinute % 60, units / 1'000'000'000LL % 60,
          units % 1'000'000'000LL};
}

// The angle written in notation 0..3; negative angles by their hemisphere
// letter where the kind's range allows one, by a sign otherwise.
std::string Written(double degrees, AngleKind kind, int notation) {
  const Sexagesimal s = Split(std::fabs(degrees));
  const bool negative = std::signbit(degrees) && degrees != 0;
  const bool letterFits = kind == AngleKind::Latitude || std::fabs(degrees) <= 180;
  const char letter = kind == AngleKind::Latitude ? (negative ? 'S' : 'N') : (negative ? 'W' : 'E');
  const char* sign = negative ? "-" : "";
  char text[96];
  switch (notation) {
    case 0:  // packed DDD.MMSSsssssssss
      std::snprintf(text, sizeof text, "%s%lld.%02lld%02lld%09lld", sign, s.degrees, s.minutes, s.seconds,
                    s.nanoseconds);
      break;
    case 1:  // marks, the letter after
      if (letterFits) {
        std::snprintf(text, sizeof text, "%lld\xC2\xB0%02lld'%02lld.%09lld\"%c", s.degrees, s.minutes, s.seconds,
                      s.nanoseconds, letter);
      } else {
        std::snprintf(text, sizeof text, "%s%lld\xC2\xB0 %02lld\xE2\x80\xB2 %02lld.%09lld\xE2\x80\xB3", sign,
                      s.degrees, s.minutes, s.seconds, s.nanoseconds);
      }
      break;
    case 2:  // colons, the letter before
      if (letterFits) {
        std::snprintf(text, sizeof text, "%c %lld:%02lld:%02lld.%09lld", letter, s.degrees, s.minutes, s.seconds,
                      s.nanoseconds);
      } else {
        std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld.%09lld", sign, s.degrees, s.minutes, s.seconds,
                      s.nanoseconds);
      }
      break;
    default:  // d m s letters
      std::snprintf(text, sizeof text, "%s%lldd%02lldm%02lld.%09llds", sign, s.degrees, s.minutes, s.seconds,
                    s.nanoseconds);
      break;
  }
  return text;
}

void CheckReadsBack(double degrees, AngleKind kind, std::string_view original) {
  // Shortest decimal degrees that give the double again.
  char shortest[1200];
  const auto [end, error] = std::to_chars(shortest, shortest + sizeof shortest, degrees, std::chars_format::fixed);
  Require(error == std::errc{}, "an accepted angle can be written", original);
  const std::string decimal(shortest, end);
  const AngleReading exact = Read(decimal, kind, BareAngle::Degrees);
  // (Below the normal doubles the digits may read as 0.)
  Require(exact.error.empty() && (exact.degrees == degrees || std::fabs(degrees) < DBL_MIN),
          "decimal degrees read back exactly", decimal);

  for (int notation = 0; notation < 4; ++notation) {
    const std::string text = Written(degrees, kind, notation);
    for (const BareAngle bare : {BareAngle::Packed, BareAngle::Degrees}) {
      if (notation == 0 && bare == BareAngle::Degrees) continue;  // a bare number is packed here
      const AngleReading back = Read(text, kind, bare);
      Require(back.error.empty(), "an accepted angle written again is accepted", text + " from " + std::string(original));
      Require(std::fabs(back.degrees - degrees) <= kReadBackTolerance, "an accepted angle reads back to its value",
              text + " from " + std::string(original));
    }
  }
}

void Check(std::string_view text, AngleKind kind, BareAngle bare) {
  const AngleReading r = Read(text, kind, bare);
  if (!r.error.empty()) {
    Require(r.degrees == 0 && !std::signbit(r.degrees), "a refused angle has no value", text);
  } else {
    Require(std::isfinite(r.degrees), "an accepted angle is finite", text);
    const double limit = kind == AngleKind::Latitude ? 90 : 360;
    Require(std::fabs(r.degrees) <= limit, "an accepted angle lies within its kind's range", text);
  }
  const AngleReading padded = Read(" " + std::string(text) + "\t ", kind, bare);
  Require(padded.error.empty() == r.error.empty() && padded.degrees == r.degrees,
          "blanks around an angle change nothing", text);
  if (r.error.empty()) CheckReadsBack(r.degrees, kind, text);
}

}  // namespace
}  // namespace zomerak::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zomerak;
  using namespace zomerak::fuzz;
  FuzzedDataProvider in(data, size);
  const AngleKind kind = in.ConsumeBool() ? AngleKind::Latitude : AngleKind::Longitude;
  const BareAngle bare = in.ConsumeBool() ? BareAngle::Packed : BareAngle::Degrees;
  const std::string text = in.ConsumeRemainingBytesAsString();
  Check(text, kind, bare);
  return 0;
}
