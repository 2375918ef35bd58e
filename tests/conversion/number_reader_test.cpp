// The leading-number rule: worked examples from the dialogs and data files,
// edges of the grammar, and a cross-check against the C library's strtod.
#include "conversion/number_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "core/fault.h"

namespace zomerak {
namespace {

// The text is a std::string because some rows are put together from long runs of zeros.
struct ReadCase {
  const char* source;
  std::string text;
  double value;
};

// Blanks, tabs and line feeds are skipped wherever they stand, while a carriage return ends the
// number. An exponent counts only when digits follow it, so 1e+ is 1. 9007199254740993 is 2^53 +
// 1, halfway between two doubles, and goes to the even one below. In the last row the digit 1
// stands at the 401st decimal, and e401 brings it back to exactly 1: neither the zeros nor the
// exponent may be judged alone.
const ReadCase kCases[] = {
    {"plain decimal", "273741.297", 273741.297},
    {"packed angle, negative", "-37.5730", -37.5730},
    {"editor example: blank inside the number", "12 5.5", 125.5},
    {"blanks, tabs and line feeds anywhere", " \t- 1 2\n.\t5 ", -12.5},
    {"leading plus", "+7", 7},
    {"point with no decimals", "5.", 5},
    {"decimals with no integer digits", ".5", 0.5},
    {"negative decimals only", "-.25", -0.25},
    {"exponent", "1.5E3", 1500},
    {"lower-case exponent with sign", "25e-2", 0.25},
    {"exponent with plus", "2E+2", 200},
    {"blank inside the exponent", "1 e 2", 100},
    {"stops at a letter", "123abc", 123},
    {"stops at a comma: the point is the only separator", "1,5", 1},
    {"stops at a second point", "1.2.3", 1.2},
    {"stops at a carriage return", "4\r5", 4},
    {"trailing field text", "500000.000E", 500000},
    {"exponent letter without digits ends the number", "1e", 1},
    {"exponent sign without digits ends the number", "1e+", 1},
    {"exponent sign then letter", "1e-x", 1},
    {"D is not an exponent", "1.5D3", 1.5},
    {"hexadecimal is not read", "0x1A", 0},
    {"text without a number reads 0: empty", "", 0},
    {"text without a number reads 0: blanks", "   ", 0},
    {"editor example: lone minus sign", "-", 0},
    {"lone point", ".", 0},
    {"sign and point", "-.", 0},
    {"point before an exponent", ".e5", 0},
    {"two signs", "--5", 0},
    {"letters", "abc", 0},
    {"inf is not a number", "inf", 0},
    {"nan is not a number", "nan", 0},
    {"exponent form of zero", "0e999", 0},
    {"correctly rounded: 0.1", "0.1", 0.1},
    {"correctly rounded: halfway case between two doubles", "9007199254740993", 9007199254740992.0},
    {"correctly rounded: long mantissa", "0.30000000000000000000000000000000001", 0.3},
    {"underflow reads 0", "1e-999", 0},
    {"subnormal kept", "4e-320", 4e-320},
    {"largest double", "1.7976931348623157e308", std::numeric_limits<double>::max()},
    {"long run of leading zeros", "0." + std::string(400, '0') + "1e401", 1},
};

TEST(LeadingNumber, Cases) {
  // Exact comparison: the reading has to be the nearest double, not merely close. It can't tell -0
  // from 0, which the next test covers.
  for (const auto& c : kCases) EXPECT_EQ(LeadingNumber(c.text), c.value) << c.source;
}

TEST(LeadingNumber, KeepsTheSignOfAnUnderflow) {
  // -1e-999 is too small for a double and reads as zero, but as negative zero.
  EXPECT_TRUE(std::signbit(LeadingNumber("-1e-999")));
}

TEST(LeadingNumber, LongTextWithBlanks) {
  // More than any stack buffer: a number spread over blanks.
  std::string text = "1";
  // 300 zeros after the 1 make 1e300, and e-300 brings it back to 1. The text is 606 characters
  // long, about half of them blanks.
  for (int i = 0; i < 300; ++i) text += " 0";
  text += "e-300";
  EXPECT_EQ(LeadingNumber(text), 1);
}

struct OverflowCase {
  const char* source;
  std::string text;
};
// The rows go over the limit in different ways: by the exponent, by 401 digits without one, and by
// an exponent that does not fit an integer itself. The last row reads as 9e999 once the blanks are
// skipped.
const OverflowCase kOverflows[] = {
    {"beyond the largest double", "1e999"},
    {"negative overflow", "-1e999"},
    {"just above the largest double", "1.8e308"},
    {"overflow by digits alone", "1" + std::string(400, '0')},
    {"huge exponent", "1e99999999999999999999"},
    {"blanks do not hide it", "9 e 9 9 9"},
};

TEST(LeadingNumber, TooLargeForADoubleIsAnOverflow) {
  for (const auto& c : kOverflows) {
    try {
      LeadingNumber(c.text);
      // Reached only if LeadingNumber returned, since a value too large must neither be clipped
      // nor come back as infinity.
      ADD_FAILURE() << c.source << " read a value";
    } catch (const ArithmeticFault& fault) {
      EXPECT_EQ(fault.kind(), FaultKind::Overflow) << c.source;
    }
  }
}

// Without blanks and without letters that strtod reads differently (hex,
// inf, nan), the leading number is exactly what strtod reads in the C locale.
TEST(LeadingNumber, AgreesWithStrtodOnTextsWithoutBlanks) {
  // 40 of the 54 characters are digits, so most picks extend a number while signs, points and
  // exponents still turn up in odd places. There is no x, i or n, which keeps hexadecimal, inf and
  // nan out.
  const std::string alphabet = "0123456789012345678901234567890123456789..++--eEEe,;d/";
  // The fixed seed repeats the same texts on each run with the same library, so a failure can be
  // reproduced.
  std::mt19937 random(1990);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 24);
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += alphabet[pick(random)];
    // strtod gives 0 when it finds no number, which is also the rule here, so texts such as "--5"
    // need no branch of their own.
    const double expected = std::strtod(text.c_str(), nullptr);
    // strtod reports overflow as an infinity where LeadingNumber throws. There is then no value to
    // compare, and the spread text is left out for this round.
    if (std::isinf(expected)) {
      EXPECT_THROW(LeadingNumber(text), ArithmeticFault) << text;
      continue;
    }
    // Fatal, so a broken rule stops at the first bad text instead of reporting up to 200000 of
    // them.
    ASSERT_EQ(LeadingNumber(text), expected) << '"' << text << '"';

