#include "shell/ui/TFormPosition.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace tavo {

TFormPosition::TFormPosition(QWidget* window) : m_window(window) {
    const QFileInfo program(QCoreApplication::applicationFilePath());
    IniFileName = program.absolutePath() + QLatin1Char('/') + program.completeBaseName() +
                  QStringLiteral(".INI");
    if (window) window->installEventFilter(this);
}

TFormPosition::~TFormPosition() {
    if (!Active || !m_window) return;
    try {
        if (!(Current() == m_stored)) Save();
    } catch (...) {
        // A position that cannot be stored while the window goes away is not worth a crash.
    }
}

QString TFormPosition::WindowName() const {
    if (!m_window) return QString();
    QString name = m_window->objectName();
    if (name.isEmpty()) {
        name = QString::fromLatin1(m_window->metaObject()->className());
        name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
        if (name.startsWith(QLatin1Char('T'))) name.remove(0, 1);
    }
    return name;
}

FormPositionStore TFormPosition::Store() const {
    FormPositionStore store;
    store.depot = Depot;
    store.iniFileName = IniFileName;
    store.regFileName = RegFileName;
    store.windowName = WindowName();
    return store;
}

QSize TFormPosition::ScreenSize() const {
    QScreen* screen = m_window ? m_window->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

StoredBounds TFormPosition::Current() const {
    StoredBounds b;
    if (!m_window) return b;
    b.left = m_window->x();
    b.top = m_window->y();
    b.width = m_window->width();
    b.height = m_window->height();
    b.state = m_window->isMinimized() ? 1 : m_window->isMaximized() ? 2 : 0;
    return b;
}

void TFormPosition::Restore() {
    if (!Active || !m_window) return;
    if (!m_centred) {
        m_stored = CenteredBounds(ScreenSize(), m_window->size());
        m_centred = true;
    }
    if (OnRestore) OnRestore();
    Store().Read(m_stored);

    if (m_stored.state == 1)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMinimized);
    else if (m_stored.state == 2 && NowMax)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);

    const RestorePlan plan = PlanRestore(m_stored, ScreenSize(), m_window->size());
    if (!plan.useStored) {
        const StoredBounds current = Current();
        m_stored.left = current.left;
        m_stored.top = current.top;
        m_stored.width = current.width;
        m_stored.height = current.height;
        return;
    }
    if (!plan.applyBounds) return;
    if (plan.width > 0 && plan.height > 0 && m_window->size() != QSize(plan.width, plan.height))
        m_window->resize(plan.width, plan.height);
    if (m_window->pos() != QPoint(plan.left, plan.top)) m_window->move(plan.left, plan.top);
}

void TFormPosition::Save() {
    if (!Active || !m_window) return;
    if (OnSave) OnSave();
    const StoredBounds current = Current();
    Store().Write(current);
    m_stored = current;
}

bool TFormPosition::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            Restore();
        else if (event->type() == QEvent::Hide)
            Save();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tavo
