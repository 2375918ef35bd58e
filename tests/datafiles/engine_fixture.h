// A temporary folder, a store with a few map systems, and recording doubles
// of the engine's services, for running ProcessFile on small fixture files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/settings.h"
#include "conversion/store.h"
#include "core/map_system_setup.h"
#include "core/projection.h"
#include "core/records.h"
#include "datafiles/engine_services.h"
#include "datafiles/process_file.h"
#include "support/file_bytes.h"
#include "support/recording_messages.h"
#include "support/core_fixtures.h"

namespace zomerak::testing {

// Start and SetValue add to the same list, so values holds the starting value first and then each
// later one in the order of the calls.
class RecordingProgress : public ProgressSink {
 public:
  void Start(int low, int high, int value) override {
    started = true;
    minimum = low;
    maximum = high;
    values.push_back(value);
  }
  void SetValue(int value) override { values.push_back(value); }
  void Finish() override { finished = true; }
  bool started = false, finished = false;
  int minimum = 0, maximum = 0;
  std::vector<int> values;
};

// Asks for a stop at one chosen call and counts them all, so a test can break off a run at a known
// place and see how often the engine looked for events.
class CountingEvents : public PendingEvents {
 public:
  RunRequest Process() override {
    ++calls;
    // The count is raised first, so calls number from 1. With stopAtCall 3 the answers are
    // Continue, Continue, Stop, and Continue again from the fourth on.
    return calls == stopAtCall ? RunRequest::Stop : RunRequest::Continue;
  }
  int calls = 0;
  // No count is ever -1, so a run is not stopped unless a test sets this.
  int stopAtCall = -1;
};

// Gives the same moment at every call, so text with the time in it can be compared exactly; a test
// may assign now to choose another.
class FixedClock : public Clock {
 public:
  LocalTime Now() override { return now; }
  LocalTime now{2024, 3, 7, 9, 5, 3};
};

// Map-system table entries of the fixture.
enum FixtureSystem : std::int16_t {
  // The numbers count from 1, as the stored indices do, so the entry in store.MapSystems is at one
  // less.
  kLocalGrid = 1,      // TM, k0 1, no false origin, central meridian 0, GRS80
  kUtmGrs80 = 2,       // TM with 6-degree zones, southern false northing, GRS80 (no shift)
  kUtmShifted = 3,     // as kUtmGrs80 on International 1924 with a seven-parameter shift
  kLambertTwo = 4,     // Lambert Conic, 2 standard parallels
  kSkewSystem = 5,     // Skew Orthomorphic
  kUtmTinyZones = 6,   // TM whose zone numbers do not fit 16 bits
  kBritishGrid = 7,    // TM with the National Grid's origin (49 N, 2 W)
};

// Starts from a blank record, so what is not set here stays blank. The zones begin at -177: 54
// steps of 6 degrees lead to 147, the central meridian given to the UTM systems.
inline MapSystem MakeTm(const char* name, std::int16_t spheroid, double k0, double fe, double fn,
                        double lat0, double lon0, Bool16 autoZone, double zoneWidth = 6) {
  MapSystem m = BlankMapSystem();
  SetText(m.name, name);
  SetText(m.icon, "TM");
  m.projection = kTransverseMercator;
  m.spheroidIndex = spheroid;
  m.autoZone = autoZone;
  m.scaleFactor = k0;
  m.falseEasting = fe;
  m.falseNorthing = fn;
  m.originLatitude = lat0;
  m.originLongitude = lon0;
  m.zoneWidth = zoneWidth;
  m.zone0Longitude = -177;
  return m;
}

// The members below share one store: a test picks systems with Use and file types with Types,
// writes its input, then calls Run or Convert, which read the store as it stands at that moment.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's name over the X's in place, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/zomerak-datafiles-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    // Every entry is filled first and single ones are replaced afterwards; the other order would
    // wipe them out. The same holds for the map systems below.
    for (auto& s : store.Spheroids) s = MakeSpheroid("GRS 1980", 6378137, 298.257222101, {0, 0, 0, 0, 0, 0, 0});
    store.Spheroids[1] = MakeSpheroid("International 1924", 6378388, 297, {-117.808, -51.536, 137.784, 0.303, 0.446, 0.234, -0.29});
    for (auto& m : store.MapSystems) m = MakeTm("Local grid", 1, 1, 0, 0, 0, 0, kFalse16);
    store.MapSystems[kUtmGrs80 - 1] = MakeTm("UTM South GRS80", 1, 0.9996, 500000, 10000000, 0, 147, kTrue16);
    store.MapSystems[kUtmShifted - 1] = MakeTm("UTM South Intl 1924", 2, 0.9996, 500000, 10000000, 0, 147, kTrue16);
    // This changes the table entry in place, so the spheroid, the scale factor of 1 and the fixed
    // zone of the local grid filled in above still apply.
    MapSystem& lambert = store.MapSystems[kLambertTwo - 1];
    lambert.projection = kLambertConic2;
    SetText(lambert.name, "Lambert two parallels");
    lambert.originLatitude = -32;
    lambert.originLongitude = 135;
    lambert.lambertLatitude1 = -28;
    lambert.lambertLatitude2 = -36;
    lambert.falseEasting = 1000000;
    lambert.falseNorthing = 2000000;
    MapSystem& skew = store.MapSystems[kSkewSystem - 1];
    skew.projection = kSkewOrthomorphic;
    SetText(skew.name, "Skew grid");
    skew.originLatitude = 4;
    skew.originLongitude = 102.15;
    skew.rotation = 45.3;
    skew.scaleFactor = 0.99984;
    // From -177 to the central meridian 0 there are 177 / 0.001 = 177000 zones, well over the
    // 32767 of a 16-bit number.
    store.MapSystems[kUtmTinyZones - 1] = MakeTm("Tiny zones", 1, 0.9996, 500000, 0, 0, 0, kTrue16, 0.001);
    store.MapSystems[kBritishGrid - 1] = MakeTm("National Grid", 1, 0.9996012717, 400000, -100000, 49, -2, kFalse16);
    for (std::size_t i = 0; i < kUkooaHeaderEntries; ++i) SetText(store.UkooaHeaderTable[i], "1H0000 UNUSED");
    SetFootUnit(store);
    SetPrecisionFormats(store);
    store.InputFolder = folder;
    store.OutputFolder = folder;
    store.InputFileName = "in.dat";
    store.OutputFileName = "out.dat";
    // Comes last because it prepares from the tables filled above.
    Use(kLocalGrid, kLocalGrid);
  }

  void TearDown() override { std::filesystem::remove_all(folder); }

  // Prepares FROM and TO as the Conversion Parameters dialog does.
  void Use(std::int16_t from, std::int16_t to, double metresPerInputUnit = 1, double metresPerOutputUnit = 1) {
    store.FromSystemIndex = from;
    store.ToSystemIndex = to;
    store.MetresPerUnit = metresPerInputUnit;
    // Kept as the reciprocal: an output unit of 0.3048 metres gives about 3.2808 units per metre.
    // Zero is not a usable argument.
    store.UnitsPerMetre = 1 / metresPerOutputUnit;
    // Preparation reports to a recorder of its own, so the fixture's log holds only what the run
    // itself says.
    RecordingMessages quiet;
    // The prepared systems are separate from the table, so a later edit of MapSystems has no
    // effect until Use is called again.
    store.FromSystem = PrepareMapSystem(store.MapSystems[from - 1], store.Spheroids, quiet);
    store.ToSystem = PrepareMapSystem(store.MapSystems[to - 1], store.Spheroids, quiet);
  }
  // Call it after Use, which replaces FromSystem and with it the zone. The TO system is not
  // touched.
  void UseZone(std::int16_t zone) { CentralMeridianFromZone(store.FromSystem, zone); }

  void Types(std::int16_t in, std::int16_t out) {
    store.InputFileType = in;
    store.OutputFileType = out;
  }

  // A relative name lands in the temporary folder; an absolute one would replace the folder
  // altogether.
  std::string Path(const std::string& name) const { return (std::filesystem::path(folder) / name).string(); }

  void WriteFile(const std::string& name, const std::string& bytes) const {
    // The qualifier is needed: the plain name would find this member again and call it without
    // end.
    testing::WriteFile(Path(name), bytes);
  }
  void WriteInput(const std::string& bytes) const { WriteFile(store.InputFileName, bytes); }

  std::string ReadFile(const std::string& name) const { return testing::ReadFile(Path(name)); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

  // The lines of a written file; every line must end in CR LF.
  std::vector<std::string> Lines(const std::string& name) const {
    const std::string bytes = ReadFile(name);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", start);
      // A last line without its CR LF is reported and left out, and the lines before it are still
      // returned.
      if (end == std::string::npos) {
        ADD_FAILURE() << name << " ends without CR LF: " << bytes.substr(start);
        break;
      }
      lines.push_back(bytes.substr(start, end - start));
      // Steps over both bytes of the line end. For "a\r\nb\r\n" start goes 0, 3, 6 and stops at
      // the size, so no empty line is added at the end; an empty file gives no lines.
      start = end + 2;
    }
    return lines;
  }
  std::vector<std::string> OutputLines() const { return Lines(store.OutputFileName); }

  ProcessResult Run() { return ProcessFile(store, RunOptionsFrom(store), EngineServices{messages, progress, events, clock}); }

  // Runs input through the engine and returns the output lines.
  std::vector<std::string> Convert(const std::string& input) {
    WriteInput(input);
    // The result is kept in last for the test to look at; it is not checked here.
    last = Run();
    return OutputLines();
  }

  std::string folder;
  Store store;
  // The recorders live as long as the fixture and are not cleared between runs, so a second run in
  // one test adds to the log, the progress values and the count of calls.
  RecordingMessages messages;
  RecordingProgress progress;
  CountingEvents events;
  FixedClock clock;
  ProcessResult last;
};

// Every line, the last one too, gets a plain line feed, so expected text is written as "a\nb\n"
// without CR.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

}  // namespace zomerak::testing
