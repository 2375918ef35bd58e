/*
 * Lets the user search the EPSG catalogue, look at a definition and accept it together with the
 * spheroid entry that will hold its datum. Search fills the table, RowChosen builds the selected
 * code, ShowEntryNote tells what the target entry holds now, and UseClicked asks before another
 * datum is replaced. These steps share shown_, the definition on display: it is cleared before
 * each search or build and set when a build succeeds, and the Use button is enabled and disabled
 * along with it. The spheroid and map system tables are only read here; the result is left in
 * chosen_ and spheroidEntry().
 */
#include "ui/epsg_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/projections.h"
#include "conversion/number_format.h"
#include "ui/qt_text.h"
#include "ui/window_places.h"

namespace zomerak {
namespace {

constexpr int kMaxRows = 200;

constexpr const char* kLineBreak = "\r\n";

// Entry numbers start at 1 and table indexes at 0, so entry 5 is read from index 4. Entry 0 would
// wrap to a huge unsigned index, which is why the dialog's methods check the range before they
// call this.
const Spheroid& Entry(const SpheroidTable& table, int entry) {
  return table.at(static_cast<std::size_t>(entry - 1));
}

// "5 ED50 / UTM, 12 RD New use it" or "no map system uses it".
std::string UsersText(const MapSystemTable& systems, const std::vector<int>& users) {
  if (users.empty()) return "no map system uses it";
  return (users.size() == 1 ? "map system " : "map systems ") + MapSystemListText(systems, users) +
         (users.size() == 1 ? " uses it" : " use it");
}

QString Number(double v) { return QString::fromStdString(FormatGeneral(v)); }

QString DetailsText(const epsg::Definition& d) {
  const MapSystem& m = d.map;
  const Spheroid& s = d.spheroid;
  QString t;
  // The name goes in last: with chained arg calls, a "%1" inside a text already inserted would be
  // taken for a place marker by the next call. The longer lines below pass their texts in one
  // call, which replaces all markers at once.
  t += QStringLiteral("EPSG:%1  %2\n").arg(d.code).arg(QString::fromStdString(d.name));
  t += QStringLiteral("Method: %1\n").arg(QString::fromStdString(d.method));
  t += QStringLiteral("Area of use: %1\n").arg(QString::fromStdString(d.area));
  t += QStringLiteral("Check against PROJ: %1 (limit %2), worst at %3\n\n")
           .arg(QString::fromStdString(epsg::FormatDifference(d.worstDifference)),
                QString::fromStdString(epsg::FormatDifference(d.limit)), QString::fromStdString(d.worstAt));
  t += QStringLiteral("%1, icon %2\n")
           .arg(QString::fromLatin1(ProjectionCaption(m.projection)), FromLatin1(TrimmedText(m.icon)));
  t += QStringLiteral("Scale factor %1, false easting %2 m, false northing %3 m\n")
           .arg(Number(m.scaleFactor), Number(m.falseEasting), Number(m.falseNorthing));
  // Angles are printed as the record holds them, with degrees before the point and minutes and
  // seconds packed after it: 52.0922 stands for 52 degrees, 9 minutes, 22 seconds.
  t += QStringLiteral("Origin latitude %1, longitude %2, parallels %3 %4, rotation %5 (DDD.MMSS)\n\n")
           .arg(Number(m.originLatitude), Number(m.originLongitude), Number(m.lambertLatitude1),
                Number(m.lambertLatitude2), Number(m.rotation));
  t += QStringLiteral("Spheroid %1: a %2 m, 1/f %3\n")
           .arg(FromLatin1(TrimmedText(s.name)), Number(s.semiMajorAxis), Number(s.inverseFlattening));
  t += QStringLiteral("To WGS 84 (position vector): %1 %2 %3 m, %4 %5 %6\", %7 ppm\n")
           .arg(Number(s.toWgs84[0]), Number(s.toWgs84[1]), Number(s.toWgs84[2]), Number(s.toWgs84[3]),
                Number(s.toWgs84[4]), Number(s.toWgs84[5]), Number(s.toWgs84[6]));
  t += QStringLiteral("From %1").arg(QString::fromStdString(d.shift.description));
  if (d.shift.grid) {
    // The spheroid entry takes the grid with the datum.
    const GridAttachment& g = *d.shift.grid;
    // The text before this has no line end of its own, hence the leading line break here.
    t += QStringLiteral("\nDatum grid %1 to %2: a %3 m, 1/f %4\n")
             .arg(PathToQt(g.gridFile), QString::fromStdString(g.targetDatum), Number(g.targetSemiMajorAxis),
                  Number(g.targetInverseFlattening));
    t += QStringLiteral("%1 to WGS 84 (position vector): %2 %3 %4 m, %5 %6 %7\", %8 ppm")
             .arg(QString::fromStdString(g.targetDatum), Number(g.targetToWgs84[0]), Number(g.targetToWgs84[1]),
                  Number(g.targetToWgs84[2]), Number(g.targetToWgs84[3]), Number(g.targetToWgs84[4]),
                  Number(g.targetToWgs84[5]), Number(g.targetToWgs84[6]));
  }
  return t;
}

}  // namespace

// Builds the question from up to four lines. For entry 4 holding Bessel, the datum ED50 and no
// users it reads "Spheroid entry 4, Bessel, holds other numbers than the EPSG datum ED50.", "No
// map system uses it." and "Replace entry 4 by ED50?". The entry must lie within the table, which
// UseClicked checks first.
std::string ReplaceSpheroidQuestion(const SpheroidTable& table, const MapSystemTable& systems, int entry,
                                    const Spheroid& s, int redefined) {
  const std::string newName = TrimmedText(s.name);
  std::string q = "Spheroid entry " + std::to_string(entry) + ", " + TrimmedText(Entry(table, entry).name) +
                  ", holds other numbers than the EPSG datum " + newName + ".";
  q += kLineBreak;
  const std::vector<int> using_ = MapSystemsUsing(systems, entry, redefined);
  std::string users = UsersText(systems, using_);
  // UsersText starts in lower case, and here it opens a sentence. The cast matters because toupper
  // is undefined for a negative char.
  users[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(users[0])));
  q += users + (using_.empty() ? "." : " and would take the new datum.");
  q += kLineBreak;
  // Zero means that no entry has this datum. Another entry that has it is pointed out, because the
  // user could pick that one and replace nothing.
  if (const int same = EntryWithSameDatum(table, s); same != 0 && same != entry) {
    q += "Entry " + std::to_string(same) + ", " + TrimmedText(Entry(table, same).name) +
         ", already holds this datum.";
    q += kLineBreak;
  }
  q += "Replace entry " + std::to_string(entry) + " by " + newName + "?";
  return q;
}

