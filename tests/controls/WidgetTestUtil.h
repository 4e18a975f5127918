#pragma once

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// A shown and active window with the widgets under test and a plain edit to move the focus to.
struct TestWindow {
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    QLineEdit* other = new QLineEdit(&window);

    TestWindow() { layout->addWidget(other); }

    template <typename W>
    W* Add(W* widget) {
        layout->insertWidget(layout->count() - 1, widget);
        return widget;
    }

    void Show() {
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window);
    }

    // Gives the focus to `widget` the way the Tab key does.
    static void Focus(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

// Sends keys as a user types them: printable ASCII characters as they are, '\n' Enter,
// '\b' Backspace, '\t' Tab, '^' the Up arrow.
inline void SendKeys(QWidget* widget, const char* keys) {
    for (const char* k = keys; *k; ++k) {
        switch (*k) {
            case '\n':
                QTest::keyClick(widget, Qt::Key_Return);
                break;
            case '\b':
                QTest::keyClick(widget, Qt::Key_Backspace);
                break;
            case '\t':
                QTest::keyClick(widget, Qt::Key_Tab);
                break;
            case '^':
                QTest::keyClick(widget, Qt::Key_Up);
                break;
            default:
                QTest::keyClick(widget, *k);
                break;
        }
    }
}

// Pastes `text` with Ctrl+V through the clipboard.
inline void PasteKeys(QWidget* widget, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

// Types a character that QTest::keyClicks cannot (umlauts).
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}
