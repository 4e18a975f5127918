#include "TDateEdCal_G.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "Glyphs.h"
#include "TGermDateEdit.h"

namespace tavo {

namespace {

QString ForDisplay(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

CalendarGrid::CalendarGrid(CalendarModel* model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont CalendarGrid::SmallFont() const {
    QFont small(QStringLiteral("Small Fonts"));
    small.setPointSize(6);
    return small;
}

QSize CalendarGrid::CellSize() const {
    const QFontMetrics fm(font());
    int w = fm.horizontalAdvance(QStringLiteral("00*")) + 10;
    int h = fm.height() + 6;
    if (m_model->Properties().Holiday) {
        const QFontMetrics small(SmallFont());
        for (const auto& entry :
             HolidayTable::ForCountry(m_model->Properties().Country).Entries()) {
            w = std::max(w, small.horizontalAdvance(entry.name) + 6);
        }
        h = fm.height() + small.height() + 6;
    }
    return {w, h};
}

QSize CalendarGrid::sizeHint() const {
    const QSize cell = CellSize();
    return {cell.width() * m_model->ColumnCount() + 1,
            cell.height() * (CalendarModel::kWeekRows + 1) + 1};
}

QRect CalendarGrid::CellRect(int row, int column) const {
    const QSize cell = CellSize();
    return QRect(column * cell.width(), (row + 1) * cell.height(), cell.width(), cell.height());
}

std::optional<std::pair<int, int>> CalendarGrid::CellAt(const QPoint& pos) const {
    const QSize cell = CellSize();
    if (pos.x() < 0 || pos.y() < cell.height()) return std::nullopt;
    const int column = pos.x() / cell.width();
    const int row = pos.y() / cell.height() - 1;
    if (column >= m_model->ColumnCount() || row >= CalendarModel::kWeekRows) return std::nullopt;
    return std::make_pair(row, column);
}

void CalendarGrid::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    const TCalendarProperties& props = m_model->Properties();
    p.fillRect(rect(), props.Color);
    const QColor lines = props.Color.darker(130);
    const QColor text = palette().color(QPalette::WindowText);
    PaintHeader(p, text);

    const QFont normal = font();
    const QFont small = SmallFont();
    for (int row = 0; row < CalendarModel::kWeekRows; ++row) {
        for (int column = 0; column < m_model->ColumnCount(); ++column) {
            const QRect r = CellRect(row, column);
            p.setPen(lines);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            if (m_model->IsWeekColumn(column)) {
                const int week = m_model->WeekNumberOfRow(row);
                if (week > 0) {
                    p.setFont(normal);
                    p.setPen(props.WeekOfYearColor);
                    p.drawText(r, Qt::AlignCenter, QString::number(week));
                }
                continue;
            }
            const QDate date = m_model->DateAt(row, column);
            if (date.isValid()) PaintDay(p, r, date, text, normal, small);
        }
    }
}

// The day names, and "KW" over the week numbers.
void CalendarGrid::PaintHeader(QPainter& p, const QColor& text) {
    const TCalendarProperties& props = m_model->Properties();
    const QSize cell = CellSize();
    const QStringList headers = m_model->DayHeaders();
    const int firstDay = props.WeekOfYear ? 1 : 0;
    for (int c = 0; c < 7; ++c) {
        const QRect r((c + firstDay) * cell.width(), 0, cell.width(), cell.height());
        p.setPen(text);
        p.drawText(r, Qt::AlignCenter, headers[c]);
    }
    if (props.WeekOfYear) {
        p.setPen(props.WeekOfYearColor);
        p.drawText(QRect(0, 0, cell.width(), cell.height()), Qt::AlignCenter, QStringLiteral("KW"));
    }
}

// A day's number in the colour of its weekday or holiday, the shown day highlighted; with
// holidays on, the holiday's name in the small font below the number.
void CalendarGrid::PaintDay(QPainter& p, const QRect& r, const QDate& date, const QColor& text,
                            const QFont& normal, const QFont& small) {
    const TCalendarProperties& props = m_model->Properties();
    QColor color = text;
    if (date.dayOfWeek() == Qt::Saturday) color = props.SaturdayColor;
    if (date.dayOfWeek() == Qt::Sunday) color = props.SundayColor;
    QString number = QString::number(date.day());
    std::optional<TFeiertageRec> holiday;
    if (props.Holiday) holiday = m_model->HolidayOn(date);
    if (holiday) {
        const HolidayKind kind = ClassifyHoliday(*holiday);
        if (kind == HolidayKind::Nationwide) color = props.HolidayColor;
        if (kind == HolidayKind::Regional) number += u'*';
    }
    if (date == m_model->Shown()) {
        p.fillRect(r.adjusted(1, 1, -1, -1), palette().color(QPalette::Highlight));
        color = palette().color(QPalette::HighlightedText);
    }
    p.setFont(normal);
    p.setPen(color);
    if (!props.Holiday) {
        p.drawText(r, Qt::AlignCenter, number);
        return;
    }
    p.drawText(r.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, number);
    if (holiday) {
        p.setFont(small);
        p.drawText(r.adjusted(1, 0, -1, -2), Qt::AlignHCenter | Qt::AlignBottom, holiday->name);
    }
}

void CalendarGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (const auto cell = CellAt(event->position().toPoint())) {
        if (m_model->Select(cell->first, cell->second)) {
            update();
            emit Chosen();
        }
    }
}

void CalendarGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const auto cell = CellAt(event->position().toPoint());
    if (cell && m_model->IsSelectable(cell->first, cell->second)) {
        m_model->Select(cell->first, cell->second);
        emit Picked();
    }
}

void CalendarGrid::mouseMoveEvent(QMouseEvent* event) {
    QDate hover;
    if (const auto cell = CellAt(event->position().toPoint())) {
        hover = m_model->DateAt(cell->first, cell->second);
    }
    if (hover != m_hover) {
        m_hover = hover;
        emit HoverChanged();
    }
}

void CalendarGrid::leaveEvent(QEvent* /*event*/) {
    m_hover = QDate();
    emit HoverChanged();
}

// ---------------------------------------------------------------------------------------------

namespace {

QToolButton* NavButton(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

TDateEdCal_G::TDateEdCal_G(QWidget* edit, const TCalendarProperties& properties, const QDate& shown,
                           TSpinDaysIncr increment, MillisecondClock clock)
    : QFrame(edit, Qt::Popup),
      m_model(properties, shown, increment),
      m_edit(edit),
      m_grid(new CalendarGrid(&m_model, this)),
      m_labMY(new QLabel(this)),
      m_pmsBtn(NavButton(this, "PMSBtn")),
      m_pysBtn(NavButton(this, "PYSBtn")),
      m_nysBtn(NavButton(this, "NYSBtn")),
      m_nmsBtn(NavButton(this, "NMSBtn")),
      m_clock(std::move(clock)),
      m_createdAt(m_clock()) {
    const QFont calendarFont = SetUpFrame(edit, properties);
    SetUpNavigation(calendarFont);
    ConnectNavigation();
    QVBoxLayout* layout = LayOut();
    if (properties.Holiday && properties.Country == TFCountry::fc_German) AddRegionHint(*layout);
    Refresh();
}

// The frame in the calendar colour, with the edit's font in bold Arial; returns that font.
QFont TDateEdCal_G::SetUpFrame(QWidget* edit, const TCalendarProperties& properties) {
    setObjectName(QStringLiteral("DateEdCal_G"));
    setWindowTitle(QStringLiteral("calendar"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    QFont calendarFont = edit ? edit->font() : font();
    calendarFont.setFamily(QStringLiteral("Arial"));
    calendarFont.setBold(true);
    setFont(calendarFont);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, properties.Color);
    setPalette(pal);
    setAutoFillBackground(true);
    return calendarFont;
}

void TDateEdCal_G::SetUpNavigation(const QFont& calendarFont) {
    m_labMY->setObjectName(QStringLiteral("LabMY"));
    m_labMY->setAlignment(Qt::AlignCenter);
    m_labMY->installEventFilter(this);
    m_pmsBtn->setArrowType(Qt::LeftArrow);
    m_nmsBtn->setArrowType(Qt::RightArrow);
    m_pysBtn->setIcon(DrawGlyph(GlyphKind::YearLeft));
    m_nysBtn->setIcon(DrawGlyph(GlyphKind::YearRight));
    const int textHeight = QFontMetrics(calendarFont).height();
    for (QToolButton* b : {m_pmsBtn, m_pysBtn, m_nysBtn, m_nmsBtn}) {
        b->setFixedSize(textHeight + 6, textHeight + 4);
    }
}

void TDateEdCal_G::ConnectNavigation() {
    connect(m_pmsBtn, &QToolButton::clicked, this, [this] {
        if (m_model.MoveMonth(-1)) Refresh();
    });
    connect(m_nmsBtn, &QToolButton::clicked, this, [this] {
        if (m_model.MoveMonth(1)) Refresh();
    });
    connect(m_pysBtn, &QToolButton::clicked, this, [this] {
        if (m_model.MoveYear(-1)) Refresh();
    });
    connect(m_nysBtn, &QToolButton::clicked, this, [this] {
        if (m_model.MoveYear(1)) Refresh();
    });
    connect(m_grid, &CalendarGrid::Chosen, this, &TDateEdCal_G::Refresh);
    connect(m_grid, &CalendarGrid::Picked, this, &TDateEdCal_G::Pick);
    connect(m_grid, &CalendarGrid::HoverChanged, this, &TDateEdCal_G::UpdateHint);
}

QVBoxLayout* TDateEdCal_G::LayOut() {
    auto* top = new QHBoxLayout;
    top->setContentsMargins(5, 0, 0, 0);
    top->setSpacing(1);
    top->addWidget(m_pmsBtn);
    top->addWidget(m_pysBtn);
    top->addWidget(m_labMY, 1);
    top->addWidget(m_nysBtn);
    top->addWidget(m_nmsBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addWidget(m_grid);
    return layout;
}

void TDateEdCal_G::AddRegionHint(QVBoxLayout& layout) {
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("RegionHint"));
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont hintFont(QStringLiteral("Small Fonts"));
    hintFont.setPointSize(6);
    const int smallLine = QFontMetrics(hintFont).height();
    hintFont.setPointSize(7);
    m_hint->setFont(hintFont);
    // Two lines of the hint font; at least the three sentences of the longest hint in the
    // smaller size, whose line height differs from one installation's fonts to another's.
    m_hint->setFixedHeight(std::max(2 * QFontMetrics(hintFont).height(), 3 * smallLine) + 2);
    m_hint->setFixedWidth(m_grid->sizeHint().width());
    layout.addWidget(m_hint);
}

void TDateEdCal_G::Refresh() {
    m_labMY->setText(m_model.MonthYearText());
    m_grid->update();
    UpdateHint();
}

void TDateEdCal_G::UpdateHint() {
    if (!m_hint) return;
    QString hint;
    const QDate hover = m_grid->HoverDate();
    if (hover.isValid()) hint = m_model.RegionHintOn(hover);
    if (hint.isEmpty()) hint = m_model.RegionHintOn(m_model.Shown());
    hint = ForDisplay(hint);
    QFont hintFont = m_hint->font();
    hintFont.setPointSize(7);
    const QRect needed = QFontMetrics(hintFont).boundingRect(QRect(0, 0, m_hint->width(), 1000),
                                                             Qt::TextWordWrap, hint);
    if (needed.height() > m_hint->height()) hintFont.setPointSize(6);
    m_hint->setFont(hintFont);
    m_hint->setText(hint);
}

void TDateEdCal_G::ShowBeside(const QRect& editRect) {
    adjustSize();
    QRect screenRect(0, 0, 1 << 20, 1 << 20);
    if (QScreen* screen = m_edit ? m_edit->screen() : this->screen()) {
        screenRect = screen->availableGeometry();
    }
    move(PlacePopup(editRect, size(), m_model.Properties().Position, screenRect));
    show();
    setFocus(Qt::PopupFocusReason);
}

void TDateEdCal_G::Pick() {
    m_picked = true;
    close();
}

bool TDateEdCal_G::focusNextPrevChild(bool /*next*/) {
    return false;
}

void TDateEdCal_G::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    bool moved = false;
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (m_clock() - m_createdAt >= kTabDelay) {
                const bool back =
                    key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
                moved = m_model.MoveMonth(back ? -1 : 1);
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Pick();
            return;
        case Qt::Key_Escape:
            close();
            return;
        case Qt::Key_Plus:
        case Qt::Key_Minus:
            if (keypad) moved = m_model.StepByIncrement(key == Qt::Key_Plus ? 1 : -1);
            break;
        case Qt::Key_Left:
            moved = m_model.MoveDays(-1);
            break;
        case Qt::Key_Right:
            moved = m_model.MoveDays(1);
            break;
        case Qt::Key_Up:
            moved = m_model.MoveDays(-7);
            break;
        case Qt::Key_Down:
            moved = m_model.MoveDays(7);
            break;
        case Qt::Key_PageUp:
            moved = m_model.MoveMonth(-1);
            break;
        case Qt::Key_PageDown:
            moved = m_model.MoveMonth(1);
            break;
        default:
            QFrame::keyPressEvent(event);
            return;
    }
    if (moved) Refresh();
}

void TDateEdCal_G::mousePressEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint())) {
        // A click on the edit's calendar button closes the calendar without reopening it.
        if (auto* edit = qobject_cast<TGermDateEdit*>(m_edit.data())) {
            QToolButton* button = edit->CalendarButton();
            if (button &&
                button->rect().contains(button->mapFromGlobal(event->globalPosition().toPoint()))) {
                setAttribute(Qt::WA_NoMouseReplay);
            }
        }
        close();
        return;
    }
    QFrame::mousePressEvent(event);
}

bool TDateEdCal_G::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_labMY && event->type() == QEvent::MouseButtonDblClick) {
        m_model.ShowToday(QDate::currentDate());
        Refresh();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TDateEdCal_G::closeEvent(QCloseEvent* event) {
    if (!m_reported) {
        m_reported = true;
        emit Closed(m_picked, m_model.Shown());
    }
    QFrame::closeEvent(event);
}

}  // namespace tavo
