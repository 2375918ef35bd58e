#include "ui/manual_form.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <cmath>
#include <string_view>
#include <vector>

#include "conversion/grid_file_error.h"
#include "conversion/grid_search.h"
#include "conversion/list_fill.h"
#include "conversion/number_format.h"
#include "conversion/number_reader.h"
#include "conversion/run_grids.h"
#include "conversion/settings.h"
#include "core/fault.h"
#include "core/inverse.h"
#include "ui/conv_pts_form.h"
#include "ui/editor_fields.h"
#include "ui/height_models.h"
#include "ui/list_controls.h"
#include "ui/manual_clipboard.h"
#include "ui/manual_lists.h"
#include "ui/qt_text.h"
#include "ui/window_places.h"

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
  lists_->Fill();
  ComboList units(*unitList_);
  FillUnitList(units);
  unitList_->setCurrentIndex(0);
  LayOut();
  Fill(OpeningInput(store_));
  SetInputMode(kGeographicInput);
  Compute();

  KeepWindowPlace(*this, QStringLiteral("ManualInput"));
  // Beside the main window when the screen has room, else in the middle
  // (unless the dialog was placed by the user in an earlier run).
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
  lists_ = new ManualSystemLists(store_, this, [this] { Compute(); });
  fromList_ = lists_->from();
  fromCaption->setBuddy(fromList_);
  auto* toCaption = new QLabel(QStringLiteral("&To:"), this);
  toCaption->setObjectName(QStringLiteral("Label1(36)"));
  toList_ = lists_->to();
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
    labels_[i] = BorderedLabel(fromFrame_, IndexedName("Label1", i), Qt::AlignHCenter);
    labels_[i]->setText(QString::fromLatin1(kFromCaptions[i]));
    texts_[i] = new QLineEdit(fromFrame_);
    texts_[i]->setObjectName(IndexedName("Text1", i));
    texts_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labels_[i]->setBuddy(texts_[i]);
  }
  labels_[8] = BorderedLabel(fromFrame_, IndexedName("Label1", 8), Qt::AlignHCenter);
  labels_[8]->setText(QStringLiteral("Point Scale"));
  labels_[9] = BorderedLabel(fromFrame_, IndexedName("Label1", 9), Qt::AlignHCenter);
  labels_[9]->setText(QStringLiteral("Grid Conv"));
  labels_[10] = BorderedLabel(fromFrame_, IndexedName("Label1", 10), Qt::AlignHCenter);
  labels_[10]->setText(QStringLiteral("T&M Zone"));
  texts_[8] = new QLineEdit(fromFrame_);
  texts_[8]->setObjectName(IndexedName("Text1", 8));
  texts_[8]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  labels_[10]->setBuddy(texts_[8]);
  labels_[22] = BorderedLabel(fromFrame_, IndexedName("Label1", 22), Qt::AlignRight);
  labels_[23] = BorderedLabel(fromFrame_, IndexedName("Label1", 23), Qt::AlignRight);

  for (int i = 0; i < 8; ++i) {
    labels_[11 + i] = BorderedLabel(toFrame_, IndexedName("Label1", 11 + i), Qt::AlignHCenter);
    labels_[11 + i]->setText(QString::fromLatin1(kToCaptions[i]));
    labels_[24 + i] = BorderedLabel(toFrame_, IndexedName("Label1", 24 + i), Qt::AlignRight);
  }
  labels_[19] = BorderedLabel(toFrame_, IndexedName("Label1", 19), Qt::AlignHCenter);
  labels_[19]->setText(QStringLiteral("Point Scale"));
  labels_[20] = BorderedLabel(toFrame_, IndexedName("Label1", 20), Qt::AlignHCenter);
  labels_[20]->setText(QStringLiteral("Grid Conv"));
  labels_[21] = BorderedLabel(toFrame_, IndexedName("Label1", 21), Qt::AlignHCenter);
  labels_[21]->setText(QStringLiteral("TM Zone"));
  labels_[32] = BorderedLabel(toFrame_, IndexedName("Label1", 32), Qt::AlignRight);
  labels_[33] = BorderedLabel(toFrame_, IndexedName("Label1", 33), Qt::AlignRight);
  labels_[34] = BorderedLabel(toFrame_, IndexedName("Label1", 34), Qt::AlignRight);

  for (int m = 1; m <= 3; ++m) {
    markers_[m] = new QLabel(fromFrame_);
    markers_[m]->setObjectName(IndexedName("Label3", m));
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
  // Each side's heights: above its spheroid or above a geoid model.
  const std::vector<std::string> models = GeoidModelNames(store_.AppFolder);
  shownModels_ = {store_.FromHeightModel, store_.ToHeightModel};
  const char* modelNames[] = {"fromHeightModel", "toHeightModel"};
  const char* modelCaptions[] = {"He&ights:", "Heights:"};
  const char* captionNames[] = {"fromHeightCaption", "toHeightCaption"};
  for (std::size_t side = 0; side < 2; ++side) {
    heightModels_[side] = MakeHeightModelList(this, QLatin1String(modelNames[side]), models, shownModels_[side]);
    heightCaptions_[side] = new QLabel(QLatin1String(modelCaptions[side]), this);
    heightCaptions_[side]->setObjectName(QLatin1String(captionNames[side]));
    heightCaptions_[side]->setBuddy(heightModels_[side]);
  }

  calc_ = new QPushButton(QStringLiteral("&Calculate"), this);
  calc_->setObjectName(QStringLiteral("CalcButn"));
  calc_->setDefault(true);
  exit_ = new QPushButton(QStringLiteral("&Quit"), this);
  exit_->setObjectName(QStringLiteral("ExitButn"));
  exit_->setAutoDefault(false);
  swap_ = new QPushButton(QStringLiteral("S&wap FROM and TO"), this);
  swap_->setObjectName(QStringLiteral("SwapButn"));
  swap_->setAutoDefault(false);
  swap_->setToolTip(QStringLiteral("The TO system becomes the FROM system, with the TO point in its fields"));
  copy_ = new QPushButton(QStringLiteral("Co&py Both Columns"), this);
  copy_->setObjectName(QStringLiteral("CopyButn"));
  copy_->setAutoDefault(false);
  copy_->setToolTip(QStringLiteral("Both columns as a table a spreadsheet takes"));
  // Every value can be selected and copied with the mouse or the keyboard.
  for (int i = 22; i <= 34; ++i) {
    labels_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
  help_ = new QLabel(QStringLiteral("Angle format is DDD.MMSSssss, west longitudes are negative"), this);
  help_->setObjectName(QStringLiteral("Label2"));

  // Tab order as the point is entered: the FROM system, the point's fields
  // from latitude down to the zone, then the TO system, the unit, the
  // heights and the buttons; each side's geoid model last.
  QWidget* order[] = {fromList_,   texts_[0],   texts_[1], texts_[2], texts_[3],        texts_[4],
                      texts_[5],   texts_[6],   texts_[7], texts_[8], toList_,          unitList_,
                      heights_[0], heights_[1], calc_,     exit_,     swap_,            copy_,
                      heightModels_[0], heightModels_[1]};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // Events.
  connect(calc_, &QPushButton::clicked, this, [this] {
    if (store_.FormReady) Compute();
  });
  connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
  connect(swap_, &QPushButton::clicked, this, [this] {
    if (store_.FormReady) Swap();
  });
  connect(copy_, &QPushButton::clicked, this, [this] {
    // The names copied are those of the systems the values belong to.
    SettleListChoice();
    QGuiApplication::clipboard()->setText(FromLatin1(ClipboardText()));
  });
  for (int i = 0; i < 8; ++i) {
    // A pasted point fills its whole group; the context menu's "Paste" too.
    texts_[i]->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(texts_[i], &QWidget::customContextMenuRequested, this, [this, i](const QPoint& at) {
      QMenu* menu = texts_[i]->createStandardContextMenu();
      for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
          action->disconnect();
          connect(action, &QAction::triggered, this, [this, i] { PasteInto(i); });
        }
      }
      menu->exec(texts_[i]->mapToGlobal(at));
      delete menu;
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
  connect(heights_[1], &QRadioButton::toggled, this, &ManualForm::HeightsChosen);
  HeightsChosen();
  for (QComboBox* list : heightModels_) {
    connect(list, &QComboBox::activated, this, [this] {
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
  row += listHeight + 4;
  for (std::size_t side = 0; side < 2; ++side) {
    const int x = side == 0 ? fromX : toX;
    const int captionWidth = heightCaptions_[side]->sizeHint().width();
    heightCaptions_[side]->setGeometry(x, row, captionWidth, listHeight);
    heightModels_[side]->setGeometry(x + captionWidth + 8, row, frameWidth - captionWidth - 8, listHeight);
  }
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
  swap_->setGeometry(fromX, row, buttonWidth, buttonHeight);
  copy_->setGeometry(toX + frameWidth - buttonWidth, row, buttonWidth, buttonHeight);
  row += buttonHeight + 8;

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

namespace {

// The dialog's messages during one computation. A grid point the inverse
// cannot solve makes the inverse report each fault and ask whether to go on
// with a file run; here that would be three boxes for one typing slip, so
// they are held and the dialog says it once. Other notices are shown as they
// come. Ending the program is refused (KeepRunningMessages).
class ManualMessages : public KeepRunningMessages {
 public:
  explicit ManualMessages(MessageService& shown) : KeepRunningMessages(shown) {}
  void Notice(std::string_view text, std::string_view title, MessageIcon icon) override {
    held_.push_back({std::string(text), std::string(title), icon});
  }
  Answer Question(std::string_view text, std::string_view title, MessageIcon icon) override {
    if (text == kCannotSolve) {
      unsolved_ = true;
      return Answer::Yes;
    }
    return KeepRunningMessages::Question(text, title, icon);
  }
  bool unsolved() const { return unsolved_; }
  // Shows the held notices, in order.
  void Release() {
    for (const Held& h : held_) KeepRunningMessages::Notice(h.text, h.title, h.icon);
    held_.clear();
  }

 private:
  struct Held {
    std::string text, title;
    MessageIcon icon;
  };
  std::vector<Held> held_;
  bool unsolved_ = false;
};

// Lengths from about 1e15 m up no longer fit the fields' fifteen digits and
// are no place on or near the earth.
constexpr double kLargestShownNumber = 1e15;

bool Readable(const ManualColumn& c) {
  for (const std::string* text : {&c.east, &c.north, &c.height, &c.x, &c.y, &c.z}) {
    const std::optional<double> v = FieldNumber(*text);
    if (!v || std::fabs(*v) >= kLargestShownNumber) return false;
  }
  return true;
}

// What a computation changes in the store and the session, kept to be put
// back when the dialog does not show the result: a point the inverse could
// not solve is computed to its last iterate and committed, but the fields
// keep the point before it.
struct ComputedState {
  PreparedSystem fromSystem, toSystem;
  PointRecord fromPoint, toPoint;
  std::int16_t fromIndex, toIndex;
  double metresPerUnit, unitsPerMetre;
  Bool16 geoidal, west, prepared;
};

ComputedState ComputedStateOf(const Store& s, const ManualSession& session) {
  return ComputedState{s.FromSystem,     s.ToSystem,      s.FromPoint,      s.ToPoint,
                       s.FromSystemIndex, s.ToSystemIndex, s.MetresPerUnit, s.UnitsPerMetre,
                       s.GeoidalHeights,  s.WestLongitudes, session.SystemsPrepared};
}

void PutBack(const ComputedState& c, Store& s, ManualSession& session) {
  s.FromSystem = c.fromSystem;
  s.ToSystem = c.toSystem;
  s.FromPoint = c.fromPoint;
  s.ToPoint = c.toPoint;
  s.FromSystemIndex = c.fromIndex;
  s.ToSystemIndex = c.toIndex;
  s.MetresPerUnit = c.metresPerUnit;
  s.UnitsPerMetre = c.unitsPerMetre;
  s.GeoidalHeights = c.geoidal;
  s.WestLongitudes = c.west;
  session.SystemsPrepared = c.prepared;
}

// A text the dialog writes itself, which must not count as typing.
void SetTextQuietly(QLineEdit& field, const QString& text) {
  const QSignalBlocker quiet(field);
  field.setText(text);
}

}  // namespace

bool ManualForm::Compute() {
  lists_->StopWaiting();
  // A grid point typed in one system's zone means nothing in another's: a
  // newly chosen FROM system starts from the zone the Conversion Parameters
  // dialog proposes for it.
  const int fromPosition = fromList_->currentIndex();
  const QString zoneTyped = texts_[8]->text();
  const int shownFrom = lists_->shownFrom();
  if (inputMode_ == kGridInput && shownFrom >= 0 && fromPosition != shownFrom && fromPosition >= 0 &&
      fromPosition < kTableSize) {
    SetTextQuietly(*texts_[8], FromLatin1(ProposedZoneText(store_.MapSystems[fromPosition])));
  }
  const ManualInput input = CurrentInput();
  const ComputedState before = ComputedStateOf(store_, session_);
  const std::array<std::string, 2> modelsBefore = {store_.FromHeightModel, store_.ToHeightModel};
  // A refused or failed computation leaves everything as the shown values
  // need it: the store, the lists and the zone the dialog proposed.
  auto refuse = [&] {
    PutBack(before, store_, session_);
    store_.FromHeightModel = modelsBefore[0];
    store_.ToHeightModel = modelsBefore[1];
    lists_->RestoreShown();
    for (std::size_t side = 0; side < 2; ++side) SelectHeightModel(*heightModels_[side], shownModels_[side]);
    if (texts_[8]->text() != zoneTyped) SetTextQuietly(*texts_[8], zoneTyped);
  };
  // A grid or geoid model that cannot be had, or kept heights with a model:
  // its message, and the values shown stay.
  // The dialog stays ready even when this was its opening computation, so
  // that another model or system can be chosen.
  auto refuseWith = [&](const std::string& text) {
    refuse();
    services_.messages.Notice(text, "", MessageIcon::Warning);
    store_.FormReady = kTrue16;
    return false;
  };

  std::optional<ManualOutput> output;
  ManualMessages messages(services_.messages);
  try {
    // The heights as chosen are the run's; the computation keeps the
    // geoidal choice in the store as well.
    store_.GeoidalHeights = input.geoidal ? kTrue16 : kFalse16;
    store_.FromHeightModel = ChosenModel(0);
    store_.ToHeightModel = ChosenModel(1);
    output = ComputeManualPoint(input, RunOptionsFrom(store_), session_, store_, messages, services_.busy);
  } catch (const ProgramEnded&) {
    // A definition that cannot be prepared: its message is shown, and the
    // dialog goes on with the systems it had.
    refuse();
    messages.Release();
    return false;
  } catch (const GridNotFound& missing) {
    return refuseWith(missing.what());
  } catch (const GridFileError& damaged) {
    return refuseWith(damaged.what());
  } catch (const HeightsRefused& refused) {
    return refuseWith(refused.what());
  } catch (const OutsideGrid& outside) {
    return refuseWith(std::string(outside.reason));
  } catch (const std::invalid_argument& target) {
    return refuseWith(std::string("The datum grid's target cannot be used: ") + target.what());
  }
  if (messages.unsolved()) {
    refuse();
    services_.messages.Notice(kGridPointNotSolved, "", MessageIcon::Warning);
    return false;
  }
  if (!output) {
    refuse();
    messages.Release();
    return false;
  }
  messages.Release();
  if (!Readable(output->from) || !Readable(output->to)) {
    refuse();
    services_.messages.Notice(kPointTooFarOff, "", MessageIcon::Warning);
    return false;
  }
  Show(*output);
  lists_->MarkShown(input.fromListPosition, input.toListPosition);
  shownModels_ = {ChosenHeightModel(*heightModels_[0]), ChosenHeightModel(*heightModels_[1])};
  return true;
}

bool ManualForm::listChoicePending() const { return lists_->choicePending(); }

void ManualForm::SettleListChoice() { lists_->Settle(); }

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
  const auto chosen = static_cast<std::int16_t>(unitList_->currentIndex());
  const double oldFactor = UnitFactor(store_, shownUnit_);
  const double newFactor = UnitFactor(store_, chosen);
  shownUnit_ = chosen;
  if (newFactor == oldFactor) return;
  std::string text;
  try {
    text = FormatGeneral(LeadingNumber(ToLatin1(texts_[4]->text())) * oldFactor / newFactor);
  } catch (const ArithmeticFault&) {
    return;  // a height too large to hold stays as typed; the computation reports it
  }
  store_.FormReady = kFalse16;
  texts_[4]->setText(FromLatin1(text));
  store_.FormReady = kTrue16;
}

std::string ManualForm::ClipboardText() const {
  ManualColumnTexts from;
  ManualColumnTexts to;
  from.system = ToLatin1(fromList_->currentText());
  to.system = ToLatin1(toList_->currentText());
  for (int r = 0; r < 8; ++r) {
    from.values[static_cast<std::size_t>(r)] = ToLatin1(texts_[r]->text());
    to.values[static_cast<std::size_t>(r)] = ToLatin1(labels_[24 + r]->text());
  }
  from.values[8] = ToLatin1(labels_[22]->text());
  from.values[9] = ToLatin1(labels_[23]->text());
  from.values[kManualZoneRow] = ToLatin1(texts_[8]->text());
  to.values[8] = ToLatin1(labels_[32]->text());
  to.values[9] = ToLatin1(labels_[33]->text());
  to.values[kManualZoneRow] = ToLatin1(labels_[34]->text());
  from.zoneShown = !texts_[8]->isHidden();
  to.zoneShown = !labels_[34]->isHidden();
  return ManualClipboardText(from, to, ToLatin1(unitList_->currentText()));
}

void ManualForm::PasteInto(int field) {
  const QString pasted = QGuiApplication::clipboard()->text();
  const auto numbers = ParsePastedPoint(pasted.toStdString());
  // The group the field belongs to: latitude-longitude, easting-northing or
  // X-Y-Z; a third number after a pair is the height.
  int first = -1;
  if (field <= 1) first = 0;
  if (field == 2 || field == 3) first = 2;
  if (field >= 5 && field <= 7) first = 5;
  if (!numbers || first < 0 || (first == 5 && numbers->size() != 3)) {
    texts_[field]->paste();
    return;
  }
  for (std::size_t k = 0; k < numbers->size(); ++k) {
    const int target = first == 5 ? first + static_cast<int>(k) : (k < 2 ? first + static_cast<int>(k) : 4);
    texts_[target]->setText(FromLatin1(numbers->at(k)));
  }
  SetInputMode(ModeOfIndex(first));
}

void ManualForm::Swap() {
  // A system stepped to is computed first: the swap carries what is shown.
  SettleListChoice();
  std::array<QString, 9> typed;
  for (std::size_t i = 0; i < typed.size(); ++i) typed[i] = texts_[i]->text();
  const std::int16_t modeBefore = inputMode_;
  // The TO point as shown, carried into the FROM fields of the TO system.
  store_.FormReady = kFalse16;
  for (int r = 0; r < 8; ++r) texts_[r]->setText(labels_[24 + r]->text());
  if (!labels_[34]->isHidden()) texts_[8]->setText(labels_[34]->text());
  lists_->Exchange();
  // Each side's heights go with its system: the TO height shown is above
  // the TO side's model.
  const std::string fromModel = ChosenHeightModel(*heightModels_[0]);
  SelectHeightModel(*heightModels_[0], ChosenHeightModel(*heightModels_[1]));
  SelectHeightModel(*heightModels_[1], fromModel);
  store_.FormReady = kTrue16;
  SetInputMode(kGeographicInput);
  if (Compute()) return;
  // Refused: the FROM fields go back with the lists and the heights to the
  // point shown.
  for (std::size_t i = 0; i < typed.size(); ++i) SetTextQuietly(*texts_[i], typed[i]);
  SetInputMode(modeBefore);
}

void ManualForm::HeightsChosen() {
  const bool kept = heights_[1]->isChecked();
  for (QComboBox* list : heightModels_) list->setEnabled(!kept);
}

std::string ManualForm::ChosenModel(int side) const {
  if (heights_[1]->isChecked()) return {};
  return ChosenHeightModel(*heightModels_[static_cast<std::size_t>(side)]);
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
          // Selecting a value to copy it is not a click on it.
          if (labels_[i]->hasSelectedText()) break;
          LabelClicked(i);
          return true;
        }
      }
    }
  } else if (event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
    for (int i = 0; i < 8; ++i) {
      if (texts_[i] == watched) {
        PasteInto(i);
        return true;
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
