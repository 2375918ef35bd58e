/*
 * Edits the table of map systems in a dialog, on a copy that replaces the master table only when
 * the user saves. Data passes through three layers: the store's editing copy, entry_ for the
 * selected system, and the controls. ShowMapSystemEntry carries it towards the controls and
 * StoreMapSystemEntry carries it back, both at the slot MapSystemEditIndex names, so an entry must
 * be stored before that index moves. Spheroids and grids taken from an EPSG definition wait in the
 * form until the same save. The flags ready_ and closing_ keep list and focus events from acting
 * while the form is being built, rewritten or ended.
 */
#include "ui/map_param_form.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "conversion/list_fill.h"
#include "ui/editor_fields.h"
#ifdef ZOMERAK_HAS_EPSG
#include "ui/epsg_dialog.h"
#endif
#include "ui/list_controls.h"
#include "ui/qt_text.h"
#include "ui/window_places.h"

namespace zomerak {

namespace {

constexpr int kFirstOptionalField = 6;  // Text1(6)..Text1(9) follow the projection
constexpr int kIconWidth = 6;
// The minimum width of a number field, counted in digits "0" of the dialog's font.
constexpr int kFieldCharacters = 16;

// Ties a field's caption, whose "&" marks the shortcut letter, to the number of the map system it
// edits, so that showing and storing can be one loop over the field numbers.
struct FieldText {
  const char* caption;
  double MapSystem::*member;
};
// Text1(2)..Text1(11), indexed by field number.
const std::array<FieldText, kLastMapField + 1> kFields = {{
    {"", nullptr},
    {"", nullptr},
    {"&Latitude", &MapSystem::originLatitude},
    {"Longit&ude", &MapSystem::originLongitude},
    {"&East", &MapSystem::falseEasting},
    {"No&rth", &MapSystem::falseNorthing},
    {"Scale Factor &k0", &MapSystem::scaleFactor},
    {"&Rotation", &MapSystem::rotation},
    {"Lambert Latitude &1", &MapSystem::lambertLatitude1},
    {"Lambert Latitude &2", &MapSystem::lambertLatitude2},
    {"&Zone 0 Longitude", &MapSystem::zone0Longitude},
    {"Zone &Width ", &MapSystem::zoneWidth},
}};

// Tells a real departure from a field from a focus loss that comes with switching windows or
// opening a popup, after which the user is still at the field. The cast holds only for focus
// events, so the caller must check the event type first.
bool LeftByUser(const QEvent* event) {
  const auto reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Marks button id of group, or no button at all for an id it does not hold.
// Marking from code clicks nothing.
void MarkButton(QButtonGroup& group, int id) {
  if (QAbstractButton* b = group.button(id)) {
    b->setChecked(true);
    return;
  }
  // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
  // all are cleared.
  group.setExclusive(false);
  for (QAbstractButton* b : group.buttons()) b->setChecked(false);
  group.setExclusive(true);
}

}  // namespace

// Null for fields 0 and 1, which have no number behind them, so callers start at kFirstMapField. A
// field number past the table throws.
double MapSystem::* MapFieldMember(int field) {
  return kFields.at(static_cast<std::size_t>(field)).member;
}

// The flags stand for fields 6, 7, 8 and 9 in that order; the two Lambert latitudes share one flag
// and so appear together. A projection that is not in the table shows all four, so none of its
// numbers is hidden from the user.
std::array<bool, 4> ProjectionFieldPattern(int projection) {
  const ProjectionRow* row = FindProjection(projection);
  if (row == nullptr) return {true, true, true, true};
  const ProjectionFields& uses = row->fields;
  return {uses.scaleFactor, uses.rotation, uses.parallels, uses.parallels};
}

// Builds the controls first, then fills the lists, then shows the entry at MapSystemEditIndex,
// which must already be within the table.
MapParamForm::MapParamForm(Store& store, MessageService& messages, QWidget* parent)
    : QDialog(parent), store_(store), messages_(messages) {
  setObjectName(QStringLiteral("map_param_form"));
  setWindowTitle(QStringLiteral("Mapping System Definition"));
  const auto escape = [this] { CommandClicked(1); };

  list_ = MakeNameList(this, QStringLiteral("map_sel_list"));
  connect(list_->lineEdit(), &QLineEdit::textEdited, this, &MapParamForm::NameTyped);
  connect(list_, &QComboBox::activated, this, &MapParamForm::EntryPicked);

  spheroids_ = new QComboBox(this);
  spheroids_->setObjectName(QStringLiteral("Sph_List"));
  spheroids_->setMinimumContentsLength(36);
  spheroids_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  spheroids_->setMaxVisibleItems(kTableSize);
  // Shown when the entry names no spheroid of the table (its index is kept).
  spheroids_->setPlaceholderText(QStringLiteral("(no spheroid of the table)"));

  auto* projectionFrame = new QGroupBox(QStringLiteral("Projection &Type"), this);
  projectionFrame->setObjectName(QStringLiteral("Frame1"));
  auto* projectionLayout = new QVBoxLayout(projectionFrame);
  projectionGroup_ = new QButtonGroup(this);
  for (const ProjectionRow& row : Projections()) {
    const int code = static_cast<int>(row.code);
    auto* b = new QRadioButton(QString::fromLatin1(row.caption), projectionFrame);
    b->setObjectName(IndexedName("Option1", code));
    // The button's id is the projection code itself, so ProjectionClicked can store the id it
    // receives without a lookup.
    projectionGroup_->addButton(b, code);
    projectionLayout->addWidget(b);
    projections_.at(static_cast<std::size_t>(code)) = b;
  }
  connect(projectionGroup_, &QButtonGroup::idClicked, this, &MapParamForm::ProjectionClicked);

  const int fieldWidth = fontMetrics().horizontalAdvance(QLatin1Char('0')) * kFieldCharacters;
  for (int i = kFirstMapField; i <= kLastMapField; ++i) {
    QLineEdit* f = MakeIndexedField("Text1", i, true, escape, this);
    // The signal comes from the user's typing and not from text set by code, so showing an entry
    // does not mark its numbers as edited.
    connect(f, &QLineEdit::textEdited, this, [this, i] { edited_[static_cast<std::size_t>(i)] = true; });
    f->setMinimumWidth(fieldWidth);
    f->setAlignment(Qt::AlignRight);
    auto* label = new QLabel(QString::fromLatin1(kFields[static_cast<std::size_t>(i)].caption), this);
    label->setObjectName(IndexedName("Label1", i));
    label->setBuddy(f);
    // A hidden field keeps its place, so the dialog does not jump about.
    QSizePolicy keep = f->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    f->setSizePolicy(keep);
    keep = label->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    label->setSizePolicy(keep);
    fields_[static_cast<std::size_t>(i)] = f;
    labels_[static_cast<std::size_t>(i)] = label;
  }

  zoneFrame_ = new QGroupBox(QStringLiteral("&Central Meridian"), this);
  zoneFrame_->setObjectName(QStringLiteral("Frame2"));
  {
    QSizePolicy keep = zoneFrame_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    zoneFrame_->setSizePolicy(keep);
  }
  zoneGroup_ = new QButtonGroup(this);
  const char* zoneCaptions[] = {"Automatic", "Fixed"};
  auto* zoneButtons = new QHBoxLayout;
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(zoneCaptions[i]), zoneFrame_);
    b->setObjectName(IndexedName("Option2", i));
    zoneGroup_->addButton(b, i);
    zoneButtons->addWidget(b);
    zoneButtons_[static_cast<std::size_t>(i)] = b;
  }
  zoneButtons->addStretch(1);
  connect(zoneGroup_, &QButtonGroup::idClicked, this, &MapParamForm::ZoneRuleClicked);
  auto* zoneLayout = new QGridLayout(zoneFrame_);
  zoneLayout->addLayout(zoneButtons, 0, 0, 1, 2);
  // The two zone fields move into the frame, so hiding the frame hides them too. Row 0 holds the
  // buttons: field 10 goes to row 1 and field 11 to row 2.
  for (int i = 10; i <= kLastMapField; ++i) {
    labels_[static_cast<std::size_t>(i)]->setParent(zoneFrame_);
    field(i)->setParent(zoneFrame_);
    zoneLayout->addWidget(fieldLabel(i), i - 9, 0);
    zoneLayout->addWidget(field(i), i - 9, 1);
  }

