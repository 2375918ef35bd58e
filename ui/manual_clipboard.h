// Copy and paste of the Manual Input dialog, on plain texts: the table of
// both columns that "Copy" puts on the clipboard, and the reading of a
// pasted "lat, lon" or "E N" text into the FROM fields.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zomerak {

// The rows of a column as the dialog shows them: latitude, longitude,
// easting, northing, height, geocentric X, Y, Z, point scale, grid
// convergence, TM zone.
inline constexpr int kManualRows = 11;
inline constexpr int kManualZoneRow = 10;

struct ManualColumnTexts {
  std::string system;  // the map system's name (trailing blanks are dropped)
  std::array<std::string, kManualRows> values;
  bool zoneShown = false;  // the zone row is left empty when false
};

// Tab-separated lines a spreadsheet takes, ending in a line feed each: a
// heading line ("", "FROM", "TO"), the systems, one line per row with its
// caption, and the length unit. Angles stay packed DDD.MMSS as shown.
std::string ManualClipboardText(const ManualColumnTexts& from, const ManualColumnTexts& to,
                                std::string_view unitName);

// The captions of the rows in the copied table.
inline constexpr std::array<const char*, kManualRows> kManualRowCaptions = {
    "Latitude (DDD.MMSS)", "Longitude (DDD.MMSS)", "Easting",        "Northing",
    "Height",              "Geocentric X",         "Geocentric Y",   "Geocentric Z",
    "Point Scale",         "Grid Conv (DDD.MMSS)", "TM Zone"};

// A pasted text read as the numbers of a point: two or three numbers
// separated by tabs, commas, semicolons or line breaks, or by blanks when
// there is no other separator ("-37.3, 145", "512345.6\t6234567.8",
// "500000 6000000 12.5"). An angle may be written with degree, minute and
// second marks and a hemisphere letter (37°30'15.5"S, 145°E, 12d30m W);
// it is then given as the packed DDD.MMSS number the dialog takes. Any other
// text (a single number, words, more than three numbers) gives nothing, and
// the paste goes into the field as it is.
std::optional<std::vector<std::string>> ParsePastedPoint(std::string_view text);

}  // namespace zomerak
