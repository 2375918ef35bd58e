// The configuration file on arbitrary bytes: DecodeConfig directly and
// ReadConfig through a file, then what start-up does with what they loaded
// (repair, foot unit, patterns), the preparation of every map system, a
// point through each prepared system and one Manual Input computation.
//
// Properties: ReadConfig and DecodeConfig agree; only a file of the right
// length and magic loads; a loaded file encodes back to its own bytes (the
// folders' blanks and a missing foot field aside); preparation either
// refuses a definition or leaves every constant finite; the forward and
// inverse projections never give a NaN or an infinity; no shown text holds
// "nan" or "inf".
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "conversion/config_file.h"
#include "conversion/manual_point.h"
#include "conversion/settings.h"
#include "core/angles.h"
#include "core/fault.h"
#include "core/inverse.h"
#include "core/map_system_setup.h"
#include "core/projection.h"
#include "fuzz_support.h"

namespace zomerak::fuzz {
namespace {

constexpr std::size_t kFoldersAt = 12672;
constexpr std::size_t kFoldersEnd = 12732;

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/zomerak-config-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) Fail("a scratch folder can be made");
    return std::string(pattern);
  }();
  return folder;
}

bool ReadThroughFile(const std::uint8_t* data, std::size_t size, Store& store) {
  store.AppFolder = ScratchFolder();
  const std::string path = ConfigPath(store);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) Fail("the scratch file can be written", path);
  if (size > 0 && std::fwrite(data, 1, size, f) != size) Fail("the scratch file can be written", path);
  std::fclose(f);
  QuietMessages messages;
  try {
    ReadConfig(store, messages);
  } catch (const ProgramEnded&) {
    Require(messages.ended && messages.notices == 1, "a damaged file is reported once, then the program ends");
    return false;
  }
  Require(!messages.ended && messages.notices == 0, "a sound file loads without a message");
  return true;
}

// The first number of a prepared system that is not finite, or nothing.
// The cone constants count only where the projection uses them.
std::string NonFiniteField(const PreparedSystem& m) {
  const struct {
    const char* name;
    double value;
  } fields[] = {{"scaleFactor", m.scaleFactor}, {"falseEasting", m.falseEasting},
                {"falseNorthing", m.falseNorthing}, {"originLatitude", m.originLatitude},
                {"originLongitude", m.originLongitude}, {"semiMajorAxis", m.semiMajorAxis},
                {"flattening", m.flattening}, {"eccentricity", m.eccentricity},
                {"eccentricitySquared", m.eccentricitySquared}, {"meridianA0", m.meridianA0},
                {"meridianA2", m.meridianA2}, {"meridianA4", m.meridianA4}, {"meridianA6", m.meridianA6},
                {"meridianA8", m.meridianA8}, {"zoneWidth", m.zoneWidth}, {"zone0Longitude", m.zone0Longitude}};
  for (const auto& f : fields) {
    if (!std::isfinite(f.value)) return f.name;
  }
  for (const double x : m.toWgs84) {
    if (!std::isfinite(x)) return "toWgs84";
  }
  return {};
}

// One point near the origin through a prepared system and back.
void ProjectAndBack(const PreparedSystem& m) {
  QuietMessages messages;
  PointRecord p = BlankPoint();
  p.latitude = std::fmin(std::fmax(m.originLatitude + 0.01, -HalfPi), HalfPi);
  p.longitude = m.originLongitude + 0.01;
  try {
    GeoToGrid(p, m);
  } catch (const ArithmeticFault&) {
  }
  Require(AllFinite(p), "the forward projection leaves the point finite");
  try {
    GridToGeo(p, m, messages);
  } catch (...) {
    Fail("the inverse projection catches its own faults");
  }
  Require(AllFinite(p), "the inverse projection leaves the point finite");
  try {
    const double k = PointScale(p, m, ConversionMode::BothKnown, messages);
    Require(std::isfinite(k), "a point scale factor is finite");
    const double g = GridConvergence(p, m, ConversionMode::BothKnown, messages);
    Require(std::isfinite(g) && std::fabs(g) <= Pi, "a grid convergence is finite, in -pi..pi");
  } catch (const ArithmeticFault&) {
  }
}

