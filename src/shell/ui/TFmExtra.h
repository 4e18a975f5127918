#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <memory>

#include "shell/ExtraSettings.h"

namespace Ui {
class TFmExtra;
}

namespace tavo {

// The settings dialog "Einstellungen": the print and entry settings of ORVO.INI. OK stays
// disabled until a control differs from the value read; OK writes all eight keys, Abbrechen
// writes nothing. The second page ("Weitere Vorgaben") shows two values of a client settings
// file and saves nothing.
class TFmExtra : public QDialog {
    Q_OBJECT
public:
    // `clientIniPath`: the client settings file the second page reads (none: its defaults).
    explicit TFmExtra(const QString& clientIniPath = QString(), QWidget* parent = nullptr);
    ~TFmExtra() override;

    // Shows or hides the page "Weitere Vorgaben" (the main window hides it).
    void SetSecondPageVisible(bool visible);

    // The values the controls show.
    ExtraSettings Values() const;
    // The values read when the dialog was shown.
    const ExtraSettings& ReadValues() const { return m_read; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetValues(const ExtraSettings& values);
    void UpdateOk();

    std::unique_ptr<Ui::TFmExtra> m_ui;
    QButtonGroup m_pageSet;
    QButtonGroup m_pageSize;
    ExtraSettings m_read;
    QString m_clientIniPath;
};

}  // namespace tavo
