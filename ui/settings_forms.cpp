/*
 * Builds two dialogs that edit a Store held by reference, so the store has to outlive them. The
 * precision dialog keeps its values in two scroll bars and writes them to the store on Ok, then
 * has the number formats rebuilt from it. The units dialog writes the chosen foot definition at
 * the click, and its Ok passes the store to SetFootUnit. Each dialog deletes itself once finished,
 * so it must be created with new and its pointer not used after closing.
 */
#include "ui/settings_forms.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "conversion/number_format.h"
#include "conversion/settings.h"
#include "ui/qt_text.h"
#include "ui/window_places.h"

namespace zomerak {

namespace {

// CustomizeWindowHint drops the platform's default decorations, so a dialog gets just the title,
// system menu and close control listed here.
constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowCloseButtonHint;

QLabel* Centred(const QString& text, const QString& name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QLabel* ValueBox(const QString& name, QWidget* parent) {
  QLabel* label = Centred(QString(), name, parent);
  label->setFrameShape(QFrame::Box);
  label->setMinimumWidth(48);
  return label;
}

// The range is set before the value, so a stored count outside 0 to kMaxDecimals is pulled to the
// nearest end, and Ok would then save that corrected count.
QScrollBar* DecimalsBar(const QString& name, int value, QLabel* shown, QWidget* parent) {
  auto* bar = new QScrollBar(Qt::Horizontal, parent);
  bar->setObjectName(name);
  bar->setRange(0, kMaxDecimals);
  bar->setSingleStep(1);
  // Qt's default page step is 10, so a click beside the slider would jump over most counts; here
  // it moves one decimal.
  bar->setPageStep(1);
  bar->setMinimumWidth(150);
  // Scroll bars take no keyboard focus by default; without this neither Tab nor the heading's
  // shortcut would reach the bar.
  bar->setFocusPolicy(Qt::StrongFocus);
  // Qt's scroll bars take the arrow keys the other way round by default;
  // the right arrow adds decimals here.
  bar->setInvertedControls(false);
  QObject::connect(bar, &QScrollBar::valueChanged, shown,
                   [shown](int v) { shown->setText(QString::number(v)); });
  bar->setValue(value);
  // A new bar already stands at 0, so setting 0 emits no valueChanged and the box would stay
  // empty. With 3 the signal has already written "3" and this repeats it harmlessly.
  shown->setText(QString::number(bar->value()));
  return bar;
}

QPushButton* Button(const QString& text, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // Inside a QDialog a focused push button otherwise becomes the one Enter presses. With this off,
  // Enter goes to the button marked as default, which is Ok in both dialogs.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

PrecisionForm::PrecisionForm(Store& store, QWidget* parent)
    : QDialog(parent, kDialogFlags), store_(store) {
  setObjectName(QStringLiteral("Dec_Pts_Form"));
  setWindowTitle(QStringLiteral("Precision Settings"));
  // Discarded when closed by any means; each opening reads the settings afresh.
  connect(this, &QDialog::finished, this, &QObject::deleteLater);
  setModal(false);

  auto* lengthShown = ValueBox(QStringLiteral("Label1(0)"), this);
  auto* secondsShown = ValueBox(QStringLiteral("Label1(1)"), this);
  lengthBar_ = DecimalsBar(QStringLiteral("HScroll1"), store_.LengthDecimals, lengthShown, this);
  secondsBar_ = DecimalsBar(QStringLiteral("HScroll2"), store_.SecondsDecimals, secondsShown, this);
  QLabel* lengthHeading = Centred(QStringLiteral("&Length Measurments"), QStringLiteral("Label1(3)"), this);
  // The ampersand in a label's text works as a shortcut only through a buddy: Alt+L moves the
  // focus to the length bar.
  lengthHeading->setBuddy(lengthBar_);
  QLabel* secondsHeading = Centred(QStringLiteral("&Seconds of Arc"), QStringLiteral("Label1(5)"), this);
  secondsHeading->setBuddy(secondsBar_);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(4);
  grid->addWidget(Centred(QStringLiteral("Decimal places for"), QStringLiteral("Label1(2)"), this), 0, 0);
  grid->addWidget(lengthHeading, 1, 0);
  grid->addWidget(lengthBar_, 2, 0);
  grid->addWidget(lengthShown, 3, 0, Qt::AlignHCenter);
  grid->addWidget(Centred(QStringLiteral("Decimal places for"), QStringLiteral("Label1(4)"), this), 0, 1);
  grid->addWidget(secondsHeading, 1, 1);
  grid->addWidget(secondsBar_, 2, 1);
  grid->addWidget(secondsShown, 3, 1, Qt::AlignHCenter);

  QPushButton* ok = Button(QStringLiteral("&Ok"), QStringLiteral("Command1(0)"), this);
  ok->setDefault(true);
  QPushButton* defaults = Button(QStringLiteral("&Default"), QStringLiteral("Command1(1)"), this);
  QPushButton* cancel = Button(QStringLiteral("&Cancel"), QStringLiteral("Command1(2)"), this);
  connect(ok, &QPushButton::clicked, this, &PrecisionForm::Accept);
  connect(defaults, &QPushButton::clicked, this, &PrecisionForm::Defaults);
  // Nothing has to be undone, because the bars are copied to the store only in Accept.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);  // Escape too

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(defaults);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(10);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The final size must be known before centring, which comes next.
  adjustSize();
  CentreOnScreen(*this);
  KeepWindowPlace(*this, QStringLiteral("Precision"));
}

void PrecisionForm::Accept() {
  // Both counts are stored before SetPrecisionFormats, which is given the whole store and would
  // otherwise work from an old count.
  store_.LengthDecimals = static_cast<std::int16_t>(lengthBar_->value());
  store_.SecondsDecimals = static_cast<std::int16_t>(secondsBar_->value());
  SetPrecisionFormats(store_);
  accept();
}

// Moves the bars only; the boxes follow through valueChanged. The store changes when Ok is
// pressed, so Cancel still drops the defaults.
void PrecisionForm::Defaults() {
  lengthBar_->setValue(kDefaultLengthDecimals);
  secondsBar_->setValue(kDefaultSecondsDecimals);
}

std::string YardText(int footDefinition) {
  const double yard = kFootDefinitions.at(static_cast<std::size_t>(footDefinition)).footLength * kFeetPerYard;
  return FormatGeneral(yard);
}

MetricUnitsForm::MetricUnitsForm(Store& store, QWidget* parent)
    : QDialog(parent, kDialogFlags), store_(store) {
  setObjectName(QStringLiteral("Met_conv_form"));
  setWindowTitle(QStringLiteral("Metric Conversion Units"));
  // Discarded when closed by any means; each opening reads the settings afresh.
  connect(this, &QDialog::finished, this, &QObject::deleteLater);
  setModal(false);

  // Brings a stored index outside the table into range, -1 becoming 0. The group has no button for
  // any other id and would return a null pointer below. The corrected index stays in the store
  // however the dialog is closed.
  store_.FootDefinition = std::clamp<std::int16_t>(store_.FootDefinition, 0, kFootDefinitionCount - 1);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  auto* heading = Centred(QStringLiteral("Metres per Yard"), QStringLiteral("Label1"), this);
  grid->addWidget(heading, 0, 1);
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < kFootDefinitionCount; ++i) {
    auto* option = new QRadioButton(FromLatin1(kFootDefinitions[static_cast<std::size_t>(i)].name), this);
    option->setObjectName(IndexedName("Option1", i));
    // The button's id is its index in kFootDefinitions, the same number the store keeps, so no
    // translation is needed either way.
    group->addButton(option, i);
    auto* yard = new QLineEdit(FromLatin1(YardText(i)), this);
    yard->setObjectName(IndexedName("Text1", i));
    yard->setReadOnly(true);
    yard->setFocusPolicy(Qt::NoFocus);
    yard->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = yard->palette();
    // A base slightly darker than the window tells the user that the yard is shown for information
    // and cannot be typed in.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window).darker(108));
    yard->setPalette(palette);
    yard->setMinimumWidth(130);
    grid->addWidget(option, i + 1, 0);
    grid->addWidget(yard, i + 1, 1);
  }
  // Checking a button from code does not emit idClicked, so showing the current choice writes
  // nothing to the store.
  group->button(store_.FootDefinition)->setChecked(true);
  connect(group, &QButtonGroup::idClicked, this,
          [this](int id) { store_.FootDefinition = static_cast<std::int16_t>(id); });

  QPushButton* ok = Button(QStringLiteral("&Ok"), QStringLiteral("Command1(0)"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] {
    SetFootUnit(store_);
    accept();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(10);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  CentreOnScreen(*this);
  KeepWindowPlace(*this, QStringLiteral("MetricUnits"));
}

}  // namespace zomerak
