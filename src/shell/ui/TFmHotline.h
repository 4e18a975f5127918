#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFmHotline;
}

namespace tavo {

// The about box "Hotline": version, system, memory, user and the maker's contact data; the
// program's and the user's folders ("Pfade"); the program's own directories ("Extra-Info").
class TFmHotline : public QDialog {
    Q_OBJECT
public:
    explicit TFmHotline(QWidget* parent = nullptr);
    ~TFmHotline() override;

    // The mail a click on the e-mail line starts.
    static QUrl SupportMailUrl();

    Ui::TFmHotline& Form() { return *m_ui; }

private:
    std::unique_ptr<Ui::TFmHotline> m_ui;
};

}  // namespace tavo