void CheckColumn(const ManualColumn& c) {
  const std::string* texts[] = {&c.latitude, &c.longitude, &c.east, &c.north, &c.height, &c.x,
                                &c.y,        &c.z,         &c.zone, &c.scale, &c.convergence};
  for (const std::string* t : texts) Require(!HasNanOrInf(*t), "a Manual Input text holds no nan or inf", *t);
}

}  // namespace
}  // namespace zomerak::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zomerak;
  using namespace zomerak::fuzz;
  Store decoded;
  const bool ok = DecodeConfig(std::span<const std::uint8_t>(data, size), decoded) == CfgDecode::Ok;
  const bool soundLength = size >= kCfgSizeWithoutFoot && size != kCfgSizeWithoutFoot + 1;
  const bool soundMagic = size >= 4 && data[0] == 0x46 && data[1] == 0xE6 && data[2] == 0x0D && data[3] == 0x00;
  Require(ok == (soundLength && soundMagic), "only a file of the right length and magic loads");

  Store read;
  Require(ReadThroughFile(data, size, read) == ok, "ReadConfig and DecodeConfig agree");
  if (!ok) return 0;

  const std::vector<std::uint8_t> encoded = EncodeConfig(decoded);
  Require(encoded.size() == kCfgSize, "a configuration encodes to 14094 bytes");
  for (std::size_t i = 0; i < kCfgSizeWithoutFoot; ++i) {
    if (i >= kFoldersAt && i < kFoldersEnd) continue;
    Require(encoded[i] == data[i], "a loaded file encodes back to its own bytes");
  }
  if (size >= kCfgSize) {
    Require(encoded[kCfgSize - 2] == data[kCfgSize - 2] && encoded[kCfgSize - 1] == data[kCfgSize - 1],
            "the foot field comes back");
  } else {
    Require(decoded.FootDefinition == 0, "a file without the foot field loads the International foot");
  }
  Require(EncodeConfig(read) == encoded, "the file read and the bytes decoded give the same store");

  // Start-up's repairs.
  RepairSettings(decoded);
  SetFootUnit(decoded);
  SetPrecisionFormats(decoded);
  Require(decoded.FromSystemIndex >= 1 && decoded.FromSystemIndex <= kTableSize && decoded.ToSystemIndex >= 1 &&
              decoded.ToSystemIndex <= kTableSize,
          "repaired system indices lie in 1..30");
  Require(decoded.LengthDecimals >= 0 && decoded.LengthDecimals <= kMaxDecimals && decoded.SecondsDecimals >= 0 &&
              decoded.SecondsDecimals <= kMaxDecimals,
          "repaired precisions lie in 0..8");
  Require(std::isfinite(decoded.FootLength) && decoded.FootLength > 0, "the foot has a length");

  for (const MapSystem& entry : decoded.MapSystems) {
    PreparedSystem m;
    QuietMessages messages;
    try {
      m = PrepareMapSystem(entry, decoded.Spheroids, messages);
    } catch (const BadDefinition&) {
      continue;
    } catch (const ArithmeticFault&) {
      Require(entry.prepared == 0, "a definition that faults leaves the record unprepared");
      continue;
    } catch (const ProgramEnded&) {
      Require(messages.ended, "an impossible Lambert definition ends the program");
      continue;
    }
    Require(m.prepared != 0 && NonFiniteField(m).empty(), "a prepared system has finite numbers", NonFiniteField(m));
    ProjectAndBack(m);
  }

  // One typed point, as the Manual Input dialog opens on this file.
  ManualSession session;
  OpenManualSession(session, decoded);
  QuietMessages messages;
  NoBusyPointer busy;
  try {
    ManualInput input = OpeningInput(decoded);
    const auto shown = ComputeManualPoint(input, RunOptionsFrom(decoded), session, decoded, messages, busy);
    if (shown) {
      CheckColumn(shown->from);
      CheckColumn(shown->to);
    }
    input.inputMode = kGridInput;
    const auto grid = ComputeManualPoint(input, RunOptionsFrom(decoded), session, decoded, messages, busy);
    if (grid) {
      CheckColumn(grid->from);
      CheckColumn(grid->to);
    }
  } catch (const ProgramEnded&) {
    Require(messages.ended, "only an impossible Lambert definition ends the program");
  }
  return 0;
}