    // Blanks scattered anywhere change nothing.
    std::string spread;
    for (const char c : text) {
      spread += c;
      // After each character there is a one in three chance of a blank, tab or line feed. A
      // carriage return is not among them because it would end the number.
      if (random() % 3 == 0) spread += " \t\n"[random() % 3];
    }
    // Compared with strtod's value for the text without blanks; strtod on the spread text would
    // stop at the first gap.
    ASSERT_EQ(LeadingNumber(spread), expected) << '"' << spread << '"';
  }
}

// Plain decimals, the numbers of nearly every data file, read to the same
// double as strtod: random eastings and northings to 1 mm .. 1 nm, and the
// edges of an exact short reading (a whole part of 2^53 and one more, 22 and
// 23 digits after the point, 17 significant digits, a signed zero).
TEST(LeadingNumber, PlainDecimalsAgreeWithStrtod) {
  // The second and third texts are 2^53 + 1 with either sign, one more than the range in which a
  // double holds each whole number. A short reading that takes the digits as an integer and
  // divides by a power of ten is exact only up to such limits, and beyond them must give way to a
  // full one.
  const std::string edges[] = {"9007199254740992",  "9007199254740993",  "-9007199254740993",
                               "900719925474099.3", "0.1234567890123456789012",
                               "0.12345678901234567890123", "1.0000000000000000000001",
                               "12345678.123456789", "0.30000000000000004", "-0", "-0.000",
                               "5.",                "000000000000000000000000012.5"};
  for (const std::string& text : edges) {
    const double expected = std::strtod(text.c_str(), nullptr);
    const double read = LeadingNumber(text);
    EXPECT_EQ(read, expected) << text;
    // EXPECT_EQ takes -0 and 0 as equal, so the sign of "-0" and "-0.000" needs its own check.
    EXPECT_EQ(std::signbit(read), std::signbit(expected)) << text;
  }
  std::mt19937_64 random(2024);
  std::uniform_real_distribution<double> coordinate(-1e7, 1e7);
  std::uniform_int_distribution<int> places(0, 9);
  // The longest text has a sign, seven digits or eight after rounding up, a point and nine
  // decimals, far below 64 characters.
  char text[64];
  for (int i = 0; i < 200000; ++i) {
    // The order in which the two arguments draw from the generator is left to the compiler, so the
    // numbers may differ between compilers. The check doesn't depend on them: text and reference
    // come from the same buffer.
    std::snprintf(text, sizeof text, "%.*f", places(random), coordinate(random));
    ASSERT_EQ(LeadingNumber(text), std::strtod(text, nullptr)) << text;
  }
}

