#include "ui/sph_param_form.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "conversion/list_fill.h"
#include "conversion/number_format.h"
#include "ui/datum_grid_box.h"
#include "ui/editor_fields.h"
#ifdef ZOMERAK_HAS_EPSG
#include "ui/epsg_dialog.h"
#endif
#include "ui/list_controls.h"
#include "ui/qt_text.h"
#include "ui/window_places.h"

namespace zomerak {

namespace {

constexpr const char* kFiveDecimals = "###0.00000";
constexpr int kFieldCharacters = 14;

// Focus lost to another window or to a list's popup is not the user leaving
// the field.
bool LeftByUser(const QEvent* event) {
  const auto reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

QLabel* Caption(const char* text, const char* name, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  if (name != nullptr) label->setObjectName(QLatin1String(name));
  if (buddy != nullptr) label->setBuddy(buddy);
  return label;
}

Spheroid& EditEntry(Store& store, std::int16_t index) {
  return store.SpheroidEditCopy.at(static_cast<std::size_t>(index - 1));
}

}  // namespace

double& SpheroidValue(Spheroid& spheroid, int field) {
  switch (field) {
    case 1: return spheroid.semiMajorAxis;
    case 2: return spheroid.inverseFlattening;
    default: return spheroid.toWgs84.at(static_cast<std::size_t>(field - 3));
  }
}

std::string SpheroidFieldText(int field, double value, const Store& store) {
  const SpheroidFieldRule& rule = kSpheroidFields.at(static_cast<std::size_t>(field));
  if (!std::isfinite(value)) value = 0;
  switch (rule.pattern) {
    case SpheroidPattern::Length: return FormatNumber(value, store.LengthFormat);
    case SpheroidPattern::FiveDecimals: return FormatNumber(value, kFiveDecimals);
    case SpheroidPattern::General: break;
  }
  return PlainDecimalText(value);
}

std::optional<std::string> LeftSpheroidFieldText(int field, std::string_view text,
                                                 const Store& store) {
  const SpheroidFieldRule& rule = kSpheroidFields.at(static_cast<std::size_t>(field));
  const std::optional<double> v = FieldNumber(text);
  if (!v || *v < rule.low || *v > rule.high) return std::nullopt;
  return SpheroidFieldText(field, *v, store);
}

SphParamForm::SphParamForm(Store& store, std::int16_t& editIndex, MessageService& messages,
                           QWidget* parent)
    : QDialog(parent), store_(store), editIndex_(editIndex), messages_(messages), gridsEdit_(store.Grids) {
  setObjectName(QStringLiteral("Sph_param_form"));
  setWindowTitle(QStringLiteral("Spheroid Parameters"));

  list_ = MakeNameList(this, QStringLiteral("sph_sel_list"));
  connect(list_->lineEdit(), &QLineEdit::textEdited, this, &SphParamForm::NameTyped);
  connect(list_, &QComboBox::activated, this, &SphParamForm::EntryPicked);

  const int fieldWidth = fontMetrics().horizontalAdvance(QLatin1Char('0')) * kFieldCharacters;
  for (int i = kFirstSpheroidField; i <= kLastSpheroidField; ++i) {
    QLineEdit* f = MakeIndexedField("Text1", i, true, [this] { reject(); }, this);
    f->setAlignment(Qt::AlignRight);
    f->setMinimumWidth(fieldWidth);
    f->installEventFilter(this);
    connect(f, &QLineEdit::textEdited, this, [this, i] { edited_[static_cast<std::size_t>(i)] = true; });
    fields_[static_cast<std::size_t>(i)] = f;
  }

  ok_ = new QPushButton(QStringLiteral("&Ok"), this);
  ok_->setObjectName(QStringLiteral("Ok_button"));
  cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
  cancel_->setObjectName(QStringLiteral("canc_button"));
  // Enter in a field does not press a button; a click on "&Cancel" does not
  // take the focus, so a number outside its limits never keeps the user from
  // cancelling.
  ok_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  cancel_->setFocusPolicy(Qt::TabFocus);
  connect(ok_, &QPushButton::clicked, this, &SphParamForm::OkClicked);
  connect(cancel_, &QPushButton::clicked, this, &SphParamForm::reject);

  auto* top = new QGridLayout;
  top->addWidget(Caption("&Edit/Select Spheriod", "Label1(3)", list_, this), 0, 0);
  top->addWidget(list_, 0, 1, 1, 2);
  top->addWidget(Caption("&Semi Major Axis", "Label1(1)", field(1), this), 1, 0);
  top->addWidget(field(1), 1, 1);
  top->addWidget(Caption("&Flattening 1/f", "Label1(2)", field(2), this), 2, 0);
  top->addWidget(field(2), 2, 1);
  top->setColumnStretch(2, 1);

  auto* frame = new QGroupBox(QStringLiteral("7 Parameter Transform to WGS-84  (Bursa-Wolfe)"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(frame);
  const char* columns[] = {"X axis", "Y axis", "Z axis"};
  for (int c = 0; c < 3; ++c) {
    auto* heading = new QLabel(QString::fromLatin1(columns[c]), frame);
    heading->setAlignment(Qt::AlignCenter);
    grid->addWidget(heading, 0, c + 1);
  }
  struct Row {
    const char* caption;
    const char* unit;
    int firstField;
    int fieldCount;
  };
  const Row rows[] = {{"O&rigin", " metres", 3, 3}, {"&Rotation", " arc secs", 6, 3}, {"&Scale", "ppm", 9, 1}};
  for (int r = 0; r < 3; ++r) {
    const Row& row = rows[r];
    grid->addWidget(Caption(row.caption, nullptr, field(row.firstField), frame), r + 1, 0);
    for (int k = 0; k < row.fieldCount; ++k) grid->addWidget(field(row.firstField + k), r + 1, k + 1);
    // The unit follows the row's last field.
    grid->addWidget(new QLabel(QString::fromLatin1(row.unit), frame), r + 1, row.fieldCount + 1);
  }

  gridBox_ = new DatumGridBox(store_, [this] { reject(); }, this);

  auto* buttons = new QHBoxLayout;
#ifdef ZOMERAK_HAS_EPSG
  {
    auto* epsg = new QPushButton(QStringLiteral("EPSG\u2026"), this);
    epsg->setObjectName(QStringLiteral("EpsgButton"));
    epsg->setAutoDefault(false);
    connect(epsg, &QPushButton::clicked, this, &SphParamForm::EpsgClicked);
    buttons->addWidget(epsg);
  }
#endif
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(frame);
  layout->addWidget(gridBox_);
  layout->addLayout(buttons);

  // Opening: the names as the master table holds them at this opening, the
  // numbers of the working copy.
  ComboList names(*list_);
  FillSpheroidList(store_, names);
  ShowSpheroidEntry();
  SelectQuietly(editIndex_ - 1);
  adjustSize();
  CentreOnScreen(*this);
  KeepWindowPlace(*this, QStringLiteral("SpheroidEditor"));
  ready_ = true;
}

void SphParamForm::ShowSpheroidEntry() {
  edited_.fill(false);
  reported_.fill(std::nullopt);
  Spheroid& entry = EditEntry(store_, editIndex_);
  for (int i = kFirstSpheroidField; i <= kLastSpheroidField; ++i) {
    const double value = SpheroidValue(entry, i);
    SetWholeText(*field(i), FromLatin1(ExactlyShown(SpheroidFieldText(i, value, store_), value)));
  }
  gridBox_->ShowGrid(gridsEdit_.at(static_cast<std::size_t>(editIndex_ - 1)), TextOf(entry.name));
}

void SphParamForm::StoreSpheroidEntry() {
  Spheroid& entry = EditEntry(store_, editIndex_);
  for (int i = kFirstSpheroidField; i <= kLastSpheroidField; ++i) {
    // Only numbers the user typed are read back: an entry merely looked at
    // keeps its stored values to the last digit. No limits here: a text too
    // large for a double keeps the value it had.
    if (!edited_[static_cast<std::size_t>(i)]) continue;
    if (auto v = FieldNumber(ToLatin1(field(i)->text()))) SpheroidValue(entry, i) = *v;
  }
  gridsEdit_.at(static_cast<std::size_t>(editIndex_ - 1)) = gridBox_->Grid();
  if (nameChanged_) {
    nameChanged_ = false;
    ReplaceListItem(editIndex_ - 1);
  }
}

void SphParamForm::ReplaceListItem(int position) { ReplaceListName(*list_, position, EditEntry(store_, editIndex_).name); }

void SphParamForm::SelectQuietly(int position) { zomerak::SelectQuietly(*list_, position); }

void SphParamForm::NameTyped(const QString& text) {
  nameChanged_ = true;
  EditEntry(store_, editIndex_).name = TableName(ToLatin1(text));
  gridBox_->SetEntryName(TextOf(EditEntry(store_, editIndex_).name));
}

void SphParamForm::ListLeft() {
  if (!nameChanged_) return;
  nameChanged_ = false;
  const int position = editIndex_ - 1;
  ReplaceListItem(position);
  SelectQuietly(position);
  EntryPicked(position);
}

void SphParamForm::EntryPicked(int position) {
  if (!ready_ || position < 0 || position >= kTableSize) return;
  if (const int bad = EditedFieldOutsideLimits()) {
    SelectQuietly(editIndex_ - 1);
    ReportOutsideLimits(bad);
    return;
  }
  if (GridFieldOutsideLimits()) {
    SelectQuietly(editIndex_ - 1);
    return;
  }
  StoreSpheroidEntry();
  editIndex_ = static_cast<std::int16_t>(position + 1);
  ShowSpheroidEntry();
  SelectQuietly(position);
}

void SphParamForm::ReportOutsideLimits(int i) {
  // Taking the focus back makes the widget that had just received it lose
  // it again; that is not the user leaving it.
  checking_ = true;
  field(i)->setFocus(Qt::OtherFocusReason);
  checking_ = false;
  // One message for one text: a click into the list leaves the field and
  // then picks an entry, and both are refused for the same number.
  const QString text = field(i)->text();
  auto& reported = reported_[static_cast<std::size_t>(i)];
  if (reported && *reported == text) return;
  reported = text;
  messages_.Notice(kOutsideLimits, "", MessageIcon::None);
}

bool SphParamForm::FieldLeft(int i) {
  QLineEdit* f = field(i);
  const auto shown = LeftSpheroidFieldText(i, ToLatin1(f->text()), store_);
  if (!shown) {
    ReportOutsideLimits(i);
    return false;
  }
  // A number only passed through keeps all the digits it is shown with.
  if (edited_[static_cast<std::size_t>(i)]) SetWholeText(*f, FromLatin1(*shown));
  return true;
}

int SphParamForm::EditedFieldOutsideLimits() const {
  for (int i = kFirstSpheroidField; i <= kLastSpheroidField; ++i) {
    if (edited_[static_cast<std::size_t>(i)] &&
        !LeftSpheroidFieldText(i, ToLatin1(field(i)->text()), store_)) {
      return i;
    }
  }
  return 0;
}

bool SphParamForm::GridFieldOutsideLimits() {
  QLineEdit* bad = gridBox_->FieldOutsideLimits();
  if (bad == nullptr) return false;
  checking_ = true;
  bad->setFocus(Qt::OtherFocusReason);
  checking_ = false;
  messages_.Notice(kOutsideLimits, "", MessageIcon::None);
  return true;
}

void SphParamForm::OkClicked() {
  if (closing_) return;
  // A number typed outside its limits never reaches the table, however the
  // entry is left: "&Ok" from the keyboard (Enter, Alt+O) does not move the
  // focus, so the field was not checked on leaving. Numbers the user did not
  // type (a spare entry's zeros) do not hold the user up.
  if (const int bad = EditedFieldOutsideLimits()) {
    ReportOutsideLimits(bad);
    return;
  }
  if (GridFieldOutsideLimits()) return;
  StoreSpheroidEntry();
  store_.Spheroids = store_.SpheroidEditCopy;
  store_.Grids = gridsEdit_;
  closing_ = true;
  accept();
}

void SphParamForm::EpsgClicked() {
#ifdef ZOMERAK_HAS_EPSG
  StoreSpheroidEntry();
  EpsgDialog dialog(EpsgUse::Spheroid, store_.SpheroidEditCopy, store_.MapSystems, editIndex_, 0, messages_, this,
                    store_.AppFolder);
  if (dialog.exec() != QDialog::Accepted) return;
  EditEntry(store_, editIndex_) = dialog.chosen().spheroid;
  // The definition's grid goes with its datum; without one the entry has
  // none.
  gridsEdit_.at(static_cast<std::size_t>(editIndex_ - 1)) = dialog.chosen().shift.grid;
  ShowSpheroidEntry();
  ReplaceListItem(editIndex_ - 1);
  SelectQuietly(editIndex_ - 1);
#endif
}

void SphParamForm::reject() {
  if (closing_) return;
  closing_ = true;
  QDialog::reject();
}

bool SphParamForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && ready_ && !closing_ && !checking_ && LeftByUser(event)) {
    if (watched == list_ || watched == list_->lineEdit()) {
      ListLeft();
    } else {
      for (int i = kFirstSpheroidField; i <= kLastSpheroidField; ++i) {
        if (watched == field(i)) {
          FieldLeft(i);
          break;
        }
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool RunSpheroidEditor(Store& store, std::int16_t& editIndex, MessageService& messages,
                       BusyPointer& busy, QWidget* parent) {
  store.SpheroidEditCopy = store.Spheroids;
  if (editIndex < 1 || editIndex > kTableSize) editIndex = 1;
  std::optional<SphParamForm> form;
  {
    BusyScope loading(busy);
    form.emplace(store, editIndex, messages, parent);
  }
  return form->exec() == QDialog::Accepted;
}

}  // namespace zomerak
