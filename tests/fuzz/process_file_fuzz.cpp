// The whole batch conversion, ProcessFile, on a small arbitrary input file
// with arbitrary conversion parameters drawn from the shipped configuration:
// the two map systems, file types, field masks, units, height convention and
// precisions, and now and then one field of a map system or spheroid
// replaced by an arbitrary number (a zone width of 0, an inverse flattening
// of 0, a latitude beyond the pole).
//
// A text data file input is now and then drawn as lines of the fields its
// input mask names, with latitudes and longitudes as people write them:
// packed, decimal degrees, degrees-minutes-seconds with marks (UTF-8 and
// ISO 8859-1 degree signs, primes, quotes), d m s letters and colons, with
// N S E W before or after, and near misses (minutes or seconds of 60,
// latitudes beyond 90, a letter of the wrong kind, nan, inf, an empty field,
// a decimal comma), among header and comment lines, tab separators, a
// byte-order mark and an end-of-file mark.
//
// Properties: the run completes (the input and output are files that can be
// read and written); every output line ends in CR LF; every line is either a
// copy of an input line, byte for byte, or has the output format's length
// and shape; no line that is not a copy holds "nan" or "inf"; the counts
// add up to the lines read and every point failed or unsolved is reported;
// every line that holds a point's digits is written or counted as failed, and
// no more points than data lines (for the formats where each line is a
// point; a line without a digit may be skipped); the string side file has one entry
// per point line written; a UKOOA output ends with its closing record.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "conversion/file_types.h"
#include "core/fault.h"
#include "core/map_system_setup.h"
#include "core/projection.h"
#include "datafiles/process_file.h"
#include "datafiles/text_helpers.h"
#include "datafiles/ukooa_file.h"
#include "fuzz_support.h"

namespace zomerak::fuzz {
namespace {

class FixedClock final : public Clock {
 public:
  LocalTime Now() override { return LocalTime{2024, 3, 7, 9, 5, 3}; }
};

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/zomerak-process-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) Fail("a scratch folder can be made");
    return std::string(pattern);
  }();
  return folder;
}

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

// The lines of a written file; each must end in CR LF.
std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    Require(end != std::string::npos, "every output line ends in CR LF", bytes.substr(start));
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The input's lines as the engine reads them (CR LF, LF or CR end a line),
// up to its end mark.
std::vector<std::string> InputLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::string_view raw = NextRawLine(rest);
    // A byte-order mark before the first line is no part of it.
    std::string_view t = TrimBlanks(lines.empty() ? WithoutByteOrderMark(raw) : raw);
    lines.emplace_back(raw);
    if (t.size() == 1 && t[0] == 26) break;
    if (!t.empty() && t.back() == 26) t = TrimBlanks(t.substr(0, t.size() - 1));
    if (t == "EOF") break;
  }
  return lines;
}

bool IsData(std::string_view raw) {
  const std::string_view t = TrimBlanks(raw);
  return t.size() > 3 && t[0] != ';' && !(t.back() == 26 && TrimBlanks(t.substr(0, t.size() - 1)) == "EOF");
}

std::size_t ItemCount(std::string_view text) {
  std::size_t n = 0;
  while (!NextItem(text).empty()) ++n;
  return n;
}

// Numbers a damaged definition may hold.
double Arbitrary(FuzzedDataProvider& in) {
  static const double kEdges[] = {0, -0.0, 1e-300, -1e-300, 1e308, -1e308, 1e-320, 90, -90, 180, -180, 360,
                                  89.5959999, 1, 0.5, 6, 3, 1e15, 32767, 32768};
  if (in.ConsumeBool()) return kEdges[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kEdges) - 1)];
  return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
}

// Replaces one stored field of the map system or its spheroid.
void Damage(MapSystem& m, Spheroid& s, FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 14)) {
    case 0: m.scaleFactor = Arbitrary(in); break;
    case 1: m.falseEasting = Arbitrary(in); break;
    case 2: m.falseNorthing = Arbitrary(in); break;
    case 3: m.originLatitude = Arbitrary(in); break;
    case 4: m.originLongitude = Arbitrary(in); break;
    case 5: m.lambertLatitude1 = Arbitrary(in); break;
    case 6: m.lambertLatitude2 = Arbitrary(in); break;
    case 7: m.rotation = Arbitrary(in); break;
    case 8: m.zoneWidth = Arbitrary(in); break;
    case 9: m.zone0Longitude = Arbitrary(in); break;
    case 10: m.autoZone = m.autoZone != 0 ? kFalse16 : kTrue16; break;
    case 11: m.projection = in.ConsumeIntegralInRange<std::int16_t>(0, 10); break;
    case 12: s.semiMajorAxis = Arbitrary(in); break;
    case 13: s.inverseFlattening = Arbitrary(in); break;
    default: s.toWgs84[in.ConsumeIntegralInRange<std::size_t>(0, 6)] = Arbitrary(in); break;
  }
}

