// The list-control interface of the list fillers over a QComboBox.
#pragma once

#include <QComboBox>

#include "conversion/list_fill.h"
#include "ui/qt_text.h"

namespace zomerak {

class ComboList : public ListControl {
 public:
  explicit ComboList(QComboBox& combo) : combo_(combo) {}
  int Count() const override { return combo_.count(); }
  void RemoveFirst() override { combo_.removeItem(0); }
  void AddItem(std::string_view text) override { combo_.addItem(FromLatin1(text)); }

 private:
  QComboBox& combo_;
};

}  // namespace zomerak