  const char* commandCaptions[] = {"&Ok", "&Cancel"};
  auto* commands = new QHBoxLayout;
  commands->addStretch(1);
  for (int i = 0; i < 2; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(commandCaptions[i]), this);
    b->setObjectName(IndexedName("Command1", i));
    // Keeps Enter in a number field from pressing a button and ending the dialog.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i] { CommandClicked(i); });
    commands->addWidget(b);
    commands_[static_cast<std::size_t>(i)] = b;
  }
#ifdef ZOMERAK_HAS_EPSG
  {
    auto* epsg = new QPushButton(QStringLiteral("EPSG\u2026"), this);
    epsg->setObjectName(QStringLiteral("EpsgButton"));
    epsg->setAutoDefault(false);
    connect(epsg, &QPushButton::clicked, this, &MapParamForm::EpsgClicked);
    // Position 0 lies before the stretch, which puts this button at the left end and leaves the
    // other two at the right.
    commands->insertWidget(0, epsg);
  }
#endif

  auto* left = new QGridLayout;
  auto* nameLabel = new QLabel(QStringLiteral("&Selected Mapping System"), this);
  nameLabel->setObjectName(QStringLiteral("Label1(14)"));
  nameLabel->setBuddy(list_);
  auto* spheroidLabel = new QLabel(QStringLiteral("&Spheroid"), this);
  spheroidLabel->setObjectName(QStringLiteral("Label1(12)"));
  spheroidLabel->setBuddy(spheroids_);
  left->addWidget(nameLabel, 0, 0);
  left->addWidget(list_, 1, 0);
  left->addWidget(spheroidLabel, 2, 0);
  left->addWidget(spheroids_, 3, 0);
  left->addWidget(projectionFrame, 4, 0);
  left->setRowStretch(5, 1);

  auto* right = new QGridLayout;
  auto* heading = new QLabel(QStringLiteral("Origin Parameters"), this);
  heading->setObjectName(QStringLiteral("Label1(13)"));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  right->addWidget(heading, 0, 0, 1, 2);
  // The heading has row 0, so field 2 goes to row 1 and field 9 to row 8, just above the zone
  // frame.
  for (int i = kFirstMapField; i <= 9; ++i) {
    right->addWidget(fieldLabel(i), i - 1, 0);
    right->addWidget(field(i), i - 1, 1);
  }
  right->addWidget(zoneFrame_, 9, 0, 1, 2);
  right->setRowStretch(10, 1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addSpacing(12);
  columns->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addLayout(commands);

  // Opening: the names as the master tables hold them at this opening.
  ComboList spheroidNames(*spheroids_);
  // Both lists must be filled before the entry is shown, since an index can be selected only among
  // items that exist.
  FillSpheroidList(store_, spheroidNames);
  ComboList systemNames(*list_);
  FillMapSystemList(store_, systemNames);
  ShowMapSystemEntry();
  SelectQuietly(store_.MapSystemEditIndex - 1);
  adjustSize();
  CentreOnScreen(*this);
  KeepWindowPlace(*this, QStringLiteral("MapSystemEditor"));
  ready_ = true;
}

