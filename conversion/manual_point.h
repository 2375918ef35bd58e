// The conversion of one typed point, on plain texts: the point is read in the
// FROM map system as latitude/longitude, easting/northing or geocentric
// X, Y, Z, completed there, carried through WGS-84 into the TO map system and
// completed there, and every value comes back as the text the Manual Input
// dialog shows. The dialog binds its controls to ManualInput and
// ManualOutput; the command-line tool fills ManualInput from its arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "conversion/busy_pointer.h"
#include "conversion/run_options.h"
#include "conversion/store.h"
#include "core/message_service.h"
#include "core/records.h"

namespace zomerak {

// The forms in which a point is typed; any value other than 1 and 2 is
// geocentric.
enum ManualInputMode : std::int16_t {
  kGeographicInput = 1,
  kGridInput = 2,
  kGeocentricInput = 3,
};

// What the user typed and chose. Texts are read by their leading number
// (a text without one reads 0).
struct ManualInput {
  std::int16_t inputMode = kGeographicInput;
  std::int16_t unitCode = 0;          // position in the unit list: metres, feet, yards, chains
  std::int16_t fromListPosition = 0;  // 0..29, map-system entry = position + 1
  std::int16_t toListPosition = 0;    // 0..29
  bool geoidal = false;               // "&Geoidal" chosen
  std::string latitude;               // packed DDD.MMSS, south negative
  std::string longitude;              // packed DDD.MMSS, west negative
  std::string east, north, height;    // in the chosen unit
  std::string x, y, z;                // geocentric, in the chosen unit
  std::string fromZone;               // Transverse Mercator zone, read in grid input only
  // For the command line; the dialog leaves them as they are.
  bool degreeTexts = false;           // latitude and longitude are decimal degrees, not packed
  std::optional<std::int16_t> toZone;  // a zoned Transverse Mercator TO system keeps the point
                                       // in this zone instead of the zone of its longitude
};

// One column of results, formatted with the options' patterns: angles with
// angleFormat (packed DDD.MMSS), lengths in the chosen unit with lengthFormat,
// the zone as a plain integer (0 when no zone applies), scale and convergence
// (packed DDD.MMSS) with "##0.000000". With the options' decimalDegrees set,
// latitude, longitude and convergence are decimal degrees with angleFormat.
// The pattern of point scale factors and convergences.
inline constexpr const char* kScalePattern = "##0.000000";

struct ManualColumn {
  std::string latitude, longitude;
  std::string east, north, height;
  std::string x, y, z;
  std::string zone;
  std::string scale;
  std::string convergence;
  bool zoneShown = false;  // Transverse Mercator with automatic zones
};

struct ManualOutput {
  ManualColumn from;
  ManualColumn to;
};

// State of one open Manual Input dialog, kept between its computations.
struct ManualSession {
  Bool16 SystemsPrepared = kFalse16;  // FromSystem and ToSystem hold prepared copies
};

// Starts a dialog's session: SystemsPrepared, WestLongitudes and FormReady
// false, so that the first computation prepares both systems.
void OpenManualSession(ManualSession& session, Store& store);

// The input a dialog opens with: the FROM entry's origin latitude and
// longitude and false easting and northing (from the table entry, in the
// general number format), height "0", geographic input in metres, the lists
// at FromSystemIndex and ToSystemIndex.
ManualInput OpeningInput(const Store& store);

// Converts the typed point, shown with options' angle form and number
// patterns (its unit, heights and TO zone are the input's, chosen with the
// point). FromSystem and ToSystem are prepared from the
// table when their list position changed or on the session's first
// computation, and are otherwise reused as they are (with the central
// meridian an earlier zone left in FromSystem). Sets FromSystemIndex,
// ToSystemIndex, MetresPerUnit, UnitsPerMetre, GeoidalHeights, WestLongitudes
// (geographic input only: whether the typed longitude was negative),
// FromPoint, ToPoint (longitudes 0..2pi) and session.SystemsPrepared, and
// returns the texts to show. Both columns show longitudes in -180..+180
// degrees, west negative, however the point was typed.
//
// The busy pointer shows meanwhile; FormReady is false meanwhile and true
// afterwards, also after a failure. A grid point the inverse cannot solve
// asks its "Continue with Process?" question, whose answer is not used: the
// last iterate is shown.
//
// Failures leave the store and the session exactly as they were and return
// nothing, so the dialog keeps the texts it shows:
// - a list position outside 0..29, or a FROM zone text in grid input (zoned
//   Transverse Mercator) whose value does not fit -32768..32767: a warning
//   notice, before anything is computed;
// - a map system naming a spheroid outside 1..30: a warning notice;
// - an arithmetic fault in any step (a typed number too large for a double,
//   a point a projection cannot reach): a warning notice naming the step,
//   the fault's number and description.
// An impossible Lambert definition ends the program through messages
// (ProgramEnded passes to the caller when End returns). The options'
// lengthFormat and angleFormat must be patterns SetPrecisionFormats built
// (std::invalid_argument otherwise).
std::optional<ManualOutput> ComputeManualPoint(const ManualInput& input, const RunOptions& options,
                                               ManualSession& session, Store& store, MessageService& messages,
                                               BusyPointer& busy);

// The notice texts of the failures above: "TM zone " and the typed text come
// before kZoneOutOfRange; the step's name, ": ", the fault's number, a blank
// and its description before a fault's kPointNotConverted.
inline constexpr const char* kZoneOutOfRange =
    " is not a zone number (-32768..32767).\rThe point was not converted.";
inline constexpr const char* kListPositionOutOfRange =
    "The map system is not one of the entries 1..30.\rThe point was not converted.";
inline constexpr const char* kPointNotConverted = "\rThe point was not converted.";

}  // namespace zomerak
