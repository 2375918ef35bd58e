#include "ui/manual_form.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "conversion/list_fill.h"
#include "conversion/number_format.h"
#include "conversion/number_reader.h"
#include "conversion/settings.h"
#include "core/fault.h"
#include "ui/list_controls.h"
#include "ui/qt_services.h"
#include "ui/qt_text.h"

namespace zomerak {

namespace {

// Screen heights in twips and the twips of one device-independent pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int kTallScreenTwips = 9216;
constexpr int kTallRowTwips = 300;
constexpr int kShortRowTwips = 285;
constexpr int kTallGroupGap = 4;
constexpr int kShortGroupGap = 3;

// Widths of the columns, pixels.
constexpr int kMarkerWidth = 7;
constexpr int kCaptionWidth = 118;
constexpr int kValueWidth = 158;
constexpr int kFrameMargin = 9;
constexpr int kFrameTitle = 22;
constexpr int kColumnGap = 14;

const char* const kFromCaptions[] = {"&Latitude",     "L&ongitude",    "&Easting ",
                                     "&Northing",     "&Height",       "Geocentric &X",
                                     "Geocentric &Y", "Geocentric &Z"};
const char* const kToCaptions[] = {"Latitude", "Longitude",    "Easting ",     "Northing",
                                   "Height",   "Geocentric X", "Geocentric Y", "Geocentric Z"};

// Groups of rows: latitude-longitude, easting-northing-height, X-Y-Z,
// scale-convergence, zone. Row r of the FROM column has caption Label1(r)
// for r < 8; the TO column's captions are Label1(11 + r).
const int kGroupStarts[] = {0, 2, 5, 8, 10};
constexpr int kRows = 11;

// The mode a Label1 click or a Text1 change of that index selects; 0 keeps
// the mode.
std::int16_t ModeOfIndex(int index) {
  switch (index) {
    case 0:
    case 1: return kGeographicInput;
    case 2:
    case 3: return kGridInput;
    case 5:
    case 6:
    case 7: return kGeocentricInput;
    default: return 0;
  }
}

bool GroupStartsAt(int row) {
  for (int start : kGroupStarts) {
    if (start == row && row != 0) return true;
  }
  return false;
}

QLabel* BorderedLabel(QWidget* parent, const QString& name, Qt::Alignment alignment) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setFrameShape(QFrame::Box);
  label->setLineWidth(1);
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setMargin(0);
  label->setIndent(3);
  return label;
}

QString Indexed(const char* group, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(group)).arg(index);
}

}  // namespace

ManualLayout ManualLayoutFor(int screenHeight) {
  const bool tall = screenHeight * kTwipsPerPixel >= kTallScreenTwips;
  const int rowTwips = tall ? kTallRowTwips : kShortRowTwips;
  return {(rowTwips + kTwipsPerPixel / 2) / kTwipsPerPixel, tall ? kTallGroupGap : kShortGroupGap};
}