EpsgDialog::EpsgDialog(EpsgUse use, const SpheroidTable& spheroids, const MapSystemTable& systems, int current,
                       int redefined, MessageService& messages, QWidget* parent, const std::string& appFolder)
    : QDialog(parent),
      spheroids_(spheroids),
      systems_(systems),
      current_(current),
      redefined_(redefined),
      messages_(messages) {
  setObjectName(QStringLiteral("epsg_dialog"));
  setWindowTitle(use == EpsgUse::MapSystem ? QStringLiteral("Map System from EPSG")
                                           : QStringLiteral("Spheroid from EPSG"));

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("EpsgSearch"));
  search_->setPlaceholderText(QStringLiteral("words of the name or area, or a code such as 27572"));
  find_ = new QPushButton(QStringLiteral("&Find"), this);
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the search field
  // would then click one of them besides starting the search. All three buttons have this turned
  // off, so Enter only searches.
  find_->setAutoDefault(false);
  auto* searchLabel = new QLabel(QStringLiteral("&Look for"), this);
  searchLabel->setBuddy(search_);

  results_ = new QTableWidget(0, 4, this);
  results_->setObjectName(QStringLiteral("EpsgResults"));
  results_->setHorizontalHeaderLabels(
      {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Area of use"), QStringLiteral("Supported")});
  results_->setSelectionBehavior(QAbstractItemView::SelectRows);
  results_->setSelectionMode(QAbstractItemView::SingleSelection);
  results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  results_->verticalHeader()->hide();
  results_->horizontalHeader()->setStretchLastSection(true);
  results_->setMinimumSize(760, 200);

  details_ = new QPlainTextEdit(this);
  details_->setObjectName(QStringLiteral("EpsgDetails"));
  details_->setReadOnly(true);
  details_->setMinimumHeight(190);

  allowNoShift_ = new QCheckBox(QStringLiteral("&Allow no datum shift (zero shift when EPSG has no Helmert "
                                               "transformation to WGS 84)"),
                                this);
  allowNoShift_->setObjectName(QStringLiteral("EpsgAllowNoShift"));

  use_ = new QPushButton(QStringLiteral("&Use"), this);
  use_->setObjectName(QStringLiteral("EpsgUse"));
  use_->setEnabled(false);
  use_->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cancel->setAutoDefault(false);

  auto* top = new QHBoxLayout;
  top->addWidget(searchLabel);
  top->addWidget(search_, 1);
  top->addWidget(find_);
  auto* bottom = new QHBoxLayout;
  if (use == EpsgUse::MapSystem) {
    entries_ = new QComboBox(this);
    entries_->setObjectName(QStringLiteral("EpsgSpheroidEntry"));
    for (int i = 0; i < kTableSize; ++i) {
      entries_->addItem(QStringLiteral("%1  %2").arg(i + 1).arg(
          FromLatin1(TrimmedText(spheroids_[static_cast<std::size_t>(i)].name))));
    }
    auto* entryLabel = new QLabel(QStringLiteral("&Spheroid into entry"), this);
    entryLabel->setBuddy(entries_);
    bottom->addWidget(entryLabel);
    bottom->addWidget(entries_);
    // Connected after the list is filled: adding the first item changes the current index from -1
    // to 0 and signals it, and ShowEntryNote would then run before entryNote_ is created below.
    connect(entries_, &QComboBox::currentIndexChanged, this, &EpsgDialog::ShowEntryNote);
  }
  entryNote_ = new QLabel(this);
  entryNote_->setObjectName(QStringLiteral("EpsgEntryNote"));
  bottom->addWidget(entryNote_, 1);
  bottom->addStretch(1);
  bottom->addWidget(use_);
  bottom->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(results_, 1);
  layout->addWidget(details_);
  layout->addWidget(allowNoShift_);
  layout->addLayout(bottom);

  connect(search_, &QLineEdit::returnPressed, this, &EpsgDialog::Search);
  connect(find_, &QPushButton::clicked, this, &EpsgDialog::Search);
  connect(results_, &QTableWidget::itemSelectionChanged, this, &EpsgDialog::RowChosen);
  // The check box changes what Build accepts, so toggling it builds the selected row again.
  connect(allowNoShift_, &QCheckBox::toggled, this, &EpsgDialog::RowChosen);
  connect(use_, &QPushButton::clicked, this, &EpsgDialog::UseClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  try {
    // The dialog still opens when this fails. catalogue_ then stays null, which Search and
    // RowChosen test first, and the reason stands in the details box.
    catalogue_ = std::make_unique<epsg::Catalogue>(appFolder);
  } catch (const std::exception& e) {
    details_->setPlainText(QStringLiteral("PROJ's EPSG dataset cannot be read: %1").arg(QString::fromUtf8(e.what())));
    search_->setEnabled(false);
    find_->setEnabled(false);
  }
  KeepWindowPlace(*this, QStringLiteral("EpsgDialog"));
}

EpsgDialog::~EpsgDialog() = default;

int EpsgDialog::spheroidEntry() const { return TargetEntry(); }

// Without the list, which is made for map systems alone, the target is the entry given to the
// constructor. A list with nothing selected has index -1 and gives 0, which the range checks in
// ShowEntryNote and UseClicked catch.
int EpsgDialog::TargetEntry() const { return entries_ ? entries_->currentIndex() + 1 : current_; }

void EpsgDialog::ShowEntryNote() {
  const int entry = TargetEntry();
  if (!shown_ || entry < 1 || entry > kTableSize) {
    entryNote_->clear();
    return;
  }
  const Spheroid& held = Entry(spheroids_, entry);
  if (SameDatum(held, shown_->spheroid)) {
    entryNote_->setText(QStringLiteral("Entry %1 holds this datum already").arg(entry));
    return;
  }
  // Numbers only here; the question names them.
  const std::vector<int> users = MapSystemsUsing(systems_, entry, redefined_);
  // Puts the numbers into a phrase, for example "map systems 5, 12 use it".
  std::string usage = "no map system uses it";
  if (!users.empty()) {
    usage = users.size() == 1 ? "map system " : "map systems ";
    for (std::size_t k = 0; k < users.size(); ++k) usage += (k == 0 ? "" : ", ") + std::to_string(users[k]);
    usage += users.size() == 1 ? " uses it" : " use it";
  }
  entryNote_->setText(FromLatin1("Entry " + std::to_string(entry) + " holds " + TrimmedText(held.name) + ", " +
                                 usage + ": Use asks before replacing it"));
}

void EpsgDialog::Search() {
  if (!catalogue_) return;
  // Emptying the table can change the selection, which would call RowChosen in the middle of the
  // refill. With the signals blocked, the state belonging to the old rows has to be cleared by
  // hand below; otherwise Use could still take a definition whose row is gone.
  const QSignalBlocker block(results_);
  results_->setRowCount(0);
  shown_.reset();
  entryNote_->clear();
  use_->setEnabled(false);
  const auto rows = catalogue_->Search(search_->text().toStdString(), kMaxRows);
  results_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const epsg::Candidate& c = rows[static_cast<std::size_t>(r)];
    auto* code = new QTableWidgetItem(QString::number(c.code));
    // RowChosen reads the code back from here as a number instead of parsing the cell's text.
    code->setData(Qt::UserRole, c.code);
    results_->setItem(r, 0, code);
    results_->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(c.name)));
    results_->setItem(r, 2, new QTableWidgetItem(QString::fromStdString(c.area)));
    results_->setItem(r, 3, new QTableWidgetItem(QString::fromStdString(c.status)));
  }
  results_->resizeColumnToContents(0);
  results_->setColumnWidth(1, 300);
  results_->setColumnWidth(2, 260);
  // The count is that of the rows returned, and the search was asked for kMaxRows at most.
  details_->setPlainText(rows.empty() ? QStringLiteral("No projected system matches.")
                                      : QStringLiteral("%1 systems found; choose one for its details and check.")
                                            .arg(rows.size()));
}

