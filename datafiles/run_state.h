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

#include "conversion/number_format.h"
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

// Run state, made when a run starts and dropped when it ends.
struct RunState {
  std::string PointName;   // of the current line; a reader that does not set it keeps the last
  std::string RestOfLine;  // text carried from the input line to the output line
  std::int16_t CoastCode = -2;
  std::int16_t PointCounter = 0;
  bool CreateNewHeader = false;
  bool NewHeaderBlock = true;  // the next UKOOA header record starts a new block

  // The number patterns, read once: LengthFormat, AngleFormat and those of
  // the UKOOA values.
  NumberPattern lengthPattern;
  NumberPattern anglePattern;
  NumberPattern oneDecimal;     // "#.0"
  NumberPattern threeDecimals;  // "#.000"
  NumberPattern sevenDecimals;  // "#.0000000"

  std::int64_t pointsUnsolved = 0;  // GridToGeo gave up on the point
};

// A fresh run state for the store's current patterns.
RunState StartRun(const Store& store);

// The line being converted, with everything a reader or writer may reach.
struct LineContext {
  Store& store;
  RunState& run;
  MessageService& messages;
  Clock& clock;
  LineSink& output;             // lines copied through and header records go here
  LineSink* sideFile = nullptr;  // the string side file of a points-file output, or none

  std::string_view rawLine;  // as read, without its line end
  std::string_view text;     // without leading and trailing blanks; NextField cuts it
  bool LineValid = true;
  std::string outputLine;    // built by the writer; its capacity is kept from line to line
  std::string scratch;       // a second line buffer (the side-file entry)
};

// number (input units) times MetresPerUnit; an overflow is an ArithmeticFault.
double ToMetres(double number, const Store& store);
// The number of a field (leading-number rule) in metres. A number too large
// for a double, or a product that overflows, is an ArithmeticFault.
double ReadLength(std::string_view field, const Store& store);

// GridToGeo on FromPoint in FromSystem, counting the points it cannot solve.
void SolveFromGrid(LineContext& line);
// XyzToGeo on FromPoint in FromSystem.
void SolveFromXyz(LineContext& line);

// value formatted with pattern into buffer; empty text when the value cannot
// be shown (not finite), so that a fixed-width field is then left blank.
std::string_view NumberText(NumberBuffer& buffer, double value, const NumberPattern& pattern);
// metres x UnitsPerMetre with LengthFormat, or empty text as NumberText.
std::string_view LengthText(NumberBuffer& buffer, double metres, const LineContext& line);

// PointCounter + 1; at 32767 the step fails and the counter stays.
void AdvancePointCounter(RunState& run);

}  // namespace zomerak
