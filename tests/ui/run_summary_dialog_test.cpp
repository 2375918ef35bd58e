// The end-of-run summary: its texts from a run's result, and the dialog's
// buttons and list, offscreen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "ui/run_summary_dialog.h"
#include "ui_fixtures.h"

namespace zomerak::testing {
namespace {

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
  };
  ProcessResult failed = ResultWith(RunOutcome::Failed, 0, 0, 0, 1, 2, 0);
  failed.message = "No space left on device\r\nCannot write OUTPUT file:\r\n/data/out.PTS\r\n";
  failed.reports = {{2, std::string(kNotWritten)}, {3, std::string(kNotWritten)}};
  ProcessResult unsolved = ResultWith(RunOutcome::Completed, 3, 1, 0, 1, 1, 0);
  unsolved.reports = {{2, std::string(kUnsolvedReason)}, {4, std::string(kTooWide)}};
  const Case cases[] = {
      {"every point converted",
       ResultWith(RunOutcome::Completed, 1, 0, 0, 0, 0, 0),
       "Conversion complete",
       {"1 line read", "1 point written", "0 lines copied", "0 lines skipped as not points", "0 points failed"},
       "Every line that looked like a point was converted."},
      {"unsolved and failed points are named",
       unsolved,
       "Conversion complete",
       {"5 lines read", "3 points written (1 of them unsolved)", "0 lines copied", "1 line skipped as not a point",
        "1 point failed"},
       "Lines not converted as points: 2"},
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
    EXPECT_EQ(t.linesHeading, c.linesHeading) << c.source;
    EXPECT_TRUE(t.leftOut.empty()) << c.source;
  }
  ProcessResult many = unsolved;
  many.reportsLeftOut = 7;
  EXPECT_EQ(SummaryText(many, "").linesHeading, "Lines not converted as points: 9");
  EXPECT_EQ(SummaryText(many, "").leftOut, "... and 7 more lines not listed");
}

TEST(RunSummaryDialog, ButtonsAndListOfLines) {
  ProcessResult r = ResultWith(RunOutcome::Completed, 3, 1, 0, 1, 1, 0);
  r.reports = {{2, std::string(kUnsolvedReason)}, {14, std::string(kTooWide)}};
  RecordingEditor editor;
  int plots = 0;
  RunSummaryDialog dialog(r, "/data/survey out.PTS", editor, [&] { ++plots; });
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  QTableWidget* lines = dialog.linesTable();
  ASSERT_EQ(lines->rowCount(), 2);
  EXPECT_EQ(lines->item(1, 0)->text(), QStringLiteral("14"));
  EXPECT_EQ(lines->item(1, 1)->text().toStdString(), kTooWide);
  auto* counts = dialog.findChild<QLabel*>(QStringLiteral("Counts"));
  ASSERT_NE(counts, nullptr);
  EXPECT_TRUE(counts->text().startsWith(QStringLiteral("5 lines read\n3 points written (1 of them unsolved)")));
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Output"))->text(), QStringLiteral("Output: /data/survey out.PTS"));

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
  RunSummaryDialog dialog(r, "/data/out.PTS", editor, {});
  EXPECT_FALSE(dialog.pointsButton()->isEnabled());
  EXPECT_TRUE(dialog.openButton()->isEnabled());
  EXPECT_TRUE(dialog.linesTable()->isHidden());
}

}  // namespace
}  // namespace zomerak::testing
