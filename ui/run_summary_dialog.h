// The end of a data-file run: what became of every input line (the counts
// add up to the lines read), the output file, the lines that were not
// converted as points with their reasons and a button to save all of them,
// and buttons to open the output in the text editor and to show the run's
// points.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/line_report.h"
#include "datafiles/process_file.h"
#include "ui/services.h"

class QPushButton;
class QTableWidget;

namespace zomerak {

// The dialog's texts, built from a run's result without any window.
struct RunSummaryText {
  std::string heading;              // "Conversion complete", "... stopped", "... failed"
  std::vector<std::string> counts;  // one line per count, the lines read first
  std::string output;               // the output file's path
  std::string linesHeading;         // "Lines not converted as points: N" or "Every point was converted."
  std::string leftOut;              // "... and N more lines not listed", or empty
  std::string warning;              // kNothingConverted for a run that converted nothing from data, or empty
};
RunSummaryText SummaryText(const ProcessResult& result, const std::string& outputPath);

// What the summary's "Save list" needs: the save chooser, the messages for a
// file that cannot be written, and the file that holds every report of the
// run (none: the result's list, which is all of them unless some were left
// out).
struct RunSummarySave {
  FileChooser* chooser = nullptr;  // none: no "Save list" button
  MessageService* messages = nullptr;
  LineReportFile* allReports = nullptr;
};

// The save chooser's request for the list of lines not converted, beside
// the output file.
FileChoice LinesChoice(const std::string& outputPath);

// RunSummary: modal to its parent's window only, so that the windows its
// buttons open (which have no parent) take input while it is shown. "Open
// output" opens outputPath through editor;
// "Show points" calls showPoints (the button is disabled when it is empty);
// "Save list" beside the list of lines saves every line not converted, one
// a line as "number TAB reason", to the file the save chooser gives;
// "Close" (also Escape) closes it.
class RunSummaryDialog : public QDialog {
  Q_OBJECT

 public:
  RunSummaryDialog(const ProcessResult& result, std::string outputPath, TextEditorService& editor,
                   std::function<void()> showPoints, RunSummarySave save = {}, QWidget* parent = nullptr);

  QPushButton* openButton() const { return open_; }
  QPushButton* pointsButton() const { return points_; }
  QPushButton* saveButton() const { return save_; }
  QTableWidget* linesTable() const { return lines_; }

 private:
  void SaveLines();

  std::vector<LineReport> reports_;  // the result's list, for a save without allReports
  std::string outputPath_;
  TextEditorService& editor_;
  std::function<void()> showPoints_;
  RunSummarySave saving_;
  QPushButton* open_;
  QPushButton* points_;
  QPushButton* save_;
  QTableWidget* lines_;
};

}  // namespace zomerak
