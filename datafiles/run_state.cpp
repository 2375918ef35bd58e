/*
 * Reads the number fields of an input line into metres, solves the input point for latitude and
 * longitude, and writes numbers into fixed-width output fields. The functions share the
 * LineContext, where the first failure noted stays as the line's reason and later ones are
 * dropped. Reasons are held as views, into constants or into the run's single failureText buffer.
 * Formatting and the X, Y, Z solution go through RunStep, so an arithmetic fault there ends as an
 * empty text or a failed line. Units are applied at the edges: metresPerUnit on reading,
 * unitsPerMetre on writing.
 */
#include "datafiles/run_state.h"

#include <charconv>
#include <limits>

#include "conversion/datum.h"
#include "conversion/number_reader.h"
#include "core/inverse.h"
#include "datafiles/file_formats.h"
#include "datafiles/points_file.h"
#include "datafiles/text_helpers.h"

namespace zomerak {

RunState StartRun(const RunOptions& options) {
  RunState run;
  run.options = options;
  run.inputFormat = &FormatOf(options.inputFileType);
  run.outputFormat = &FormatOf(options.outputFileType);
  run.PointName.reserve(64);
  run.RestOfLine.reserve(256);
  run.lengthPattern = ParsePattern(options.lengthFormat);
  run.anglePattern = ParsePattern(options.angleFormat);
  run.decimalDegrees = options.decimalDegrees;
  run.oneDecimal = ParsePattern("#.0");
  run.threeDecimals = ParsePattern("#.000");
  run.sevenDecimals = ParsePattern("#.0000000");
  run.failureText.reserve(160);
  return run;
}

// Keeps a view, not a copy: the characters of reason must outlive the line's report, as the
// constants of run_state.h do.
void FailLine(LineContext& line, std::string_view reason) {
  if (line.failure.empty()) line.failure = reason;
}

void FailField(LineContext& line, std::string_view field, std::string_view phrase, std::string_view detail) {
  // Must come before the buffer is touched: an earlier reason may itself be a view of failureText,
  // and assigning would change its words.
  if (!line.failure.empty()) return;
  std::string& text = line.run.failureText;
  text.assign("failed: the ");
  text.append(field);
  text.append(phrase);
  text.append(detail);
  line.failure = text;
}

namespace {

// Fails the line for a field that holds no usable number.
void FailNumber(LineContext& line, std::string_view field, FieldStatus status, ItemSeparator separator) {
  switch (status) {
    case FieldStatus::Empty: FailField(line, field, kFieldEmpty); break;
    case FieldStatus::NotANumber: FailField(line, field, kFieldNotNumber); break;
    case FieldStatus::TooLarge: FailLine(line, kUnreadableValue); break;
    case FieldStatus::CommaInNumber: FailField(line, field, kFieldComma); break;
    case FieldStatus::TabAfter:
      if (separator == ItemSeparator::Blanks) {
        FailLine(line, kTabsNotBlanks);
      } else if (separator == ItemSeparator::Commas) {
        FailLine(line, kTabsNotCommas);
      } else {
        FailField(line, field, kFieldTab);
      }
      break;
    case FieldStatus::CommaAfter:
      if (separator == ItemSeparator::Blanks) {
        FailLine(line, kCommasNotBlanks);
      } else {
        FailField(line, field, kFieldComma);
      }
      break;
    case FieldStatus::TextAfter:
    // Both callers deal with Number before coming here; it is listed so that the switch covers it.
    case FieldStatus::Number: FailField(line, field, kFieldTextAfter); break;
  }
}

// number in input units to metres; false, with the line failed, when the
// product overflows.
bool FieldMetres(LineContext& line, double number, double& metres) {
  // Two finite numbers can still overflow here, such as 1e308 with a factor of 2. The caller's
  // metres then stays as it was.
  const double v = number * line.run.options.metresPerUnit;
  if (!std::isfinite(v)) {
    FailLine(line, kUnreadableValue);
    return false;
  }
  metres = v;
  return true;
}

}  // namespace

bool ReadPositionField(LineContext& line, std::string_view text, std::string_view field, ItemSeparator separator,
                       double& metres) {
  const FieldReading n = ReadFieldNumber(text);
  if (n.status != FieldStatus::Number) {
    FailNumber(line, field, n.status, separator);
    return false;
  }
  return FieldMetres(line, n.value, metres);
}

bool ReadHeightField(LineContext& line, std::string_view text, ItemSeparator separator, bool noHeightMarker,
                     double& metres) {
  const FieldReading n = ReadFieldNumber(text);
  // Tested before the general error path, where FailNumber would fail the line for an empty field.
  if (n.status == FieldStatus::Empty) {
    metres = 0;
    return true;
  }
  if (n.status != FieldStatus::Number) {
    FailNumber(line, kHeightName, n.status, separator);
    return false;
  }
  if (noHeightMarker && n.value < kNoHeightBelow) {
    metres = 0;
    return true;
  }
  return FieldMetres(line, n.value, metres);
}

void SolveFromGrid(LineContext& line) {
  Store& s = line.store;
  const InverseOutcome outcome = GridToGeo(s.FromPoint, s.FromSystem, line.messages);
  bool stop = false;
  switch (line.run.options.unsolved) {
    case UnsolvedPoint::Ask: stop = outcome.stopRequested; break;
    case UnsolvedPoint::GoOn: stop = false; break;
    case UnsolvedPoint::Stop: stop = !outcome.solved; break;
  }
  // Written on each call, so a solved point also clears the flag. StopAsked has to look at it
  // before another point is solved, or the stop is lost.
  s.StopRequested = stop ? kTrue16 : kFalse16;
  if (!outcome.solved) line.unsolved = true;
}

void SolveFromXyz(LineContext& line) {
  // FromPoint is the one target: after a fault or a result that is not finite it gets its old
  // values back, while a change to FromSystem would not be undone.
  if (!RunStep([&] { XyzToGeo(line.store.FromPoint, line.store.FromSystem); }, line.store.FromPoint) &&
      line.failure.empty()) {
    line.failure = kXyzFailed;
  }
}

void CopyRawLine(LineContext& line) {
  line.output.WriteLine(line.rawLine);
  line.copied = true;
}

std::string_view NumberText(NumberBuffer& buffer, double value, const NumberPattern& pattern) {
  std::string_view text;
  // With no targets there is nothing to restore: when formatting throws a fault, text is still the
  // empty view it began as.
  RunStep([&] { text = FormatNumberTo(buffer, value, pattern); });
  return text;
}

std::string_view LengthText(NumberBuffer& buffer, double metres, const LineContext& line) {
  return NumberText(buffer, metres * line.run.options.unitsPerMetre, line.run.lengthPattern);
}

namespace {

void AppendStars(std::string& out, int width) { out.append(static_cast<std::size_t>(width), '*'); }

}  // namespace

bool AppendFitted(std::string& out, double value, const NumberPattern& pattern, int width) {
  const auto fits = [width](std::string_view t) { return !t.empty() && t.size() <= static_cast<std::size_t>(width); };
  NumberBuffer b;
  std::string_view text = NumberText(b, value, pattern);
  // An empty text means the value cannot be shown, so fewer decimals would not help and it goes
  // straight to the asterisks. Otherwise 1234.567 with three decimals in width 6 is tried as
  // 1234.57 (7 characters), then fits as 1234.6.
  if (!text.empty() && !fits(text)) {
    // Fewer decimals, down to none: the general form starts from as many as
    // the field could show at all.
    NumberPattern fewer = pattern;
    int decimals = pattern.general ? width : pattern.decimals;
    if (pattern.general) {
      fewer.general = false;
      fewer.minIntegerDigits = 1;
    }
    while (!fits(text) && decimals > 0) {
      --decimals;
      fewer.decimals = decimals;
      // Without decimals the point goes too, which frees one more character: 1234.6 in width 4
      // becomes 1235.
      fewer.showPoint = decimals > 0;
      // Formats the full value again, not the shortened text, so rounding errors do not add up
      // from pass to pass.
      text = NumberText(b, value, fewer);
    }
  }
  if (!fits(text)) {
    AppendStars(out, width);
    return false;
  }
  AppendPadLeft(out, text, width);
  return true;
}

void AppendFittedNumber(std::string& out, double value, const NumberPattern& pattern, int width, LineContext& line) {
  if (!AppendFitted(out, value, pattern, width) && line.failure.empty()) line.failure = kTooWide;
}

void AppendLengthField(std::string& out, double metres, int width, LineContext& line) {
  AppendFittedNumber(out, metres * line.run.options.unitsPerMetre, line.run.lengthPattern, width, line);
}

void AdvancePointCounter(RunState& run) { ++run.PointCounter; }

void AppendPointNumber(std::string& out, std::int64_t number, int width, std::string_view fieldName,
                       LineContext& line) {
  // The longest 64-bit number takes 20 characters with its sign, so to_chars cannot run out of
  // room.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, number);
  const std::string_view text(digits, static_cast<std::size_t>(r.ptr - digits));
  if (text.size() <= static_cast<std::size_t>(width)) {
    AppendPadLeft(out, text, width);
    return;
  }
  // In width 5, 99999 still fits and 100000 gives five asterisks. Unlike AppendFittedNumber this
  // leaves line.failure alone, so the point still counts as converted.
  AppendStars(out, width);
  if (!line.run.pointNumberTooWide) {
    line.run.pointNumberTooWide = true;
    std::string m = "Point number ";
    m += text;
    m += " and the later ones do not fit the ";
    m += fieldName;
    m += " (";
    AppendInteger(m, width);
    m += " digits); they are written as asterisks.";
    line.messages.Notice(m, "", MessageIcon::Warning);
  }
}

}  // namespace zomerak
