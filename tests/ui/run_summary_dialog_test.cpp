// The end-of-run summary: its texts from a run's result, and the dialog's
// buttons and list, offscreen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "support/file_bytes.h"
#include "support/recording_messages.h"
#include "ui/run_summary_dialog.h"
#include "ui_fixtures.h"

namespace zomerak::testing {
namespace {

// Builds run results by hand and checks what the summary makes of them, first as plain text from
// SummaryText, then in a live RunSummaryDialog. ResultWith sets the counts and works out the lines
// read from them; a test then adds the message, reports or end mark it needs before the result
// goes to the summary. The dialog gets a recording editor, chooser or message service, so a click
// can be checked by what these logged or by the file it wrote. Those helpers are declared before
// the dialog that uses them and so outlive it.
ProcessResult ResultWith(RunOutcome outcome, std::int64_t written, std::int64_t unsolved, std::int64_t copied,
                         std::int64_t skipped, std::int64_t failed, std::int64_t notRead) {
  ProcessResult r;
  r.outcome = outcome;
  r.pointsWritten = written;
  r.pointsUnsolved = unsolved;
  r.linesCopied = copied;
  r.linesSkipped = skipped;
  r.pointsFailed = failed;
  r.linesNotRead = notRead;
  // Unsolved points are already among the failed ones, so adding them would count them twice: 3
  // written, 0 copied, 1 skipped and 2 failed, 1 of these unsolved, make 6 lines read.
  r.linesRead = written + copied + skipped + failed;
  return r;
}

TEST(RunSummaryText, CountsAndHeadings) {
  struct Case {
    const char* source;
    ProcessResult result;
    std::string heading;
    std::vector<std::string> counts;
    std::string linesHeading;
    bool warned = false;  // the type or layout may be wrong
  };
  ProcessResult failed = ResultWith(RunOutcome::Failed, 0, 0, 0, 1, 2, 0);
  // The heading expected below takes this message only up to its first CR LF; the file's path is
  // shown apart from it.
  failed.message = "No space left on device\r\nCannot write OUTPUT file:\r\n/data/out.PTS\r\n";
  failed.reports = {{2, std::string(kNotWritten)}, {3, std::string(kNotWritten)}};
  ProcessResult unsolved = ResultWith(RunOutcome::Completed, 3, 1, 0, 1, 2, 0);
  unsolved.reports = {{2, std::string(kUnsolvedReason)}, {4, std::string(kTooWide)}};
  ProcessResult endMark = ResultWith(RunOutcome::Completed, 1, 0, 0, 1, 0, 0);
  endMark.endMarkLine = 2;
  endMark.linesAfterEndMark = 3;
  ProcessResult nothing = ResultWith(RunOutcome::Completed, 0, 0, 0, 2, 0, 0);
  // Having 0 points written does not bring the warning by itself: the failed run has none written
  // either and expects no warning. This run completed and has 2 lines that were not points.
  nothing.linesNotPoints = 2;
  nothing.reports = {{1, std::string(kNotLaidOut)}, {2, std::string(kNotLaidOut)}};
  const Case cases[] = {
      {"every point converted",
       ResultWith(RunOutcome::Completed, 1, 0, 0, 0, 0, 0),
       "Conversion complete",
       {"1 line read", "1 point written", "0 lines copied", "0 lines skipped as not points", "0 points failed"},
       "Every line that looked like a point was converted."},
      {"unsolved points are failed points, not written",
       unsolved,
       "Conversion complete",
       {"6 lines read", "3 points written", "0 lines copied", "1 line skipped as not a point",
        "2 points failed (1 of them unsolved)"},
       "Lines not converted as points: 2"},
      {"fault fixed: the lines after an early end mark were not counted",
       endMark,
       "Conversion complete",
       {"2 lines read", "1 point written", "0 lines copied", "1 line skipped as not a point", "0 points failed",
        "3 lines after the end-of-file mark on line 2 not read"},
       "Every line that looked like a point was converted."},
      {"nothing converted from lines that hold numbers",
       nothing,
       "Conversion complete",
       {"2 lines read", "0 points written", "0 lines copied", "2 lines skipped as not points", "0 points failed"},
       "Lines not converted as points: 2",
       true},
      {"a stop leaves lines not read",
       ResultWith(RunOutcome::Stopped, 101, 0, 0, 0, 0, 104),
       "Conversion stopped on request",
       {"101 lines read", "101 points written", "0 lines copied", "0 lines skipped as not points", "0 points failed",
        "104 lines not read"},
       "Every line that looked like a point was converted."},
      {"a write failure says why in the heading",
       failed,
       "Conversion failed: No space left on device",
       {"3 lines read", "0 points written", "0 lines copied", "1 line skipped as not a point", "2 points failed"},
       "Lines not converted as points: 2"},
  };
  for (const Case& c : cases) {
    const RunSummaryText t = SummaryText(c.result, "/data/out.PTS");
    EXPECT_EQ(t.heading, c.heading) << c.source;
    EXPECT_EQ(t.counts, c.counts) << c.source;
    EXPECT_EQ(t.output, "/data/out.PTS") << c.source;
    // This total follows the reports, not the skipped count: the end-mark run has 1 line skipped
    // but no report, so its heading still says that every line was converted.
    EXPECT_EQ(t.linesHeading, c.linesHeading) << c.source;
    EXPECT_TRUE(t.leftOut.empty()) << c.source;
    EXPECT_EQ(t.warning, c.warned ? std::string(kNothingConverted) : "") << c.source;
  }
  // Lines left out of the list are only counted, and the heading adds them to those listed: 2
  // reports and 7 left out give 9.
  ProcessResult many = unsolved;
  many.reportsLeftOut = 7;
  EXPECT_EQ(SummaryText(many, "").linesHeading, "Lines not converted as points: 9");
  EXPECT_EQ(SummaryText(many, "").leftOut, "... and 7 more lines not listed");
}

TEST(RunSummaryDialog, ButtonsAndListOfLines) {
  ProcessResult r = ResultWith(RunOutcome::Completed, 3, 1, 0, 0, 2, 0);
  r.reports = {{2, std::string(kUnsolvedReason)}, {14, std::string(kTooWide)}};
  RecordingEditor editor;
  RecordingChooser chooser;
  int plots = 0;
  // The callback only counts its calls, so a click on the points button shows as plots going from
  // 0 to 1.
  RunSummaryDialog dialog(r, "/data/survey out.PTS", editor, [&] { ++plots; }, RunSummarySave{&chooser});
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  QTableWidget* lines = dialog.linesTable();
  ASSERT_EQ(lines->rowCount(), 2);
  // Row 1 is the second report; column 0 holds the line number and column 1 the reason.
  EXPECT_EQ(lines->item(1, 0)->text(), QStringLiteral("14"));
  EXPECT_EQ(lines->item(1, 1)->text().toStdString(), kTooWide);
  // Labels are found by object name, so a renamed label gives null here; the assertion ends the
  // test before the pointer is used.
  auto* counts = dialog.findChild<QLabel*>(QStringLiteral("Counts"));
  ASSERT_NE(counts, nullptr);
  // The label holds one count per line. Only its start and end are compared, which leaves the
  // copied and skipped counts between them open.
  EXPECT_TRUE(counts->text().startsWith(QStringLiteral("5 lines read\n3 points written\n")));
  EXPECT_TRUE(counts->text().endsWith(QStringLiteral("2 points failed (1 of them unsolved)")));
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Output"))->text(), QStringLiteral("Output: /data/survey out.PTS"));

  // The path has a blank in it and must reach the editor whole, as one string without quotes.
  QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
  EXPECT_EQ(editor.edited, std::vector<std::string>{"/data/survey out.PTS"});
  QTest::mouseClick(dialog.pointsButton(), Qt::LeftButton);
  EXPECT_EQ(plots, 1);
  EXPECT_TRUE(dialog.isVisible());

  // For looking at, never kept in the repository.
  dialog.grab().save(QStringLiteral("/tmp/zomerak-run-summary.png"));

  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
}

TEST(RunSummaryDialog, WithoutAPlotShowPointsIsOff) {
  const ProcessResult r = ResultWith(RunOutcome::Completed, 1, 0, 0, 0, 0, 0);
  RecordingEditor editor;
  // The empty callback is what turns the points button off; with no reports in the result the
  // table has nothing to list.
  RunSummaryDialog dialog(r, "/data/out.PTS", editor, {});
  EXPECT_FALSE(dialog.pointsButton()->isEnabled());
  EXPECT_TRUE(dialog.openButton()->isEnabled());
  // The dialog is not shown in this test, so isVisible would be false for its children in either
  // case; isHidden tells of a widget hidden on its own account.
  EXPECT_TRUE(dialog.linesTable()->isHidden());
  EXPECT_TRUE(dialog.saveButton()->isHidden());  // no chooser to save with
}

// "Save list" saves every line not converted, not only those listed: from
// the file that kept the run's reports, or the list itself when there is
// none; a cancelled chooser saves nothing, a file that cannot be written
// is said.
TEST(RunSummaryDialog, SaveListWritesEveryLineNotConverted) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString();
  ProcessResult r = ResultWith(RunOutcome::Completed, 1, 0, 0, 0, 1005, 0);
  LineReportFile all;
  ASSERT_EQ(all.CreateTemporary(), 0);
  std::string expected;
  for (std::int64_t line = 2; line <= 1006; ++line) {
    all.Report(line, kUnreadableValue);
    expected += std::to_string(line) + "\t" + std::string(kUnreadableValue) + "\n";
    // The result lists lines up to kMaxLineReports and counts the others, while all and expected
    // take each of the 1005. With a limit below that, a save made from the list alone would come
    // out short.
    if (r.reports.size() < kMaxLineReports) {
      r.reports.push_back({line, std::string(kUnreadableValue)});
    } else {
      ++r.reportsLeftOut;
    }
  }
  RecordingEditor editor;
  RecordingChooser chooser;
  RecordingMessages messages;
  RunSummaryDialog dialog(r, folder + "/survey.old.xyz", editor, {}, RunSummarySave{&chooser, &messages, &all});
  EXPECT_FALSE(dialog.saveButton()->isHidden());
  ASSERT_TRUE(dialog.saveButton()->isEnabled());

