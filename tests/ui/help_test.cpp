// The help pages shipped with the program, read by the program's own help
// viewer: every entry of the contents and the index leads to a page, and
// every link between pages lands.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>

#include "ui/help_viewer.h"

namespace zomerak::testing {
namespace {

// Checks the help folder whose path is compiled in as ZOMERAK_HELP_SOURCE, partly through
// HelpViewer's contents tree, keyword list and browser and partly by reading the files directly.
// The contents, index and page-link tests pass each link, with the name of the file it came from,
// to ExpectLinkLands. Sorting is also checked on a small temporary folder with five keywords.
const QString kHelp = QStringLiteral(ZOMERAK_HELP_SOURCE);

// The page of a link exists, and so does the anchor it names.
void ExpectLinkLands(const QString& link, const QString& from) {
  SCOPED_TRACE((from + " -> " + link).toStdString());
  // A link "z.html#top" splits into page "z.html" and anchor "top". "#top" has an empty page, so
  // the file it came from is searched; "z.html" has an empty anchor, so opening the file is the
  // whole check.
  const QString page = link.section('#', 0, 0);
  const QString anchor = link.section('#', 1);
  QFile file(QDir(kHelp).filePath(page.isEmpty() ? from : page));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  if (!anchor.isEmpty()) {
    // The anchor is matched as literal text, so a page must write name="top" with double quotes;
    // an id attribute would not be found.
    EXPECT_TRUE(file.readAll().contains(("name=\"" + anchor + "\"").toUtf8()));
  }
}

TEST(Help, ContentsAndIndexEntriesLeadToPages) {
  HelpViewer viewer(kHelp);
  ASSERT_TRUE(viewer.isValid());
  // The lower bounds keep the loops below from passing on an empty tree or list.
  ASSERT_GT(viewer.contents()->topLevelItemCount(), 5);
  QTreeWidgetItemIterator it(viewer.contents());
  for (; *it; ++it) ExpectLinkLands((*it)->data(0, Qt::UserRole).toString(), "contents.txt");
  ASSERT_GT(viewer.keywordList()->count(), 20);
  for (int i = 0; i < viewer.keywordList()->count(); ++i) {
    ExpectLinkLands(viewer.keywordList()->item(i)->data(Qt::UserRole).toString(), "keywords.txt");
  }
}

TEST(Help, EveryLinkBetweenPagesLands) {
  const QStringList pages = QDir(kHelp).entryList({"*.html"});
  ASSERT_GE(pages.size(), 8);
  // Captures what stands between the double quotes of an href. Each capture is looked up as a file
  // in the help folder, so a web address here would fail.
  const QRegularExpression href("href=\"([^\"]+)\"");
  for (const QString& page : pages) {
    QFile file(QDir(kHelp).filePath(page));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (auto m = href.globalMatch(text); m.hasNext();) ExpectLinkLands(m.next().captured(1), page);
  }
}

TEST(Help, RequestsShowTheContentsOrUsingHelp) {
  HelpViewer viewer(kHelp);
  viewer.ShowUsingHelp();
  EXPECT_TRUE(viewer.browser()->source().path().endsWith("using_help.html"));
  EXPECT_TRUE(viewer.browser()->toPlainText().contains("Index"));
  viewer.ShowContents();
  EXPECT_TRUE(viewer.browser()->source().path().endsWith("contents.html"));
}

TEST(Help, TypingInTheIndexJumpsToTheFirstMatchingKeyword) {
  HelpViewer viewer(kHelp);
  viewer.keywordFilter()->setText("ma");
  ASSERT_NE(viewer.keywordList()->currentItem(), nullptr);
  EXPECT_TRUE(viewer.keywordList()->currentItem()->text().startsWith("ma", Qt::CaseInsensitive));
  viewer.keywordFilter()->setText("malay");
  EXPECT_EQ(viewer.keywordList()->currentItem()->text().toStdString(), "Malay foot");
}

TEST(Help, TheIndexIsInAlphabeticalOrderWhateverTheLetterCase) {
  // Fault fixed: capitals came before lower case ("Zone" before "angles").
  QTemporaryDir dir;
  QFile file(QDir(dir.path()).filePath("keywords.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A tab parts keyword from page. Plain byte order would give Airy, Coast file, Zone, angles,
  // chains, so this input tells the two orders apart.
  file.write("Zone\tz.html\nangles\ta.html\nAiry\tb.html\nchains\tc.html\nCoast file\td.html\n");
  // Closing flushes the buffered text before the viewer reads the file.
  file.close();
  HelpViewer fixture(dir.path());
  const char* const expected[] = {"Airy", "angles", "chains", "Coast file", "Zone"};
  ASSERT_EQ(fixture.keywordList()->count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(fixture.keywordList()->item(i)->text().toStdString(), expected[i]);

  // And the shipped index.
  HelpViewer shipped(kHelp);
  for (int i = 1; i < shipped.keywordList()->count(); ++i) {
    const QString before = shipped.keywordList()->item(i - 1)->text();
    const QString after = shipped.keywordList()->item(i)->text();
    // Equal neighbours pass, so a repeated keyword is allowed.
    EXPECT_LE(QString::compare(before, after, Qt::CaseInsensitive), 0)
        << before.toStdString() << " / " << after.toStdString();
  }
}

TEST(Help, FileFormatsPageGivesAnExampleOfEachFormat) {
  QFile file(QDir(kHelp).filePath("data_files.html"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_EQ(text.count("<pre>"), 6);
  for (const char* title : {"Text data file", "UKOOA P1/90", "Varnoth points file", "Varnoth field file",
                            "Selvan coast file", "XYZ points file"}) {
    EXPECT_TRUE(text.contains(title)) << title;
  }
}

TEST(Help, MissingFolderIsNotAValidHelp) {
  HelpViewer viewer("/nonexistent/help");
  EXPECT_FALSE(viewer.isValid());
}

}  // namespace
}  // namespace zomerak::testing
