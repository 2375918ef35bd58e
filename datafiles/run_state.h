// The state of one data-file conversion that the engine and the format
// readers and writers share, the line being converted, and the one rule for
// failures inside a line: a failing step is abandoned alone and whatever it
// would have set keeps its previous value (RunStep).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "conversion/number_format.h"
#include "conversion/run_options.h"
#include "conversion/store.h"
#include "core/fault.h"
#include "core/message_service.h"
#include "core/records.h"
#include "datafiles/engine_services.h"
#include "datafiles/line_files.h"

namespace zomerak {

// A step that cannot be done and is not arithmetic: a text that cannot be
// cut as asked, a counter at its limit.
struct StepFailure {};

namespace step_detail {
inline bool Finite(double v) { return std::isfinite(v); }
inline bool Finite(const PointRecord& p) {
  return std::isfinite(p.east) && std::isfinite(p.north) && std::isfinite(p.height) &&
         std::isfinite(p.latitude) && std::isfinite(p.longitude) && std::isfinite(p.x) &&
         std::isfinite(p.y) && std::isfinite(p.z);
}
template <typename T>
bool Finite(const T&) {
  return true;
}
}  // namespace step_detail

// Runs one step of a line. An ArithmeticFault or a StepFailure abandons it:
// every target gets back the value it had before the step, and the result is
// false. A step that leaves a number of a target not finite counts as an
// overflow and is undone the same way. Targets are copied before the step,
// so pass only small records (points, numbers), never whole tables.
template <typename Step, typename... Targets>
bool RunStep(Step&& step, Targets&... targets) {
  const std::tuple<Targets...> saved(targets...);
  try {
    step();
    if ((step_detail::Finite(targets) && ...)) return true;
  } catch (const ArithmeticFault&) {
  } catch (const StepFailure&) {
  }
  std::tie(targets...) = saved;
  return false;
}

// Lengths of the fixed texts of the UKOOA records.
inline constexpr std::size_t kUkooaRecordWidth = 80;

struct FileFormat;

// Run state, made when a run starts and dropped when it ends.
struct RunState {
  RunOptions options;      // what the run was started with
  // The rows of file_formats.h of its input and output types, looked up once.
  const FileFormat* inputFormat = nullptr;
  const FileFormat* outputFormat = nullptr;
  std::string PointName;   // of the current line; a reader that does not set it keeps the last
  std::string RestOfLine;  // text carried from the input line to the output line
  std::int16_t CoastCode = -2;
  // Running point number of the side file and generated UKOOA records; wide
  // enough for any file's length.
  std::int64_t PointCounter = 0;
  // A point number has been too wide for a format's field once; said once a run.
  bool pointNumberTooWide = false;

  // The number patterns, read once: LengthFormat, AngleFormat and those of
  // the UKOOA values.
  NumberPattern lengthPattern;
  NumberPattern anglePattern;
  bool decimalDegrees = false;  // text data files' angle fields are decimal degrees, not packed
  NumberPattern oneDecimal;     // "#.0"
  NumberPattern threeDecimals;  // "#.000"
  NumberPattern sevenDecimals;  // "#.0000000"

  std::string failureText;          // the current line's reason when it names a field (FailField)
};

// A fresh run state for options, with their number patterns read and the
// formats of their file types found.
RunState StartRun(const RunOptions& options);

// The line being converted, with everything a reader or writer may reach.
struct LineContext {
  Store& store;
  RunState& run;
  MessageService& messages;
  Clock& clock;
  LineSink& output;             // lines copied through and header records go here (through the
                                // output format's stage, when it has one)
  LineSink* sideFile = nullptr;  // the string side file of a points-file output, or none

  std::string_view rawLine;  // as read, without its line end
  std::string_view text;     // without leading and trailing blanks; NextField cuts it
  bool LineValid = true;
  std::string outputLine;    // built by the writer; its capacity is kept from line to line
  std::string scratch;       // a second line buffer (the side-file entry)

  // What became of the line, renewed for every line.
  bool copied = false;           // a reader wrote the raw line (or its header) to the output
  bool unsolved = false;         // GridToGeo could not solve the point
  std::string_view failure;      // why the point cannot be written as converted; empty: it can
  std::string_view notPoint;     // why a line that looks like a point is none; empty otherwise

