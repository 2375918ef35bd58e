#include "datafiles/run_state.h"

#include <limits>

#include "conversion/datum.h"
#include "conversion/number_reader.h"
#include "core/inverse.h"

namespace zomerak {

RunState StartRun(const Store& store) {
  RunState run;
  run.PointName.reserve(64);
  run.RestOfLine.reserve(256);
  run.lengthPattern = ParsePattern(store.LengthFormat);
  run.anglePattern = ParsePattern(store.AngleFormat);
  run.oneDecimal = ParsePattern("#.0");
  run.threeDecimals = ParsePattern("#.000");
  run.sevenDecimals = ParsePattern("#.0000000");
  return run;
}

double ToMetres(double number, const Store& store) {
  const double v = number * store.MetresPerUnit;
  if (!std::isfinite(v)) throw ArithmeticFault(FaultKind::Overflow);
  return v;
}

double ReadLength(std::string_view field, const Store& store) { return ToMetres(LeadingNumber(field), store); }

void SolveFromGrid(LineContext& line) {
  Store& s = line.store;
  const InverseOutcome outcome = GridToGeo(s.FromPoint, s.FromSystem, line.messages, s.StopRequested);
  if (!outcome.solved) ++line.run.pointsUnsolved;
}

void SolveFromXyz(LineContext& line) { XyzToGeo(line.store.FromPoint, line.store.FromSystem); }

std::string_view NumberText(NumberBuffer& buffer, double value, const NumberPattern& pattern) {
  std::string_view text;
  RunStep([&] { text = FormatNumberTo(buffer, value, pattern); });
  return text;
}

std::string_view LengthText(NumberBuffer& buffer, double metres, const LineContext& line) {
  return NumberText(buffer, metres * line.store.UnitsPerMetre, line.run.lengthPattern);
}

void AdvancePointCounter(RunState& run) {
  if (run.PointCounter == std::numeric_limits<std::int16_t>::max()) throw StepFailure{};
  ++run.PointCounter;
}

}  // namespace zomerak
