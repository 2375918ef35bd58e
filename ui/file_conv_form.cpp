/*
 * Turns check boxes and option buttons into the store's two field masks and shows each mask as a
 * sample line. The constructor sets the controls from the masks and then runs RebuildLineFormats
 * once; after that each click runs it again through ChoiceClicked. A rebuild reads all the
 * controls, writes both masks straight into the store and refreshes both previews, so Ok has
 * nothing left to copy. The store's FormReady flag is off while the controls are being set up or
 * read, and clicks count only when it is on.
 */
#include "ui/file_conv_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "conversion/file_types.h"
#include "ui/editor_fields.h"
#include "ui/qt_text.h"
#include "ui/window_places.h"

namespace zomerak {

namespace {

// Pairs a mask bit with its preview text. The table runs in line order, not bit order: height (16)
// stands before the geocentric coordinates (8).
struct PreviewItem {
  std::uint16_t bit;
  const char* text;
};
// In the order the writer puts the items in a line.
constexpr PreviewItem kPreviewItems[] = {
    {kNameField, "Name, "},       {kLatLonField, "Latitude, Longitude, "},
    {kEastNorthField, "East, North, "}, {kHeightField, "Height, "},
    {kXyzField, "Xg, Yg, Zg, "}, {kRestField, "RestOfLine.."},
};

// Out_Chk(0)..Out_Chk(5): captions, mask bits 1, 2, 4, 8, 16, 32 in order.
constexpr const char* kOutputCaptions[] = {"&Point Name", "&Latitude, Longitude", "&Easting, Northing",
                                           "&Geocentric X, Y, Z", "&Height", "&Rest of Line"};
constexpr int kOutputItems = 6;

// In_Chk(0..2) are name, height, rest of line; In_Opt(0..2) the position.
constexpr int kInName = 0;
constexpr int kInHeight = 1;
constexpr int kInRest = 2;
constexpr int kInLatLon = 0;
constexpr int kInEastNorth = 1;
constexpr int kInGeocentric = 2;

QLabel* Preview(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  label->setMargin(3);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Room for the longest line, all six items, so that the label need not widen as choices are
  // added. The extra 12 covers the margin of 3 on either side and the frame.
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(
                             FromLatin1(LineFormatText(0x3f))) + 12);
  return label;
}

QLabel* Named(const char* text, const char* name, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

}  // namespace

std::string LineFormatText(std::uint16_t mask) {
  std::string text;
  for (const PreviewItem& item : kPreviewItems) {
    if ((mask & item.bit) != 0) text += item.text;
  }
  // Each text but the last carries its own separator, so a line that stops before the rest of line
  // ends in a comma to be cut. Mask 3 gives "Name, Latitude, Longitude"; mask 0 gives an empty
  // text.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, ", ") == 0) text.resize(text.size() - 2);
  return text;
}

// Works on the choices alone, without touching a control, and reports a dropped height so that the
// caller can clear the box. Name, geocentric, height and rest of line give 1 + 8 + 32 = 41 with
// heightDropped set. With neither latLon nor geocentric chosen the position is easting and
// northing, so the mask holds exactly one position.
InputMask InputMaskOf(const InputChoices& choices) {
  InputMask result{0, false};
  bool height = choices.height;
  if (choices.name) result.mask |= kNameField;
  if (choices.latLon) {
    result.mask |= kLatLonField;
  } else if (choices.geocentric) {
    if (height) {
      height = false;
      result.heightDropped = true;
    }
    result.mask |= kXyzField;
  } else {
    result.mask |= kEastNorthField;
  }
  if (height) result.mask |= kHeightField;
  if (choices.restOfLine) result.mask |= kRestField;
  return result;
}

FileConvForm::FileConvForm(Store& store, Beeper& beeper, QWidget* parent)
    : QDialog(parent), store_(store), beeper_(beeper) {
  setObjectName(QStringLiteral("File_Conv_Form"));
  setWindowTitle(QStringLiteral("Text Data File Format"));

  inFrame_ = new QGroupBox(QStringLiteral("&Input Format"), this);
  inFrame_->setObjectName(QStringLiteral("Frame1(0)"));
  auto* inLayout = new QVBoxLayout(inFrame_);
  const char* inCheckCaptions[] = {"&Point Name", "&Height", "&Rest of Line"};
  const char* inOptionCaptions[] = {"&Latitude, Longitude", "&Easting, Northing", "&Geocentric X, Y, Z"};
  // The option buttons exclude one another because they share inFrame_ as parent; no button group
  // is needed.
  for (int i = 0; i < 3; ++i) {
    auto* c = new QCheckBox(QString::fromLatin1(inCheckCaptions[i]), inFrame_);
    c->setObjectName(IndexedName("In_Chk", i));
    inChecks_[static_cast<std::size_t>(i)] = c;
    connect(c, &QCheckBox::clicked, this, &FileConvForm::ChoiceClicked);
    auto* o = new QRadioButton(QString::fromLatin1(inOptionCaptions[i]), inFrame_);
    o->setObjectName(IndexedName("In_Opt", i));
    inOptions_[static_cast<std::size_t>(i)] = o;
    connect(o, &QRadioButton::clicked, this, &FileConvForm::ChoiceClicked);
  }
  // Top to bottom in the order of the items in a line.
  inLayout->addWidget(inputCheck(kInName));
  for (QRadioButton* o : inOptions_) inLayout->addWidget(o);
  inLayout->addWidget(inputCheck(kInHeight));
  inLayout->addWidget(inputCheck(kInRest));
  inLayout->addStretch(1);

  outFrame_ = new QGroupBox(QStringLiteral("O&utput Format"), this);
  outFrame_->setObjectName(QStringLiteral("Frame1(1)"));
  auto* outLayout = new QVBoxLayout(outFrame_);
  for (int i = 0; i < kOutputItems; ++i) {
    auto* c = new QCheckBox(QString::fromLatin1(kOutputCaptions[i]), outFrame_);
    c->setObjectName(IndexedName("Out_Chk", i));
    outChecks_[static_cast<std::size_t>(i)] = c;
    connect(c, &QCheckBox::clicked, this, &FileConvForm::ChoiceClicked);
    outLayout->addWidget(c);
  }
  outLayout->addStretch(1);

  labels_[0] = Preview("Label1(0)", this);
  labels_[1] = Preview("Label1(1)", this);
  labels_[2] = Named("Input file data line format:", "Label1(2)", this);
  labels_[3] = Named("Output file data line format:", "Label1(3)", this);
  // Index 4 is not filled, so label(4) returns null.
  labels_[5] = Named("Note: Commas separate items.  Angle format is DDD.MMSSss", "Label1(5)", this);

  auto* commands = new QHBoxLayout;
  commands->addWidget(labels_[5], 1);
  commands_ = AddOkCancel(this, commands);
  connect(commands_[0], &QPushButton::clicked, this, &FileConvForm::accept);
  connect(commands_[1], &QPushButton::clicked, this, &FileConvForm::reject);

  auto* frames = new QHBoxLayout;
  frames->addWidget(inFrame_);
  frames->addWidget(outFrame_);
  frames->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(frames);
  // Each heading goes directly above its preview: 2 over 0 for the input, 3 over 1 for the output.
  for (int i : {2, 0, 3, 1}) layout->addWidget(labels_[static_cast<std::size_t>(i)]);
  layout->addSpacing(6);
  layout->addLayout(commands);

  // Opening.
  store_.CancelFlag = kFalse16;
  // Stays off until the first rebuild has finished, so that ChoiceClicked does nothing while the
  // controls are filled.
  store_.FormReady = kFalse16;
  // Masks 0 and 1 hold nothing beyond the name, so they give way to the default before the
  // controls are set from them.
  if (store_.InputFieldMask < 2) store_.InputFieldMask = kDefaultFieldMask;
  if (store_.OutputFieldMask < 2) store_.OutputFieldMask = kDefaultFieldMask;
  const std::uint16_t in = store_.InputFieldMask;
  inputCheck(kInName)->setChecked((in & kNameField) != 0);
  inputCheck(kInHeight)->setChecked((in & kHeightField) != 0);
  inputCheck(kInRest)->setChecked((in & kRestField) != 0);
  // One button of the three, the one the rebuild reads the mask as.
  const int position = (in & kLatLonField) != 0       ? kInLatLon
                       : (in & kXyzField) != 0 ? kInGeocentric
                                                     : kInEastNorth;
  inputOption(position)->setChecked(true);
  for (int i = 0; i < kOutputItems; ++i) {
    outputCheck(i)->setChecked((store_.OutputFieldMask & (1u << i)) != 0);
  }
  // Only a text data file has a layout to choose here. The controls of a hidden side are still set
  // and read, so its mask passes through the rebuild as well.
  const bool textIn = store_.InputFileType == kTextFile;
  const bool textOut = store_.OutputFileType == kTextFile;
  for (QWidget* w : {static_cast<QWidget*>(inFrame_), static_cast<QWidget*>(label(0)),
                     static_cast<QWidget*>(label(2))}) {
    w->setVisible(textIn);
  }
  for (QWidget* w : {static_cast<QWidget*>(outFrame_), static_cast<QWidget*>(label(1)),
                     static_cast<QWidget*>(label(3))}) {
    w->setVisible(textOut);
  }
  // Brings store and previews into line with the controls before the first click. An input mask of
  // 8 + 16 = 24 loses its height here, with a beep, and becomes 8.
  RebuildLineFormats();
  // Comes after the hiding, so that hidden frames and labels take no room in the size.
  adjustSize();
  CentreOnScreen(*this);
  KeepWindowPlace(*this, QStringLiteral("TextFileFormat"));
}

void FileConvForm::ChoiceClicked() {
  if (store_.FormReady != 0) RebuildLineFormats();
}

void FileConvForm::RebuildLineFormats() {
  store_.FormReady = kFalse16;
  store_.InputFieldMask = 0;
  store_.OutputFieldMask = 0;
  InputChoices choices;
  choices.name = inputCheck(kInName)->isChecked();
  choices.latLon = inputOption(kInLatLon)->isChecked();
  choices.geocentric = inputOption(kInGeocentric)->isChecked();
  choices.height = inputCheck(kInHeight)->isChecked();
  choices.restOfLine = inputCheck(kInRest)->isChecked();
  const InputMask input = InputMaskOf(choices);
  if (input.heightDropped) {
    // setChecked does not emit clicked, so this does not start another rebuild. Clearing the box
    // keeps the dialog in step with the mask.
    inputCheck(kInHeight)->setChecked(false);
    beeper_.Beep();
  }
  std::uint16_t output = 0;
  for (int i = 0; i < kOutputItems; ++i) {
    // Box i stands for bit i: boxes 0, 1 and 4 give 1 + 2 + 16 = 19. Unlike the input, the output
    // may hold several positions or none.
    if (outputCheck(i)->isChecked()) output |= static_cast<std::uint16_t>(1u << i);
  }
  store_.InputFieldMask = input.mask;
  store_.OutputFieldMask = output;
  label(0)->setText(FromLatin1(LineFormatText(input.mask)));
  label(1)->setText(FromLatin1(LineFormatText(output)));
  store_.FormReady = kTrue16;
}

// The masks stay as the last rebuild left them; CancelFlag alone tells the caller to give up.
void FileConvForm::reject() {
  store_.CancelFlag = kTrue16;
  QDialog::reject();
}

}  // namespace zomerak