// Loads the entry afresh and overwrites entry_, so changes not yet stored are lost; callers store
// first. The index counts from 1 and the table from 0: index 5 reads slot 4.
void MapParamForm::ShowMapSystemEntry() {
  entry_ = store_.MapSystemEditCopy.at(static_cast<std::size_t>(store_.MapSystemEditIndex - 1));
  // An index outside 1..30 selects nothing; the placeholder says so.
  spheroids_->setCurrentIndex(entry_.spheroidIndex >= 1 && entry_.spheroidIndex <= kTableSize
                                  ? entry_.spheroidIndex - 1
                                  : -1);
  for (int i = kFirstMapField; i <= kLastMapField; ++i) {
    SetWholeText(*field(i), FromLatin1(ExactDecimalText(entry_.*MapFieldMember(i))));
  }
  // Cleared after the texts are written, so the flags speak only of typing done since this entry
  // was shown.
  edited_.fill(false);
  ApplyProjectionFields();
  MarkButton(*projectionGroup_, entry_.projection);
}

// Collects what the controls alone still hold: the typed numbers and the spheroid. Name,
// projection and zone rule are already in entry_, because their handlers write them there at once.
// The icon text loses its leading blanks on the way.
void MapParamForm::StoreMapSystemEntry() {
  std::string icon = TrimmedText(entry_.icon);
  std::size_t first = 0;
  while (first < icon.size() && icon[first] == ' ') ++first;
  SetText(entry_.icon, std::string_view(icon).substr(first));
  for (int i = kFirstMapField; i <= kLastMapField; ++i) {
    // Only numbers the user typed are read back, so an entry merely looked
    // at keeps every digit. A text too large for a double keeps the number
    // the entry had.
    if (!edited_[static_cast<std::size_t>(i)]) continue;
    if (auto v = FieldNumber(ToLatin1(field(i)->text()))) entry_.*MapFieldMember(i) = *v;
  }
  // With nothing selected (the entry named no spheroid of the table and the
  // user picked none) the index stays as it was.
  if (spheroids_->currentIndex() >= 0) {
    entry_.spheroidIndex = static_cast<std::int16_t>(spheroids_->currentIndex() + 1);
  }
  store_.MapSystemEditCopy.at(static_cast<std::size_t>(store_.MapSystemEditIndex - 1)) = entry_;
  // A typed name reaches the list's item here if the user has not left the list since typing it,
  // as when a command is given by its shortcut.
  if (nameChanged_) {
    nameChanged_ = false;
    ReplaceListItem(store_.MapSystemEditIndex - 1);
  }
}