// The Conversion Parameters dialog's preparation of both systems and the
// typed zone; false where the dialog refuses the definition.
bool PrepareSystems(Store& store, QuietMessages& messages, bool typedZone, std::int16_t zone) {
  try {
    store.FromSystem = PrepareMapSystem(store.MapSystems[store.FromSystemIndex - 1], store.Spheroids, messages);
    store.ToSystem = PrepareMapSystem(store.MapSystems[store.ToSystemIndex - 1], store.Spheroids, messages);
    if (typedZone) CentralMeridianFromZone(store.FromSystem, zone);
  } catch (const ArithmeticFault&) {
    return false;
  } catch (const BadDefinition&) {
    return false;
  } catch (const ProgramEnded&) {
    return false;
  }
  return true;
}

// The run's files in the scratch folder.
struct RunPaths {
  std::string input, output, side;
};

// Points the store at in.dat and out.dat in the scratch folder, writes text
// as the input and removes an earlier side file.
RunPaths WriteScratchInput(Store& store, const std::string& text) {
  const std::filesystem::path folder = ScratchFolder();
  store.InputFolder = ScratchFolder();
  store.OutputFolder = ScratchFolder();
  store.InputFileName = "in.dat";
  store.OutputFileName = "out.dat";
  const RunPaths paths{(folder / "in.dat").string(), (folder / "out.dat").string(), (folder / "out.STR").string()};
  ::unlink(paths.side.c_str());
  std::FILE* f = std::fopen(paths.input.c_str(), "wb");
  if (f == nullptr) Fail("the scratch input can be written", paths.input);
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) Fail("the scratch input can be written");
  std::fclose(f);
  return paths;
}

ProcessResult RunEngine(Store& store, QuietMessages& messages, const std::string& text) {
  FixedClock clock;
  NoProgress progress;
  NoPendingEvents events;
  ProcessResult result;
  try {
    result = ProcessFile(store, RunOptionsFrom(store), EngineServices{messages, progress, events, clock});
  } catch (...) {
    Fail("ProcessFile finishes every line: nothing escapes it", text);
  }
  Require(result.outcome == RunOutcome::Completed || result.outcome == RunOutcome::Stopped,
          "the run is completed (or stopped by a No)", result.message);
  Require(AllFinite(store.FromPoint) && AllFinite(store.ToPoint), "the working points stay finite", text);
  return result;
}

// The output lines without a UKOOA output's closing record, which must be
// there; each line is a copy of an input line, a generated UKOOA header
// record, or has the output format's shape.
std::vector<std::string> CheckOutputLines(const std::string& outputPath, const std::vector<std::string>& input,
                                          const Store& store) {
  std::set<std::string> inputSet(input.begin(), input.end());
  // A first line is copied without the byte-order mark before it.
  if (!input.empty()) inputSet.emplace(WithoutByteOrderMark(input.front()));
  std::vector<std::string> out = LinesOf(ReadWhole(outputPath));
  if (store.OutputFileType == kUkooaFile) {
    Require(!out.empty() && out.back() == UkooaClosingRecord(), "a UKOOA output ends with its closing record");
    out.pop_back();
  }
  WriterContext c;
  c.inputType = store.InputFileType;
  c.outputMask = store.OutputFieldMask;
  for (const std::string& line : out) {
    if (inputSet.count(line) != 0) continue;  // a copy (or a point written exactly as it came)
    if (store.OutputFileType == kUkooaFile && !line.empty() && line[0] == 'H') {
      Require(line.size() == 80, "a generated UKOOA header record has 80 columns", line);
      continue;
    }
    // The shape's number fields hold digits only, so no "nan" or "inf";
    // names and carried text may hold anything.
    CheckWriterLine(store.OutputFileType, line, c);
  }
  return out;
}

