#include "ui/file_xchg_form.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/editor_fields.h"
#include "ui/qt_text.h"
#include "ui/window_places.h"

namespace zomerak {

namespace {

// Captions in both groups, indexed by file type.
constexpr std::array<const char*, kFileTypeCount + 1> kTypeCaptions = {
    "",
    "&Varnoth PTS File",
    "Selvan &CST File",
    "Text &Data File",
    "&UKOOA P1/90 File",
    "Varnoth &FLD File",
    "&X Y Z PTS File",
};

std::int16_t CorrectedType(std::int16_t type) {
  return type >= 1 && type <= kFileTypeCount ? type : static_cast<std::int16_t>(1);
}

QGroupBox* TypeFrame(const char* caption, const char* frameName, const char* optionName,
                     std::array<QRadioButton*, kFileTypeCount + 1>& options, QWidget* parent) {
  auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
  frame->setObjectName(QLatin1String(frameName));
  auto* layout = new QVBoxLayout(frame);
  auto* group = new QButtonGroup(frame);
  for (int t = 1; t <= kFileTypeCount; ++t) {
    auto* b = new QRadioButton(QString::fromLatin1(kTypeCaptions[static_cast<std::size_t>(t)]), frame);
    b->setObjectName(IndexedName(optionName, t));
    group->addButton(b, t);
    layout->addWidget(b);
    options[static_cast<std::size_t>(t)] = b;
  }
  return frame;
}

}  // namespace

FileXchgForm::FileXchgForm(Store& store, QWidget* parent) : QDialog(parent), store_(store) {
  setObjectName(QStringLiteral("File_Xchg_Form"));
  setWindowTitle(QStringLiteral("File Format Interchange"));

  auto* frames = new QHBoxLayout;
  frames->addWidget(TypeFrame("&From Format", "Frame1(0)", "From_Opt", from_, this));
  frames->addWidget(TypeFrame("&To Format", "Frame1(1)", "To_Opt", to_, this));

  auto* commands = new QHBoxLayout;
  commands->addStretch(1);
  commands_ = AddOkCancel(this, commands);
  connect(commands_[0], &QPushButton::clicked, this, &FileXchgForm::OkClicked);
  connect(commands_[1], &QPushButton::clicked, this, &FileXchgForm::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(frames);
  layout->addLayout(commands);

  store_.InputFileType = CorrectedType(store_.InputFileType);
  store_.OutputFileType = CorrectedType(store_.OutputFileType);
  fromOption(store_.InputFileType)->setChecked(true);
  toOption(store_.OutputFileType)->setChecked(true);
  adjustSize();
  CentreOnScreen(*this);
  KeepWindowPlace(*this, QStringLiteral("FileInterchange"));
}

void FileXchgForm::OkClicked() {
  for (int t = 1; t <= kFileTypeCount; ++t) {
    if (fromOption(t)->isChecked()) store_.InputFileType = static_cast<std::int16_t>(t);
    if (toOption(t)->isChecked()) store_.OutputFileType = static_cast<std::int16_t>(t);
  }
  store_.CancelFlag = kFalse16;
  accept();
}

void FileXchgForm::reject() {
  store_.CancelFlag = kTrue16;
  QDialog::reject();
}

}  // namespace zomerak