ManualForm::ManualForm(Store& store, UiServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      store_(store),
      services_(services),
      layout_(ManualLayoutFor(services.screen.Size().height)) {
  setObjectName(QStringLiteral("Manual_form"));
  setWindowTitle(QStringLiteral("Zomerak - Manual Input "));
  // Discarded when closed by any means; each opening reads the settings afresh.
  connect(this, &QDialog::finished, this, &QObject::deleteLater);
  setModal(false);

  // Opening, in the order the dialog's rules give.
  OpenManualSession(session_, store_);
  inputMode_ = kGeographicInput;
  BuildControls();
  ComboList from(*fromList_);
  ComboList to(*toList_);
  ComboList units(*unitList_);
  FillMapSystemList(store_, from);
  FillMapSystemList(store_, to);
  FillUnitList(units);
  fromList_->setCurrentIndex(store_.FromSystemIndex - 1);
  toList_->setCurrentIndex(store_.ToSystemIndex - 1);
  unitList_->setCurrentIndex(0);
  LayOut();
  Fill(OpeningInput(store_));
  SetInputMode(kGeographicInput);
  Compute();

  // Beside the main window when the screen has room, else in the middle.
  CentreOnScreen(*this);
  if (parent != nullptr && parent->isVisible()) {
    const QRect screen = parent->screen()->availableGeometry();
    const QRect main = parent->frameGeometry();
    const int frame = parent->frameGeometry().width() - parent->width();
    if (main.right() + width() + frame + 8 <= screen.right()) {
      move(main.right() + 8, std::max(screen.top(), main.top()));
    } else if (main.left() - width() - frame - 8 >= screen.left()) {
      move(main.left() - width() - frame - 8, std::max(screen.top(), main.top()));
    }
  }
}

void ManualForm::BuildControls() {
  auto* fromCaption = new QLabel(QStringLiteral("&From:"), this);
  fromCaption->setObjectName(QStringLiteral("Label1(35)"));
  fromList_ = new QComboBox(this);
  fromList_->setObjectName(QStringLiteral("FromMapList"));
  fromCaption->setBuddy(fromList_);
  auto* toCaption = new QLabel(QStringLiteral("&To:"), this);
  toCaption->setObjectName(QStringLiteral("Label1(36)"));
  toList_ = new QComboBox(this);
  toList_->setObjectName(QStringLiteral("ToMapList"));
  toCaption->setBuddy(toList_);
  auto* unitCaption = new QLabel(QStringLiteral("Length &Unit:"), this);
  unitCaption->setObjectName(QStringLiteral("Label1(37)"));
  unitList_ = new QComboBox(this);
  unitList_->setObjectName(QStringLiteral("UnitList"));
  unitCaption->setBuddy(unitList_);
  labels_[35] = fromCaption;
  labels_[36] = toCaption;
  labels_[37] = unitCaption;

  fromFrame_ = new QGroupBox(QStringLiteral("Point in FROM Map System"), this);
  fromFrame_->setObjectName(QStringLiteral("Frame1(1)"));
  toFrame_ = new QGroupBox(QStringLiteral("Point in TO Map System"), this);
  toFrame_->setObjectName(QStringLiteral("Frame1(9)"));

  for (int i = 0; i < 8; ++i) {
    labels_[i] = BorderedLabel(fromFrame_, Indexed("Label1", i), Qt::AlignHCenter);
    labels_[i]->setText(QString::fromLatin1(kFromCaptions[i]));
    texts_[i] = new QLineEdit(fromFrame_);
    texts_[i]->setObjectName(Indexed("Text1", i));
    texts_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labels_[i]->setBuddy(texts_[i]);
  }
  labels_[8] = BorderedLabel(fromFrame_, Indexed("Label1", 8), Qt::AlignHCenter);
  labels_[8]->setText(QStringLiteral("Point Scale"));
  labels_[9] = BorderedLabel(fromFrame_, Indexed("Label1", 9), Qt::AlignHCenter);
  labels_[9]->setText(QStringLiteral("Grid Conv"));
  labels_[10] = BorderedLabel(fromFrame_, Indexed("Label1", 10), Qt::AlignHCenter);
  labels_[10]->setText(QStringLiteral("T&M Zone"));
  texts_[8] = new QLineEdit(fromFrame_);
  texts_[8]->setObjectName(Indexed("Text1", 8));
  texts_[8]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  labels_[10]->setBuddy(texts_[8]);
  labels_[22] = BorderedLabel(fromFrame_, Indexed("Label1", 22), Qt::AlignRight);
  labels_[23] = BorderedLabel(fromFrame_, Indexed("Label1", 23), Qt::AlignRight);

  for (int i = 0; i < 8; ++i) {
    labels_[11 + i] = BorderedLabel(toFrame_, Indexed("Label1", 11 + i), Qt::AlignHCenter);
    labels_[11 + i]->setText(QString::fromLatin1(kToCaptions[i]));
    labels_[24 + i] = BorderedLabel(toFrame_, Indexed("Label1", 24 + i), Qt::AlignRight);
  }
  labels_[19] = BorderedLabel(toFrame_, Indexed("Label1", 19), Qt::AlignHCenter);
  labels_[19]->setText(QStringLiteral("Point Scale"));
  labels_[20] = BorderedLabel(toFrame_, Indexed("Label1", 20), Qt::AlignHCenter);
  labels_[20]->setText(QStringLiteral("Grid Conv"));
  labels_[21] = BorderedLabel(toFrame_, Indexed("Label1", 21), Qt::AlignHCenter);
  labels_[21]->setText(QStringLiteral("TM Zone"));
  labels_[32] = BorderedLabel(toFrame_, Indexed("Label1", 32), Qt::AlignRight);
  labels_[33] = BorderedLabel(toFrame_, Indexed("Label1", 33), Qt::AlignRight);
  labels_[34] = BorderedLabel(toFrame_, Indexed("Label1", 34), Qt::AlignRight);

  for (int m = 1; m <= 3; ++m) {
    markers_[m] = new QLabel(fromFrame_);
    markers_[m]->setObjectName(Indexed("Label3", m));
    markers_[m]->setFrameShape(QFrame::Box);
    markers_[m]->setAutoFillBackground(true);
    QPalette palette = markers_[m]->palette();
    palette.setColor(QPalette::Window, QColor(200, 0, 0));
    markers_[m]->setPalette(palette);
    markers_[m]->setToolTip(QStringLiteral("The point is read from these fields"));
  }

  heightFrame_ = new QGroupBox(QStringLiteral("Heights"), this);
  heightFrame_->setObjectName(QStringLiteral("Frame2"));
  heights_[0] = new QRadioButton(QStringLiteral("&Spheroidal"), heightFrame_);
  heights_[0]->setObjectName(QStringLiteral("GeoidHgt(0)"));
  heights_[1] = new QRadioButton(QStringLiteral("&Geoidal"), heightFrame_);
  heights_[1]->setObjectName(QStringLiteral("GeoidHgt(1)"));
  heights_[0]->setChecked(true);

  calc_ = new QPushButton(QStringLiteral("&Calculate"), this);
  calc_->setObjectName(QStringLiteral("CalcButn"));
  calc_->setDefault(true);
  exit_ = new QPushButton(QStringLiteral("&Quit"), this);
  exit_->setObjectName(QStringLiteral("ExitButn"));
  exit_->setAutoDefault(false);
  help_ = new QLabel(QStringLiteral("Angle format is DDD.MMSSssss, west longitudes are negative"), this);
  help_->setObjectName(QStringLiteral("Label2"));

  // Events.
  connect(calc_, &QPushButton::clicked, this, [this] {
    if (store_.FormReady) Compute();
  });
  connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
  for (QComboBox* list : {fromList_, toList_}) {
    connect(list, &QComboBox::activated, this, [this] {
      if (store_.FormReady) Compute();
    });
  }
  connect(unitList_, &QComboBox::activated, this, [this] {
    SetInputMode(kGeographicInput);
    if (!store_.FormReady) return;
    ReexpressHeight();
    Compute();
  });
  for (QRadioButton* option : heights_) {
    connect(option, &QRadioButton::clicked, this, [this] {
      if (store_.FormReady) Compute();
    });
  }
  for (int i = 0; i <= 34; ++i) {
    if (labels_[i] != nullptr) labels_[i]->installEventFilter(this);
  }
  for (int i = 0; i < static_cast<int>(texts_.size()); ++i) {
    connect(texts_[i], &QLineEdit::textChanged, this, [this, i] { TextChanged(i); });
    texts_[i]->installEventFilter(this);
  }
}

void ManualForm::LayOut() {
  const int h = layout_.rowHeight;
  const int captionX = kFrameMargin + kMarkerWidth + 3;
  const int valueX = captionX + kCaptionWidth - 1;  // one pixel into the caption's border
  const int frameWidth = valueX + kValueWidth + kFrameMargin;

  // Row tops, shared by both columns.
  std::array<int, kRows> top{};
  int y = kFrameTitle;
  for (int r = 0; r < kRows; ++r) {
    if (r > 0) y += GroupStartsAt(r) ? h + layout_.groupGap : h - 1;
    top[r] = y;
  }
  const int frameHeight = top[kRows - 1] + h + kFrameMargin;

  auto place = [&](QWidget* caption, QWidget* value, int row) {
    caption->setGeometry(captionX, top[row], kCaptionWidth, h);
    value->setGeometry(valueX, top[row], kValueWidth, h);
  };
  for (int r = 0; r < 8; ++r) {
    place(labels_[r], texts_[r], r);
    place(labels_[11 + r], labels_[24 + r], r);
  }
  place(labels_[8], labels_[22], 8);
  place(labels_[9], labels_[23], 9);
  place(labels_[10], texts_[8], 10);
  place(labels_[19], labels_[32], 8);
  place(labels_[20], labels_[33], 9);
  place(labels_[21], labels_[34], 10);
  // Markers: beside latitude-longitude, easting-northing, and X-Y-Z.
  const int markerX = kFrameMargin;
  markers_[1]->setGeometry(markerX, top[0], kMarkerWidth, top[1] + h - top[0]);
  markers_[2]->setGeometry(markerX, top[2], kMarkerWidth, top[3] + h - top[2]);
  markers_[3]->setGeometry(markerX, top[5], kMarkerWidth, top[7] + h - top[5]);

  // The window: lists above the frames, heights and buttons below.
  const int margin = 10;
  const int listHeight = fromList_->sizeHint().height();
  const int captionHeight = labels_[35]->sizeHint().height();
  const int fromX = margin;
  const int toX = margin + frameWidth + kColumnGap;
  int row = margin;
  labels_[35]->setGeometry(fromX, row, frameWidth, captionHeight);
  labels_[36]->setGeometry(toX, row, frameWidth, captionHeight);
  row += captionHeight + 2;
  fromList_->setGeometry(fromX, row, frameWidth, listHeight);
  toList_->setGeometry(toX, row, frameWidth, listHeight);
  row += listHeight + 8;
  fromFrame_->setGeometry(fromX, row, frameWidth, frameHeight);
  toFrame_->setGeometry(toX, row, frameWidth, frameHeight);
  row += frameHeight + 8;

  const int buttonHeight = calc_->sizeHint().height();
  const int optionHeight = heights_[0]->sizeHint().height();
  const int heightsHeight = kFrameTitle + optionHeight + kFrameMargin;
  heightFrame_->setGeometry(fromX, row, frameWidth, heightsHeight);
  heights_[0]->setGeometry(kFrameMargin + 4, kFrameTitle, frameWidth / 2 - kFrameMargin, optionHeight);
  heights_[1]->setGeometry(frameWidth / 2, kFrameTitle, frameWidth / 2 - kFrameMargin, optionHeight);

  const int unitCaptionWidth = labels_[37]->sizeHint().width();
  labels_[37]->setGeometry(toX, row + 4, unitCaptionWidth, listHeight);
  unitList_->setGeometry(toX + unitCaptionWidth + 8, row + 4, frameWidth - unitCaptionWidth - 8, listHeight);
  const int buttonWidth = (frameWidth - 10) / 2;
  const int buttonY = row + heightsHeight - buttonHeight;
  calc_->setGeometry(toX, buttonY, buttonWidth, buttonHeight);
  exit_->setGeometry(toX + frameWidth - buttonWidth, buttonY, buttonWidth, buttonHeight);
  row += heightsHeight + 8;

  const int helpHeight = help_->sizeHint().height();
  help_->setGeometry(margin, row, 2 * frameWidth + kColumnGap, helpHeight);
  help_->setAlignment(Qt::AlignCenter);
  row += helpHeight + margin;
  setFixedSize(2 * margin + 2 * frameWidth + kColumnGap, row);
}

void ManualForm::Fill(const ManualInput& opening) {
  texts_[0]->setText(FromLatin1(opening.latitude));
  texts_[1]->setText(FromLatin1(opening.longitude));
  texts_[2]->setText(FromLatin1(opening.east));
  texts_[3]->setText(FromLatin1(opening.north));
  texts_[4]->setText(FromLatin1(opening.height));
  texts_[5]->setText(FromLatin1(opening.x));
  texts_[6]->setText(FromLatin1(opening.y));
  texts_[7]->setText(FromLatin1(opening.z));
  texts_[8]->setText(FromLatin1(opening.fromZone));
}

ManualInput ManualForm::CurrentInput() const {
  ManualInput input;
  input.inputMode = inputMode_;
  input.unitCode = static_cast<std::int16_t>(unitList_->currentIndex());
  input.fromListPosition = static_cast<std::int16_t>(fromList_->currentIndex());
  input.toListPosition = static_cast<std::int16_t>(toList_->currentIndex());
  input.geoidal = heights_[1]->isChecked();
  input.latitude = ToLatin1(texts_[0]->text());
  input.longitude = ToLatin1(texts_[1]->text());
  input.east = ToLatin1(texts_[2]->text());
  input.north = ToLatin1(texts_[3]->text());
  input.height = ToLatin1(texts_[4]->text());
  input.x = ToLatin1(texts_[5]->text());
  input.y = ToLatin1(texts_[6]->text());
  input.z = ToLatin1(texts_[7]->text());
  input.fromZone = ToLatin1(texts_[8]->text());
  return input;
}

void ManualForm::Compute() {
  std::optional<ManualOutput> output;
  try {
    output = ComputeManualPoint(CurrentInput(), session_, store_, services_.messages, services_.busy);
  } catch (const ProgramEnded&) {
    // The message service ended the program; a test double returns here.
    return;
  }
  if (output) Show(*output);
}

void ManualForm::Show(const ManualOutput& output) {
  // The dialog's own writes must not count as typing.
  store_.FormReady = kFalse16;
  const ManualColumn& f = output.from;
  const ManualColumn& t = output.to;
  const std::string* fromTexts[] = {&f.latitude, &f.longitude, &f.east, &f.north, &f.height,
                                    &f.x,        &f.y,         &f.z,    &f.zone};
  for (int i = 0; i < 9; ++i) texts_[i]->setText(FromLatin1(*fromTexts[i]));
  labels_[22]->setText(FromLatin1(f.scale));
  labels_[23]->setText(FromLatin1(f.convergence));
  const std::string* toTexts[] = {&t.latitude, &t.longitude, &t.east, &t.north,
                                  &t.height,   &t.x,         &t.y,    &t.z};
  for (int i = 0; i < 8; ++i) labels_[24 + i]->setText(FromLatin1(*toTexts[i]));
  labels_[32]->setText(FromLatin1(t.scale));
  labels_[33]->setText(FromLatin1(t.convergence));
  labels_[34]->setText(FromLatin1(t.zone));
  labels_[10]->setVisible(f.zoneShown);
  texts_[8]->setVisible(f.zoneShown);
  labels_[21]->setVisible(t.zoneShown);
  labels_[34]->setVisible(t.zoneShown);
  store_.FormReady = kTrue16;
}

void ManualForm::ReexpressHeight() {
  // Latitude and longitude do not depend on the unit, but the height is read
  // in it: without this, 100 m would turn into 100 ft when feet are chosen.
  const double newFactor = UnitFactor(store_, static_cast<std::int16_t>(unitList_->currentIndex()));
  if (newFactor == store_.MetresPerUnit) return;
  std::string text;
  try {
    text = FormatGeneral(LeadingNumber(ToLatin1(texts_[4]->text())) * store_.MetresPerUnit / newFactor);
  } catch (const ArithmeticFault&) {
    return;  // a height too large to hold stays as typed; the computation reports it
  }
  store_.FormReady = kFalse16;
  texts_[4]->setText(FromLatin1(text));
  store_.FormReady = kTrue16;
}

void ManualForm::SetInputMode(std::int16_t mode) {
  inputMode_ = mode;
  for (int m = 1; m <= 3; ++m) markers_[m]->setVisible(m == mode);
}

void ManualForm::LabelClicked(int index) {
  if (const std::int16_t mode = ModeOfIndex(index)) SetInputMode(mode);
  if (store_.FormReady) Compute();
}

void ManualForm::TextChanged(int index) {
  if (!store_.FormReady) return;
  if (const std::int16_t mode = ModeOfIndex(index)) SetInputMode(mode);
}

bool ManualForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      for (int i = 0; i <= 34; ++i) {
        if (labels_[i] == watched) {
          LabelClicked(i);
          return true;
        }
      }
    }
  } else if (event->type() == QEvent::FocusOut) {
    // Leaving a field for another control of the program computes; a switch
    // to another application or an opening menu does not.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      for (QLineEdit* text : texts_) {
        if (text == watched && store_.FormReady) {
          Compute();
          break;
        }
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace zomerak