void CheckCounts(const ProcessResult& result, std::size_t outputLines, const std::string& text) {
  Require(static_cast<std::int64_t>(outputLines) >= result.pointsWritten, "every point converted is written");
  Require(result.linesRead ==
              result.pointsWritten + result.linesCopied + result.linesSkipped + result.pointsFailed,
          "the counts add up to the lines read", text);
  Require(result.pointsUnsolved <= result.pointsFailed && result.linesNotRead >= 0, "counts in range", text);
  Require(static_cast<std::int64_t>(result.reports.size()) + result.reportsLeftOut >=
              result.pointsFailed,
          "every point failed or unsolved is reported", text);
}

// Where each data line is a point, each is written or counted as failed,
// and (but for UKOOA output) nothing else is written.
void CheckEveryPointWritten(const ProcessResult& result, const std::vector<std::string>& input,
                            std::size_t outputLines, const Store& store, const std::string& text) {
  const std::int16_t inType = store.InputFileType;
  if (result.outcome != RunOutcome::Completed ||
      (inType != kPointsFile && inType != kTextFile && inType != kXyzPointsFile)) {
    return;
  }
  // A byte-order mark is no part of the first line; a line without a digit
  // (a column header) is skipped and named, never a point. A line holding a
  // digit is a point to convert or to fail (XYZ: with its three items); an
  // XYZ line of fewer items may be named as no point, or failed.
  std::int64_t points = 0, surePoints = 0;
  for (const std::string& whole : input) {
    const std::string_view raw = &whole == &input.front() ? WithoutByteOrderMark(whole) : std::string_view(whole);
    if (!IsData(raw) || !HasDigit(raw)) continue;
    ++points;
    if (inType != kXyzPointsFile || ItemCount(TrimBlanks(raw)) >= 3) ++surePoints;
  }
  const std::int64_t handled = result.pointsWritten + result.pointsFailed;
  Require(handled >= surePoints && handled <= points, "no point is lost without a word", text);
  if (store.OutputFileType != kUkooaFile) {
    Require(static_cast<std::int64_t>(outputLines) >= result.pointsWritten &&
                static_cast<std::int64_t>(outputLines) <= points,
            "one output line per point written, nothing else", text);
  }
}

// One latitude or longitude as a surveyor might type it, or nearly.
std::string AngleField(FuzzedDataProvider& in, bool latitude) {
  const int d = in.ConsumeIntegralInRange<int>(0, latitude ? 92 : 362);
  const int m = in.ConsumeIntegralInRange<int>(0, 60);
  const int milliseconds = in.ConsumeIntegralInRange<int>(0, 60000);
  const bool negative = in.ConsumeBool();
  const char letter = latitude ? (negative ? 'S' : 'N') : (negative ? 'W' : 'E');
  const char wrongLetter = latitude ? 'E' : 'N';
  const char* sign = negative ? "-" : "";
  const double seconds = milliseconds / 1000.0;
  char text[96];
  switch (in.ConsumeIntegralInRange<int>(0, 11)) {
    case 0: std::snprintf(text, sizeof text, "%s%d.%02d%05d", sign, d, m, milliseconds); break;
    case 1: std::snprintf(text, sizeof text, "%s%.7f", sign, d + m / 60.0 + seconds / 3600); break;
    case 2: std::snprintf(text, sizeof text, "%d\xC2\xB0%02d'%06.3f\"%c", d, m, seconds, letter); break;
    case 3: std::snprintf(text, sizeof text, "%c %d\xC2\xB0 %d\xE2\x80\xB2 %g\xE2\x80\xB3", letter, d, m, seconds); break;
    case 4: std::snprintf(text, sizeof text, "%dd%dm%gs%c", d, m, seconds, letter); break;
    case 5: std::snprintf(text, sizeof text, "%s%d:%02d:%06.3f", sign, d, m, seconds); break;
    case 6: std::snprintf(text, sizeof text, "%d\xB0%d'%c", d, m, letter); break;  // ISO 8859-1 degree sign
    case 7: std::snprintf(text, sizeof text, "%d\xC2\xB0%d'%c", d, m, wrongLetter); break;
    case 8: std::snprintf(text, sizeof text, "%c%s%d.%02d%c", letter, sign, d, m, letter); break;
    case 9: {
      static const char* const kNotNumbers[] = {"nan", "inf", "-inf", "", " ", "12,500", "1e5", "abc", "-", "."};
      return kNotNumbers[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kNotNumbers) - 1)];
    }
    case 10: std::snprintf(text, sizeof text, "%s%d.%02d", sign, d, m); break;
    default: return in.ConsumeRandomLengthString(10);
  }
  return text;
}