// Hides or shows fields without touching their numbers, so a number the chosen projection does not
// use stays in the entry and returns with a projection that does.
void MapParamForm::ApplyProjectionFields() {
  const std::array<bool, 4> shown = ProjectionFieldPattern(entry_.projection);
  for (int k = 0; k < 4; ++k) {
    const int i = kFirstOptionalField + k;
    field(i)->setVisible(shown[static_cast<std::size_t>(k)]);
    fieldLabel(i)->setVisible(shown[static_cast<std::size_t>(k)]);
  }
  ApplyZoneFields();
}

// The zone frame appears only for a known projection that has zones. With a fixed meridian the two
// zone fields stay readable but cannot be edited.
void MapParamForm::ApplyZoneFields() {
  const ProjectionRow* row = FindProjection(entry_.projection);
  if (row == nullptr || !row->fields.zones) {
    zoneFrame_->setVisible(false);
    return;
  }
  zoneFrame_->setVisible(true);
  const bool automatic = entry_.autoZone != 0;
  for (int i = 10; i <= kLastMapField; ++i) {
    field(i)->setEnabled(automatic);
    fieldLabel(i)->setEnabled(automatic);
  }
  MarkButton(*zoneGroup_, automatic ? 0 : 1);
}

void MapParamForm::ReplaceListItem(int position) { ReplaceListName(*list_, position, entry_.name); }

// The namespace must be written out: inside the class the plain name finds this member, which
// hides the free function.
void MapParamForm::SelectQuietly(int position) { zomerak::SelectQuietly(*list_, position); }

// Only entry_ changes with each key; the item in the list keeps its old name until the list is
// left or the entry is stored.
void MapParamForm::NameTyped(const QString& text) {
  nameChanged_ = true;
  entry_.name = TableName(ToLatin1(text));
}

// Finishes a typed name when the user leaves the list. The entry being edited is selected again,
// so a typed text renames that entry and does not move to another.
void MapParamForm::ListLeft() {
  if (!nameChanged_) return;
  nameChanged_ = false;
  const int position = store_.MapSystemEditIndex - 1;
  ReplaceListItem(position);
  SelectQuietly(position);
  EntryPicked(position);
}

// Moves to another entry, or reloads the same one. The old entry is stored while the index still
// points at it; with the index moved first, its numbers would overwrite the entry just picked.
void MapParamForm::EntryPicked(int position) {
  if (!ready_ || closing_ || position < 0 || position >= kTableSize) return;
  StoreMapSystemEntry();
  store_.MapSystemEditIndex = static_cast<std::int16_t>(position + 1);
  ShowMapSystemEntry();
  SelectQuietly(position);
}

void MapParamForm::ProjectionClicked(int index) {
  entry_.projection = static_cast<std::int16_t>(index);
  ApplyProjectionFields();
}

void MapParamForm::ZoneRuleClicked(int index) {
  // Button 0 is "Automatic", button 1 "Fixed".
  entry_.autoZone = index == 0 ? kTrue16 : kFalse16;
  ApplyZoneFields();
}

// Ends the dialog: 0 saves at once, 1 asks first and saves too if the answer is Yes. Any other
// answer leaves the master tables as they were, although the editing copy has taken the last
// changes.
void MapParamForm::CommandClicked(int index) {
  if (closing_) return;
  // Set before the question opens, so focus lost to the message box or a second command does not
  // start this again.
  closing_ = true;
  StoreMapSystemEntry();
  bool save = true;
  if (index == 1) {
    const std::string question = std::string(kSaveQuestionStart) + store_.CrLf + kSaveQuestionEnd;
    save = messages_.Question(question, "", MessageIcon::Information) == Answer::Yes;
  }
  if (save) store_.MapSystems = store_.MapSystemEditCopy;
  if (save) {
    // The keys are spheroid indexes counted from 1, hence the subtraction: key 3 writes slot 2.
    for (const auto& [sph, spheroid] : epsgSpheroids_) store_.Spheroids.at(static_cast<std::size_t>(sph - 1)) = spheroid;
    for (const auto& [sph, grid] : epsgGrids_) store_.Grids.at(static_cast<std::size_t>(sph - 1)) = grid;
  }
  done(save ? Accepted : Rejected);
}

