/*
 * Lets the user choose the systems, units, zone and heights of a conversion and puts the choice
 * into the Store. The constructor builds the controls, fills them from the store and then connects
 * the signals; from there FromSystemChosen keeps the zone field, and HeightsChosen the model
 * lists, in step with the selection. OkClicked gathers its results in local variables and assigns
 * the chosen values only after each check has passed. Cancelling just raises the store's
 * CancelFlag. List positions count from 0, the store's system indexes from 1.
 */
#include "ui/conv_pts_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdint>
#include <optional>
#include <string>

#include "conversion/list_fill.h"
#include "conversion/grid_file_error.h"
#include "conversion/grid_search.h"
#include "conversion/number_reader.h"
#include "conversion/run_grids.h"
#include "conversion/settings.h"
#include "core/angles.h"
#include "core/fault.h"
#include "core/map_system_setup.h"
#include "core/projection.h"
#include "core/projections.h"
#include "ui/list_controls.h"
#include "ui/editor_fields.h"
#include "ui/height_models.h"
#include "ui/qt_text.h"
#include "ui/services.h"
#include "ui/window_places.h"

namespace zomerak {

namespace {

bool IsZoned(const MapSystem& m) { return UsesZones(m); }

const MapSystem& Entry(const Store& store, int position) {
  return store.MapSystems.at(static_cast<std::size_t>(position));
}

// Turns a stored index into a list position: 1 gives 0, kTableSize gives the last entry. An index
// outside the table, 0 included, falls back to the first entry.
int ListPosition(std::int16_t index) { return index >= 1 && index <= kTableSize ? index - 1 : 0; }

// The ampersand in text makes a shortcut that moves the focus to buddy, so the buddy has to exist
// before its caption.
QLabel* Caption(const char* text, const char* name, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QLatin1String(name));
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// The zone holding the system's own origin longitude, which is stored in degrees, minutes and
// seconds and turned into radians here. The search works on a copy, leaving the table entry alone.
// A system without zones, a longitude with no zone and an arithmetic fault all give "0", so the
// field has a text in each case.
std::string ProposedZoneText(const MapSystem& entry) {
  if (!IsZoned(entry)) return "0";
  MapSystem copy = entry;
  try {
    return std::to_string(ZoneFromLongitude(copy, DmsToDeg(entry.originLongitude) * RadPerDeg).value_or(0));
  } catch (const ArithmeticFault&) {
    return "0";
  }
}

ConvPtsForm::ConvPtsForm(Store& store, MessageService& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      store_(store),
      messages_(messages) {
  setObjectName(QStringLiteral("Conv_Pts_Form"));
  setWindowTitle(QStringLiteral("Conversion Parameters"));

  // In the paired arrays of lists, 0 is the FROM side and 1 the TO side.
  for (int i = 0; i < 2; ++i) {
    auto* map = new QComboBox(this);
    map->setObjectName(IndexedName("MapList", i));
    // The width follows from 36 characters rather than from the longest entry, so a long system
    // name cannot widen the dialog.
    map->setMinimumContentsLength(36);
    map->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    map->setMaxVisibleItems(kTableSize);
    mapLists_[static_cast<std::size_t>(i)] = map;
    auto* unit = new QComboBox(this);
    unit->setObjectName(IndexedName("UnitList", i));
    unitLists_[static_cast<std::size_t>(i)] = unit;
  }
  zone_ = new QLineEdit(QStringLiteral("0"), this);
  zone_->setObjectName(QStringLiteral("Text1"));
  zone_->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
  zoneLabel_ = Caption("From &Zone:", "Label1(4)", zone_, this);

  auto* heights = new QGroupBox(QStringLiteral("Heights"), this);
  heights->setObjectName(QStringLiteral("Frame1"));
  auto* heightLayout = new QVBoxLayout(heights);
  const char* heightCaptions[] = {"&Spheroidal", "&Geoidal"};
  // Position 1 is the geoidal button, the one HeightsChosen and OkClicked ask. The buttons share a
  // parent, so checking one clears the other.
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(heightCaptions[i]), heights);
    b->setObjectName(IndexedName("GeoidHgt", i));
    heightLayout->addWidget(b);
    heights_[static_cast<std::size_t>(i)] = b;
  }

  const std::vector<std::string> models = GeoidModelNames(store_.AppFolder);
  const std::string* chosenModels[] = {&store_.FromHeightModel, &store_.ToHeightModel};
  const char* modelNames[] = {"fromHeightModel", "toHeightModel"};
  for (int i = 0; i < 2; ++i) {
    heightModels_[static_cast<std::size_t>(i)] =
        MakeHeightModelList(this, QLatin1String(modelNames[i]), models, *chosenModels[i]);
  }

