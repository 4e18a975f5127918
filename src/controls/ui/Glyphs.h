#pragma once

#include <QIcon>
#include <QString>

namespace tavo {

// The small pictures of the input controls' buttons, drawn at run time.
enum class GlyphKind {
    Calendar,
    Calculator,
    Arrow,
    Check,
    Minus,
    Open,
    Path,
    Plus,
    Save,
    Down,
    YearLeft,
    YearRight
};
QIcon DrawGlyph(GlyphKind kind, int size = 14);

}  // namespace tavo
