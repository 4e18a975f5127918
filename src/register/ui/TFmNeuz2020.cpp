/*
 * Sets up two variants of the acquisition window, which differ in the window kind written into the
 * context before TFmNeuz is constructed with it. TFmAltu also sees events ahead of the base event
 * filter and turns plain arrow keys in its date field into plus and minus keys.
 */
#include "register/ui/TFmNeuz2020.h"

#include <QApplication>
#include <QKeyEvent>

#include "controls/ui/TGermDateEdit.h"

namespace tavo {

namespace {

EntryContext Of(EntryContext context, EntryWindow window) {
    context.window = window;
    return context;
}

}  // namespace

TFmNeuz2020::TFmNeuz2020(EntryContext context, const ValuationSettings& settings,
                         UserPrompt& prompt, QWidget* parent)
    : TFmNeuz(Of(std::move(context), EntryWindow::Degressive), settings, prompt, parent) {}

TFmAltu::TFmAltu(EntryContext context, const ValuationSettings& settings, UserPrompt& prompt,
                 QWidget* parent)
    : TFmNeuz(Of(std::move(context), EntryWindow::TakenOver), settings, prompt, parent) {}

bool TFmAltu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Control(EntryField::AcquisitionDate) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            const bool forward = key->key() == Qt::Key_Down;
            // sendEvent delivers at once, so an event on the stack lives long enough. The new key
            // passes this filter again but, being no arrow, goes on to the base.
            QKeyEvent step(QEvent::KeyPress, forward ? Qt::Key_Plus : Qt::Key_Minus, Qt::NoModifier,
                           forward ? QStringLiteral("+") : QStringLiteral("-"));
            QApplication::sendEvent(watched, &step);
            return true;
        }
    }
    return TFmNeuz::eventFilter(watched, event);
}

}  // namespace tavo