  auto* commands = new QHBoxLayout;
  commands->addStretch(1);
  commands_ = AddOkCancel(this, commands);
  connect(commands_[0], &QPushButton::clicked, this, &ConvPtsForm::OkClicked);
  connect(commands_[1], &QPushButton::clicked, this, &ConvPtsForm::reject);

  auto* grid = new QGridLayout;
  // The shortcut letters of the captions and height buttons all differ (F, U, Z, H, T, N, E, S,
  // G); a new control needs one not yet taken.
  grid->addWidget(Caption("&From System:", "Label1(0)", mapList(0), this), 0, 0);
  grid->addWidget(mapList(0), 0, 1, 1, 3);
  grid->addWidget(Caption("From &Units: ", "Label1(2)", unitList(0), this), 1, 0);
  grid->addWidget(unitList(0), 1, 1);
  grid->addWidget(zoneLabel_, 1, 2, Qt::AlignRight);
  grid->addWidget(zone_, 1, 3, Qt::AlignLeft);
  grid->addWidget(Caption("From &Heights:", "fromHeightCaption", heightModelList(0), this), 2, 0);
  grid->addWidget(heightModelList(0), 2, 1);
  grid->addWidget(Caption("&To System:", "Label1(1)", mapList(1), this), 3, 0);
  grid->addWidget(mapList(1), 3, 1, 1, 3);
  grid->addWidget(Caption("To U&nits:", "Label1(3)", unitList(1), this), 4, 0);
  grid->addWidget(unitList(1), 4, 1);
  grid->addWidget(Caption("To H&eights:", "toHeightCaption", heightModelList(1), this), 5, 0);
  grid->addWidget(heightModelList(1), 5, 1);
  // A little air between the FROM and the TO side.
  grid->setRowMinimumHeight(3, mapList(1)->sizeHint().height() + 8);
  grid->setAlignment(mapList(1), Qt::AlignBottom);
  grid->setColumnStretch(2, 1);
  // The zone keeps its place when hidden, so the lists do not move.
  for (QWidget* w : {static_cast<QWidget*>(zoneLabel_), static_cast<QWidget*>(zone_)}) {
    QSizePolicy keep = w->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    w->setSizePolicy(keep);
  }

  auto* lower = new QHBoxLayout;
  lower->addWidget(heights);
  lower->addStretch(1);
  lower->addLayout(commands);
  lower->setAlignment(commands, Qt::AlignBottom);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(lower);

