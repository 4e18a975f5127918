#pragma once

#include <QString>

#include "xbase/Value.h"

namespace tavo {

// The printable check box of the reports (TmyCheckBox and its data-bound variant
// TmyDBCheckBox): one glyph at the element's font size.

enum class CheckBoxStyle { CheckmarkAndBox, XAndBox, CheckmarkOnly, XOnly };
enum class CheckState { Unchecked, Checked, Grayed };

// What is drawn for a style and a state.
enum class CheckGlyph { None, EmptyBox, BoxWithCheck, BoxWithX, Check, X, FilledBox };

// Checked: box with check, box with X, check, X (by style); unchecked: an empty box for the two
// box styles and nothing for the two mark-only styles; grayed: a filled box.
CheckGlyph GlyphOf(CheckBoxStyle style, CheckState state);

struct CheckBoxOptions {
    CheckBoxStyle style = CheckBoxStyle::CheckmarkAndBox;
    bool allowGrayed = false;
    QString booleanTrue = QStringLiteral("True");
    QString booleanFalse = QStringLiteral("False");
};

// Setting a state: grayed is accepted only with allowGrayed (else the state stays as it was).
CheckState SetState(CheckState current, CheckState wanted, const CheckBoxOptions& options);

// The state of the data-bound variant from a field value: a logical field gives checked for
// true; a text equal to booleanTrue gives checked, equal to booleanFalse unchecked; when
// neither text is set, any non-empty text gives checked; otherwise unchecked (grayed with
// allowGrayed). A value that cannot be read (null) keeps that default.
CheckState StateOfValue(const xbase::Value& value, const CheckBoxOptions& options);

}  // namespace tavo
