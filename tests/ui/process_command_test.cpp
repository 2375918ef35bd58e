// Whole file conversions from the Process menu: the choosers answered by a
// recording double, every dialog answered through its widgets as it opens,
// ProcessFile converting real files in a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "conversion/file_system.h"
#include "conversion/file_types.h"
#include "conversion/number_reader.h"
#include "core/angles.h"
#include "ui/process_command.h"
#include "ui/qt_services.h"
#include "ui/small_windows.h"
#include "ui/window_places.h"
#include "modal_script.h"
#include "named_controls.h"
#include "ui_fixtures.h"
#include "widget_input.h"

namespace zomerak::testing {
namespace {

void Press(QDialog& d, const char* button) {
  QTest::mouseClick(Child<QPushButton>(d, QLatin1String(button)), Qt::LeftButton);
}

// File_Xchg_Form: mark the two types, then "&Ok".
ModalScript::Action ChooseTypes(int from, int to) {
  return [from, to](QDialog& d) {
    ClickMark(Child<QRadioButton>(d, QStringLiteral("From_Opt(%1)").arg(from)));
    ClickMark(Child<QRadioButton>(d, QStringLiteral("To_Opt(%1)").arg(to)));
    Press(d, "Command1(0)");
  };
}

// Conv_Pts_Form: the TO system steps down the list, the zone typed when
// given, then "&Ok".
ModalScript::Action Parameters(int toSteps, const char* zone = nullptr) {
  return [toSteps, zone](QDialog& d) {
    auto* to = Child<QComboBox>(d, QStringLiteral("MapList(1)"));
    to->setFocus();
    for (int i = 0; i < toSteps; ++i) QTest::keyClick(to, Qt::Key_Down);
    if (zone != nullptr) {
      auto* field = Child<QLineEdit>(d, QStringLiteral("Text1"));
      field->selectAll();
      QTest::keyClicks(field, zone);
    }
    Press(d, "Command1(0)");
  };
}

void PressOk(QDialog& d) { Press(d, "Command1(0)"); }
void PressCancel(QDialog& d) { Press(d, "Command1(1)"); }

class ProgressLog : public ProgressSink {
 public:
  explicit ProgressLog(const bool& running) : running_(running) {}
  void Start(int, int, int) override { startedWhileRunning = running_; ++starts; }
  void SetValue(int) override {}
  void Finish() override { ++finishes; }
  bool startedWhileRunning = false;
  int starts = 0, finishes = 0;