  // Opening.
  for (int i = 0; i < 2; ++i) {
    ComboList maps(*mapList(i));
    FillMapSystemList(store_, maps);
    ComboList units(*unitList(i));
    FillUnitList(units);
  }
  // The zone field is set by hand here because setCurrentIndex below emits nothing when the list
  // already stands at that position, as it may for the first entry.
  const int fromPosition = ListPosition(store_.FromSystemIndex);
  const MapSystem& from = Entry(store_, fromPosition);
  zone_->setText(FromLatin1(ProposedZoneText(from)));
  zoneLabel_->setVisible(IsZoned(from));
  zone_->setVisible(IsZoned(from));
  heights_[store_.GeoidalHeights != 0 ? 1 : 0]->setChecked(true);
  // Called directly, since the button was checked before its signal was connected, and toggled
  // would not fire at all for a button that stays unchecked.
  HeightsChosen();
  connect(heights_[1], &QRadioButton::toggled, this, &ConvPtsForm::HeightsChosen);
  // Connected only after the lists are filled, so that filling them does not run FromSystemChosen.
  connect(mapList(0), &QComboBox::currentIndexChanged, this, &ConvPtsForm::FromSystemChosen);
  mapList(0)->setCurrentIndex(fromPosition);
  mapList(1)->setCurrentIndex(ListPosition(store_.ToSystemIndex));
  // Both unit lists start at metres on each opening; the factors in the store are not turned back
  // into a choice.
  unitList(0)->setCurrentIndex(kUnitMetres);
  unitList(1)->setCurrentIndex(kUnitMetres);
  // The size is settled before centring, as the middle depends on it. A place kept from an earlier
  // run comes last and so prevails over the centred one.
  adjustSize();
  CentreOnScreen(*this);
  KeepWindowPlace(*this, QStringLiteral("ConversionParameters"));
}

void ConvPtsForm::FromSystemChosen(int position) {
  // Qt reports -1 when a list has no current item.
  if (position < 0 || position >= kTableSize) return;
  const MapSystem& entry = Entry(store_, position);
  const bool zoned = IsZoned(entry);
  zoneLabel_->setVisible(zoned);
  zone_->setVisible(zoned);
  // The zone belongs to the system: a zone left from another system would
  // put every input point hundreds of kilometres off.
  zone_->setText(FromLatin1(ProposedZoneText(entry)));
}

void ConvPtsForm::HeightsChosen() {
  // Kept heights are kept on both sides: no model applies.
  const bool kept = heights_[1]->isChecked();
  // Disabling leaves the selection in place, so going back to spheroidal heights brings back the
  // models chosen before.
  for (QComboBox* list : heightModels_) list->setEnabled(!kept);
}

void ConvPtsForm::OkClicked() {
  // Everything is worked out first: a refusal leaves the store as it was and
  // the dialog open.
  const int fromPosition = mapList(0)->currentIndex();
  const int toPosition = mapList(1)->currentIndex();
  const MapSystem& fromEntry = Entry(store_, fromPosition);
  // Stays empty for a system without zones; the text of the hidden field is then never read.
  std::optional<std::int16_t> zone;
  if (IsZoned(fromEntry)) {
    const std::string text = ToLatin1(zone_->text());
    try {
      zone = ToInt16(LeadingNumber(text));
    } catch (const ArithmeticFault&) {
      messages_.Notice("TM zone " + text + kZoneNotAZone, "", MessageIcon::Warning);
      zone_->setFocus();
      zone_->selectAll();
      return;
    }
  }
  // The heights as chosen, tried on a copy of the store: a geoid model that
  // cannot be read is refused here, not when the run starts.
  const bool kept = heightButton(1)->isChecked();
  // With kept heights no name is taken from the lists, though the disabled lists still show one.
  const std::string fromModel = kept ? std::string() : ChosenHeightModel(*heightModelList(0));
  const std::string toModel = kept ? std::string() : ChosenHeightModel(*heightModelList(1));
  // An impossible definition, or a datum grid or geoid model that cannot be
  // had, is refused with its message; the dialog stays open for another
  // choice.
  KeepRunningMessages messages(messages_);
  PreparedSystem from, to;
  try {
    GridFilesOf(store_);  // made once, so the copy reads the model into the run's cache
    Store heights = store_;
    heights.GeoidalHeights = kept ? kTrue16 : kFalse16;
    heights.FromHeightModel = fromModel;
    heights.ToHeightModel = toModel;
    // The result is dropped: the call is made for the refusals it throws while the heights are
    // still only in the copy.
    HeightRuleOf(heights);
    from = PrepareWithGrid(fromEntry, store_, messages);
    to = PrepareWithGrid(Entry(store_, toPosition), store_, messages);
    // Must follow the preparation of from, whose assignment would overwrite the meridian. The zone
    // applies to the FROM system alone.
    if (zone) CentralMeridianFromZone(from, *zone);
  } catch (const GridNotFound& missing) {
    // Like the handlers after it, this one returns before the assignments to the store below, and
    // the dialog stays open.
    messages_.Notice(missing.what(), "", MessageIcon::Warning);
    return;
  } catch (const GridFileError& damaged) {
    messages_.Notice(damaged.what(), "", MessageIcon::Warning);
    return;
  } catch (const HeightsRefused& refused) {
    messages_.Notice(refused.what(), "", MessageIcon::Warning);
    return;
  } catch (const std::invalid_argument& target) {
    messages_.Notice(std::string("The datum grid's target cannot be used: ") + target.what(), "",
                     MessageIcon::Warning);
    return;
  } catch (const BadDefinition& bad) {
    messages_.Notice(bad.what(), "", MessageIcon::Warning);
    return;
  } catch (const ArithmeticFault& fault) {
    messages_.Notice(std::string("The map system cannot be prepared: ") + fault.description(), "",
                     MessageIcon::Warning);
    return;
  } catch (const ProgramEnded&) {
    // Unlike the other handlers, this one shows no message of its own.
    return;
  }

  // Output needs the reciprocal, input the factor itself. With a unit of 0.3048 m on both sides,
  // UnitsPerMetre becomes about 3.2808 and MetresPerUnit 0.3048.
  store_.UnitsPerMetre = 1 / UnitFactor(store_, static_cast<std::int16_t>(unitList(1)->currentIndex()));
  store_.MetresPerUnit = UnitFactor(store_, static_cast<std::int16_t>(unitList(0)->currentIndex()));
  store_.GeoidalHeights = kept ? kTrue16 : kFalse16;
  store_.FromHeightModel = fromModel;
  store_.ToHeightModel = toModel;
  // The reverse of ListPosition: position 4 is stored as 5 and opens at 4 again.
  store_.FromSystemIndex = static_cast<std::int16_t>(fromPosition + 1);
  store_.FromSystem = from;
  store_.ToSystemIndex = static_cast<std::int16_t>(toPosition + 1);
  store_.ToSystem = to;
  // Comes last, so whoever is told of the acceptance finds the store complete.
  accept();
}

// Qt also sends the Escape key and the title bar's close button here, so they raise the flag just
// as Cancel does. The chosen values in the store are not touched.
void ConvPtsForm::reject() {
  store_.CancelFlag = kTrue16;
  QDialog::reject();
}

}  // namespace zomerak
