// Input to a window's controls the way a user gives it: typing over a
// field, clicking a mark, stepping or picking in a drop-down list.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QWidget>

namespace zomerak::testing {

// Replaces a field's text the way a user does: select all, delete, type.
inline void TypeInto(QWidget* w, const char* typed) {
  w->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w, Qt::Key_Backspace);
  QTest::keyClicks(w, typed);
}

// A click on a check box's or option button's mark: the middle of a wide
// button may lie beyond its caption.
inline void ClickMark(QAbstractButton* b) {
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->height() / 2, b->height() / 2));
}

// Moves a drop-down list down by steps with the arrow key.
inline void ChooseDown(QComboBox* list, int steps) {
  list->setFocus();
  for (int i = 0; i < steps; ++i) QTest::keyClick(list, Qt::Key_Down);
}

// Picks list position p from the open list with the mouse.
inline void PickFromList(QComboBox* list, int p) {
  list->showPopup();
  QAbstractItemView* view = list->view();
  const QRect item = view->visualRect(view->model()->index(p, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
}

}  // namespace zomerak::testing
