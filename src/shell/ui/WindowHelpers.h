#pragma once

#include <QIcon>
#include <QString>

class QAction;
class QCoreApplication;
class QLabel;
class QUrl;
class QWidget;

namespace tavo {

// Small helpers every window uses.

// Gives the control the focus when it exists, is enabled and visible.
void FocusIfPossible(QWidget* control);
// Shows or hides a label together with its focus control (its buddy). Throws UserError
// "Kein 'FocusControl' vorhanden" when the label has none.
void ShowWithLabel(QLabel* label, bool visible);
// Pixels designed at 96 dpi for the screen's pixels per inch, rounded.
int ScaleToScreen(int pixels);
// Error and information boxes with OK; nothing for an empty message. Texts keep the system's
// "\r\n" and "\r" line breaks.
void ErrorBox(const QString& message, QWidget* parent = nullptr);
void InfoBox(const QString& message, QWidget* parent = nullptr);
// The folder dialog with the prompt as its title, starting at `start`. True and `chosen` set
// when the user chose a folder.
bool ChooseDirectory(const QString& prompt, const QString& start, QString& chosen,
                     QWidget* parent = nullptr);

// A hint of the form "short|long": the part before "|" becomes the tool tip (a lone "\r" or
// "\r\n" as a line break); a hint without "|" is the tool tip as it is.
QString ToolTipOfHint(const QString& hint);
void ApplyHint(QWidget* widget, const QString& hint);
void ApplyHint(QAction* action, const QString& hint);

// The look of the client and year selectors: yellow bold "Arial" on the window's dark blue, in
// the closed list and in its drop-down alike (the chosen line inverted), for the combo box of
// that object name.
QString SelectorStyleSheet(const QString& objectName);

// An icon whose disabled state is drawn faded, so that a disabled tool-bar button looks disabled
// on a dark background too.
QIcon FadedWhenDisabled(const QIcon& icon, int size);

// Hints (tool tips) of all windows on or off ("Quick&infos anzeigen").
void SetHintsShown(bool shown);
bool HintsShown();

// Qt's own texts in German (standard buttons "Ja", "Nein", "Abbrechen", ...). True when the
// translations were found.
bool InstallGermanTranslations(QCoreApplication& app);

// Opens a web address or a mail address in the user's programs.
bool OpenUrl(const QUrl& url);

}  // namespace tavo
