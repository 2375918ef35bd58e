// File_Xchg_Form, "File Format Interchange": the input and the output file
// type of a conversion between two data-file formats. "&Ok" sets
// InputFileType and OutputFileType and clears CancelFlag; "&Cancel", Escape
// and the close control set CancelFlag and leave both types as they were
// (after a type outside 1..6 was made 1 on opening).
#pragma once

#include <QDialog>
#include <array>

#include "conversion/store.h"

class QPushButton;
class QRadioButton;

namespace zomerak {

inline constexpr int kFileTypeCount = 6;

class FileXchgForm : public QDialog {
  Q_OBJECT

 public:
  explicit FileXchgForm(Store& store, QWidget* parent = nullptr);

  // From_Opt(type) and To_Opt(type), type 1..6.
  QRadioButton* fromOption(int type) const { return from_.at(static_cast<std::size_t>(type)); }
  QRadioButton* toOption(int type) const { return to_.at(static_cast<std::size_t>(type)); }

 public slots:
  void reject() override;

 private:
  void OkClicked();

  Store& store_;
  std::array<QRadioButton*, kFileTypeCount + 1> from_{};
  std::array<QRadioButton*, kFileTypeCount + 1> to_{};
  std::array<QPushButton*, 2> commands_{};
};

}  // namespace zomerak