// Fields of data files are read strictly. Each refused case below read as a
// number, or as 0, by the leading-number rule that files used before.
struct FieldCase {
  const char* source;
  // The whole field as cut from the file, with any blanks around it.
  std::string text;
  FieldStatus status;
  double value;  // when status is Number
};

// A source that begins with "was" tells what the leading-number rule made of the text. The status
// says why a field is refused, not just that it is: 12,500 has one comma between digits and counts
// as a decimal comma, while 1000,2000,10 has several and counts as a list of items. A tab is
// reported as such even when blanks stand before it. 1e-999 is still a number, 0.
const FieldCase kFields[] = {
    {"plain decimal", "512345.5", FieldStatus::Number, 512345.5},
    {"blanks around it", "   -12.25  ", FieldStatus::Number, -12.25},
    {"tabs around it", "\t7\t", FieldStatus::Number, 7},
    {"leading plus", "+7", FieldStatus::Number, 7},
    {"exponent", "1.5E3", FieldStatus::Number, 1500},
    {"point without decimals", "5.", FieldStatus::Number, 5},
    {"decimals without integer digits", "-.25", FieldStatus::Number, -0.25},
    {"underflow reads 0", "1e-999", FieldStatus::Number, 0},
    {"empty", "", FieldStatus::Empty, 0},
    {"blanks only", "    ", FieldStatus::Empty, 0},
    {"was 0: nan", "nan", FieldStatus::NotANumber, 0},
    {"was 0: inf", "inf", FieldStatus::NotANumber, 0},
    {"was 0: -inf", "-inf", FieldStatus::NotANumber, 0},
    {"was 0: a word", "X", FieldStatus::NotANumber, 0},
    {"was 0: lone sign", "-", FieldStatus::NotANumber, 0},
    {"was 0: lone point", ".", FieldStatus::NotANumber, 0},
    {"was 125.5: a blank inside the number", "12 5.5", FieldStatus::TextAfter, 0},
    {"was 12: a unit after the number", "12 m", FieldStatus::TextAfter, 0},
    {"was 1: an exponent letter without digits", "1e", FieldStatus::TextAfter, 0},
    {"was 0: hexadecimal", "0x1A", FieldStatus::TextAfter, 0},
    {"was 1.2: a second point", "1.2.3", FieldStatus::TextAfter, 0},
    {"was 12: a decimal comma", "12,500", FieldStatus::CommaInNumber, 0},
    {"was -3: a negative decimal comma", " -3,25 ", FieldStatus::CommaInNumber, 0},
    {"was 512345.5: comma-separated items", "512345.5,6123456.25,-9999,TREE", FieldStatus::CommaAfter, 0},
    {"was 1000: comma-separated whole numbers", "1000,2000,10", FieldStatus::CommaAfter, 0},
    {"was 512345.5: tab-separated items", "512345.5\t6123456.25\t10", FieldStatus::TabAfter, 0},
    {"was 512345: a tab after blanks", "512345  \t 6123456", FieldStatus::TabAfter, 0},
    {"was an overflow thrown: too large", "1e999", FieldStatus::TooLarge, 0},
};

