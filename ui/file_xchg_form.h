// File_Xchg_Form, "File Format Interchange": the input and the output file
// type of a conversion between two data-file formats. "&Ok" sets
// InputFileType and OutputFileType and clears CancelFlag; "&Cancel", Escape
// and the close control set CancelFlag and leave both types as they were
// (after a type that is no file type was made the first type on opening).
#pragma once

#include <QDialog>
#include <array>

#include "conversion/file_types.h"
#include "conversion/store.h"

class QPushButton;
class QRadioButton;

namespace zomerak {

class FileXchgForm : public QDialog {
  Q_OBJECT

 public:
  explicit FileXchgForm(Store& store, QWidget* parent = nullptr);

  // From_Opt(type) and To_Opt(type), one per file type code (1..6), in the
  // order of the table of file types.
  QRadioButton* fromOption(int type) const { return from_.at(Position(type)); }
  QRadioButton* toOption(int type) const { return to_.at(Position(type)); }

 public slots:
  void reject() override;

 private:
  void OkClicked();
  // The row of type in the table of file types; past the end for no type.
  static std::size_t Position(int type);

  Store& store_;
  std::array<QRadioButton*, kFileTypeCount> from_{};
  std::array<QRadioButton*, kFileTypeCount> to_{};
  std::array<QPushButton*, 2> commands_{};
};

}  // namespace zomerak
