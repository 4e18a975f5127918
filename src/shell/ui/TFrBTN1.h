#pragma once

#include <QFrame>
#include <QPushButton>
#include <memory>

namespace Ui {
class TFrBTN1;
class TFrBTN2;
}  // namespace Ui

namespace tavo {

// The button bar at the bottom of the entry windows: "&Neu", "&Bearbeiten", "&Löschen" from
// the left, "Schließen" at the right; "&Ok" and "&Abbruch" take the places of "&Neu" and
// "&Bearbeiten" (the window shows one pair or the other). "Schließen" closes the window with
// cancel.
class TFrBTN1 : public QFrame {
    Q_OBJECT
public:
    explicit TFrBTN1(QWidget* parent = nullptr);
    ~TFrBTN1() override;

    QPushButton* BnNew() const;
    QPushButton* BnEdt() const;
    QPushButton* BnDel() const;
    QPushButton* BnOk() const;
    QPushButton* BnCnl() const;
    QPushButton* BnClose() const;

    // Shows "&Ok" and "&Abbruch" while a record is edited, else "&Neu", "&Bearbeiten" and
    // "&Löschen" (at first).
    void SetEditing(bool editing);

    // Places the buttons for the bar's width: 4 pixels from the edges, 2 pixels between.
    void PlaceButtons();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui::TFrBTN1> m_ui;
};

// The button bar of the dialogs: "Ok" at the left, "A&bbruch" after it, "S&chließen" (closes
// with cancel) at the right, all vertically centred.
class TFrBTN2 : public QFrame {
    Q_OBJECT
public:
    explicit TFrBTN2(QWidget* parent = nullptr);
    ~TFrBTN2() override;

    QPushButton* BnOK() const;
    QPushButton* BnBrk() const;
    QPushButton* BnCls() const;

    void PlaceButtons();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui::TFrBTN2> m_ui;
};

// Closes the window of a widget with cancel: a dialog is rejected, another window closed.
void CloseWithCancel(QWidget* widget);

}  // namespace tavo
