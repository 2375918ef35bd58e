// zomerak-convert's JSON output: JsonString on arbitrary bytes, and the
// whole "list --json" and "point --json" of a configuration made from the
// shipped one with names replaced by arbitrary bytes (control characters,
// quotes, backslashes, high ISO 8859-1 letters) and numbers by arbitrary
// doubles (NaN, infinities, the largest values), for a point given in an
// arbitrary form, with arbitrary precisions and angle notation.
//
// Properties, checked with an independent parser (nlohmann::json): every
// string JsonString makes parses, and gives back the bytes when they were
// UTF-8; every output of list --json and point --json is one JSON object
// that parses. The list holds 30 spheroids and 30 map systems, each name
// as stored (shown in UTF-8, trailing blanks gone), each number the stored
// one to 15 digits or null when it is not finite, and says how its angles
// are written. The point holds both columns, every value a number, whether
// it solved (false exactly when the inverse asked its question) and how its
// angles are written.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/convert_command.h"
#include "conversion/config_file.h"
#include "core/fault.h"
#include "core/map_system_setup.h"
#include "fuzz_support.h"

namespace zomerak::fuzz {
namespace {

using nlohmann::json;

const std::string& ConfigPath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/zomerak-json-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) Fail("a scratch folder can be made");
    return std::string(pattern) + "/ZOMERAK.CFG";
  }();
  return path;
}

void WriteConfig(const Store& store) {
  const std::vector<std::uint8_t> bytes = EncodeConfig(store);
  std::FILE* f = std::fopen(ConfigPath().c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    Fail("the scratch configuration can be written", ConfigPath());
  }
  std::fclose(f);
}

// Whether bytes are UTF-8, by the parser's own judgement.
bool Utf8(const std::string& bytes) {
  try {
    (void)json(bytes).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

json Parsed(const std::string& text, std::string_view what) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) Fail(what, text);
  return doc;
}

void CheckString(const std::string& bytes) {
  const std::string quoted = convert::JsonString(bytes);
  const json doc = Parsed(quoted, "JsonString gives a JSON string");
  Require(doc.is_string(), "JsonString gives a JSON string", quoted);
  if (Utf8(bytes)) Require(doc.get<std::string>() == bytes, "a UTF-8 text comes back unchanged", quoted);
}

// ISO 8859-1 to UTF-8, trailing blanks removed.
template <std::size_t N>
std::string Shown(const FixedText<N>& text) {
  std::string out;
  for (const char c : TrimmedText(text)) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// A stored number as the list shows it: null when not finite, else the
// value to the 15 digits of the general format.
void CheckNumber(const json& value, double stored, std::string_view what) {
  if (!std::isfinite(stored)) {
    Require(value.is_null(), "a number that is not finite is null", what);
    return;
  }
  Require(value.is_number(), "a finite stored number is a number", what);
  const double shown = value.get<double>();
  Require(std::fabs(shown - stored) <= 1e-14 * std::fabs(stored) || (shown == 0 && std::fabs(stored) < 1e-300),
          "a stored number keeps 15 digits", what);
}

void CheckList(const std::string& out, const Store& stored, bool degrees) {
  const json doc = Parsed(out, "list --json parses");
  Require(doc.is_object() && doc.at("spheroids").size() == kTableSize && doc.at("mapSystems").size() == kTableSize,
          "list --json holds both tables of 30 entries", out);
  Require(doc.contains("angles") && doc["angles"] == (degrees ? "degrees" : "packed"),
          "list --json says how its angles are written", out);
  for (std::size_t i = 0; i < kTableSize; ++i) {
    const json& s = doc["spheroids"][i];
    Require(s.at("name") == Shown(stored.Spheroids[i].name), "a spheroid's name as stored", out);
    CheckNumber(s.at("semiMajorAxis"), stored.Spheroids[i].semiMajorAxis, "semiMajorAxis");
    CheckNumber(s.at("inverseFlattening"), stored.Spheroids[i].inverseFlattening, "inverseFlattening");
    for (std::size_t k = 0; k < 7; ++k) CheckNumber(s.at("toWgs84").at(k), stored.Spheroids[i].toWgs84[k], "toWgs84");
    const json& m = doc["mapSystems"][i];
    Require(m.at("name") == Shown(stored.MapSystems[i].name), "a map system's name as stored", out);
    Require(m.at("code").is_string() && m.at("projectionName").is_string(), "code and projection name are texts",
            out);
    CheckNumber(m.at("falseEasting"), stored.MapSystems[i].falseEasting, "falseEasting");
    CheckNumber(m.at("zoneWidth"), stored.MapSystems[i].zoneWidth, "zoneWidth");
    if (!degrees) CheckNumber(m.at("originLatitude"), stored.MapSystems[i].originLatitude, "originLatitude");
  }
}

void CheckPoint(const std::string& out, bool asked, bool degrees) {
  const json doc = Parsed(out, "point --json parses");
  Require(doc.is_object() && doc.size() == 4, "point --json: from, to, solved, angles", out);
  Require(doc.at("solved") == !asked, "point --json: solved is false exactly when the inverse did not solve", out);
  Require(doc.at("angles") == (degrees ? "degrees" : "packed"), "point --json says how its angles are written", out);
  for (const char* side : {"from", "to"}) {
    const json& column = doc.at(side);
    Require(column.is_object() && column.size() == 14, "point --json: 14 values a column", out);
    for (const auto& [name, value] : column.items()) {
      Require(value.is_number(), "point --json: every value is a number", name);
    }
  }
}

double Arbitrary(FuzzedDataProvider& in) {
  static const double kEdges[] = {0, -0.0, 1e308, -1e308, 1e-320, 90, 180, 360, 0.5, 6, 1e15, NAN, INFINITY, -INFINITY};
  if (in.ConsumeBool()) return kEdges[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kEdges) - 1)];
  return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
}

