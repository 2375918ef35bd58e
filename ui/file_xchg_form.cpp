/*
 * Lets the user pick an input and an output file type from two columns of option buttons built
 * from the table of file types. The constructor first makes the store's types valid and checks
 * their buttons; OkClicked reads the buttons back into the store. Buttons are stored by table row
 * but asked for by type code, with Position translating between the two.
 */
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

std::int16_t CorrectedType(std::int16_t type) { return IsFileType(type) ? type : FileTypeRows()[0].code; }

// A group of one option per file type, with the type's caption in the
// File Format Interchange dialog, named optionName(code).
QGroupBox* TypeFrame(const char* caption, const char* frameName, const char* optionName,
                     std::array<QRadioButton*, kFileTypeCount>& options, QWidget* parent) {
  auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
  frame->setObjectName(QLatin1String(frameName));
  auto* layout = new QVBoxLayout(frame);
  // Each frame has its own group, so the input and output choices are independent and may name the
  // same type.
  auto* group = new QButtonGroup(frame);
  std::size_t i = 0;
  for (const FileTypeText& type : FileTypeRows()) {
    auto* b = new QRadioButton(QString::fromLatin1(type.formatText.data(), static_cast<qsizetype>(type.formatText.size())), frame);
    b->setObjectName(IndexedName(optionName, type.code));
    group->addButton(b, type.code);
    layout->addWidget(b);
    // Filled in table order, which is the order Position counts in; the two must stay alike.
    options[i++] = b;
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

  // Must come before the buttons are looked up: for an unknown code Position runs past the last
  // row and at() throws.
  store_.InputFileType = CorrectedType(store_.InputFileType);
  store_.OutputFileType = CorrectedType(store_.OutputFileType);
  fromOption(store_.InputFileType)->setChecked(true);
  toOption(store_.OutputFileType)->setChecked(true);
  adjustSize();
  CentreOnScreen(*this);
  KeepWindowPlace(*this, QStringLiteral("FileInterchange"));
}

void FileXchgForm::OkClicked() {
  for (const FileTypeText& type : FileTypeRows()) {
    if (fromOption(type.code)->isChecked()) store_.InputFileType = type.code;
    if (toOption(type.code)->isChecked()) store_.OutputFileType = type.code;
  }
  // Cleared only here, not on opening, so until Ok the flag keeps the value it came with.
  store_.CancelFlag = kFalse16;
  accept();
}

std::size_t FileXchgForm::Position(int type) {
  std::size_t i = 0;
  for (const FileTypeText& row : FileTypeRows()) {
    if (row.code == type) return i;
    ++i;
  }
  // No row matched: the result equals the number of rows, which is no valid index.
  return i;
}

void FileXchgForm::reject() {
  store_.CancelFlag = kTrue16;
  QDialog::reject();
}

}  // namespace zomerak
