// The program's help viewer: the help pages (HTML) of the program's folder
// with a contents tree and a keyword index beside them.
//
// The help folder holds the pages, "contents.txt" (one line per entry:
// depth, title and page, separated by tabs) and "keywords.txt" (keyword and
// page, separated by a tab). The contents page is "contents.html", help on
// the viewer itself "using_help.html".
#pragma once

#include <QMainWindow>
#include <QString>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

namespace zomerak {

inline constexpr const char* kHelpFolderName = "help";
inline constexpr const char* kHelpContentsPage = "contents.html";
inline constexpr const char* kUsingHelpPage = "using_help.html";

class HelpViewer : public QMainWindow {
  Q_OBJECT

 public:
  explicit HelpViewer(const QString& helpFolder, QWidget* parent = nullptr);

  // False when the folder holds no contents page.
  bool isValid() const { return valid_; }
  void ShowContents();
  void ShowUsingHelp();
  // Shows page (a file name in the help folder, with an optional #anchor).
  void ShowPage(const QString& page);

  QTextBrowser* browser() const { return browser_; }
  QTreeWidget* contents() const { return contents_; }
  QListWidget* keywordList() const { return keywords_; }
  QLineEdit* keywordFilter() const { return filter_; }

 private:
  void LoadContents();
  void LoadKeywords();
  void FilterKeywords(const QString& typed);

  QString folder_;
  bool valid_ = false;
  QTabWidget* tabs_;
  QTreeWidget* contents_;
  QLineEdit* filter_;
  QListWidget* keywords_;
  QTextBrowser* browser_;
};

}  // namespace zomerak
