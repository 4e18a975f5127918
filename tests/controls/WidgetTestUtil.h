#pragma once

#include <QApplication>
#include <QBoxLayout>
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

// Types a character that QTest::keyClicks cannot (umlauts).
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}
