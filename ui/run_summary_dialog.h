// The end of a data-file run: what became of every input line (the counts
// add up to the lines read), the output file, the lines that were not
// converted as points with their reasons, and buttons to open the output in
// the text editor and to show the run's points.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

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
};
RunSummaryText SummaryText(const ProcessResult& result, const std::string& outputPath);

// RunSummary: modal. "Open output" opens outputPath through editor;
// "Show points" calls showPoints (the button is disabled when it is empty);
// "Close" (also Escape) closes it.
class RunSummaryDialog : public QDialog {
  Q_OBJECT

 public:
  RunSummaryDialog(const ProcessResult& result, std::string outputPath, TextEditorService& editor,
                   std::function<void()> showPoints, QWidget* parent = nullptr);

  QPushButton* openButton() const { return open_; }
  QPushButton* pointsButton() const { return points_; }
  QTableWidget* linesTable() const { return lines_; }

 private:
  std::string outputPath_;
  TextEditorService& editor_;
  std::function<void()> showPoints_;
  QPushButton* open_;
  QPushButton* points_;
  QTableWidget* lines_;
};

}  // namespace zomerak