TEST(ReadFieldNumber, Cases) {
  for (const FieldCase& c : kFields) {
    const FieldReading n = ReadFieldNumber(c.text);
    // The cast makes a failure print the status as a plain number.
    EXPECT_EQ(static_cast<int>(n.status), static_cast<int>(c.status)) << c.source;
    // Checked for refused fields too: their value is 0, so a caller can't pick up a half-read
    // number such as the 12 of "12 m".
    EXPECT_EQ(n.value, c.value) << c.source;
  }
}

// Whatever the leading-number rule reads from a text that is one number and
// nothing else, the field reader reads the same.
TEST(ReadFieldNumber, AgreesWithTheLeadingNumberOnWholeNumbers) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> coordinate(-1e7, 1e7);
  // Fixed decimals, an exponent, 17 significant digits and a number with blanks on both sides:
  // forms in which the two rules must not differ. i % 4 below takes them in turn.
  const char* formats[] = {"%.3f", "%.9e", "%.17g", "  %.1f "};
  char text[64];
  for (int i = 0; i < 20000; ++i) {
    std::snprintf(text, sizeof text, formats[i % 4], coordinate(random));
    const FieldReading n = ReadFieldNumber(text);
    ASSERT_EQ(n.status, FieldStatus::Number) << text;
    // Exact, as both readers have to round the same text to the same double.
    ASSERT_EQ(n.value, LeadingNumber(text)) << text;
  }
}

// Angles as people write them. Expected values are the notation's meaning,
// degrees + minutes/60 + seconds/3600, to 1e-12 degrees (0.1 micrometre).
struct AngleCase {
  const char* source;
  std::string text;
  AngleKind kind;
  // How a number without marks or colons is taken. 37.3 is 37 degrees 30 minutes, 37.5, when
  // Packed and 37.3 degrees when Degrees. Marked angles read the same either way.
  BareAngle bare;
  double degrees;
};

constexpr auto kLat = AngleKind::Latitude;
constexpr auto kLon = AngleKind::Longitude;
constexpr auto kPacked = BareAngle::Packed;
constexpr auto kDegrees = BareAngle::Degrees;