// Esc arrives here, so it asks the same question as "Cancel".
void MapParamForm::reject() { CommandClicked(1); }

// Replaces the entry being edited by one chosen in the EPSG dialog. Without EPSG support the body
// is empty.
void MapParamForm::EpsgClicked() {
#ifdef ZOMERAK_HAS_EPSG
  // Stored first, so the dialog receives the editing copy with the latest typing in it.
  StoreMapSystemEntry();
  // The spheroids as they will be on "Ok", earlier EPSG spheroids included.
  SpheroidTable spheroids = store_.Spheroids;
  for (const auto& [sph, spheroid] : epsgSpheroids_) spheroids.at(static_cast<std::size_t>(sph - 1)) = spheroid;
  EpsgDialog dialog(EpsgUse::MapSystem, spheroids, store_.MapSystemEditCopy, entry_.spheroidIndex,
                    store_.MapSystemEditIndex, messages_, this, store_.AppFolder);
  if (dialog.exec() != QDialog::Accepted) return;
  const int sph = dialog.spheroidEntry();
  entry_ = dialog.chosen().map;
  // The chosen map system must refer to the table entry that the dialog settled on for its
  // spheroid.
  entry_.spheroidIndex = static_cast<std::int16_t>(sph);
  store_.MapSystemEditCopy.at(static_cast<std::size_t>(store_.MapSystemEditIndex - 1)) = entry_;
  // The entry's datum goes through the definition's grid, or through its
  // seven parameters alone when the definition has none.
  epsgGrids_[sph] = dialog.chosen().shift.grid;
  // An entry that holds the datum already keeps its name and numbers; any
  // other was replaced only with the user's yes.
  if (!SameDatum(spheroids.at(static_cast<std::size_t>(sph - 1)), dialog.chosen().spheroid)) {
    epsgSpheroids_[sph] = dialog.chosen().spheroid;
    // The list shows the new name at once, while the store's spheroid table changes only on
    // saving.
    spheroids_->setItemText(sph - 1, ListText(dialog.chosen().spheroid.name));
  }
  const bool wasReady = ready_;
  // While this is off, EntryPicked and the focus filter do nothing, so rewriting the controls
  // cannot store half-shown values over the chosen entry.
  ready_ = false;
  ShowMapSystemEntry();
  // Needed explicitly: the name came from the dialog and not from typing, so nameChanged_ does not
  // ask for it.
  ReplaceListItem(store_.MapSystemEditIndex - 1);
  ready_ = wasReady;
#endif
}

// Closing the window ends with Rejected, without the question and without storing the controls.
// When a command is already ending the dialog, the event is just accepted and the result stays as
// that command sets it.
void MapParamForm::closeEvent(QCloseEvent* event) {
  if (!closing_) {
    closing_ = true;
    done(Rejected);
  }
  event->accept();
}

// Watches for the user leaving the name list, whether the focus was on the list or on its text
// line. The event is passed on afterwards, so the controls still handle their own loss of focus.
bool MapParamForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && ready_ && !closing_ && LeftByUser(event) &&
      (watched == list_ || watched == list_->lineEdit())) {
    ListLeft();
  }
  return QDialog::eventFilter(watched, event);
}

// Runs the editor and returns true only when the tables were saved, which includes "Cancel"
// answered with Yes.
bool RunMapSystemEditor(Store& store, MessageService& messages, BusyPointer& busy, QWidget* parent) {
  store.MapSystemEditCopy = store.MapSystems;
  // An index outside the table would make the form's constructor throw, so the first entry is
  // taken.
  if (store.MapSystemEditIndex < 1 || store.MapSystemEditIndex > kTableSize) {
    store.MapSystemEditIndex = 1;
  }
  // Held in an optional so that the form can be built inside the busy scope and outlive it; that
  // scope ends before the dialog waits for the user.
  std::optional<MapParamForm> form;
  {
    BusyScope loading(busy);
    form.emplace(store, messages, parent);
  }
  return form->exec() == QDialog::Accepted;
}

}  // namespace zomerak