 private:
  const bool& running_;
};

class NoonClock : public Clock {
 public:
  LocalTime Now() override { return {2025, 6, 1, 12, 0, 0}; }
};

// What a command may change in the store before its run.
struct Settings {
  std::int16_t inputType, outputType;
  std::uint16_t inputMask, outputMask;
  std::string inputFolder, inputName, outputFolder, outputName, extension;
  std::int16_t fromIndex, toIndex, geoidal;
  double metresPerUnit, unitsPerMetre, fromOriginLongitude;
  bool operator==(const Settings&) const = default;
};
Settings SettingsOf(const Store& s) {
  return {s.InputFileType,  s.OutputFileType, s.InputFieldMask,  s.OutputFieldMask, s.InputFolder,
          s.InputFileName,  s.OutputFolder,   s.OutputFileName,  s.FileExtension,   s.FromSystemIndex,
          s.ToSystemIndex,  s.GeoidalHeights, s.MetresPerUnit,   s.UnitsPerMetre,   s.FromSystem.originLongitude};
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<double> Numbers(const std::string& line) {
  std::vector<double> out;
  std::stringstream s(line);
  std::string item;
  while (std::getline(s, item, ',')) out.push_back(LeadingNumber(item));
  return out;
}

// Three survey points in the south-west of Australia, latitude and
// longitude on WGS 84 (UTM zone 50), with a comment line between.
constexpr const char* kSurveyText =
    "P1, -31.5730, 115.5000, 12.5, fence corner\r\n"
    "P2, -31.5800, 115.5130, 10.0, gate\r\n"
    "; levelled 3 June\r\n"
    "P3, -32.0000, 116.0000, 0.0\r\n";
constexpr double kSurveyPoints[][3] = {{-31.5730, 115.5000, 12.5}, {-31.5800, 115.5130, 10.0}, {-32.0, 116.0, 0.0}};

struct Command {
  QTemporaryDir dir;
  Store store = SurveyStore();
  TestServices services;
  bool running = false;
  int runningCalls = 0;
  ProgressLog progress{running};
  NoonClock clock;
  ProcessCommandServices all{services.messages, services.busy,   services.chooser,
                             services.beeper,   services.pending, progress,
                             clock,             [this](bool r) {
                               running = r;
                               ++runningCalls;
                             }};
  ModalScript script;
  FieldLayouts layouts;  // none kept yet

  Command() {
    store.InputFileType = 0; store.OutputFileType = 0; store.InputFieldMask = 0; store.OutputFieldMask = 0;
    all.layouts = &layouts;
  }
  std::string path(const char* name) const { return dir.path().toStdString() + "/" + name; }
  void Write(const char* name, const char* text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  void Answer(std::optional<std::string> path) { services.chooser.answers.push_back(std::move(path)); }
  // "Mixed File Format...": the input and output files of this folder the
  // choosers give, and the two types marked in File_Xchg_Form.
  void AnswerMixed(const char* input, const char* output, int fromType, int toType) {
    Answer(path(input));
    Answer(path(output));
    script.Then("File_Xchg_Form", ChooseTypes(fromType, toType));
  }
  std::optional<ProcessResult> Run(int item) { return RunProcessCommand(item, store, all, nullptr); }
};

TEST(ProcessCommand, MixedTextToPointsAndBackReturnsEveryPoint) {
  Command c;
  c.Write("survey.old.txt", kSurveyText);
  c.AnswerMixed("survey.old.txt", "survey.PTS", kTextFile, kPointsFile);
  c.script.Then("File_Conv_Form", PressOk);
  c.store.ToSystemIndex = 1;  // the same map system on both sides
  c.script.Then("Conv_Pts_Form", Parameters(0));
  const auto result = c.Run(kMixedFileFormatItem);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(c.script.done());
  EXPECT_EQ(c.script.shown, (std::vector<std::string>{"File_Xchg_Form", "File_Conv_Form", "Conv_Pts_Form"}));
  EXPECT_EQ(result->outcome, RunOutcome::Completed);
  EXPECT_EQ(result->pointsWritten, 3);
  EXPECT_TRUE(c.services.messages.log.empty());

  // The choosers were asked as the menu item's types say.
  ASSERT_EQ(c.services.chooser.opened.size(), 1u);
  const FileChoice& open = c.services.chooser.opened[0];
  EXPECT_EQ(open.title, "Input File");
  EXPECT_EQ(open.initialName, "*.TXT");
  EXPECT_EQ(open.filters[0].description, "Text File (*.TXT)");
  EXPECT_EQ(open.filters[1].description, "Any File (*.*)");
  ASSERT_EQ(c.services.chooser.saved.size(), 1u);
  const FileChoice& save = c.services.chooser.saved[0];
  EXPECT_EQ(save.title, "Save File As");
  EXPECT_EQ(save.initialName, "survey.PTS");  // cut before the first point
  EXPECT_EQ(save.filters[0].description, "Varnoth Points File (*.PTS)");
  EXPECT_FALSE(save.confirmOverwrite);  // the command asks, after its refusals
  EXPECT_TRUE(save.refuseReadOnly);
  EXPECT_EQ(c.store.InputFolder, c.dir.path().toStdString());
  EXPECT_EQ(c.store.InputFileName, "survey.old.txt");

  // Points file with its string side file naming each point.
  const auto points = Lines(c.path("survey.PTS"));
  ASSERT_EQ(points.size(), 3u);
  for (const std::string& line : points) EXPECT_EQ(Numbers(line).size(), 4u) << line;
  EXPECT_EQ(Lines(c.path("survey.STR")),
            (std::vector<std::string>{"1,0,0,5,998,\"P1\"", "2,0,0,5,998,\"P2\"", "3,0,0,5,998,\"P3\""}));
  EXPECT_EQ(RunSummary(*result, c.store), "3 points written, 0 unsolved, to " + c.path("survey.PTS"));

  // Back from the points file to a text data file: the zone of the grid
  // coordinates is typed into the parameters dialog.
  c.AnswerMixed("survey.PTS", "back.txt", kPointsFile, kTextFile);
  // The text output starts from its own layout, not from the points-file
  // preset of the last run: the default (name, latitude and longitude,
  // height, rest) while none is kept; without the name.
  c.script.Then("File_Conv_Form", [](QDialog& d) {
    ClickMark(Child<QCheckBox>(d, QStringLiteral("Out_Chk(0)")));
    PressOk(d);
  });
  c.script.Then("Conv_Pts_Form", Parameters(0, "50"));
  const auto back = c.Run(kMixedFileFormatItem);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->pointsWritten, 3);
  const auto lines = Lines(c.path("back.txt"));
  ASSERT_EQ(lines.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(lines[i]);
    const std::vector<double> n = Numbers(lines[i]);
    ASSERT_EQ(n.size(), 4u);  // latitude, longitude, height, the points file's code
    // Compared as angles, not as packed numbers: the millimetres of the grid
    // file may bring 32 S back as 31 59 59.99999 S. 0.0001" is about 3 mm.
    constexpr double kTenThousandthSecond = 1e-4 / 3600;  // degrees
    EXPECT_NEAR(DmsToDeg(n[0]), DmsToDeg(kSurveyPoints[i][0]), kTenThousandthSecond);
    EXPECT_NEAR(DmsToDeg(n[1]), DmsToDeg(kSurveyPoints[i][1]), kTenThousandthSecond);
    EXPECT_NEAR(n[2], kSurveyPoints[i][2], 0.0005);
  }
}

TEST(ProcessCommand, TextToUkooaWritesTheHeaderBlockThenThePositionRecords) {
  Command c;
  c.Write("survey.txt", kSurveyText);
  c.AnswerMixed("survey.txt", "survey.UKO", kTextFile, kUkooaFile);
  c.script.Then("File_Conv_Form", PressOk);
  c.script.Then("Conv_Pts_Form", Parameters(2));  // TO entry 4, UTM on ED 50
  const auto result = c.Run(kMixedFileFormatItem);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(c.store.ToSystemIndex, 4);
  EXPECT_EQ(c.services.chooser.saved[0].initialName, "survey.UKO");
  const auto lines = Lines(c.path("survey.UKO"));
  ASSERT_GE(lines.size(), 5u);
  std::size_t header = 0;
  while (header < lines.size() && lines[header][0] == 'H') ++header;
  EXPECT_GT(header, 0u);
  ASSERT_EQ(lines.size(), header + 3 + 1);  // header block, three points, closing record
  for (std::size_t i = header; i < header + 3; ++i) {
    EXPECT_EQ(lines[i][0], 'S') << lines[i];
    EXPECT_EQ(lines[i].size(), 80u) << lines[i];
  }
  EXPECT_EQ(lines.back().substr(0, 3), "EOF");
  EXPECT_EQ(c.store.InputFieldMask, 51);  // text input: no preset, the default shown
}

TEST(ProcessCommand, RunHasTheMenusOffAndTheBusyPointer) {
  Command c;
  c.Write("a.txt", kSurveyText);
  c.Answer(c.path("a.txt"));
  c.Answer(c.path("b.txt"));
  c.script.Then("File_Conv_Form", PressOk);
  c.script.Then("Conv_Pts_Form", Parameters(2));
  ASSERT_TRUE(c.Run(5).has_value());  // "&Text Data File"
  EXPECT_TRUE(c.progress.startedWhileRunning);
  EXPECT_EQ(c.runningCalls, 2);
  EXPECT_FALSE(c.running);
  EXPECT_FALSE(c.services.busy.busy);
  EXPECT_EQ(Lines(c.path("b.txt")).size(), 3u);
}

struct PresetCase {
  const char* source;
  int item;
  std::uint16_t before;  // masks before the command
  std::uint16_t after;
  const char* filter;
  const char* initialName;
};

TEST(ProcessCommand, MenuItemsSetTypesMaskPresetsAndFilters) {
  const PresetCase cases[] = {
      {"points file", 3, 51, 52, "Varnoth Points File (*.PTS)", "*.PTS"},
      {"coast file", 4, 51, 4, "Selvan Coast File (*.CST)", "*.CST"},
      {"text data file: its own layout, the default while none is kept", 5, 33, 51, "Text File (*.TXT)", "*.TXT"},
      {"UKOOA: its own layout, not the last run's", 6, 33, 51, "UKOOA Data File (*.UKO)", "*.UKO"},
      {"field file", 7, 51, 21, "Varnoth Field File (*.FLD)", "*.FLD"},
      {"XYZ points file shares the points-file extension", 8, 51, 20, "XYZ Points File (*.PTS)", "*.PTS"},
  };
  for (const PresetCase& p : cases) {
    SCOPED_TRACE(p.source);
    Command c;
    c.store.InputFieldMask = p.before;
    c.store.OutputFieldMask = p.before;
    c.Write("a.dat", "1 2 3\r\n");
    c.Answer(c.path("a.dat"));
    // What the first dialog after the input chooser is shown with; it is
    // cancelled.
    Settings seen{};
    const char* first = p.item == 5 ? "File_Conv_Form" : "Conv_Pts_Form";
    c.script.Then(first, [&](QDialog& d) {
      seen = SettingsOf(c.store);
      PressCancel(d);
    });
    EXPECT_FALSE(c.Run(p.item).has_value());
    EXPECT_TRUE(c.script.done());
    EXPECT_EQ(seen.inputType, p.item - 2);
    EXPECT_EQ(seen.outputType, p.item - 2);
    EXPECT_EQ(seen.inputMask, p.after);
    EXPECT_EQ(seen.outputMask, p.after);
    ASSERT_EQ(c.services.chooser.opened.size(), 1u);
    EXPECT_EQ(c.services.chooser.opened[0].filters[0].description, p.filter);
    EXPECT_EQ(c.services.chooser.opened[0].initialName, p.initialName);
    EXPECT_EQ(c.store.CancelFlag, kTrue16);
    // The cancel leaves the masks as they were before the command.
    EXPECT_EQ(c.store.InputFieldMask, p.before);
    EXPECT_EQ(c.store.InputFileType, 0);
  }
}

TEST(ProcessCommand, MixedFromUkooaToTextShowsTheLayoutsKeptForTheTwoTypes) {
  Command c;
  // Layouts the dialog shows as they are: latitude, longitude and height in,
  // name and height out, kept for UKOOA input and text output; the store
  // holds the last run's, which are not used.
  Store kept;
  kept.InputFileType = kUkooaFile;
  kept.OutputFileType = kTextFile;
  kept.InputFieldMask = 18;
  kept.OutputFieldMask = 17;
  c.layouts.KeepFrom(kept);
  c.store.InputFieldMask = 20;
  c.store.OutputFieldMask = 20;
  c.Write("a.UKO", "H0100 test\r\n");
  c.Answer(c.path("a.UKO"));
  std::uint16_t seenInput = 0, seenOutput = 0;
  c.script.Then("File_Xchg_Form", ChooseTypes(kUkooaFile, kTextFile));
  c.script.Then("File_Conv_Form", [&](QDialog& d) {
    seenInput = c.store.InputFieldMask;
    seenOutput = c.store.OutputFieldMask;
    PressCancel(d);
  });
  EXPECT_FALSE(c.Run(kMixedFileFormatItem).has_value());
  EXPECT_EQ(seenInput, 18);
  EXPECT_EQ(seenOutput, 17);
  EXPECT_TRUE(c.services.chooser.saved.empty());
}

// Letter case makes two names only where the file system tells them apart
// (A.PTS made from a.pts was refused on every file system).
TEST(ProcessCommand, OutputThatIsTheInputIsRefusedWhereTheFileSystemFoldsCase) {
  constexpr const char* kSameFile = "Output file cannot be input file\r\n\r\nTry again with a different output file";
  QTemporaryDir probe;
  const bool folds = FolderFoldsCase(probe.path().toStdString());
  struct Row {
    const char* source;
    const char* input;
    const char* output;
    bool refused;
    const char* message = kSameFile;
  } rows[] = {
      {"same name in other letter case", "a.pts", "A.PTS", folds},
      {"same name exactly", "a.pts", "a.pts", true},
      {"another extension", "a.pts", "A.PTX", false},
      {"side file of a points output would be the input in other letters", "a.str", "A.PTS", folds,
       "The string side file A.STR would replace the input file\r\n\r\nTry again with a different output file"},
      {"side file of a points output would be the input", "a.STR", "a.pts", true,
       "The string side file a.STR would replace the input file\r\n\r\nTry again with a different output file"},
      {"fault fixed: the side file of out.STR would be the output itself", "a.xyz", "out.STR", true,
       "The string side file out.STR would replace the output file\r\n\r\nTry again with a different output file"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    Command c;
    c.Write(r.input, "500000, 6500000, 0, 7\r\n");
    const bool pointsIn = std::string(r.input).find(".pts") != std::string::npos;
    c.AnswerMixed(r.input, r.output, pointsIn ? kPointsFile : kXyzPointsFile, kPointsFile);
    c.script.Then("Conv_Pts_Form", Parameters(0));
    const auto result = c.Run(kMixedFileFormatItem);
    EXPECT_EQ(result.has_value(), !r.refused);
    const auto refusals = std::count_if(c.services.messages.log.begin(), c.services.messages.log.end(),
                                        [&r](const RecordedMessage& m) {
                                          return m.text == r.message && m.title == "Zomerak Error" &&
                                                 m.icon == MessageIcon::Warning;
                                        });
    EXPECT_EQ(refusals, r.refused ? 1 : 0);
    if (r.refused) {
      EXPECT_EQ(c.store.CancelFlag, kTrue16);
      EXPECT_EQ(Lines(c.path(r.input)), std::vector<std::string>{"500000, 6500000, 0, 7"});
      EXPECT_FALSE(QFile::exists(QString::fromStdString(c.path("out.STR"))));
      EXPECT_EQ(c.runningCalls, 0);
    }
  }
}

// site.north.pts and site.south.pts share site.STR: a run to site.south.pts
// replaced site.north.pts's side file without a word. Now the user is asked,
// naming the side file; No ends the command with nothing written, Yes runs.
TEST(ProcessCommand, SideFileOfAnotherOutputIsReplacedOnlyWhenTheUserSaysSo) {
  for (const zomerak::Answer answer : {zomerak::Answer::No, zomerak::Answer::Yes}) {
    SCOPED_TRACE(answer == zomerak::Answer::Yes ? "Yes" : "No");
    Command c;
    c.Write("survey.xyz", "500000 6500000 0\r\n");
    c.Write("site.STR", "1,0,0,5,998,\"NORTH\"\r\n");
    c.AnswerMixed("survey.xyz", "site.south.pts", kXyzPointsFile, kPointsFile);
    c.script.Then("Conv_Pts_Form", Parameters(0));
    c.services.messages.answers.push_back(answer);
    const auto result = c.Run(kMixedFileFormatItem);
    ASSERT_EQ(c.services.messages.Count(RecordedMessage::Question), 1);
    const RecordedMessage& q = c.services.messages.log.front();
    EXPECT_NE(q.text.find("The string side file site.STR exists, but its output file site.south.pts does not"),
              std::string::npos)
        << q.text;
    EXPECT_NE(q.text.find("Replace site.STR?"), std::string::npos) << q.text;
    if (answer == zomerak::Answer::No) {
      EXPECT_FALSE(result.has_value());
      EXPECT_EQ(Lines(c.path("site.STR")), std::vector<std::string>{"1,0,0,5,998,\"NORTH\""});
      EXPECT_FALSE(QFile::exists(QString::fromStdString(c.path("site.south.pts"))));
      EXPECT_EQ(c.runningCalls, 0);
    } else {
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(result->outcome, RunOutcome::Completed);
      EXPECT_EQ(Lines(c.path("site.STR")), std::vector<std::string>{"1,0,0,5,998,\"\""});
    }
  }
  // The output there too: its own side file, replaced with it; the one
  // question is whether to replace the output.
  Command c;
  c.Write("survey.xyz", "500000 6500000 0\r\n");
  c.Write("site.STR", "1,0,0,5,998,\"\"\r\n");
  c.Write("site.south.pts", "old\r\n");
  c.AnswerMixed("survey.xyz", "site.south.pts", kXyzPointsFile, kPointsFile);
  c.script.Then("Conv_Pts_Form", Parameters(0));
  ASSERT_TRUE(c.Run(kMixedFileFormatItem).has_value());
  ASSERT_EQ(c.services.messages.Count(RecordedMessage::Question), 1);
  EXPECT_EQ(c.services.messages.log.front().text, "site.south.pts already exists.\r\nDo you want to replace it?");
}

TEST(ProcessCommand, OutputReachingTheInputThroughALinkIsRefused) {
  Command c;
  c.Write("a.txt", kSurveyText);
  ASSERT_TRUE(QFile::link(QString::fromStdString(c.path("a.txt")), QString::fromStdString(c.path("link.txt"))));
  c.Answer(c.path("a.txt"));
  c.Answer(c.path("link.txt"));
  c.script.Then("File_Conv_Form", PressOk);
  c.script.Then("Conv_Pts_Form", Parameters(0));
  EXPECT_FALSE(c.Run(5).has_value());
  EXPECT_EQ(c.services.messages.Count(RecordedMessage::Notice), 1);
  EXPECT_EQ(Lines(c.path("a.txt")).size(), 4u);
}

struct CancelCase {
  const char* source;
  int chooserAnswers;            // how many choosers answer before the cancel
  const char* cancelledDialog;   // nullptr: a chooser is cancelled
  std::vector<std::string> shown;
  std::size_t saveChoosers;
};

TEST(ProcessCommand, EveryCancelEndsTheCommandQuietlyBeforeAnythingIsWritten) {
  const CancelCase cases[] = {
      {"interchange dialog cancelled", 0, "File_Xchg_Form", {"File_Xchg_Form"}, 0},
      {"input chooser cancelled", 0, nullptr, {"File_Xchg_Form"}, 0},
      {"text format dialog cancelled", 1, "File_Conv_Form", {"File_Xchg_Form", "File_Conv_Form"}, 0},
      {"parameters cancelled before the save chooser", 1, "Conv_Pts_Form",
       {"File_Xchg_Form", "File_Conv_Form", "Conv_Pts_Form"}, 0},
      {"save chooser cancelled", 1, nullptr, {"File_Xchg_Form", "File_Conv_Form", "Conv_Pts_Form"}, 1},
  };
  for (const CancelCase& k : cases) {
    SCOPED_TRACE(k.source);
    Command c;
    c.Write("a.txt", kSurveyText);
    for (int i = 0; i < k.chooserAnswers; ++i) c.Answer(c.path("a.txt"));
    const std::string cancelled = k.cancelledDialog == nullptr ? "" : k.cancelledDialog;
    for (const char* name : {"File_Xchg_Form", "File_Conv_Form", "Conv_Pts_Form"}) {
      if (cancelled == name) {
        c.script.Then(name, PressCancel);
        break;
      }
      c.script.Then(name, name == std::string("File_Xchg_Form") ? ChooseTypes(kTextFile, kTextFile)
                                                                 : ModalScript::Action(PressOk));
    }
    const Settings before = SettingsOf(c.store);
    EXPECT_FALSE(c.Run(kMixedFileFormatItem).has_value());
    // Fault fixed: the types, masks and files chosen before the cancel
    // stayed in force for the next run.
    EXPECT_EQ(SettingsOf(c.store), before);
    EXPECT_EQ(c.script.shown, k.shown);
    EXPECT_EQ(c.services.chooser.saved.size(), k.saveChoosers);
    EXPECT_EQ(c.store.CancelFlag, kTrue16);
    EXPECT_TRUE(c.services.messages.log.empty());
    EXPECT_EQ(c.runningCalls, 0);
    EXPECT_EQ(c.progress.starts, 0);
    EXPECT_FALSE(c.services.busy.busy);
  }
}

TEST(ProcessCommand, SummaryOfARunSaysNothingForARunThatConvertedNothing) {
  Store store;
  store.OutputFolder = "/data";
  store.OutputFileName = "out.PTS";
  ProcessResult r;
  r.pointsWritten = 1;
  EXPECT_EQ(RunSummary(r, store), "1 point written, 0 unsolved, to /data/out.PTS");
  r.outcome = RunOutcome::Stopped;
  r.pointsWritten = 120;
  r.pointsUnsolved = 2;
  EXPECT_EQ(RunSummary(r, store), "Stopped: 120 points written, 2 unsolved, to /data/out.PTS");
  r.outcome = RunOutcome::Cancelled;
  EXPECT_EQ(RunSummary(r, store), "");
  r.outcome = RunOutcome::Failed;
  EXPECT_EQ(RunSummary(r, store), "");
}

TEST(ProcessCommand, NamesAndFoldersOfTheChosenFiles) {
  struct Row {
    const char* source;
    const char* name;
    const char* base;
  } rows[] = {{"two points", "survey.old.pts", "survey"},
              {"no point", "SURVEY", "SURVEY"},
              {"leading point", ".hidden.txt", ""}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.source);
    EXPECT_EQ(BaseName(r.name), r.base);
  }
  EXPECT_EQ(FolderAndNameOf("/data/a.pts").folder, "/data");
  EXPECT_EQ(FolderAndNameOf("/data/a.pts").name, "a.pts");
  EXPECT_EQ(FolderAndNameOf("/a.pts").folder, "");  // the root: the engine puts the separator back
  EXPECT_EQ(JoinPath(FolderAndNameOf("/a.pts").folder, FolderAndNameOf("/a.pts").name), "/a.pts");
}

// The command keeps the points of its last run for the plot; the summary
// dialog opens after the run, its "Show points" sees this run's points, and
// a command cancelled later keeps them.
TEST(ProcessCommand, KeepsTheLastRunsPointsAndShowsTheSummary) {
  Command c;
  ProcessCommand command;
  c.all.editor = &c.services.editor;
  std::size_t pointsSeen = 0;
  c.all.showPoints = [&] { pointsSeen = command.lastRunPoints().points().size(); };
  c.Write("a.txt", kSurveyText);
  c.Answer(c.path("a.txt"));
  c.Answer(c.path("b.txt"));
  c.store.ToSystemIndex = 1;
  c.script.Then("File_Conv_Form", PressOk);
  c.script.Then("Conv_Pts_Form", Parameters(0));
  c.script.Then("RunSummary", [](QDialog& d) {
    ClickMark(Child<QPushButton>(d, QStringLiteral("ShowPoints")));
    ClickMark(Child<QPushButton>(d, QStringLiteral("OpenOutput")));
    d.reject();
  });
  const auto result = command.Run(5, c.store, c.all, nullptr);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(c.script.done());
  EXPECT_EQ(pointsSeen, 3u);
  EXPECT_EQ(c.services.editor.edited, std::vector<std::string>{c.path("b.txt")});
  ASSERT_EQ(command.lastRunPoints().points().size(), 3u);
  EXPECT_EQ(command.lastRunPoints().points()[2].line, 4);  // after the comment line
  EXPECT_EQ(c.runningCalls, 2);  // the caller's hook still runs

  // A cancelled command: the plot keeps the last run.
  c.script.Then("File_Conv_Form", PressCancel);
  c.Answer(c.path("a.txt"));
  EXPECT_FALSE(command.Run(5, c.store, c.all, nullptr).has_value());
  EXPECT_EQ(command.lastRunPoints().points().size(), 3u);
}

// The summary's "Save list" after a real run saves every line not
// converted, beyond the ones the result keeps for the list: the command
// kept them all in a file while the run went.
TEST(ProcessCommand, SummarySavesEveryLineNotConverted) {
  Command c;
  c.all.editor = &c.services.editor;
  std::string text;
  const std::size_t headers = kMaxLineReports + 2;
  for (std::size_t i = 0; i < headers; ++i) text += "Name, Latitude, Longitude, Height\r\n";
  text += kSurveyText;
  c.Write("a.txt", text.c_str());
  c.Answer(c.path("a.txt"));
  c.Answer(c.path("b.txt"));
  c.Answer(c.path("rejects.txt"));  // for "Save list"
  c.store.ToSystemIndex = 1;
  c.script.Then("File_Conv_Form", PressOk);
  c.script.Then("Conv_Pts_Form", Parameters(0));
  c.script.Then("RunSummary", [](QDialog& d) {
    ClickMark(Child<QPushButton>(d, QStringLiteral("SaveLines")));
    d.reject();
  });
  const auto result = RunProcessCommand(5, c.store, c.all, nullptr);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(c.script.done());
  EXPECT_EQ(result->pointsWritten, 3);
  EXPECT_EQ(result->reports.size(), kMaxLineReports);
  const auto saved = Lines(c.path("rejects.txt"));
  ASSERT_EQ(saved.size(), headers);
  EXPECT_EQ(saved.back(), std::to_string(headers) + "\t" + std::string(kNoNumber));
}


// A per-user settings file of the test's own, dropped again afterwards.
struct SettingsFile {
  QTemporaryDir dir;
  SettingsFile() { SetWindowPlacesFile(dir.filePath("window-places.ini")); }
  ~SettingsFile() { SetWindowPlacesFile(QString()); }
};

// The text-format dialog's choices: the input name and rest of line marks
// set as given (latitude and longitude, height as they are), the output's
// six marks as the bits of output say, then "&Ok". What the store held when
// the dialog opened goes to seen.
ModalScript::Action ChooseLayout(const Store& store, bool inputName, bool inputRest, std::uint16_t output,
                                 std::pair<unsigned, unsigned>* seen = nullptr) {
  return [=, &store](QDialog& d) {
    if (seen != nullptr) *seen = {store.InputFieldMask, store.OutputFieldMask};
    auto set = [&d](const QString& name, bool on) {
      auto* box = Child<QCheckBox>(d, name);
      if (box->isChecked() != on) ClickMark(box);
    };
    set(QStringLiteral("In_Chk(0)"), inputName);
    set(QStringLiteral("In_Chk(2)"), inputRest);
    for (int i = 0; i < 6; ++i) set(QStringLiteral("Out_Chk(%1)").arg(i), (output & (1u << i)) != 0);
    PressOk(d);
  };
}

// Fault fixed: an XYZ run set the masks to its own (east, north, height),
// and the next text run, confirmed with Ok, read named latitude and
// longitude lines as eastings. Each file type now keeps its own layout,
// input and output apart, also after the program is started again.
TEST(ProcessCommand, EachFileTypeKeepsItsOwnLayoutThroughOtherRunsAndARestart) {
  SettingsFile settings;
  constexpr std::uint16_t kNamedLatLonHeight = 1 + 2 + 16;  // no rest of line
  constexpr std::uint16_t kNameGridHeight = 1 + 4 + 16;
  Command c;
  c.all.layouts = nullptr;  // the command's own, as the main window has them
  c.store.ToSystemIndex = 1;
  c.Write("survey.txt", kSurveyText);
  c.Write("grid.xyz", "500000 6500000 0\r\n");
  std::optional<ProcessCommand> command(std::in_place);
  auto textRun = [&](const char* output, std::pair<unsigned, unsigned>* seen, bool rest) {
    c.Answer(c.path("survey.txt"));
    c.Answer(c.path(output));
    c.script.Then("File_Conv_Form", ChooseLayout(c.store, true, rest, kNameGridHeight, seen));
    c.script.Then("Conv_Pts_Form", Parameters(0));
    return command->Run(5, c.store, c.all, nullptr);  // "&Text Data File"
  };

  auto first = textRun("first.txt", nullptr, false);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->pointsWritten, 3);
  EXPECT_EQ(c.store.InputFieldMask, kNamedLatLonHeight);

  c.Answer(c.path("grid.xyz"));
  c.Answer(c.path("grid.PTS"));
  c.script.Then("Conv_Pts_Form", Parameters(0));
  ASSERT_TRUE(command->Run(8, c.store, c.all, nullptr).has_value());  // "&X Y Z Points File"
  EXPECT_EQ(c.store.InputFieldMask, 20);

  // The dialog shows the text layouts of the first run; Ok converts every
  // named point again.
  std::pair<unsigned, unsigned> seen;
  auto again = textRun("again.txt", &seen, false);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(seen, std::make_pair(unsigned{kNamedLatLonHeight}, unsigned{kNameGridHeight}));
  EXPECT_EQ(again->pointsWritten, 3);
  EXPECT_EQ(Lines(c.path("again.txt")), Lines(c.path("first.txt")));

  // A command that ends before its run keeps nothing of what it was given:
  // the text layout chosen in a cancelled parameters dialog is dropped.
  c.Answer(c.path("survey.txt"));
  c.script.Then("File_Conv_Form", ChooseLayout(c.store, false, true, kNameGridHeight));
  c.script.Then("Conv_Pts_Form", PressCancel);
  EXPECT_FALSE(command->Run(5, c.store, c.all, nullptr).has_value());

  // The program is started again: a store fresh from start-up, a new command.
  command.emplace();
  c.store = SurveyStore();
  c.store.ToSystemIndex = 1;
  auto restarted = textRun("restarted.txt", &seen, false);
  ASSERT_TRUE(restarted.has_value());
  EXPECT_EQ(seen, std::make_pair(unsigned{kNamedLatLonHeight}, unsigned{kNameGridHeight}));
  EXPECT_TRUE(c.script.done());
}

// The first save chooser of a program run opened in the program's folder:
// with no output folder yet it opens where the input is.
TEST(ProcessCommand, TheSaveChooserStartsInTheOutputFolderElseWhereTheInputIs) {
  struct Row {
    const char* source;
    const char* outputFolder;
    bool atInput;
  } rows[] = {{"no output folder since start-up", "", true},
              {"an output folder of blanks", "   ", true},
              {"the last output folder", "/srv/results", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    Command c;
    c.store.OutputFolder = r.outputFolder;
    c.Write("grid.xyz", "500000 6500000 0\r\n");
    c.Answer(c.path("grid.xyz"));  // then the save chooser is cancelled
    c.script.Then("Conv_Pts_Form", Parameters(0));
    EXPECT_FALSE(c.Run(8).has_value());
    ASSERT_EQ(c.services.chooser.saved.size(), 1u);
    EXPECT_EQ(c.services.chooser.saved[0].startFolder,
              r.atInput ? c.dir.path().toStdString() : std::string(r.outputFolder));
    EXPECT_EQ(c.store.OutputFolder, r.outputFolder);
  }
}

// Fault fixed: the save chooser asked whether to replace the input file and
// the command refused it afterwards. The refusal now comes first and alone;
// an output that is there is replaced only on Yes, and No opens the chooser
// again on its name.
TEST(ProcessCommand, AnOutputThereIsReplacedOnlyOnYesAndNeverAskedAboutBeforeARefusal) {
  constexpr const char* kReplace = "old.PTS already exists.\r\nDo you want to replace it?";
  struct Row {
    const char* source;
    const char* output;
    std::vector<zomerak::Answer> answers;
    std::vector<const char*> laterChoices;  // of the chooser opened again
    int questions;
    bool refused;
    const char* writtenTo;  // nullptr: nothing written
  } rows[] = {
      {"the input as output: refused, nothing asked", "grid.PTS", {}, {}, 0, true, nullptr},
      {"Yes: replaced", "old.PTS", {zomerak::Answer::Yes}, {}, 1, false, "old.PTS"},
      {"No, then another file", "old.PTS", {zomerak::Answer::No}, {"new.PTS"}, 1, false, "new.PTS"},
      {"No, then the chooser cancelled", "old.PTS", {zomerak::Answer::No}, {}, 1, false, nullptr},
      {"No, then the input: refused", "old.PTS", {zomerak::Answer::No}, {"grid.PTS"}, 1, true, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    Command c;
    c.Write("grid.PTS", "500000 6500000 0\r\n");
    c.Write("old.PTS", "kept\r\n");
    c.Answer(c.path("grid.PTS"));
    c.Answer(c.path(r.output));
    for (const char* later : r.laterChoices) c.Answer(c.path(later));
    for (zomerak::Answer a : r.answers) c.services.messages.answers.push_back(a);
    c.script.Then("Conv_Pts_Form", Parameters(0));
    const auto result = c.Run(8);  // "&X Y Z Points File"
    EXPECT_EQ(result.has_value(), r.writtenTo != nullptr);
    EXPECT_EQ(c.services.messages.Count(RecordedMessage::Question), r.questions);
    for (const RecordedMessage& m : c.services.messages.log) {
      if (m.kind != RecordedMessage::Question) continue;
      EXPECT_EQ(m.text, kReplace);
      EXPECT_EQ(m.title, "Save File As");
      EXPECT_EQ(m.icon, MessageIcon::Warning);
    }
    // The refusal is the last word: no question after it.
    const bool refusedLast = !c.services.messages.log.empty() &&
                             c.services.messages.log.back().kind == RecordedMessage::Notice &&
                             c.services.messages.log.back().text.rfind("Output file cannot be input file", 0) == 0;
    EXPECT_EQ(refusedLast, r.refused);
    EXPECT_EQ(c.services.messages.Count(RecordedMessage::Notice), r.refused ? 1 : 0);
    for (const FileChoice& save : c.services.chooser.saved) EXPECT_FALSE(save.confirmOverwrite);
    if (r.questions == 1 && std::string(r.source).find("No") == 0) {
      // Opened again where the user was, on the name refused.
      ASSERT_EQ(c.services.chooser.saved.size(), 2u);
      EXPECT_EQ(c.services.chooser.saved[1].startFolder, c.dir.path().toStdString());
      EXPECT_EQ(c.services.chooser.saved[1].initialName, "old.PTS");
    }
    EXPECT_EQ(Lines(c.path("grid.PTS")), std::vector<std::string>{"500000 6500000 0"});
    const bool oldReplaced = r.writtenTo != nullptr && std::string(r.writtenTo) == "old.PTS";
    EXPECT_EQ(Lines(c.path("old.PTS")) == std::vector<std::string>{"kept"}, !oldReplaced);
    if (r.writtenTo != nullptr) {
      EXPECT_EQ(Lines(c.path(r.writtenTo)).size(), 1u);
    }
    EXPECT_EQ(c.runningCalls, r.writtenTo != nullptr ? 2 : 0);
  }
}

// A message service that notes each question with the input lines of the
// points the run had handed on when it was asked, and whether it was asked
// on the window thread, then lets shown answer it.
class QuestionsAt : public MessageService {
 public:
  QuestionsAt(MessageService& shown, const RunPoints& points) : shown_(shown), points_(points) {}
  struct Asked {
    std::string text, title;
    MessageIcon icon;
    std::vector<std::int64_t> linesBefore;
    bool operator==(const Asked&) const = default;
  };
  void Notice(std::string_view text, std::string_view title, MessageIcon icon) override {
    shown_.Notice(text, title, icon);
  }
  Answer Question(std::string_view text, std::string_view title, MessageIcon icon) override {
    std::vector<std::int64_t> lines;
    for (const RunPoint& p : points_.points()) lines.push_back(p.line);
    asked.push_back({std::string(text), std::string(title), icon, std::move(lines)});
    if (QThread::currentThread() != qApp->thread()) ++offWindowThread;
    return shown_.Question(text, title, icon);
  }
  void End() override { shown_.End(); }
  std::vector<Asked> asked;
  int offWindowThread = 0;

 private:
  MessageService& shown_;
  const RunPoints& points_;
};

// Fault guarded: the run left the window thread; its question "Continue
// with Process?" must still come at the same line with the same words, and
// the answer decide the output as before. The question is shown in a real
// message box and answered through its buttons; the run of before (the
// engine on the window thread) is the reference.
TEST(ProcessCommand, TheUnsolvedPointQuestionComesAsBeforeFromTheRunsThread) {
  constexpr const char* kGrid =
      "500000 6500000 0\r\n500100 6500100 0\r\n1e300 1e300 0\r\n500200 6500200 0\r\n500300 6500300 0\r\n";
  for (const zomerak::Answer answer : {zomerak::Answer::No, zomerak::Answer::Yes}) {
    const bool no = answer == zomerak::Answer::No;
    SCOPED_TRACE(no ? "No" : "Yes");
    Command c;
    c.Write("grid.xyz", kGrid);
    c.Answer(c.path("grid.xyz"));
    c.Answer(c.path("out.xyz"));
    c.script.Then("Conv_Pts_Form", Parameters(0));
    c.script.Then("", [no](QDialog& d) {
      static_cast<QMessageBox&>(d).button(no ? QMessageBox::No : QMessageBox::Yes)->click();
    });
    QtMessageService screen;
    RunPoints points;
    QuestionsAt messages(screen, points);
    ProcessCommandServices all{messages, c.services.busy, c.services.chooser, c.services.beeper,
                               c.services.pending, c.progress, c.clock, {}};
    all.layouts = &c.layouts;
    all.points = &points;
    const auto result = RunProcessCommand(8, c.store, all, nullptr);  // "&X Y Z Points File"
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(c.script.done());
    EXPECT_EQ(c.script.shown, (std::vector<std::string>{"Conv_Pts_Form", ""}));
    EXPECT_EQ(messages.offWindowThread, 0);

    // The same file converted as before, the engine on the window thread.
    Store before = c.store;
    before.OutputFileName = "before.xyz";
    RecordingMessages recorded;
    recorded.answers = {answer};
    RunPoints pointsBefore;
    QuestionsAt messagesBefore(recorded, pointsBefore);
    NoProgress noProgress;
    NoPendingEvents noEvents;
    EngineServices engine{messagesBefore, noProgress, noEvents, c.clock, nullptr, &pointsBefore};
    const ProcessResult reference = ProcessFile(before, RunOptionsFrom(before), engine);

    ASSERT_EQ(messagesBefore.asked.size(), 1u);
    EXPECT_EQ(messagesBefore.asked[0].linesBefore, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(messages.asked, messagesBefore.asked);
    EXPECT_EQ(result->outcome, no ? RunOutcome::Stopped : RunOutcome::Completed);
    EXPECT_EQ(result->outcome, reference.outcome);
    EXPECT_EQ(result->pointsWritten, reference.pointsWritten);
    EXPECT_EQ(result->pointsUnsolved, reference.pointsUnsolved);
    EXPECT_EQ(result->pointsWritten, no ? 2 : 4);
    EXPECT_EQ(ReadBytes(c.path("out.xyz")), ReadBytes(c.path("before.xyz")));
    EXPECT_EQ(points.points().size(), pointsBefore.points().size());
    EXPECT_EQ(c.store.StopRequested, before.StopRequested);
    EXPECT_EQ(c.store.ToPoint.east, before.ToPoint.east);
  }
}

// The window's turn of a run, which presses the progress window's Cancel at
// the first one.
class PressCancelAtFirstTurn : public PendingEvents {
 public:
  explicit PressCancelAtFirstTurn(ProgressWindow& window) : window_(window) {}
  RunRequest Process() override {
    if (++turns == 1) {
      cancelShown = window_.isVisible() && window_.cancelButton()->isEnabled();
      QTest::mouseClick(window_.cancelButton(), Qt::LeftButton);
    }
    return RunRequest::Continue;
  }
  int turns = 0;
  bool cancelShown = false;

 private:
  ProgressWindow& window_;
};

// Cancel while the run goes: it stops after whole lines at the run's next
// turn (101 lines on), and the summary says it was stopped.
TEST(ProcessCommand, CancelInTheProgressWindowStopsTheRunAfterWholeLines) {
  constexpr int kPoints = 3000;
  Command c;
  std::string text;
  for (int i = 0; i < kPoints; ++i) {
    text.append("P").append(std::to_string(i)).append(", -31.5730, 115.5000, 1.5\r\n");
  }
  c.Write("long.txt", text.c_str());
  c.Answer(c.path("long.txt"));
  c.Answer(c.path("long.out.txt"));
  c.store.ToSystemIndex = 1;
  c.script.Then("File_Conv_Form", PressOk);
  c.script.Then("Conv_Pts_Form", Parameters(0));
  ProgressWindow window;
  PressCancelAtFirstTurn events(window);
  ProcessCommandServices all{c.services.messages, c.services.busy, c.services.chooser, c.services.beeper,
                             events, window, c.clock, {}};
  all.layouts = &c.layouts;
  const auto result = RunProcessCommand(5, c.store, all, nullptr);  // "&Text Data File"
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(events.cancelShown);
  EXPECT_EQ(events.turns, 1);  // none after the stop
  EXPECT_EQ(result->outcome, RunOutcome::Stopped);
  std::ifstream written(c.path("long.out.txt"), std::ios::binary);
  const std::string out{std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n');  // whole lines only
  const auto lines = Lines(c.path("long.out.txt"));
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(result->pointsWritten));
  EXPECT_GE(lines.size(), 101u);
  EXPECT_LT(lines.size(), static_cast<std::size_t>(kPoints));
  EXPECT_EQ(lines.back().substr(0, 1), "P");
  EXPECT_EQ(RunSummary(*result, c.store).rfind("Stopped: ", 0), 0u);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.cancelButton()->isEnabled());
  EXPECT_LT(window.bar()->value(), 100);
  EXPECT_TRUE(c.services.messages.log.empty());
}

// The window's turn of a run, which moves the TO system's false origin in
// the store at the first one, as a window left open beside the run could.
class MoveToSystemAtFirstTurn : public PendingEvents {
 public:
  explicit MoveToSystemAtFirstTurn(Store& store) : store_(store) {}
  RunRequest Process() override {
    if (++turns == 1) {
      store_.ToSystem.falseEasting += 1000;
      store_.ToSystem.falseNorthing += 1000;
    }
    return RunRequest::Continue;
  }
  int turns = 0;

 private:
  Store& store_;
};

// The run converts its file with the store as it was when it started: a
// change made halfway (by a window live beside the run) would otherwise
// move every point after it by a kilometre.
TEST(ProcessCommand, AChangeToTheStoreDuringTheRunDoesNotReachIt) {
  constexpr int kPoints = 500;  // turns after lines 101, 202, ...
  Command c;
  std::string text;
  for (int i = 0; i < kPoints; ++i) {
    text.append("P").append(std::to_string(i)).append(", -31.5730, 115.5000, 1.5\r\n");
  }
  c.Write("long.txt", text.c_str());
  c.store.ToSystemIndex = 1;
  constexpr std::uint16_t kNameGridHeight = 1 + 4 + 16;  // eastings and northings written
  auto run = [&c](const char* output, PendingEvents& events) {
    c.Answer(c.path("long.txt"));
    c.Answer(c.path(output));
    c.script.Then("File_Conv_Form", ChooseLayout(c.store, true, false, kNameGridHeight));
    c.script.Then("Conv_Pts_Form", Parameters(0));
    ProcessCommandServices all{c.services.messages, c.services.busy, c.services.chooser, c.services.beeper,
                               events, c.progress, c.clock, {}};
    all.layouts = &c.layouts;
    return RunProcessCommand(5, c.store, all, nullptr);  // "&Text Data File"
  };
  MoveToSystemAtFirstTurn moving(c.store);
  const auto changed = run("changed.txt", moving);
  ASSERT_TRUE(changed.has_value());
  ASSERT_EQ(moving.turns, 4);
  QuietPending quiet;
  const auto plain = run("plain.txt", quiet);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(changed->pointsWritten, kPoints);
  EXPECT_EQ(ReadBytes(c.path("changed.txt")), ReadBytes(c.path("plain.txt")));
}

}  // namespace
}  // namespace zomerak::testing