  chooser.answers = {folder + "/all.txt"};
  QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
  ASSERT_EQ(chooser.saved.size(), 1u);
  EXPECT_EQ(chooser.saved[0].title, "Save Lines Not Converted");
  EXPECT_EQ(chooser.saved[0].startFolder, folder);
  // The name stops at the first dot of the output's file name: survey.old.xyz gives survey, not
  // survey.old.
  EXPECT_EQ(chooser.saved[0].initialName, "survey-not-converted.txt");
  EXPECT_TRUE(chooser.saved[0].confirmOverwrite);
  EXPECT_EQ(ReadFile(folder + "/all.txt"), expected);

  chooser.answers = {};  // cancelled
  QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
  // The chooser is asked again, which makes 2 requests. The single message found further down
  // shows that neither this click nor the first save raised one.
  EXPECT_EQ(chooser.saved.size(), 2u);

  chooser.answers = {folder + "/no/such/folder/all.txt"};
  QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
  ASSERT_EQ(messages.log.size(), 1u);
  EXPECT_EQ(messages.log[0].title, kErrorTitle);
  EXPECT_NE(messages.log[0].text.find(folder + "/no/such/folder/all.txt"), std::string::npos);

  // Without the kept file: the lines the result lists.
  ProcessResult listed = ResultWith(RunOutcome::Completed, 1, 0, 0, 1, 1, 0);
  listed.reports = {{2, std::string(kNoNumber)}, {3, std::string(kUnreadableValue)}};
  RunSummaryDialog fromList(listed, folder + "/b.xyz", editor, {}, RunSummarySave{&chooser, &messages, nullptr});
  chooser.answers = {folder + "/listed.txt"};
  QTest::mouseClick(fromList.saveButton(), Qt::LeftButton);
  EXPECT_EQ(ReadFile(folder + "/listed.txt"),
            "2\t" + std::string(kNoNumber) + "\n3\t" + std::string(kUnreadableValue) + "\n");

  // Nothing to save: the button is there but off.
  const ProcessResult clean = ResultWith(RunOutcome::Completed, 1, 0, 0, 0, 0, 0);
  // With a chooser given the button is not hidden, but no reports and no kept file leave it
  // disabled.
  RunSummaryDialog none(clean, folder + "/c.xyz", editor, {}, RunSummarySave{&chooser, &messages, nullptr});
  EXPECT_FALSE(none.saveButton()->isEnabled());
}

}  // namespace
}  // namespace zomerak::testing