// The literals are split after \xB0 and the like because a hexadecimal escape takes in all the hex
// digits that follow: "\xB030" would be one escape, not a degree sign and 30. The letter s depends
// on its place and case: in 51d30m15.2s it marks the seconds, in 37.3015s it follows a bare number
// and means south, and a capital S after 51d30m15 is south as well.
const AngleCase kAngles[] = {
    {"issue example: degree sign, apostrophe, quote, N after", "51\xC2\xB0" "30'15.2\"N", kLat, kPacked,
     51 + 30 / 60.0 + 15.2 / 3600},
    {"issue example: d m s letters", "51d30m15.2s", kLat, kPacked, 51 + 30 / 60.0 + 15.2 / 3600},
    {"issue example: colons", "51:30:15.2", kLat, kPacked, 51 + 30 / 60.0 + 15.2 / 3600},
    {"letter before the angle", "S37\xC2\xB0" "30'15\"", kLat, kDegrees, -(37 + 30 / 60.0 + 15 / 3600.0)},
    {"letter after a blank", "145\xC2\xB0 30' W", kLon, kPacked, -(145 + 30 / 60.0)},
    {"lower-case letter", "37.3015s", kLat, kPacked, -(37 + 30 / 60.0 + 15 / 3600.0)},
    {"seconds mark then a south letter", "51d30m15.2sS", kLat, kPacked, -(51 + 30 / 60.0 + 15.2 / 3600)},
    {"upper-case S after a number of the marked form is south", "51d30m15S", kLat, kPacked,
     -(51 + 30 / 60.0 + 15 / 3600.0)},
    {"prime and double prime", "12\xC2\xB0" "5\xE2\x80\xB2" "6\xE2\x80\xB3", kLon, kPacked,
     12 + 5 / 60.0 + 6 / 3600.0},
    {"two apostrophes for seconds", "12\xC2\xB0" "5'6''", kLon, kPacked, 12 + 5 / 60.0 + 6 / 3600.0},
    {"masculine ordinal typed for the degree sign", "12\xC2\xBA" "30'", kLat, kPacked, 12.5},
    {"the degree sign of an ISO 8859-1 file", "37\xB0" "30'15\"S", kLat, kPacked, -(37 + 30 / 60.0 + 15 / 3600.0)},
    {"blanks between the parts", "  51\xC2\xB0 30' 15.2\"  ", kLat, kPacked, 51 + 30 / 60.0 + 15.2 / 3600},
    {"blanks before the letter marks", "51 d 30 m 15.2 s", kLat, kPacked, 51 + 30 / 60.0 + 15.2 / 3600},
    {"a blank before a south letter", "51 d 30 m S", kLat, kPacked, -(51 + 30 / 60.0)},
    {"decimal minutes last", "51\xC2\xB0" "30.25'", kLat, kPacked, 51 + 30.25 / 60},
    {"decimal degrees with the sign", "-51.5\xC2\xB0", kLat, kPacked, -51.5},
    {"a last number without a mark is the next part", "51\xC2\xB0" "30'15", kLat, kPacked,
     51 + 30 / 60.0 + 15 / 3600.0},
    {"degrees and minutes by colon", "-51:30.5", kLat, kPacked, -(51 + 30.5 / 60)},
    {"seconds may skip the minutes", "0d45s", kLat, kPacked, 45 / 3600.0},
    {"bare packed number", "-37.3015", kLat, kPacked, -(37 + 30 / 60.0 + 15 / 3600.0)},
    {"bare packed: .3 is 30 minutes", "37.3", kLat, kPacked, 37.5},
    {"bare packed with seconds decimals", "144.2529524", kLon, kPacked, 144 + 25 / 60.0 + 29.524 / 3600},
    {"bare decimal degrees", "-37.3015", kLat, kDegrees, -37.3015},
    {"bare decimal degrees with a letter", "145.5E", kLon, kDegrees, 145.5},
    {"longitude in 0..360 as the dialog takes it", "200", kLon, kDegrees, 200},
    {"edge: the pole", "90:0:0", kLat, kPacked, 90},
    {"edge: 180 W", "W180", kLon, kPacked, -180},
    {"edge: 59.999 seconds", "0:59:59.999", kLat, kPacked, 59 / 60.0 + 59.999 / 3600},
    {"point without decimals", "12.", kLat, kDegrees, 12},
    {"decimals without integer digits", ".5", kLat, kDegrees, 0.5},
};

TEST(ReadAngle, Notations) {
  for (const AngleCase& c : kAngles) {
    const AngleReading r = ReadAngle(c.text, c.kind, c.bare);
    // An empty error is the mark of success. It is compared as text, so an unexpected refusal
    // prints its reason.
    EXPECT_EQ(r.error, "") << c.source;
    // Not an exact comparison: minutes / 60 and seconds / 3600 are rounded, and adding the parts
    // in another order can change the last bits.
    EXPECT_NEAR(r.degrees, c.degrees, 1e-12) << c.source;
  }
}

struct MalformedAngle {
  const char* source;
  std::string text;
  AngleKind kind;
  BareAngle bare;
  // A phrase, not the full message, so the wording around it can change without touching the
  // table.
  const char* phrase;  // expected in the message
};

