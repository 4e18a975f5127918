/*
 * Turns a field value into a check state and a check state into the glyph to draw. A bound field
 * passes through StateOfValue, a directly requested state through SetState, and GlyphOf then picks
 * the glyph. The functions keep nothing between calls.
 */
#include "reports/CheckBoxElement.h"

namespace tavo {

CheckGlyph GlyphOf(CheckBoxStyle style, CheckState state) {
    switch (state) {
        case CheckState::Grayed:
            return CheckGlyph::FilledBox;
        case CheckState::Checked:
            switch (style) {
                case CheckBoxStyle::CheckmarkAndBox:
                    return CheckGlyph::BoxWithCheck;
                case CheckBoxStyle::XAndBox:
                    return CheckGlyph::BoxWithX;
                case CheckBoxStyle::CheckmarkOnly:
                    return CheckGlyph::Check;
                case CheckBoxStyle::XOnly:
                    return CheckGlyph::X;
            }
            // Reached only for a style outside the four enumerators, which is then drawn as if
            // unchecked.
            break;
        case CheckState::Unchecked:
            break;
    }
    return style == CheckBoxStyle::CheckmarkAndBox || style == CheckBoxStyle::XAndBox
               ? CheckGlyph::EmptyBox
               : CheckGlyph::None;
}

CheckState SetState(CheckState current, CheckState wanted, const CheckBoxOptions& options) {
    if (wanted == CheckState::Grayed && !options.allowGrayed) return current;
    return wanted;
}

CheckState StateOfValue(const xbase::Value& value, const CheckBoxOptions& options) {
    const CheckState fallback = options.allowGrayed ? CheckState::Grayed : CheckState::Unchecked;
    if (value.IsBool()) return value.Bool() ? CheckState::Checked : CheckState::Unchecked;
    if (!value.IsText()) return fallback;
    const QString text = QString::fromStdString(value.Text());
    // The comparison is exact, so "true" does not match "True". An option that is empty is
    // skipped, or an empty field would match it.
    if (!options.booleanTrue.isEmpty() && text == options.booleanTrue) return CheckState::Checked;
    if (!options.booleanFalse.isEmpty() && text == options.booleanFalse)
        return CheckState::Unchecked;
    // Needs both options empty: with only one set, a text that does not match it gets the
    // fallback.
    if (options.booleanTrue.isEmpty() && options.booleanFalse.isEmpty() && !text.isEmpty())
        return CheckState::Checked;
    return fallback;
}

}  // namespace tavo
