/*
 * Lets the user pick the NTv2 grid of a spheroid entry and edit the datum it leads to. shown_
 * keeps the chosen grid with its full target values, while edited_ marks the fields typed into
 * since they were last filled; Grid() lays those typed numbers over shown_ to give the result.
 * Both ShowGrid and GridPicked set shown_ before ShowTarget, which reads it to enable or clear the
 * fields, and then refresh the extent and the note. In the list, position 0 is "none", the found
 * grids follow in the order of found_, and names that were not found are appended behind them.
 */
#include "ui/datum_grid_box.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "conversion/grid_file_error.h"
#include "conversion/run_grids.h"
#include "ui/editor_fields.h"
#include "conversion/known_grids.h"
#include "ui/qt_text.h"
#include "ui/sph_param_form.h"

namespace zomerak {

namespace {

// Counted in widths of the digit 0, so the minimum width of the number fields follows the font.
constexpr int kFieldCharacters = 14;

// A target for a grid the program does not know: GRS 80 with no shift, the
// target of most national grids; the user corrects it.
GridAttachment UnknownTarget(const std::string& file) {
  // The datum name and the seven parameters are left as GridAttachment initialises them.
  GridAttachment a;
  a.gridFile = file;
  a.targetSemiMajorAxis = 6378137;
  a.targetInverseFlattening = 298.257222101;
  return a;
}

// Maps a field number to the value it edits: 3 is index 0 of the seven parameters and 9 is index
// 6. It returns a reference so that ShowTarget can read and Grid() can write through the same
// mapping.
double& TargetValue(GridAttachment& a, int field) {
  switch (field) {
    case 1: return a.targetSemiMajorAxis;
    case 2: return a.targetInverseFlattening;
    default: return a.targetToWgs84.at(static_cast<std::size_t>(field - 3));
  }
}

// Drops the sign, which the caller turns into a hemisphere letter. 19800 seconds give "5.5000",
// trimmed to "5.5"; 147600 give "41.0000", trimmed to "41." and then "41". The fixed four decimals
// matter: the trimming stops at the point, so the zero of a whole number such as 10 survives.
QString Degrees(double seconds) {
  QString t = QString::number(std::fabs(seconds) / 3600, 'f', 4);
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t + QChar(0x00B0);
}

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  if (buddy != nullptr) label->setBuddy(buddy);
  return label;
}

}  // namespace

QString GridExtentText(const Ntv2Grid& grid) {
  if (grid.subGrids.empty()) return {};
  // The bounds start from the first sub-grid, not from zero, which would stretch a grid lying
  // wholly on one side of the equator or of Greenwich. As longitude counts positive west, the
  // eastern bound is the smallest value and the western one the largest.
  double south = grid.subGrids[0].south, north = grid.subGrids[0].north;
  double east = grid.subGrids[0].east, west = grid.subGrids[0].west;  // positive west
  for (const Ntv2SubGrid& s : grid.subGrids) {
    south = std::min(south, s.south);
    north = std::max(north, s.north);
    east = std::min(east, s.east);
    west = std::max(west, s.west);
  }
  auto latitude = [](double s) { return Degrees(s) + (s < 0 ? QStringLiteral(" S") : QStringLiteral(" N")); };
  // Positive west in the file: a negative value lies east.
  auto longitude = [](double s) { return Degrees(s) + (s > 0 ? QStringLiteral(" W") : QStringLiteral(" E")); };
  // Latitudes 147600 and 187200 with longitudes 19800 (west) and -36000 (east) read "41° N to 52°
  // N, 5.5° W to 10° E". A bound of exactly zero is marked N or E.
  return QStringLiteral("%1 to %2, %3 to %4").arg(latitude(south), latitude(north), longitude(west), longitude(east));
}

