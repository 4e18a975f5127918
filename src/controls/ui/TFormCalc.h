#pragma once

#include <QWidget>
#include <memory>

#include "controls/CalculatorModel.h"
#include "controls/CalendarModel.h"

namespace Ui {
class TFormCalc;
}

namespace tavo {

// The pop-up calculator of the numeric edit ("Rechner"). It closes whenever it loses
// activation; closing reports whether the result was taken.
class TFormCalc : public QWidget {
    Q_OBJECT

public:
    TFormCalc(QWidget* edit, double value, int digits, const QColor& color);
    ~TFormCalc() override;

    CalculatorModel& Model() { return m_model; }
    QString DisplayText() const;
    bool MemoryMarkShown() const;
    // Places the window by `position` relative to `editRect` (screen coordinates), on the
    // screen, and shows it.
    void ShowBeside(const QRect& editRect, TCalcPosition position);
    // "<=": takes the result and closes unless the display shows "E".
    void TakeAndClose();

signals:
    void Closed(bool taken, double result);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Refresh();
    void Connect(const char* button, std::function<void()> action);

    std::unique_ptr<Ui::TFormCalc> m_ui;
    CalculatorModel m_model;
    bool m_reported = false;
};

}  // namespace tavo
