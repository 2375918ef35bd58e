// What the definition editors and the file-conversion dialogs share: the keys
// a number field takes, the number texts the editors show, the fixed-width
// names they edit, and the key filter that binds those rules to a text field.
#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/records.h"

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zomerak {

// Typed characters a number field keeps: codes 1 to 32 (control characters,
// backspace, blank), "-", "." and the digits. Every other typed character is
// discarded. Pasting is not typing: a pasted text is read by its leading
// number like any other.
bool IsNumberKey(char32_t c);

// The general number form (up to 15 significant digits, no trailing zeros,
// point as separator) written without an exponent: 1.5e-7 shows
// "0.00000015", 1e20 shows "100000000000000000000". The number fields take
// no "E", so a value shown with one could not be typed over in the same
// form. A value that is not finite (a damaged configuration file) shows "0"
// and is therefore stored back as 0.
std::string PlainDecimalText(double value);

// The shortest decimal text that reads back as exactly value (up to 17
// significant digits), without an exponent: 0.1 shows "0.1", 1/3 shows
// "0.3333333333333333", 1e20 shows "100000000000000000000". A value that
// is not finite shows "0". The editors show a stored number so, whenever
// their usual pattern would round it, so that looking at an entry never
// changes it.
std::string ExactDecimalText(double value);

// patternText when it reads back as exactly value, else ExactDecimalText.
std::string ExactlyShown(const std::string& patternText, double value);

// Puts text into field and widens the field, never narrowing it, until the
// whole text shows, sign and all: a right-aligned field too narrow for its
// text would hide the text's start ("-0.406857330322398" showing
// ".406857330322398"). Should the window still be too narrow, the start
// stays in sight.
void SetWholeText(QLineEdit& field, const QString& text);

// The width field needs to show text whole, in pixels.
int WholeTextWidth(const QLineEdit& field, const QString& text);

// The leading number of a field's text, or nothing when it is too large for
// a double ("1" followed by 400 zeros pasted in).
std::optional<double> FieldNumber(std::string_view text);

// A name as the tables hold it: the typed text without leading and trailing
// blanks, cut to 36 characters or padded with blanks to 36.
FixedText<36> TableName(std::string_view typed);

// The editors' selection list: editable in place (typing renames the entry
// shown), no completion, no insertion, wide enough for a 36-character name
// and tall enough for the whole table. The parent watches the list and its
// text for keys.
QComboBox* MakeNameList(QWidget* parent, const QString& objectName);

// "&Ok" and "&Cancel" as Command1(0) and Command1(1), added to row; Ok is
// the default button.
std::array<QPushButton*, 2> AddOkCancel(QWidget* parent, QHBoxLayout* row);

// A name's list text: all 36 characters, trailing blanks included.
QString ListText(const FixedText<36>& name);

// Puts name's list text in place of the list's item at position (0-based),
// the item shown staying shown; the list signals nothing.
void ReplaceListName(QComboBox& list, int position, const FixedText<36>& name);

// Shows the list's item at position without the list signalling the choice.
void SelectQuietly(QComboBox& list, int position);

// Filters the keys typed into a text field: Escape calls onEscape (and goes
// no further); in a number field, keys outside IsNumberKey are dropped.
class FieldKeyFilter : public QObject {
 public:
  FieldKeyFilter(bool numberField, std::function<void()> onEscape, QObject* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool numberField_;
  std::function<void()> onEscape_;
};

// A text field named "Text1(index)" (the indexed group of a dialog) with the
// key filter installed.
QLineEdit* MakeIndexedField(const char* group, int index, bool numberField,
                            std::function<void()> onEscape, QWidget* parent);

}  // namespace zomerak