// The limits apply to the complete angle: 90 degrees 0' 0.1" is refused though its degrees alone
// would pass. A longitude with a letter must lie within 0..180, one without within -360..360.
// Packed digits are checked as minutes and seconds, so 37.6 means 60 minutes and is refused, while
// the same text is fine as decimal degrees.
const MalformedAngle kMalformed[] = {
    {"minutes of 60", "51\xC2\xB0" "60'", kLat, kPacked, "minutes must be below 60"},
    {"seconds of 60", "51:30:60", kLat, kPacked, "seconds must be below 60"},
    {"seconds of 60 in d m s", "51d30m60s", kLat, kPacked, "seconds must be below 60"},
    {"packed minutes of 60", "37.6", kLat, kPacked, "minutes must be below 60"},
    {"packed seconds of 60", "37.3060", kLat, kPacked, "seconds must be below 60"},
    {"packed check is off in decimal degrees: 37.6 is fine there, but 95 is not", "95", kLat,
     kDegrees, "within -90..90"},
    {"latitude beyond 90", "90\xC2\xB0" "0'0.1\"", kLat, kPacked, "within -90..90"},
    {"latitude beyond 90 south", "-91", kLat, kDegrees, "within -90..90"},
    {"longitude beyond 180 with a letter", "181E", kLon, kDegrees, "within 0..180"},
    {"longitude beyond 360", "361", kLon, kDegrees, "within -360..360"},
    {"unknown letter", "51.5X", kLat, kDegrees, "unknown letter \"X\""},
    {"longitude letter on a latitude", "51.5E", kLat, kDegrees, "not a latitude letter"},
    {"latitude letter on a longitude", "N5", kLon, kDegrees, "not a longitude letter"},
    {"two letters", "N51S", kLat, kDegrees, "two hemisphere letters"},
    {"sign and letter", "-51N", kLat, kDegrees, "not both"},
    {"decimals before the last part", "51.5\xC2\xB0" "30'", kLat, kPacked, "only the last part"},
    {"parts out of order", "30'51\xC2\xB0", kLat, kPacked, "out of order"},
    {"four parts", "1:2:3:4", kLat, kPacked, "more than degrees, minutes and seconds"},
    {"trailing colon", "51:30:", kLat, kPacked, "colons stand between"},
    {"colons and marks mixed", "51\xC2\xB0" "30:15", kLat, kPacked, "mixed"},
    {"blank between bare numbers", "51 30", kLat, kPacked, "without its mark"},
    {"number after the seconds", "0d3s4", kLat, kPacked, "after the seconds"},
    {"exponent is no angle", "1e5", kLon, kDegrees, "\"e\" is not part of an angle"},
    {"comma is no separator", "51,5", kLat, kDegrees, "\",\" is not part of an angle"},
    {"empty", "", kLat, kDegrees, "no angle given"},
    {"a letter alone", "N", kLat, kDegrees, "no angle given"},
    {"a sign alone", "-", kLat, kDegrees, "no angle given"},
    {"a mark alone", "\xC2\xB0", kLat, kDegrees, "\"\xC2\xB0\" is not part of an angle"},
    {"inf is no angle", "inf", kLon, kDegrees, "unknown letter \"i\""},
    {"two signs", "--5", kLat, kDegrees, "\"-\" is not part of an angle"},
    // Fault fixed: digits beyond a double's range read as 0 degrees.
    {"400 digits of decimal degrees", "1" + std::string(400, '0'), kLat, kDegrees, "within -90..90"},
    {"400 digits of packed degrees", "1" + std::string(400, '0') + ".3", kLon, kPacked, "beyond every angle"},
    {"400 digits of marked degrees", "1" + std::string(400, '0') + "d", kLon, kPacked, "within -360..360"},
};

TEST(ReadAngle, MalformedAnglesAreRefusedWithAReason) {
  for (const MalformedAngle& c : kMalformed) {
    const AngleReading r = ReadAngle(c.text, c.kind, c.bare);
    // An angle that was wrongly accepted fails here too: its error is empty, and no phrase of the
    // table can be found in it.
    EXPECT_NE(r.error.find(c.phrase), std::string::npos) << c.source << ": got \"" << r.error << '"';
  }
}

}  // namespace
}  // namespace zomerak
