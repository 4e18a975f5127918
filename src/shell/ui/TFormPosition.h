#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "shell/FormPositionStore.h"

namespace tavo {

// Keeps a window's position, size and state between runs. A window owns one as a member
// (constructed with the window); it watches the window's show and hide events:
//  - show: restores the stored values (OnRestore first) before the window appears;
//  - hide after closing or accept/reject: saves them (OnSave first);
//  - destruction: saves them when they differ from the stored ones.
// The values are kept under "Form_" + the window's object name (its class name without the
// leading "T" when the object has no name).
class TFormPosition : public QObject {
    Q_OBJECT
public:
    explicit TFormPosition(QWidget* window);
    ~TFormPosition() override;

    // When false nothing is restored or saved.
    bool Active = true;
    // A stored maximised state is restored only when true.
    bool NowMax = false;
    TDepot Depot = TDepot::dpIniFile;
    // The file of dpIniFile: the program file with the extension ".INI".
    QString IniFileName;
    // The key prefix of dpRegistry.
    QString RegFileName = QStringLiteral("\\Software\\FormPos\\");
    std::function<void()> OnRestore;
    std::function<void()> OnSave;

    // The stored state is maximised.
    bool IsMaxiMized() const { return m_stored.state == 2; }
    const StoredBounds& Stored() const { return m_stored; }
    QString WindowName() const;

    void Restore();
    void Save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FormPositionStore Store() const;
    StoredBounds Current() const;
    QSize ScreenSize() const;

    QPointer<QWidget> m_window;
    StoredBounds m_stored;
    bool m_centred = false;
};

}  // namespace tavo