DatumGridBox::DatumGridBox(const Store& store, std::function<void()> onEscape, QWidget* parent)
    : QGroupBox(QStringLiteral("Datum Grid"), parent), store_(store) {
  setObjectName(QStringLiteral("GridFrame"));
  // found_ is filled once, here, and item k of the list is found_[k - 1]. ShowServes relies on
  // this order and on the size of found_ to tell installed grids from names appended later.
  found_ = ListGrids(GridFolders(store_.AppFolder), true);

  list_ = new QComboBox(this);
  list_->setObjectName(QStringLiteral("datumGrid"));
  list_->addItem(QString::fromLatin1(kNoDatumGrid));
  for (const FoundGrid& g : found_) {
    list_->addItem(PathToQt(g.name));
    list_->setItemData(list_->count() - 1, PathToQt(g.path), Qt::ToolTipRole);
  }
  list_->setToolTip(QStringLiteral("An NTv2 grid that takes this entry's datum to the target datum below; "
                                   "none: the seven parameters alone"));
  // activated fires when the user picks an item, not on setCurrentIndex, so code that changes the
  // choice has to call GridPicked itself or refresh the frame in another way.
  connect(list_, &QComboBox::activated, this, &DatumGridBox::GridPicked);
  extent_ = new QLabel(this);
  extent_->setObjectName(QStringLiteral("gridExtent"));
  extent_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("targetDatum"));
  name_->installEventFilter(new FieldKeyFilter(false, onEscape, name_));

  const int fieldWidth = fontMetrics().horizontalAdvance(QLatin1Char('0')) * kFieldCharacters;
  for (int i = kFirstSpheroidField; i <= kLastSpheroidField; ++i) {
    auto* f = new QLineEdit(this);
    f->setObjectName(i == 1   ? QStringLiteral("targetSemiMajorAxis")
                     : i == 2 ? QStringLiteral("targetInverseFlattening")
                              : IndexedName("targetToWgs84", i - 3));
    f->installEventFilter(new FieldKeyFilter(true, onEscape, f));
    f->installEventFilter(this);
    f->setAlignment(Qt::AlignRight);
    f->setMinimumWidth(fieldWidth);
    // textEdited is emitted for typing but not for setText, so filling a field from code does not
    // mark it as edited.
    connect(f, &QLineEdit::textEdited, this, [this, i] { edited_[static_cast<std::size_t>(i)] = true; });
    fields_[static_cast<std::size_t>(i)] = f;
  }
  serves_ = new QLabel(this);
  serves_->setObjectName(QStringLiteral("gridServes"));
  attach_ = new QPushButton(QStringLiteral("&Attach"), this);
  attach_->setObjectName(QStringLiteral("attachGrid"));
  // Inside a dialog a push button is auto-default unless told otherwise, and Enter in a field
  // could then press it.
  attach_->setAutoDefault(false);
  attach_->setToolTip(QStringLiteral("Takes this entry's datum through the installed grid"));
  connect(attach_, &QPushButton::clicked, this, &DatumGridBox::AttachClicked);

  auto* grid = new QGridLayout(this);
  grid->addWidget(Caption(QStringLiteral("Datum &grid"), list_, this), 0, 0);
  grid->addWidget(list_, 0, 1);
  grid->addWidget(extent_, 0, 2, 1, 3);
  grid->addWidget(Caption(QStringLiteral("Target datum"), name_, this), 1, 0);
  grid->addWidget(name_, 1, 1);
  grid->addWidget(Caption(QStringLiteral("Semi major axis"), targetField(1), this), 2, 0);
  grid->addWidget(targetField(1), 2, 1);
  grid->addWidget(Caption(QStringLiteral("Flattening 1/f"), targetField(2), this), 2, 2, Qt::AlignRight);
  grid->addWidget(targetField(2), 2, 3);
  const char* columns[] = {"X axis", "Y axis", "Z axis"};
  for (int c = 0; c < 3; ++c) {
    auto* heading = new QLabel(QString::fromLatin1(columns[c]), this);
    heading->setAlignment(Qt::AlignCenter);
    grid->addWidget(heading, 3, c + 1);
  }
  // One line of the parameter table: firstField and fieldCount select consecutive target fields,
  // so the origin takes 3 to 5, the rotation 6 to 8 and the scale 9 alone.
  struct Row {
    const char* caption;
    const char* unit;
    int firstField;
    int fieldCount;
  };
  const Row rows[] = {{"Target origin", " metres", 3, 3},
                      {"Target rotation", " arc secs", 6, 3},
                      {"Target scale", "ppm", 9, 1}};
  for (int r = 0; r < 3; ++r) {
    const Row& row = rows[r];
    grid->addWidget(Caption(QString::fromLatin1(row.caption), targetField(row.firstField), this), r + 4, 0);
    for (int k = 0; k < row.fieldCount; ++k) grid->addWidget(targetField(row.firstField + k), r + 4, k + 1);
    // The unit stands right after the last field of its row: column 4 behind three fields, column
    // 2 behind the single scale field.
    grid->addWidget(new QLabel(QString::fromLatin1(row.unit), this), r + 4, row.fieldCount + 1);
  }
  grid->addWidget(serves_, 7, 0, 1, 4);
  grid->addWidget(attach_, 7, 4);
  for (int c = 1; c <= 3; ++c) grid->setColumnStretch(c, 1);
}

