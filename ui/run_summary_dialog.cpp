/*
 * Words the result of a conversion run, shows it in a dialog and saves the list of unconverted
 * lines on request. SummaryText settles the wording without touching a window, and the constructor
 * then lays those texts out and connects the buttons. What the buttons need later is kept in
 * members, because the run's result itself is not held. The editor and the objects in the save
 * settings are only referred to, so they must outlive the dialog.
 */
#include "ui/run_summary_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "conversion/file_system.h"
#include "ui/qt_text.h"
#include "ui/window_places.h"

namespace zomerak {
namespace {

// Only exactly 1 takes the singular: 0 gives "0 lines read", 1 gives "1 line read".
std::string Count(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

constexpr int kTableRowsShown = 12;
constexpr const char* kLinesTitle = "Save Lines Not Converted";
constexpr const char* kLinesFileSuffix = "-not-converted.txt";

}  // namespace

RunSummaryText SummaryText(const ProcessResult& r, const std::string& outputPath) {
  RunSummaryText t;
  switch (r.outcome) {
    case RunOutcome::Completed: t.heading = "Conversion complete"; break;
    case RunOutcome::Stopped: t.heading = "Conversion stopped on request"; break;
    // Only the first line of the message fits a heading: "Disk full\r\nC:\\a.txt" gives "Disk
    // full". Without a CR, find returns npos and substr keeps the whole message.
    case RunOutcome::Failed: t.heading = "Conversion failed: " + r.message.substr(0, r.message.find('\r')); break;
    case RunOutcome::Cancelled: t.heading = "Nothing was converted"; break;
  }
  // These first counts and the failed points are listed even when they are 0; the ones after them
  // appear only when they have something to tell.
  t.counts.push_back(Count(r.linesRead, "line read", "lines read"));
  t.counts.push_back(Count(r.pointsWritten, "point written", "points written"));
  t.counts.push_back(Count(r.linesCopied, "line copied", "lines copied"));
  t.counts.push_back(Count(r.linesSkipped, "line skipped as not a point", "lines skipped as not points"));
  std::string failed = Count(r.pointsFailed, "point failed", "points failed");
  // Unsolved points are a part of the failed ones, not an addition: 3 failed with 1 unsolved reads
  // "3 points failed (1 of them unsolved)".
  if (r.pointsUnsolved > 0) failed += " (" + std::to_string(r.pointsUnsolved) + " of them unsolved)";
  t.counts.push_back(failed);
  if (r.linesNotRead > 0) t.counts.push_back(Count(r.linesNotRead, "line not read", "lines not read"));
  if (r.endMarkLine > 0 && r.linesAfterEndMark != 0) {
    const std::string mark = " after the end-of-file mark on line " + std::to_string(r.endMarkLine);
    t.counts.push_back(r.linesAfterEndMark < 0 ? "The input" + mark + " was not read"
                                               : Count(r.linesAfterEndMark, "line", "lines") + mark + " not read");
  }
  if (ConvertedNothing(r)) t.warning = kNothingConverted;
  t.output = outputPath;
  const std::int64_t listed = static_cast<std::int64_t>(r.reports.size());
  // The heading counts the reports left out of the list too: 100 listed and 20 left out give
  // "Lines not converted as points: 120", followed under the table by "... and 20 more lines not
  // listed".
  const std::int64_t all = listed + r.reportsLeftOut;
  t.linesHeading = all == 0 ? "Every line that looked like a point was converted."
                            : "Lines not converted as points: " + std::to_string(all);
  if (r.reportsLeftOut > 0) {
    t.leftOut = "... and " + Count(r.reportsLeftOut, "more line not listed", "more lines not listed");
  }
  return t;
}

FileChoice LinesChoice(const std::string& outputPath) {
  const PathParts output = FolderAndNameOf(outputPath);
  FileChoice choice;
  choice.title = kLinesTitle;
  choice.startFolder = output.folder;
  choice.filters = {{"Text File (*.txt)", "*.txt"}, {"Any File (*.*)", "*.*"}};
  // The name is cut at its first dot, so survey.PTS and survey.old.PTS both propose
  // "survey-not-converted.txt".
  choice.initialName = output.name.substr(0, output.name.find('.')) + kLinesFileSuffix;
  choice.hideReadOnly = true;
  choice.confirmOverwrite = true;
  choice.refuseReadOnly = true;
  return choice;
}

// The reports are copied, so result may go away once the constructor returns; outputPath_ is set
// before the texts are built from it.
RunSummaryDialog::RunSummaryDialog(const ProcessResult& result, std::string outputPath, TextEditorService& editor,
                                   std::function<void()> showPoints, RunSummarySave save, QWidget* parent)
    : QDialog(parent),
      reports_(result.reports),
      outputPath_(std::move(outputPath)),
      editor_(editor),
      showPoints_(std::move(showPoints)),
      saving_(save) {
  setObjectName(QStringLiteral("RunSummary"));
  setWindowTitle(QStringLiteral("Conversion Summary"));
  // Modal to the window that opened it only: the plot that "Show points"
  // opens and the editor that "Open output" opens stay usable beside it.
  setWindowModality(Qt::WindowModal);
  const RunSummaryText text = SummaryText(result, outputPath_);
  auto* layout = new QVBoxLayout(this);

  auto* heading = new QLabel(FromLatin1(text.heading), this);
  heading->setObjectName(QStringLiteral("Heading"));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  heading->setWordWrap(true);
  layout->addWidget(heading);

  QString counts;
  // All counts go into one label, one a line, so that a single mouse selection can take them
  // together.
  for (const std::string& c : text.counts) {
    if (!counts.isEmpty()) counts += QLatin1Char('\n');
    counts += FromLatin1(c);
  }
  auto* countsLabel = new QLabel(counts, this);
  countsLabel->setObjectName(QStringLiteral("Counts"));
  countsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(countsLabel);

  // The path is in the file system's encoding, so it goes through PathToQt; reading it as Latin-1
  // would garble a UTF-8 name.
  auto* output = new QLabel(QStringLiteral("Output: ") + PathToQt(text.output), this);
  output->setObjectName(QStringLiteral("Output"));
  output->setTextInteractionFlags(Qt::TextSelectableByMouse);
  output->setWordWrap(true);
  layout->addWidget(output);

  if (!text.warning.empty()) {
    auto* warning = new QLabel(FromLatin1(text.warning), this);
    warning->setObjectName(QStringLiteral("Warning"));
    warning->setWordWrap(true);
    warning->setFont(bold);
    layout->addWidget(warning);
  }

  auto* linesRow = new QHBoxLayout;
  auto* linesHeading = new QLabel(FromLatin1(text.linesHeading), this);
  linesHeading->setObjectName(QStringLiteral("LinesHeading"));
  linesRow->addWidget(linesHeading, 1);
  save_ = new QPushButton(QStringLiteral("Sa&ve list..."), this);
  save_->setObjectName(QStringLiteral("SaveLines"));
  save_->setToolTip(QStringLiteral("Save every line not converted, with its number and reason, to a text file"));
  // Two separate conditions: without a chooser the button is hidden altogether, while with a
  // chooser but no reports it stays visible and disabled.
  save_->setEnabled(saving_.chooser != nullptr && !result.reports.empty());
  save_->setVisible(saving_.chooser != nullptr);
  linesRow->addWidget(save_);
  layout->addLayout(linesRow);

  lines_ = new QTableWidget(static_cast<int>(result.reports.size()), 2, this);
  lines_->setObjectName(QStringLiteral("Lines"));
  lines_->setHorizontalHeaderLabels({QStringLiteral("Line"), QStringLiteral("Reason")});
  lines_->verticalHeader()->hide();
  lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lines_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lines_->horizontalHeader()->setStretchLastSection(true);
  // Row i shows report i, in the order of the result. The table owns the items handed to it.
  for (int i = 0; i < lines_->rowCount(); ++i) {
    const LineReport& report = result.reports[static_cast<std::size_t>(i)];
    auto* number = new QTableWidgetItem(QString::number(report.line));
    number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lines_->setItem(i, 0, number);
    lines_->setItem(i, 1, new QTableWidgetItem(FromLatin1(report.reason)));
  }
  lines_->resizeColumnToContents(0);
  lines_->setMinimumWidth(560);
  // The minimum is the header plus half of kTableRowsShown rows: with rows 30 pixels high, 12 * 30
  // / 2 = 180, room for six. The stretch factor given to the layout lets the table take the extra
  // height when the dialog grows.
  lines_->setMinimumHeight(lines_->horizontalHeader()->sizeHint().height() +
                           kTableRowsShown * lines_->verticalHeader()->defaultSectionSize() / 2);
  // With no reports the table is hidden and the heading above it says that nothing is missing.
  lines_->setVisible(!result.reports.empty());
  layout->addWidget(lines_, 1);

  if (!text.leftOut.empty()) {
    auto* leftOut = new QLabel(FromLatin1(text.leftOut), this);
    leftOut->setObjectName(QStringLiteral("LeftOut"));
    layout->addWidget(leftOut);
  }

  auto* buttons = new QDialogButtonBox(this);
  open_ = buttons->addButton(QStringLiteral("&Open output"), QDialogButtonBox::ActionRole);
  open_->setObjectName(QStringLiteral("OpenOutput"));
  // Only a cancelled run disables the button; the output of a stopped or failed run can still be
  // opened.
  open_->setEnabled(result.outcome != RunOutcome::Cancelled);
  points_ = buttons->addButton(QStringLiteral("&Show points"), QDialogButtonBox::ActionRole);
  points_->setObjectName(QStringLiteral("ShowPoints"));
  // An empty function converts to false, which disables the button.
  points_->setEnabled(static_cast<bool>(showPoints_));
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setDefault(true);
  layout->addWidget(buttons);

  // The dialog stays open after this button and after "Show points", so both can be used again.
  connect(open_, &QPushButton::clicked, this, [this] { editor_.EditText(outputPath_); });
  connect(points_, &QPushButton::clicked, this, [this] {
    if (showPoints_) showPoints_();
  });
  connect(save_, &QPushButton::clicked, this, &RunSummaryDialog::SaveLines);
  // The Close button has the reject role, so its click arrives here as rejected; Escape reaches
  // the same reject through QDialog.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  KeepWindowPlace(*this, QStringLiteral("RunSummary"));
}

}  // namespace zomerak

namespace zomerak {

// Runs when "Save list" is clicked. A cancel in the chooser leaves without writing or saying
// anything.
void RunSummaryDialog::SaveLines() {
  if (saving_.chooser == nullptr) return;
  const std::optional<std::string> path = saving_.chooser->ChooseSave(LinesChoice(outputPath_));
  if (!path) return;
  // The run's report file is preferred because it also holds the reports left out of the result;
  // reports_ has only the listed ones. Both ways return 0 for success or an error number that
  // SystemReason puts into words.
  const int e = saving_.allReports != nullptr ? saving_.allReports->SaveAs(*path) : WriteLineReports(*path, reports_);
  if (e != 0 && saving_.messages != nullptr) {
    saving_.messages->Notice(SystemReason(e) + "\r\nCannot write file:\r\n" + *path, kErrorTitle,
                             MessageIcon::Warning);
  }
}

}  // namespace zomerak
