#include "clients/ui/TFmWahl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <stdexcept>

#include "clients/LookupQuery.h"
#include "controls/ui/ClrControls.h"
#include "shell/ui/WaitCursor.h"
#include "shell/ui/WindowHelpers.h"
#include "store/FileUtil.h"
#include "store/UserError.h"
#include "ui_TFmWahl.h"

namespace tavo {

TFmWahl::TFmWahl(QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::TFmWahl>()) {
    m_ui->setupUi(this);
    Grid()->setModel(&m_model);
    Grid()->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    Grid()->installEventFilter(this);
    connect(Grid(), &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) accept();
    });
    connect(Grid(), &QTableView::doubleClicked, this, &QDialog::accept);
}

TFmWahl::~TFmWahl() = default;

QTableView* TFmWahl::Grid() const {
    return m_ui->grdWahl;
}

int TFmWahl::Load(const QString& tablePath, const QString& fields, const QString& condition,
                  const QString& keyField) {
    const QStringList names = LookupFields(fields);
    const int keyColumn = static_cast<int>(names.indexOf(keyField.trimmed().toUpper()));
    if (keyColumn < 0)
        throw std::invalid_argument("Schlüsselfeld fehlt in der Feldliste: " +
                                    keyField.toStdString());
    const xbase::sql::Result result = RunLookup(tablePath, fields, condition);

    QList<LookupColumn> columns;
    for (const QString& name : names) columns << LookupColumnOf(name);
    QList<QStringList> rows;
    m_keys.clear();
    for (size_t row = 0; row < result.RowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < names.size(); ++column)
            cells << LookupCellText(result.At(row, column));
        const xbase::Value& key = result.At(row, keyColumn);
        m_keys << (key.IsText() ? QString::fromStdString(key.Text())
                                : QString::fromStdString(key.ToString()));
        rows << cells;
    }
    m_model.Reset(columns, rows);
    QHeaderView* header = Grid()->horizontalHeader();
    for (int column = 0; column < columns.size(); ++column)
        header->resizeSection(column, columns[column].width > 0 ? columns[column].width
                                                                : header->defaultSectionSize());
    if (!rows.isEmpty()) Grid()->selectRow(0);
    return static_cast<int>(rows.size());
}

void TFmWahl::PlaceAt(QWidget* control) {
    QTableView* grid = Grid();
    const bool scrolls = RecordCount() > kLookupVisibleRows;
    grid->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int frame = 2 * grid->frameWidth();
    int width = frame + (scrolls ? grid->verticalScrollBar()->sizeHint().width() : 0);
    for (int column = 0; column < m_model.columnCount(); ++column)
        width += grid->horizontalHeader()->sectionSize(column);
    const int rows = std::min(RecordCount(), kLookupVisibleRows);
    const int height = frame + grid->horizontalHeader()->sizeHint().height() +
                       rows * grid->verticalHeader()->defaultSectionSize();
    resize(width, height);

    QScreen* screen = control->screen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect editRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    move(LookupListPosition(editRect, size(), screenRect));
}

QString TFmWahl::CurrentKey() const {
    const QModelIndex index = Grid()->currentIndex();
    return index.isValid() ? m_keys.value(index.row()) : QString();
}

bool TFmWahl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Grid() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                accept();
                return true;
            case Qt::Key_Escape:
                reject();
                return true;
            case Qt::Key_Home:
            case Qt::Key_End:
                if (RecordCount() > 0)
                    Grid()->selectRow(key->key() == Qt::Key_Home ? 0 : RecordCount() - 1);
                return true;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFmWahl::event(QEvent* event) {
    // Leaving the list cancels it.
    if (event->type() == QEvent::WindowDeactivate && isVisible()) reject();
    return QDialog::event(event);
}

std::optional<QString> TFmWahl::Choose(QWidget* control, const QString& tablePath,
                                       const QString& fields, const QString& condition,
                                       const QString& keyField) {
    if (!qobject_cast<QLineEdit*>(control) || !IsPlainFile(ResolvePath(tablePath)))
        return std::nullopt;
    TFmWahl list(control);
    try {
        WaitCursor wait;
        if (list.Load(tablePath, fields, condition, keyField) == 0) return std::nullopt;
    } catch (const UserError& e) {
        ErrorBox(QStringLiteral("Fehler\r\n") + e.Message(), control);
        return std::nullopt;
    } catch (const std::exception& e) {
        ErrorBox(QStringLiteral("Fehler\r\n") + QString::fromStdString(e.what()), control);
        return std::nullopt;
    }
    if (list.RecordCount() == 1) return list.m_keys.front();
    list.PlaceAt(control);
    const bool chosen = list.exec() == QDialog::Accepted;
    // The edit has the focus again, as after any drop-down.
    control->window()->activateWindow();
    control->setFocus(Qt::PopupFocusReason);
    if (!chosen) return std::nullopt;
    return list.CurrentKey();
}

bool LookupTextValue(QLineEdit* edit, const QString& tablePath, const QString& field) {
    if (!edit || !IsPlainFile(ResolvePath(tablePath))) return false;
    QString condition;
    try {
        condition = TextValueCondition(tablePath, field, edit->text());
    } catch (const std::exception& e) {
        ErrorBox(QStringLiteral("Fehler\r\n") + QString::fromStdString(e.what()), edit);
        return false;
    }
    const std::optional<QString> value = TFmWahl::Choose(edit, tablePath, field, condition, field);
    if (!value) return false;
    if (auto* clr = qobject_cast<TClrEdit*>(edit); clr && !clr->CanModify()) return false;
    // As if typed: a data-aware edit takes the value into its field.
    edit->selectAll();
    edit->insert(*value);
    edit->selectAll();
    return true;
}

}  // namespace tavo