void DatumGridBox::ShowGrid(const std::optional<GridAttachment>& attachment, const std::string& entryName) {
  shown_ = attachment;
  entryName_ = entryName;
  const QSignalBlocker quiet(list_);
  // PositionOf may append the file to the list, so a stored grid whose file is absent still
  // appears as the current choice.
  list_->setCurrentIndex(attachment ? PositionOf(attachment->gridFile) : 0);
  if (attachment) ShowTarget(*attachment);
  else ShowTarget(GridAttachment{});
  ShowExtent();
  ShowServes();
}

void DatumGridBox::SetEntryName(const std::string& entryName) {
  entryName_ = entryName;
  ShowServes();
}

// Starts from the stored values and replaces just those the user typed over, because the text of
// an untouched field may hold fewer digits than the number behind it.
std::optional<GridAttachment> DatumGridBox::Grid() const {
  if (!shown_) return std::nullopt;
  GridAttachment a = *shown_;
  a.targetDatum = ToLatin1(name_->text().trimmed());
  for (int i = kFirstSpheroidField; i <= kLastSpheroidField; ++i) {
    if (!edited_[static_cast<std::size_t>(i)]) continue;
    // A text too large for a double keeps the value it had.
    if (auto v = FieldNumber(ToLatin1(targetField(i)->text()))) TargetValue(a, i) = *v;
  }
  return a;
}

// Untouched fields are not checked, so a stored value outside the limits does not by itself hold
// up the editor.
QLineEdit* DatumGridBox::FieldOutsideLimits() const {
  if (!shown_) return nullptr;
  for (int i = kFirstSpheroidField; i <= kLastSpheroidField; ++i) {
    if (edited_[static_cast<std::size_t>(i)] &&
        !LeftSpheroidFieldText(i, ToLatin1(targetField(i)->text()), store_)) {
      return targetField(i);
    }
  }
  return nullptr;
}

void DatumGridBox::GridPicked(int position) {
  const std::string file = FileAt(position);
  if (file.empty()) {
    shown_.reset();
    ShowTarget(GridAttachment{});
  } else if (!shown_ || shown_->gridFile != file) {
    // Another grid: a known one brings its target; for any other the target
    // shown stays (or starts at GRS 80 without a shift) for the user to set.
    GridAttachment next;
    if (const KnownGrid* known = KnownGridOfFile(file)) {
      next = KnownAttachment(*known, file);
    } else if (shown_) {
      // Grid() has to run while shown_ and edited_ still describe the previous choice: it carries
      // the typed numbers over. The ShowTarget call below clears the edit marks.
      next = *Grid();
      next.gridFile = file;
    } else {
      next = UnknownTarget(file);
    }
    shown_ = next;
    ShowTarget(next);
  }
  ShowExtent();
  ShowServes();
}

void DatumGridBox::AttachClicked() {
  const KnownGrid* known = KnownGridOfDatum(entryName_);
  if (known == nullptr) return;
  const int position = PositionOf(known->file);
  // Selecting the item does not emit activated, hence the direct call to GridPicked, which then
  // does the same work as a pick by hand.
  list_->setCurrentIndex(position);
  GridPicked(position);
}