void EpsgDialog::RowChosen() {
  if (!catalogue_) return;
  // Cleared before anything can return early, so that an empty selection or a refused definition
  // leaves Use disabled and no earlier definition behind it.
  shown_.reset();
  entryNote_->clear();
  use_->setEnabled(false);
  const auto selected = results_->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;
  const int code = results_->item(selected.first().row(), 0)->data(Qt::UserRole).toInt();
  const epsg::Outcome o = catalogue_->Build(code, {allowNoShift_->isChecked()});
  if (!o.definition) {
    details_->setPlainText(QStringLiteral("Cannot be taken:\n%1").arg(QString::fromStdString(o.refusal)));
    return;
  }
  shown_ = o.definition;
  details_->setPlainText(DetailsText(*shown_));
  // Each build proposes an entry anew, so an entry the user picked before is overwritten when
  // another row is chosen or the check box toggled. The proposal counts from 1 and the list from
  // 0.
  if (entries_) {
    const QSignalBlocker block(entries_);
    entries_->setCurrentIndex(
        ProposedSpheroidEntry(spheroids_, systems_, shown_->spheroid, current_, redefined_) - 1);
  }
  // Called directly because the list was blocked above, and because it would not signal anyway if
  // the proposed entry was already selected. In the spheroid use there is no list at all.
  ShowEntryNote();
  use_->setEnabled(true);
}

void EpsgDialog::UseClicked() {
  if (!shown_) return;
  // Every entry holds a datum someone may need: one holding another datum
  // is replaced only when the user says so.
  const int entry = TargetEntry();
  // The range test comes first since it guards Entry. An entry that already holds the same datum
  // loses nothing, so no question is asked.
  if (entry >= 1 && entry <= kTableSize && !SameDatum(Entry(spheroids_, entry), shown_->spheroid)) {
    const std::string question = ReplaceSpheroidQuestion(spheroids_, systems_, entry, shown_->spheroid, redefined_);
    // Any answer but Yes keeps the dialog open with the definition still shown, and the focus goes
    // to the entry list so that another entry can be picked.
    if (messages_.Question(question, "", MessageIcon::Warning) != Answer::Yes) {
      if (entries_) entries_->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  // Set before accept(), which signals at once, so that code reacting to the acceptance finds the
  // definition in place. Leaving through Cancel does not touch chosen_.
  chosen_ = shown_;
  accept();
}

}  // namespace zomerak
