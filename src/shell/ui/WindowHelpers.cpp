#include "shell/ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTranslator>
#include <QUrl>
#include <cmath>

#include "shell/MainCommands.h"
#include "shell/ui/MessageBoxPrompt.h"
#include "store/UserError.h"

namespace tavo {

namespace {

// Swallows the tool-tip events of the whole program while hints are off.
class HintFilter : public QObject {
public:
    bool shown = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!shown && event->type() == QEvent::ToolTip) return true;
        return QObject::eventFilter(watched, event);
    }
};

HintFilter* Filter() {
    static HintFilter* filter = nullptr;
    if (!filter && qApp) {
        filter = new HintFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
    return filter;
}

}  // namespace

void FocusIfPossible(QWidget* control) {
    if (control && control->isEnabled() && control->isVisible()) control->setFocus();
}

void ShowWithLabel(QLabel* label, bool visible) {
    if (!label) return;
    QWidget* buddy = label->buddy();
    if (!buddy) throw UserError(QStringLiteral("Kein 'FocusControl' vorhanden"));
    label->setVisible(visible);
    buddy->setVisible(visible);
}

int ScaleToScreen(int pixels) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return static_cast<int>(std::lround(pixels / 96.0 * dpi));
}

void ErrorBox(const QString& message, QWidget* parent) {
    if (message.isEmpty()) return;
    QMessageBox::critical(parent, QString::fromUtf8(kApplicationTitle),
                          MessageBoxPrompt::DisplayText(message));
}

void InfoBox(const QString& message, QWidget* parent) {
    if (message.isEmpty()) return;
    QMessageBox::information(parent, QString::fromUtf8(kApplicationTitle),
                             MessageBoxPrompt::DisplayText(message));
}

bool ChooseDirectory(const QString& prompt, const QString& start, QString& chosen,
                     QWidget* parent) {
    const QString dir = QFileDialog::getExistingDirectory(parent, prompt, start);
    if (dir.isEmpty()) return false;
    chosen = dir;
    return true;
}

QString SelectorStyleSheet(const QString& objectName) {
    return QStringLiteral(
               "QComboBox#%1 { color: yellow; background-color: rgb(21, 34, 68);"
               " font-family: Arial; font-weight: bold; }"
               " QComboBox#%1 QAbstractItemView { color: yellow; background-color: rgb(21, 34, 68);"
               " selection-color: rgb(21, 34, 68); selection-background-color: yellow;"
               " font-family: Arial; font-weight: bold; }")
        .arg(objectName);
}

QIcon FadedWhenDisabled(const QIcon& icon, int size) {
    QIcon result = icon;
    const QPixmap normal = icon.pixmap(size, QIcon::Normal);
    QPixmap faded(normal.size());
    faded.setDevicePixelRatio(normal.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.3);
    painter.drawPixmap(0, 0, normal);
    painter.end();
    result.addPixmap(faded, QIcon::Disabled);
    return result;
}

QString ToolTipOfHint(const QString& hint) {
    QString tip = hint.section(QLatin1Char('|'), 0, 0);
    return MessageBoxPrompt::DisplayText(tip);
}

void ApplyHint(QWidget* widget, const QString& hint) {
    if (widget) widget->setToolTip(ToolTipOfHint(hint));
}

void ApplyHint(QAction* action, const QString& hint) {
    if (action) action->setToolTip(ToolTipOfHint(hint));
}

void SetHintsShown(bool shown) {
    if (HintFilter* filter = Filter()) filter->shown = shown;
}

bool HintsShown() {
    const HintFilter* filter = Filter();
    return !filter || filter->shown;
}

bool InstallGermanTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::German, QLocale::Austria), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

bool OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

}  // namespace tavo