// Taken by value because TargetValue needs an object it can change. When shown_ is empty the
// target is ignored and the fields are cleared and disabled.
void DatumGridBox::ShowTarget(GridAttachment target) {
  edited_.fill(false);
  const bool on = shown_.has_value();
  name_->setText(on ? FromLatin1(target.targetDatum) : QString());
  name_->setEnabled(on);
  for (int i = kFirstSpheroidField; i <= kLastSpheroidField; ++i) {
    QLineEdit* f = targetField(i);
    f->setEnabled(on);
    if (!on) {
      f->clear();
      continue;
    }
    const double value = TargetValue(target, i);
    SetWholeText(*f, FromLatin1(ExactlyShown(SpheroidFieldText(i, value, store_), value)));
  }
}

void DatumGridBox::ShowExtent() {
  extent_->setToolTip(QString());
  if (!shown_) {
    extent_->clear();
    return;
  }
  // Both failures end as text in the label with details in the tool tip, so a grid that is missing
  // or damaged can still stay chosen.
  try {
    extent_->setText(GridExtentText(*GridFilesOf(store_).Ntv2(shown_->gridFile)));
  } catch (const GridNotFound& missing) {
    extent_->setText(QStringLiteral("Not found in the grid folders"));
    extent_->setToolTip(FromLatin1(missing.what()).trimmed());
  } catch (const GridFileError& damaged) {
    extent_->setText(QStringLiteral("Cannot be read: ") + PathToQt(damaged.reason()));
    extent_->setToolTip(PathToQt(damaged.what()));
  }
}

void DatumGridBox::ShowServes() {
  const KnownGrid* known = KnownGridOfDatum(entryName_);
  const int position = known != nullptr ? FoundPosition(known->file) : -1;
  // Only a grid that is installed serves the entry.
  const bool installed = position > 0 && position <= static_cast<int>(found_.size());
  serves_->setVisible(installed);
  attach_->setVisible(installed);
  if (!installed) return;
  const QString file = list_->itemText(position);
  const bool attached = shown_ && FoundPosition(shown_->gridFile) == position;
  const QString datum = FromLatin1(known->datum);
  const QString target = FromLatin1(known->target);
  serves_->setText(attached ? QStringLiteral("%1 goes to %2 through the installed grid %3.").arg(datum, target, file)
                            : QStringLiteral("The installed grid %1 serves %2 (to %3).").arg(file, datum, target));
  attach_->setEnabled(!attached);
}

int DatumGridBox::FoundPosition(const std::string& file) const {
  // Grids are matched as the folders are searched, without regard to case.
  const QString name = PathToQt(file);
  // Starts at 1 so that a file name can never match the "none" item.
  for (int i = 1; i < list_->count(); ++i) {
    if (list_->itemText(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

int DatumGridBox::PositionOf(const std::string& file) {
  // A grid not found is listed after the others, so the choice is shown.
  if (const int at = FoundPosition(file); at > 0) return at;
  list_->addItem(PathToQt(file));
  return list_->count() - 1;
}

std::string DatumGridBox::FileAt(int position) const {
  // An empty result stands for "none"; GridPicked takes it as the request to drop the grid.
  if (position <= 0 || position >= list_->count()) return {};
  return PathFromQt(list_->itemText(position));
}

bool DatumGridBox::FieldLeft(int i) {
  QLineEdit* f = targetField(i);
  // Leaving a field without typing must not rewrite it. After a rewrite the edit mark stays set,
  // so Grid() goes on reading the field's text.
  if (!edited_[static_cast<std::size_t>(i)]) return true;
  const auto shown = LeftSpheroidFieldText(i, ToLatin1(f->text()), store_);
  // A number outside its limits stays as typed; the editor refuses it on
  // "&Ok" or when another entry is picked.
  if (shown) SetWholeText(*f, FromLatin1(*shown));
  return shown.has_value();
}

bool DatumGridBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (int i = kFirstSpheroidField; i <= kLastSpheroidField; ++i) {
      if (watched == targetField(i)) {
        FieldLeft(i);
        break;
      }
    }
  }
  // The focus event is only observed; it is passed on so that the field still handles it.
  return QGroupBox::eventFilter(watched, event);
}

}  // namespace zomerak