std::string LengthField(FuzzedDataProvider& in) {
  if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
    static const char* const kNotNumbers[] = {"nan", "inf", "", "12,500", "1e999", "x"};
    return kNotNumbers[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kNotNumbers) - 1)];
  }
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", in.ConsumeFloatingPointInRange<double>(-1e7, 1e7));
  return text;
}

// A text data file of the fields the input mask names (name, latitude and
// longitude, easting and northing, X Y Z, height, rest of line), among
// heading, comment and blank lines.
std::string TextDataLines(FuzzedDataProvider& in, std::uint16_t mask) {
  std::string text = in.ConsumeBool() ? "\xEF\xBB\xBF" : "";
  const int lines = in.ConsumeIntegralInRange<int>(1, 12);
  for (int k = 0; k < lines && in.remaining_bytes() > 0; ++k) {
    const int kind = in.ConsumeIntegralInRange<int>(0, 15);
    const char* separator = kind == 4 ? "\t" : kind == 5 ? "," : ", ";
    switch (kind) {
      case 0: text += "Name, Lat, Lon, Height"; break;
      case 1: text += "; a comment"; break;
      case 2: break;  // a blank line
      case 3: text += "EOF"; break;
      default: {
        std::vector<std::string> fields;
        if ((mask & 1) != 0) fields.push_back("P" + std::to_string(k));
        if ((mask & 2) != 0) {
          fields.push_back(AngleField(in, true));
          fields.push_back(AngleField(in, false));
        }
        if ((mask & 4) != 0) {
          fields.push_back(LengthField(in));
          fields.push_back(LengthField(in));
        }
        if ((mask & 8) != 0) {
          for (int axis = 0; axis < 3; ++axis) fields.push_back(LengthField(in));
        }
        if ((mask & 16) != 0 && in.ConsumeBool()) fields.push_back(LengthField(in));
        if ((mask & 32) != 0) fields.push_back(in.ConsumeRandomLengthString(12));
        for (std::size_t f = 0; f < fields.size(); ++f) {
          if (f > 0) text += separator;
          text += fields[f];
        }
        break;
      }
    }
    text += in.ConsumeBool() ? "\r\n" : "\n";
  }
  return text;
}

}  // namespace
}  // namespace zomerak::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zomerak;
  using namespace zomerak::fuzz;
  if (size > kMaxTextInput) return 0;
  FuzzedDataProvider in(data, size);
  Store store = ShippedStore();
  const auto inType = static_cast<std::int16_t>(in.ConsumeIntegralInRange<int>(1, 6));
  const auto outType = static_cast<std::int16_t>(in.ConsumeIntegralInRange<int>(1, 6));
  store.InputFileType = inType;
  store.OutputFileType = outType;
  DrawConversion(in, store);
  store.LengthDecimals = in.ConsumeIntegralInRange<std::int16_t>(0, 8);
  store.SecondsDecimals = in.ConsumeIntegralInRange<std::int16_t>(0, 8);
  SetPrecisionFormats(store);
  QuietMessages messages;
  messages.answer = in.ConsumeBool() ? Answer::Yes : Answer::No;
  const int damaged = in.ConsumeIntegralInRange<int>(0, 3);  // 1 FROM, 2 TO
  if (damaged == 1 || damaged == 2) {
    const std::int16_t index = damaged == 1 ? store.FromSystemIndex : store.ToSystemIndex;
    MapSystem& m = store.MapSystems[index - 1];
    Damage(m, store.Spheroids[m.spheroidIndex - 1], in);
  }
  const bool typedZone = in.ConsumeBool();
  const auto zone = in.ConsumeIntegral<std::int16_t>();
  const bool drawnLines = inType == kTextFile && in.ConsumeBool();
  const std::string text = drawnLines ? TextDataLines(in, store.InputFieldMask) : in.ConsumeRemainingBytesAsString();

  if (!PrepareSystems(store, messages, typedZone, zone)) return 0;  // the dialog refuses such a definition
  const RunPaths paths = WriteScratchInput(store, text);
  const ProcessResult result = RunEngine(store, messages, text);

  const std::vector<std::string> input = InputLines(text);
  const std::vector<std::string> out = CheckOutputLines(paths.output, input, store);
  CheckCounts(result, out.size(), text);
  CheckEveryPointWritten(result, input, out.size(), store, text);
  if (outType == kPointsFile && inType != kPointsFile) {
    const std::vector<std::string> side = LinesOf(ReadWhole(paths.side));
    Require(side.size() == out.size(), "one side-file entry per point line");
  }
  return 0;
}
