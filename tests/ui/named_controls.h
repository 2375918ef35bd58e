// Finding a window's controls by their object names, so that a test says
// which control it works and does not depend on the order a form keeps them
// in. The names of controls most dialogs share are here; a test names the
// rest where it uses them.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <string_view>

#include "ui/qt_text.h"

namespace zomerak::testing {

// The child of parent of type W named name; a test failure (and nullptr)
// when there is none.
template <typename W>
W* Child(const QObject& parent, const QString& name) {
  W* child = parent.findChild<W*>(name);
  EXPECT_NE(child, nullptr) << "no control named " << name.toStdString();
  return child;
}

template <typename W>
W* Child(const QObject* parent, const QString& name) {
  return Child<W>(*parent, name);
}

// Control index of a group of like controls: Indexed<QLineEdit>(form,
// "Text1", 3) is the field named "Text1(3)".
template <typename W>
W* Indexed(const QObject& parent, std::string_view group, int index) {
  return Child<W>(parent, IndexedName(group, index));
}

template <typename W>
W* Indexed(const QObject* parent, std::string_view group, int index) {
  return Indexed<W>(*parent, group, index);
}

// "&Ok" and "&Cancel" of the dialogs that have them.
inline const QString kOkName = QStringLiteral("Command1(0)");
inline const QString kCancelName = QStringLiteral("Command1(1)");

}  // namespace zomerak::testing