  // The line is converted in input order (the plain run): the writer also
  // settles what its output carries from line to line (the format's settle
  // routine, file_formats.h). False when one of several workers converts
  // it: the engine settles it later, in input order.
  bool inOrder = true;
  // Set by ConvertLine: the line went to the reader; the TO zone was chosen
  // for its point (ToSystem's central meridian is that point's).
  bool read = false;
  bool zoneChosen = false;
};

// Why a line was not converted as a point, as the run's report words it.
inline constexpr std::string_view kUnreadableValue = "failed: a coordinate or height is too large to read";
inline constexpr std::string_view kXyzFailed = "failed: X, Y, Z cannot be turned into latitude and longitude";
inline constexpr std::string_view kDatumFailed = "failed: the datum shift cannot be computed";
inline constexpr std::string_view kZoneFailed = "failed: no zone for the TO longitude";
inline constexpr std::string_view kProjectionFailed = "failed: the TO projection cannot be computed";
inline constexpr std::string_view kTooWide = "failed: a value is too wide for its field (written as *)";
inline constexpr std::string_view kUnsolvedReason = "unsolved: E,N cannot be solved to latitude and longitude (not written)";
inline constexpr std::string_view kCutShort = "not a point: the record ends before its coordinates";
inline constexpr std::string_view kNoCoordinates = "not a point: the record's coordinate fields are blank";
inline constexpr std::string_view kNotWritten = "not written: the output file could not be written";
// A field's reason is "failed: the " + field + phrase (FailField).
inline constexpr std::string_view kEastingName = "easting", kNorthingName = "northing", kHeightName = "height";
inline constexpr std::string_view kLatitudeName = "latitude", kLongitudeName = "longitude";
inline constexpr std::string_view kFieldEmpty = " is empty", kFieldMissing = " is missing";
inline constexpr std::string_view kFieldNotNumber = " is not a number";
inline constexpr std::string_view kFieldTextAfter = " holds more than a number", kFieldTab = " holds a tab";
inline constexpr std::string_view kFieldComma = " holds a comma (the decimal point is \".\")";
inline constexpr std::string_view kFieldNotAngle = " is not an angle: ";
inline constexpr std::string_view kTabsNotBlanks = "failed: tabs separate the items; this format takes blanks";
inline constexpr std::string_view kTabsNotCommas = "failed: tabs separate the items; this format takes commas";
inline constexpr std::string_view kCommasNotBlanks = "failed: commas separate the items; this format takes blanks";
inline constexpr std::string_view kNoCommas = "failed: no \",\" separates the items of the line";
inline constexpr std::string_view kTooFewItems = "not a point: fewer than three items (easting, northing, height)";

// Writes the raw line unchanged to the output (a line that is not a point).
void CopyRawLine(LineContext& line);

// Fails the line with reason, unless it has failed already.
void FailLine(LineContext& line, std::string_view reason);
// Fails the line, unless it has failed already, with "failed: the " + field
// + phrase + detail, kept in the run's reason buffer until the next line.
void FailField(LineContext& line, std::string_view field, std::string_view phrase, std::string_view detail = {});

// How a format separates the items of a line: what a tab or a comma after a
// number in a field means for its reason.
enum class ItemSeparator { Blanks, Commas, Columns };

// A position field (easting, northing, X, Y or Z; field names it in the
// reason) read strictly (ReadFieldNumber) into metres. False, with the line
// failed, when it is empty, holds no number or more than a number; a tab or
// comma after the number in a format that separates items by blanks or
// commas is named as such; a number too large for a double or for the unit
// factor gives kUnreadableValue.
bool ReadPositionField(LineContext& line, std::string_view text, std::string_view field, ItemSeparator separator,
                       double& metres);
// A height field: empty (or only blanks) reads 0, two-dimensional data being
// common; otherwise as ReadPositionField. With noHeightMarker, a number below
// -9000 (before the unit factor) means "no height" and reads 0.
bool ReadHeightField(LineContext& line, std::string_view text, ItemSeparator separator, bool noHeightMarker,
                     double& metres);

// GridToGeo on FromPoint in FromSystem, counting the points it cannot
// solve; one it cannot solve stops the run (StopRequested) as the run's
// options say: by the answer to its question, never, or always.
void SolveFromGrid(LineContext& line);
// XyzToGeo on FromPoint in FromSystem.
void SolveFromXyz(LineContext& line);

// value formatted with pattern into buffer; empty text when the value cannot
// be shown (not finite), so that a fixed-width field is then left blank.
std::string_view NumberText(NumberBuffer& buffer, double value, const NumberPattern& pattern);
// metres x the run's units per metre with its length format, or empty text
// as NumberText.
std::string_view LengthText(NumberBuffer& buffer, double metres, const LineContext& line);

// value with pattern, right-aligned in width characters. A text too wide
// loses decimals, rounded (half away from zero), until it fits; when even
// the integer part is too wide, or the value cannot be shown, the field is
// width asterisks and the result is false.
bool AppendFitted(std::string& out, double value, const NumberPattern& pattern, int width);
// AppendFitted for a field of a point: a field of asterisks fails the point
// (line.failure says so), so that a field never shows a cut number.
void AppendFittedNumber(std::string& out, double value, const NumberPattern& pattern, int width, LineContext& line);
// metres x the run's units per metre with its length format, as
// AppendFittedNumber.
void AppendLengthField(std::string& out, double metres, int width, LineContext& line);

// PointCounter + 1.
void AdvancePointCounter(RunState& run);

// number as plain digits right-aligned in width; when it needs more digits,
// width asterisks, and the run's messages say once that point numbers no
// longer fit (fieldName names the field).
void AppendPointNumber(std::string& out, std::int64_t number, int width, std::string_view fieldName,
                       LineContext& line);

}  // namespace zomerak
