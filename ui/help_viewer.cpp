/*
 * Shows local help pages in a text browser, reached from a contents tree, a keyword list or a
 * toolbar. The constructor builds and connects the widgets, then fills both lists from text files
 * in the help folder. Each entry carries its page name as item data, and choosing one hands that
 * name to ShowPage, the single way to the browser. A list file that cannot be opened leaves its
 * list empty without stopping the viewer.
 */
#include "ui/help_viewer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextStream>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/artwork.h"
#include "ui/window_places.h"

namespace zomerak {

namespace {
// Keeps the page name beside the visible text, in the tree and the keyword list alike.
constexpr int kPageRole = Qt::UserRole;
}

HelpViewer::HelpViewer(const QString& helpFolder, QWidget* parent)
    : QMainWindow(parent),
      folder_(helpFolder),
      tabs_(new QTabWidget),
      contents_(new QTreeWidget),
      filter_(new QLineEdit),
      keywords_(new QListWidget),
      browser_(new QTextBrowser) {
  setObjectName(QStringLiteral("HelpViewer"));
  setWindowTitle(tr("Zomerak Help"));
  setWindowIcon(ProgramIcon());
  // Recorded, not enforced: construction goes on without the page, and the caller learns of it
  // from isValid().
  valid_ = QFileInfo::exists(QDir(folder_).filePath(QLatin1String(kHelpContentsPage)));

  contents_->setObjectName(QStringLiteral("HelpContents"));
  contents_->setHeaderHidden(true);
  keywords_->setObjectName(QStringLiteral("HelpIndex"));
  filter_->setObjectName(QStringLiteral("HelpIndexFilter"));
  filter_->setPlaceholderText(tr("Type the first letters of a word"));
  browser_->setObjectName(QStringLiteral("HelpPage"));
  browser_->setSearchPaths({folder_});
  // Web links go to the desktop's own browser; without this the help pane would try to load them
  // itself.
  browser_->setOpenExternalLinks(true);

  auto* indexPane = new QWidget;
  auto* indexLayout = new QVBoxLayout(indexPane);
  indexLayout->setContentsMargins(4, 4, 4, 4);
  indexLayout->addWidget(filter_);
  indexLayout->addWidget(keywords_);
  tabs_->addTab(contents_, tr("&Contents"));
  tabs_->addTab(indexPane, tr("&Index"));

  auto* split = new QSplitter;
  split->addWidget(tabs_);
  split->addWidget(browser_);
  // Pane 1, the page, takes the extra width when the window grows.
  split->setStretchFactor(1, 1);
  split->setSizes({260, 600});
  setCentralWidget(split);

  QToolBar* bar = addToolBar(tr("Navigation"));
  bar->setMovable(false);
  bar->addAction(tr("&Back"), browser_, &QTextBrowser::backward);
  bar->addAction(tr("&Forward"), browser_, &QTextBrowser::forward);
  bar->addAction(tr("C&ontents"), this, &HelpViewer::ShowContents);
  bar->addAction(tr("&Using Help"), this, &HelpViewer::ShowUsingHelp);

  // An entry with an empty page field is a mere heading, and a click on it leaves the page as it
  // is.
  connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    const QString page = item->data(0, kPageRole).toString();
    if (!page.isEmpty()) ShowPage(page);
  });
  // Activation brings in the keyboard; the click connection below makes a single click enough
  // where the desktop style activates on a double click.
  connect(keywords_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ShowPage(item->data(kPageRole).toString()); });
  connect(keywords_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ShowPage(item->data(kPageRole).toString()); });
  connect(filter_, &QLineEdit::textChanged, this, &HelpViewer::FilterKeywords);
  // Return opens the row that FilterKeywords made current while the user typed; with no current
  // row it does nothing.
  connect(filter_, &QLineEdit::returnPressed, this, [this] {
    if (QListWidgetItem* item = keywords_->currentItem()) ShowPage(item->data(kPageRole).toString());
  });

  LoadContents();
  LoadKeywords();
  resize(900, 620);
  KeepWindowPlace(*this, QStringLiteral("Help"));
}

// Uses a stack of open ancestors, in which parents[i] is the latest entry at tree level i. Cutting
// the stack to the line's depth leaves the new entry's parent on top.
void HelpViewer::LoadContents() {
  QFile file(QDir(folder_).filePath(QStringLiteral("contents.txt")));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  QList<QTreeWidgetItem*> parents;
  while (!in.atEnd()) {
    const QStringList parts = in.readLine().split(QLatin1Char('\t'));
    if (parts.size() < 3) continue;
    // Text that is not a number reads as 0 and a negative depth is raised to 0, so both become
    // top-level entries.
    const int depth = qMax(0, parts[0].toInt());
    auto* item = new QTreeWidgetItem({parts[1]});
    item->setData(0, kPageRole, parts[2]);
    while (parents.size() > depth) parents.removeLast();
    // Depths 0, 1, 1, 0 give a top entry with two children, then a second top entry. A jump from 0
    // to 3 still makes a direct child, since the stack holds just one entry.
    if (parents.isEmpty()) {
      contents_->addTopLevelItem(item);
    } else {
      parents.last()->addChild(item);
    }
    parents.append(item);
  }
  contents_->expandAll();
}

void HelpViewer::LoadKeywords() {
  QFile file(QDir(folder_).filePath(QStringLiteral("keywords.txt")));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  QList<QStringList> entries;
  while (!in.atEnd()) {
    QStringList parts = in.readLine().split(QLatin1Char('\t'));
    if (parts.size() >= 2) entries.append(std::move(parts));
  }
  // As a printed index: letter case does not decide the order ("Airy"
  // beside "angles", not after "Zone"); it only breaks ties.
  std::stable_sort(entries.begin(), entries.end(), [](const QStringList& a, const QStringList& b) {
    // Keywords equal but for case are ordered by character code, "Airy" before "airy"; identical
    // ones keep their order in the file because the sort is stable.
    const int folded = QString::compare(a[0], b[0], Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a[0], b[0], Qt::CaseSensitive) < 0;
  });
  for (const QStringList& parts : entries) {
    // Giving the list as parent appends the row and makes the list its owner.
    auto* item = new QListWidgetItem(parts[0], keywords_);
    item->setData(kPageRole, parts[1]);
  }
}

void HelpViewer::FilterKeywords(const QString& typed) {
  // Like a printed index: jump to the first keyword that begins with what
  // was typed, and keep the rest of the list in view.
  for (int i = 0; i < keywords_->count(); ++i) {
    QListWidgetItem* item = keywords_->item(i);
    // An empty filter matches the first row, so clearing it returns to the top. Without a match
    // the current row stays.
    if (item->text().startsWith(typed, Qt::CaseInsensitive)) {
      keywords_->setCurrentItem(item);
      keywords_->scrollToItem(item, QAbstractItemView::PositionAtTop);
      return;
    }
  }
}

// The anchor is split off first because fromLocalFile would take "#" as part of the file name:
// "grids.html#usage" becomes the file grids.html and the fragment "usage".
void HelpViewer::ShowPage(const QString& page) {
  QUrl url = QUrl::fromLocalFile(QDir(folder_).filePath(page.section(QLatin1Char('#'), 0, 0)));
  if (page.contains(QLatin1Char('#'))) url.setFragment(page.section(QLatin1Char('#'), 1));
  browser_->setSource(url);
}

void HelpViewer::ShowContents() {
  tabs_->setCurrentIndex(0);
  ShowPage(QLatin1String(kHelpContentsPage));
}

void HelpViewer::ShowUsingHelp() { ShowPage(QLatin1String(kUsingHelpPage)); }

}  // namespace zomerak
