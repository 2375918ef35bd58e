// What the window tests share: a store with a small survey's map systems,
// recording doubles of the window services, and a program folder holding a
// configuration file.
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "conversion/config_file.h"
#include "conversion/settings.h"
#include "conversion/store.h"
#include "support/recording_messages.h"
#include "ui/services.h"
#include "support/core_fixtures.h"

namespace zomerak::testing {

// Gives the window tests a store with known contents, byte-wise file access, a temporary program
// folder and a stand-alone double for each window service. The survey store is built from short
// system definitions laid over a blank entry, and its derived settings are worked out last.
// TestServices owns the doubles and offers them together as one UiServices. A test sets answers or
// the screen size before it acts, and reads afterwards what the doubles recorded.
struct SystemDefinition {
  const char* name;
  std::int16_t projection;
  std::int16_t spheroid;
  Bool16 autoZone;
  double scaleFactor, falseEasting, falseNorthing, originLatitude, originLongitude;
};

inline MapSystem MakeSystem(const SystemDefinition& d) {
  // Starting from a blank entry gives the fields that the definition does not name a settled
  // value, so that encoded stores can be compared byte for byte.
  MapSystem m = BlankMapSystem();
  SetText(m.name, d.name);
  SetText(m.icon, "TEST");
  m.projection = d.projection;
  m.spheroidIndex = d.spheroid;
  m.autoZone = d.autoZone;
  m.scaleFactor = d.scaleFactor;
  m.falseEasting = d.falseEasting;
  m.falseNorthing = d.falseNorthing;
  m.originLatitude = d.originLatitude;
  m.originLongitude = d.originLongitude;
  // Zones of 6 degrees counted from -177: thirty steps on lies 3, the origin longitude given to
  // the UTM entries below.
  m.zoneWidth = 6;
  m.zone0Longitude = -177;
  return m;
}

// Entry 1 UTM zones on WGS 84; 2 the British National Grid on Airy 1830
// with the OSGB 36 shift; 3 a world Mercator; 4 UTM zones on ED 50; the
// rest spare copies of entry 1.
inline Store SurveyStore() {
  Store store;
  store.Spheroids[0] = MakeSpheroid("WGS 84", 6378137, 298.257223563, {});
  store.Spheroids[1] = MakeSpheroid("Airy 1830", 6377563.396, 299.3249646,
                                    {446.448, -125.157, 542.060, 0.1502, 0.2470, 0.8421, -20.4894});
  store.Spheroids[2] = MakeSpheroid("International 1924", 6378388, 297, {-87, -98, -121, 0, 0, 0, 0});
  for (int i = 3; i < kTableSize; ++i) store.Spheroids[i] = store.Spheroids[0];
  // Spheroid numbers count from 1 while the array counts from 0, so spheroid 1 here is
  // Spheroids[0] and the National Grid's 2 is Spheroids[1].
  store.MapSystems[0] = MakeSystem({"UTM (WGS 84)", kTransverseMercator, 1, kTrue16, 0.9996, 500000, 0, 0, 3});
  store.MapSystems[1] = MakeSystem(
      {"British National Grid", kTransverseMercator, 2, kFalse16, 0.9996012717, 400000, -100000, 49, -2});
  store.MapSystems[2] = MakeSystem({"World Mercator (WGS 84)", kMercator, 1, kFalse16, 1, 0, 0, 0, 0});
  store.MapSystems[3] = MakeSystem({"UTM (ED 50)", kTransverseMercator, 3, kTrue16, 0.9996, 500000, 0, 0, 3});
  for (int i = 4; i < kTableSize; ++i) {
    store.MapSystems[i] = store.MapSystems[0];
    SetText(store.MapSystems[i].name, "Spare entry " + std::to_string(i + 1));
  }
  for (auto& entry : store.UkooaHeaderTable) SetText(entry, "1H0100 Survey area");
  store.FromSystemIndex = 1;
  store.ToSystemIndex = 2;
  // The foot length and the number formats are derived from the settings. They are worked out here
  // because a test that uses this store directly does not go through start-up, which would prepare
  // them.
  SetFootUnit(store);
  SetPrecisionFormats(store);
  return store;
}

// A file that cannot be opened gives an empty vector, just as an empty file does. A test that must
// tell the two apart has to check that the file exists.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the former contents. The folder must exist already, since the stream does not create it
// and a failed write is not reported.
inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A program folder of its own for one test.
struct ProgramFolder {
  // The folder is deleted together with this object, so it must outlive a window that still writes
  // its configuration there.
  QTemporaryDir dir;
  std::string path() const { return dir.path().toStdString(); }
  std::string config() const { return path() + "/" + kCfgFileName; }
  // Hidden entries are not counted, because the filter does not ask for them.
  int entries() const { return static_cast<int>(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }
};

class RecordingBusy : public BusyPointer {
 public:
  void SetBusy(bool b) override {
    busy = b;
    ++changes;
  }
  bool busy = false;
  // Counts the calls, including those that set the state it already has.
  int changes = 0;
};

class RecordingChooser : public FileChooser {
 public:
  std::optional<std::string> ChooseOpen(const FileChoice& choice) override {
    opened.push_back(choice);
    return Next();
  }
  std::optional<std::string> ChooseSave(const FileChoice& choice) override {
    saved.push_back(choice);
    return Next();
  }
  std::vector<FileChoice> opened, saved;
  std::deque<std::optional<std::string>> answers;  // empty: cancel

 private:
  // Open and save requests draw on the same queue, so answers must be listed in the order of the
  // dialogs. An entry without a value is a cancel as well. The front is copied before it is
  // removed, as removal destroys it.
  std::optional<std::string> Next() {
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};

class RecordingHelp : public HelpService {
 public:
  void ShowHelp(const std::string& folder, HelpRequest request) override {
    requests.push_back({folder, request});
  }
  std::vector<std::pair<std::string, HelpRequest>> requests;
};

class RecordingEditor : public TextEditorService {
 public:
  void EditText(const std::string& path) override { edited.push_back(path); }
  void ProgramEnding() override { ++endings; }
  std::vector<std::string> edited;
  int endings = 0;
};

class QuietPending : public PendingEvents {
 public:
  // Never asks the run to stop, so a conversion goes through to its end.
  RunRequest Process() override { return RunRequest::Continue; }
};

class CountingBeeper : public Beeper {
 public:
  void Beep() override { ++beeps; }
  int beeps = 0;
};

class FixedScreen : public ScreenService {
 public:
  explicit FixedScreen(ScreenSize s = {1280, 1024}) : size(s) {}
  ScreenSize Size() const override { return size; }
  // Read afresh at each call, so a test may change it after the services are built.
  ScreenSize size;
};

// Every service as a recording double.
struct TestServices {
  RecordingMessages messages;
  RecordingBusy busy;
  RecordingChooser chooser;
  RecordingHelp help;
  RecordingEditor editor;
  QuietPending pending;
  CountingBeeper beeper;
  FixedScreen screen;
  // Declared last, after the doubles it refers to. It refers to the members of this very object: a
  // copied TestServices would still lead to the doubles of the original.
  UiServices all{messages, busy, chooser, help, editor, pending, beeper, screen};
};

}  // namespace zomerak::testing
