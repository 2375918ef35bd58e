/*
 * Turns stored numbers and names into field text and back, and builds the fields and lists that
 * edit them. A number goes out through PlainDecimalText or ExactDecimalText, with ExactlyShown
 * falling back to the exact form when the rounded text would not read back the same, and comes in
 * again through FieldNumber. FieldKeyFilter applies IsNumberKey to the fields MakeIndexedField
 * builds. ReplaceListName and SelectQuietly block the list's signals, so that a change made by the
 * program is not taken for the user's choice.
 */
#include "ui/editor_fields.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "conversion/number_format.h"
#include "conversion/number_reader.h"
#include "core/fault.h"
#include "ui/qt_text.h"

namespace zomerak {

namespace {

constexpr char32_t kLastControlKey = 32;  // the blank

}  // namespace

bool IsNumberKey(char32_t c) {
  return (c >= 1 && c <= kLastControlKey) || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9');
}

std::string PlainDecimalText(double value) {
  if (!std::isfinite(value)) return "0";
  const std::string general = FormatGeneral(value);
  const std::size_t e = general.find('E');
  if (e == std::string::npos) return general;

  // Mantissa d[.ddd] with one digit before the point, then E, sign, digits.
  std::string out;
  std::size_t i = 0;
  if (general[0] == '-') {
    out += '-';
    i = 1;
  }
  std::string digits;
  for (; i < e; ++i) {
    if (general[i] != '.') digits += general[i];
  }
  const int exponent = std::atoi(general.c_str() + e + 1);
  // The mantissa has one digit before its point, so the exponent moves the point to 1 + exponent.
  // For 1.5E-7, digits is 15 and point is -6, which gives "0.", six zeros and 15. For 1E+20, point
  // is 21 and count 1, so twenty zeros follow the 1.
  const int point = 1 + exponent;  // digits before the decimal point
  const int count = static_cast<int>(digits.size());
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= count) {
    out += digits;
    out.append(static_cast<std::size_t>(point - count), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

std::string ExactDecimalText(double value) {
  if (!std::isfinite(value)) return "0";
  // Fixed notation of the shortest round-trip digits; 1e308 needs 309
  // characters before the point, 5e-324 has 324 zeros after it.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return PlainDecimalText(value);
  std::string text(buffer, result.ptr);
  // to_chars keeps the sign of a negative zero; the field shows a plain 0.
  if (text == "-0") text = "0";
  return text;
}

std::string ExactlyShown(const std::string& patternText, double value) {
  // A NaN equals nothing, itself included, so it fails this test and ends as "0". One third cut to
  // 15 digits reads back as another double, so its 16 digits are shown instead.
  const std::optional<double> back = FieldNumber(patternText);
  if (back && *back == value) return patternText;
  return ExactDecimalText(value);
}

int WholeTextWidth(const QLineEdit& field, const QString& text) {
  // QLineEdit keeps 2 px of its own on each side inside the frame, and the
  // cursor needs room after the last digit.
  constexpr int kInnerMargins = 2 * 2;
  const QMargins margins = field.textMargins();
  const int frame = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &field);
  const QFontMetrics metrics = field.fontMetrics();
  return metrics.horizontalAdvance(text) + metrics.horizontalAdvance(QLatin1Char('0')) + kInnerMargins +
         margins.left() + margins.right() + 2 * frame;
}

void SetWholeText(QLineEdit& field, const QString& text) {
  field.setText(text);
  const int needed = WholeTextWidth(field, text);
  if (field.minimumWidth() < needed) field.setMinimumWidth(needed);
  field.setCursorPosition(0);
}

std::optional<double> FieldNumber(std::string_view text) {
  try {
    return LeadingNumber(text);
  } catch (const ArithmeticFault&) {
    return std::nullopt;
  }
}

FixedText<36> TableName(std::string_view typed) {
  std::size_t first = 0;
  std::size_t last = typed.size();
  while (first < last && typed[first] == ' ') ++first;
  while (last > first && typed[last - 1] == ' ') --last;
  // Tabs are not trimmed, only blanks. A text of blanks alone leaves first equal to last, and an
  // empty view is stored.
  FixedText<36> name{};
  SetText(name, typed.substr(first, last - first));
  return name;
}

QString ListText(const FixedText<36>& name) { return FromLatin1(TextOf(name)); }

FieldKeyFilter::FieldKeyFilter(bool numberField, std::function<void()> onEscape, QObject* parent)
    : QObject(parent), numberField_(numberField), onEscape_(std::move(onEscape)) {}

// Returning true ends the event here and the field does not see the key; false lets it through.
// Escape is swallowed even without a callback, so an enclosing dialog does not close on it by
// itself.
bool FieldKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Escape) {
    if (onEscape_) onEscape_();
    return true;
  }
  if (!numberField_) return false;
  // Shortcuts (Ctrl+A, Alt and a mnemonic) are not typing.
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = key->text();
  // A key without text, such as an arrow, passes because there is nothing to test.
  for (const char32_t c : text.toUcs4()) {
    if (!IsNumberKey(c)) return true;
  }
  return false;
}

QLineEdit* MakeIndexedField(const char* group, int index, bool numberField,
                            std::function<void()> onEscape, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(IndexedName(group, index));
  // The field is the filter's QObject parent and deletes it. Whatever onEscape refers to must live
  // as long as the field.
  field->installEventFilter(new FieldKeyFilter(numberField, std::move(onEscape), field));
  return field;
}

QComboBox* MakeNameList(QWidget* parent, const QString& objectName) {
  auto* list = new QComboBox(parent);
  list->setObjectName(objectName);
  list->setEditable(true);
  list->setInsertPolicy(QComboBox::NoInsert);
  // Must follow setEditable, which creates the line edit together with Qt's default completer.
  list->setCompleter(nullptr);
  list->setMinimumContentsLength(36);
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list->setMaxVisibleItems(kTableSize);
  list->installEventFilter(parent);
  list->lineEdit()->installEventFilter(parent);
  return list;
}

void ReplaceListName(QComboBox& list, int position, const FixedText<36>& name) {
  const QSignalBlocker block(&list);
  // Replacing an item before the shown one moves the current index down and up again: with item 4
  // shown and position 2 replaced it goes 4, 3, 4. If the shown item itself is replaced, the
  // removal selects another one, so the selection is set back below.
  const int current = list.currentIndex();
  list.removeItem(position);
  list.insertItem(position, ListText(name));
  if (current == position) list.setCurrentIndex(position);
}

void SelectQuietly(QComboBox& list, int position) {
  const QSignalBlocker block(&list);
  list.setCurrentIndex(position);
}

std::array<QPushButton*, 2> AddOkCancel(QWidget* parent, QHBoxLayout* row) {
  const char* captions[] = {"&Ok", "&Cancel"};
  std::array<QPushButton*, 2> buttons{};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(captions[i]), parent);
    b->setObjectName(IndexedName("Command1", i));
    row->addWidget(b);
    buttons[static_cast<std::size_t>(i)] = b;
  }
  buttons[0]->setDefault(true);
  return buttons;
}

}  // namespace zomerak
