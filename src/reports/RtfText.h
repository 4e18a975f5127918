#pragma once

#include <QByteArray>
#include <QStringList>

namespace tavo {

// The plain text lines of a rich-text (RTF) document, for printing a letterhead: paragraphs and
// line breaks start new lines, tabs become blanks, "\'hh" and "\uN" give their characters
// (code page 1252 for the hex escapes), and the groups that hold no text (font and colour
// tables, style sheets, document information, pictures, "\*" destinations) are skipped.
// Leading and trailing empty lines are dropped.
QStringList RtfTextLines(const QByteArray& rtf);

}  // namespace tavo