// Replaces a few names and numbers of the tables.
void Damage(Store& store, FuzzedDataProvider& in) {
  const int changes = in.ConsumeIntegralInRange<int>(0, 8);
  for (int k = 0; k < changes; ++k) {
    Spheroid& s = store.Spheroids[in.ConsumeIntegralInRange<std::size_t>(0, kTableSize - 1)];
    MapSystem& m = store.MapSystems[in.ConsumeIntegralInRange<std::size_t>(0, kTableSize - 1)];
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
      case 0: SetText(s.name, in.ConsumeRandomLengthString(36)); break;
      case 1: SetText(m.name, in.ConsumeRandomLengthString(36)); break;
      case 2: SetText(m.icon, in.ConsumeRandomLengthString(6)); break;
      case 3: s.semiMajorAxis = Arbitrary(in); break;
      case 4: s.toWgs84[in.ConsumeIntegralInRange<std::size_t>(0, 6)] = Arbitrary(in); break;
      case 5: m.falseEasting = Arbitrary(in); break;
      case 6: m.originLatitude = Arbitrary(in); break;
      default: m.zoneWidth = Arbitrary(in); break;
    }
  }
}

// A number as the command line takes it.
std::string NumberText(FuzzedDataProvider& in) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6f", in.ConsumeFloatingPointInRange<double>(-1e7, 1e7));
  return text;
}

// The arguments of a point command: the systems, one form of the point, --json.
std::vector<std::string> PointArguments(FuzzedDataProvider& in) {
  std::vector<std::string> args = {"--from", std::to_string(in.ConsumeIntegralInRange<int>(1, kTableSize)), "--to",
                                   std::to_string(in.ConsumeIntegralInRange<int>(1, kTableSize))};
  switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: {
      char lat[32], lon[32];
      std::snprintf(lat, sizeof lat, "%.6f", in.ConsumeFloatingPointInRange<double>(-90, 90));
      std::snprintf(lon, sizeof lon, "%.6f", in.ConsumeFloatingPointInRange<double>(-180, 180));
      args.insert(args.end(), {"--geo", lat, lon});
      break;
    }
    case 1:
      args.insert(args.end(), {"--grid", NumberText(in), NumberText(in), "--zone",
                               std::to_string(in.ConsumeIntegralInRange<int>(-3, 95))});
      break;
    default:
      args.insert(args.end(), {"--xyz", NumberText(in), NumberText(in), NumberText(in)});
      break;
  }
  args.push_back("--json");
  return args;
}

// Runs a command on the scratch configuration; nullopt when it refuses.
std::optional<std::string> Run(const convert::Command& command, const std::vector<std::string>& args,
                               const convert::GlobalOptions& options, QuietMessages& messages) {
  convert::ToolContext context(options, messages);
  try {
    convert::ParsedArguments parsed = convert::ParseArguments(command.declared, args);
    return command.run(parsed, context);
  } catch (const convert::ToolError&) {
  } catch (const ArithmeticFault&) {
  } catch (const BadDefinition&) {
  } catch (const ProgramEnded&) {
  }
  return std::nullopt;
}

}  // namespace
}  // namespace zomerak::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zomerak;
  using namespace zomerak::fuzz;
  if (size > kMaxTextInput) return 0;
  FuzzedDataProvider in(data, size);
  CheckString(in.ConsumeRandomLengthString(64));

  Store store = ShippedStore();
  Damage(store, in);
  WriteConfig(store);
  convert::GlobalOptions options;
  options.configPath = ConfigPath();
  options.decimalDegrees = in.ConsumeBool();
  if (in.ConsumeBool()) options.lengthDecimals = in.ConsumeIntegralInRange<std::int16_t>(0, 8);
  if (in.ConsumeBool()) options.secondsDecimals = in.ConsumeIntegralInRange<std::int16_t>(0, 8);

  // The whole list is long to build and parse: one input in four.
  QuietMessages messages;
  if (in.ConsumeIntegralInRange<int>(0, 3) == 0) {
    if (const auto list = Run(convert::ListCommand(), {"--json"}, options, messages)) {
      CheckList(*list, store, options.decimalDegrees);
    }
  }
  QuietMessages pointMessages;
  if (const auto point = Run(convert::PointCommand(), PointArguments(in), options, pointMessages)) {
    CheckPoint(*point, pointMessages.questions > 0, options.decimalDegrees);
  }
  return 0;
}
