/*
 * Checks the colours that edit controls take on from their state: negative value, focus, no tab
 * stop and disabled. The first two tests read palettes and CurrentBackground() after a change of
 * value or state; the third draws a form and samples pixels, which also covers what the style
 * makes of those colours. TextColour and StandardText give the actual and the plain text colour,
 * so the comparison doesn't assume black text. The windows are shown and active, because focus
 * decides part of the colours.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QSignalSpy>
#include <cmath>

#include "FakeFieldLink.h"
#include "QtPrinters.h"
#include "WidgetTestUtil.h"
#include "controls/ColorState.h"
#include "controls/ui/ClrControls.h"
#include "controls/ui/TGermDateEdit.h"
#include "controls/ui/TSpinDblEdit.h"

using tavo::ColorState;
using tavo::TSpinDblEdit;

namespace {

// Reads the Active group by name, so the answer doesn't depend on whether the window is active at
// that moment.
QColor TextColour(const QWidget* widget) {
    return widget->palette().color(QPalette::Active, QPalette::Text);
}

QColor StandardText(const QWidget* widget) {
    return QApplication::palette(widget).color(QPalette::Active, QPalette::Text);
}

// Contrast ratio of two colours by the WCAG formula (1 to 21).
double Contrast(const QColor& a, const QColor& b) {
    // Relative luminance: the sRGB channels are made linear and weighted, which gives 0 for black
    // and 1 for white. Those two have the contrast (1 + 0.05) / (0 + 0.05) = 21.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // max and min make the order of the arguments irrelevant.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ColourStatesTest, FontAndBackgroundFollowTheSignAfterEveryChange) {
    TestWindow w;
    auto* edit = w.Add(new TSpinDblEdit);
    edit->SetNegFontColor(Qt::red);
    edit->SetNegColor(QColor(255, 230, 230));
    edit->SetValue(-5);
    w.Show();
    TestWindow::Focus(edit);
    const QColor red(Qt::red);
    const QColor pink(255, 230, 230);
    struct Step {
        const char* keys;  // typed where the last key left the caret; '>' moves it to the end
        const char* text;
        bool negative;
    };
    // The steps build on one another, so their order matters. The sign shown decides, not the
    // number: after 0,00 a "-" gives "-0,00", which already counts as negative, and the 7 typed
    // next makes it -7,00.
    const Step steps[] = {
        {"", "-5,00", true},  {"-", "5,00", false},         {"-", "-5,00", true},
        {"+", "5,00", false}, {">\b\b\b\b", "0,00", false}, {"-", "-0,00", true},
        {"7", "-7,00", true}, {"-", "7,00", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        const char* keys = step.keys;
        if (*keys == '>') {
            edit->setCursorPosition(static_cast<int>(edit->text().size()));
            ++keys;
        }
        SendKeys(edit, keys);
        EXPECT_EQ(edit->text(), step.text);
        EXPECT_EQ(TextColour(edit), step.negative ? red : StandardText(edit));
        // The control has the focus here, so its background is ActiveColor as soon as it isn't
        // negative.
        EXPECT_EQ(edit->CurrentBackground(), step.negative ? pink : edit->ActiveColor());
    }
    // Values set from outside, and the data-aware control showing its field, follow too.
    edit->SetValue(-1);
    EXPECT_EQ(TextColour(edit), red);
    // Zero set as a value has the standard colour, unlike the typed "-0,00" above.
    edit->SetValue(0);
    EXPECT_EQ(TextColour(edit), StandardText(edit));

    auto* bound = w.Add(new tavo::TDBSpinDblEdit);
    bound->SetNegFontColor(Qt::red);
    FakeFieldLink amount(tavo::FieldLink::FieldKind::Currency, -12.5);
    bound->SetFieldLink(&amount);
    EXPECT_EQ(TextColour(bound), red);
    // The fake field passes its change on to the control, which must recolour although the test
    // doesn't call SetValue.
    amount.Change(3.0);
    EXPECT_EQ(TextColour(bound), StandardText(bound));
    // A field without a range gets no hint of a largest value.
    EXPECT_TRUE(bound->toolTip().isEmpty());
}

TEST(ColourStatesTest, DisabledControlsShareOneColourAndKeepReadableText) {
    TestWindow w;
    QList<std::pair<QWidget*, QColor>> controls;  // the control and its current background
    auto* edit = w.Add(new tavo::TClrEdit);
    auto* number = w.Add(new TSpinDblEdit);
    auto* date = w.Add(new tavo::TGermDateEdit);
    auto* combo = w.Add(new tavo::TClrComboBox);
    auto* spin = w.Add(new tavo::TClrDBSpinEdit);
    edit->setText(QStringLiteral("Büromöbel"));
    number->SetValue(-1234.5);
    number->SetNegFontColor(Qt::red);
    number->SetNegColor(Qt::yellow);
    date->SetDate(QDate(2024, 3, 15));
    w.Show();
    // Each control appears twice, as the widget to enable and disable and as the colour properties
    // it also inherits, so one loop can handle the five types.
    const QList<std::pair<QWidget*, tavo::ColorStateProperties*>> all = {
        {edit, edit}, {number, number}, {date, date}, {combo, combo}, {spin, spin}};
    for (const auto& [widget, colours] : all) {
        SCOPED_TRACE(widget->metaObject()->className());
        // `number` is negative and has its own negative colours; being disabled must win over
        // them.
        widget->setEnabled(false);
        EXPECT_EQ(colours->CurrentBackground(), ColorState::SystemButtonFace());
        EXPECT_EQ(colours->DisableColor(), ColorState::SystemButtonFace());
        const QColor text = widget->palette().color(QPalette::Disabled, QPalette::Text);
        EXPECT_EQ(text, ColorState::DisabledText());
        // 4.5 is the WCAG minimum (level AA) for text of normal size.
        EXPECT_GE(Contrast(text, colours->CurrentBackground()), 4.5);
        widget->setEnabled(true);
        // Enabling must bring back a colour for the control's own state and not keep the button
        // face.
        EXPECT_NE(colours->CurrentBackground(), ColorState::SystemButtonFace());
    }
}

// The colour states as the user sees them, drawn by the style: each control's background is
// sampled from a grab of the window. With TAVO_SCREENSHOT_DIR set, the grab is saved there as
// colour-states.png.
TEST(ColourStatesTest, DrawnColoursOfEveryState) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Farbzustände"));
    auto* form = new QFormLayout(&window);
    auto* other = new QLineEdit(&window);
    // Adds a labelled row with an amount whose negative text is red; the caller then brings the
    // returned control into the state that its label names.
    const auto number = [&](const char* label, double value) {
        auto* edit = new TSpinDblEdit(&window);
        edit->SetNegFontColor(Qt::red);
        edit->SetValue(value);
        form->addRow(QString::fromUtf8(label), edit);
        return edit;
    };
    auto* waiting = number("Betrag, wartet auf Eingabe", 1234.56);
    auto* negative = number("Betrag negativ", -750);
    auto* negColour = number("Betrag negativ mit NegColor", -750);
    negColour->SetNegColor(QColor(255, 220, 220));
    auto* focused = number("Betrag mit Fokus", 0.5);
    auto* noTabStop = number("Betrag ohne Tabstopp (TabStopColor)", 42);
    // ClickFocus takes the control out of the tab order, which is what brings TabStopColor into
    // play.
    noTabStop->setFocusPolicy(Qt::ClickFocus);
    noTabStop->SetTabStopColor(QColor(230, 240, 255));
    auto* disabledNumber = number("Betrag gesperrt", -99.9);
    disabledNumber->setEnabled(false);
    auto* date = new tavo::TGermDateEdit(&window);
    date->SetDate(QDate(2024, 3, 15));
    form->addRow(QStringLiteral("Datum"), date);
    auto* disabledDate = new tavo::TGermDateEdit(&window);
    disabledDate->SetDate(QDate(2024, 3, 15));
    disabledDate->setEnabled(false);
    form->addRow(QStringLiteral("Datum gesperrt"), disabledDate);
    auto* disabledEdit = new tavo::TClrEdit(&window);
    disabledEdit->setText(QStringLiteral("Büromöbel"));
    disabledEdit->setEnabled(false);
    form->addRow(QStringLiteral("Text gesperrt"), disabledEdit);
    form->addRow(QStringLiteral("anderes Feld"), other);
    window.resize(460, window.sizeHint().height());
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // A widget holds the keyboard focus only while its window is active. Without that the sample
    // of `focused` would be wrong, so the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Also keeps the focus away from `waiting`, which has to be drawn as a control without it.
    focused->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();

    const QImage image = window.grab().toImage();
    if (const QString dir = qEnvironmentVariable("TAVO_SCREENSHOT_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(image.save(QDir(dir).filePath(QStringLiteral("colour-states.png"))));
    }
    // A point inside the frame, left of any right-aligned number and below the text.
    const auto sample = [&](const QWidget* widget) {
        // The controls are direct children of the window, so geometry() is already in the window
        // coordinates that the grab uses.
        const QRect r = widget->geometry();
        return image.pixelColor(r.left() + 4, r.bottom() - 4);
    };
    const QColor face = ColorState::SystemButtonFace();
    // `negative` keeps the cream background because it has a red font but no NegColor.
    // `disabledNumber` is negative too, yet shows the disabled colour.
    const struct {
        const QWidget* widget;
        QColor background;
    } expected[] = {
        {waiting, ColorState::Cream()},
        {negative, ColorState::Cream()},
        {negColour, QColor(255, 220, 220)},
        {focused, ColorState::SystemWindow()},
        {noTabStop, QColor(230, 240, 255)},
        {disabledNumber, face},
        {date, ColorState::Cream()},
        {disabledDate, face},
        {disabledEdit, face},
    };
    // A failure prints the label of the row; labelForField takes a non-const widget, hence the
    // cast.
    for (const auto& e : expected) {
        EXPECT_EQ(sample(e.widget), e.background)
            << form->labelForField(const_cast<QWidget*>(e.widget))
                   ->property("text")
                   .toString()
                   .toStdString();
    }
}

}  // namespace
