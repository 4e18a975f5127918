/*
 * Feeds a Qt table view with the assets of a dataset, and a second one-row table with their
 * totals. JournalModel takes a dataset, remembers its row count and reads records on demand into a
 * cache keyed by row; texts, colours, check marks and tooltips come from the cached record. The
 * row count and cache are a snapshot, so a change in the dataset needs Reload before rows are used
 * again. FooterModel takes its column layout from the journal model it refers to, which must
 * outlive it.
 */
#include "register/JournalModel.h"

#include <QColor>

#include "register/AssetFields.h"
#include "register/LowValueLimit.h"
#include "store/Rounding.h"

namespace tavo {

namespace {

QString Amount(double value) {
    return FormatGermanNumber(value, 2);
}

QString DateText(const xbase::Date& date) {
    return QString::fromStdString(date.ToGerman());
}

// Trims the stored value before the comparison, so the padding of a table field does not matter.
bool Is(const QString& value, const char* text) {
    return value.trimmed() == QLatin1String(text);
}

// Group and inventory number in two lines; only the inventory number in group "999".
QString GroupAndNumber(const AssetRecord& a) {
    const QString inv = a.INVENT_NR.trimmed();
    // Without the test for a blank group the cell would begin with an empty line.
    if (a.GRUPPEN_NR.trimmed() == QLatin1String("999") || a.GRUPPEN_NR.trimmed().isEmpty())
        return inv;
    return a.GRUPPEN_NR.trimmed() + QLatin1Char('\n') + inv;
}

QString WithLine(const QString& first, const QString& second) {
    return second.isEmpty() ? first : first + QLatin1Char('\n') + second;
}

// Shows REST_ABSCH in place of BUCHW_NEU for MERKER "A", with the caption on the first line and
// the amount on the second.
QString ClosingValue(const AssetRecord& a) {
    if (Is(a.MERKER, "A")) return QStringLiteral("Restbuchwert\n") + Amount(a.REST_ABSCH);
    return Amount(a.BUCHW_NEU);
}

// The case numbers are positions in the Linear headings of JournalColumnsOf; moving a heading
// means moving its case as well.
QString LinearCell(const AssetRecord& a, int column) {
    switch (column) {
        case 3:
            return WithLine(
                Amount(a.ANSCH_WERT),
                a.ANSCH_OLD != 0 ? QStringLiteral("(%1)").arg(Amount(a.ANSCH_OLD)) : QString());
        case 4:
            return FormatGermanNumber(a.NUTZDAUER, 2);
        case 5:
            // Both percentages are shown only when there is a VORZ_ABSCH amount: AFA_PROZ on top,
            // VORZ_PROZ below.
            if (a.VORZ_ABSCH != 0)
                return FormatGermanNumber(a.AFA_PROZ, 1) + QStringLiteral("%\n") +
                       FormatGermanNumber(a.VORZ_PROZ, 1) + QLatin1Char('%');
            return FormatGermanNumber(a.AFA_PROZ, 1);
        case 6:
            return Amount(a.BUCHW_ALT);
        case 7:
            return Amount(a.AFA_BETRAG) + (Is(a.AFA_ART, "D") ? QStringLiteral("\nDegressive")
                                                              : QStringLiteral("\nLinear"));
        case 8:
            return ClosingValue(a);
        case 10:
            return a.IFB_PROZ != 0 ? QString::number(a.IFB_PROZ) : QString();
        // Includes column 9, which data() presents as a check box instead of text.
        default:
            return QString();
    }
}

QString DegressiveCell(const AssetRecord& a, int column) {
    switch (column) {
        case 3:
            // Shares the linear cell, so ANSCH_OLD appears in brackets on a second line here too
            // when it is not zero.
            return LinearCell(a, 3);
        case 4:
            return FormatGermanNumber(a.NUTZDAUER, 2);
        case 5:
            return FormatGermanNumber(a.VORZ_PROZ, 1);
        case 6:
            return WithLine(Amount(a.BUCHW_ALT),
                            Is(a.MERKER, "Z") ? QStringLiteral("Zugang") : QString());
        case 7: {
            QString second;
            // The amount takes precedence; "degressiv" is the fallback for AFA_ART "D" with no
            // VORZ_ABSCH. With neither, the cell has one line.
            if (a.VORZ_ABSCH != 0)
                second = Amount(a.VORZ_ABSCH);
            else if (Is(a.AFA_ART, "D"))
                second = QStringLiteral("degressiv");
            return WithLine(Amount(a.AFA_BETRAG), second);
        }
        case 8:
            return ClosingValue(a);
        default:
            return QString();
    }
}

QString TakenOverCell(const AssetRecord& a, int column) {
    switch (column) {
        case 3:
            return Amount(a.ANSCH_WERT);
        case 4:
            return FormatGermanNumber(a.NUTZDAUER, 1);
        case 5:
            return FormatGermanNumber(a.AFA_PROZ, 1);
        case 6:
            // Marked "Z", the record shows no opening value at all, not even a zero.
            return Is(a.MERKER, "Z") ? QString() : Amount(a.BUCHW_ALT);
        case 7:
            return Amount(a.AFA_BETRAG);
        case 8:
            if (Is(a.MERKER, "A")) return ClosingValue(a);
            // The IFB percentage appears twice in this window: right-aligned to ten characters
            // below the closing value, and alone in column 9. Zero leaves out both.
            return WithLine(Amount(a.BUCHW_NEU),
                            a.IFB_PROZ != 0
                                ? QStringLiteral("IFB  %1%").arg(QString::number(a.IFB_PROZ), 10)
                                : QString());
        case 9:
            return a.IFB_PROZ != 0 ? QString::number(a.IFB_PROZ) : QString();
        default:
            return QString();
    }
}

}  // namespace

// Only texts and flags depend on year and hasGroups; the number of columns depends on the window
// alone: 11, 9 or 10. SetHasGroups relies on this.
JournalColumns JournalColumnsOf(EntryWindow window, int year, bool hasGroups) {
    JournalColumns c;
    const QString description =
        QStringLiteral("Anlagegut                              Lieferfirma");
    const QString opening = QStringLiteral("Buchwert-     ALT");
    const QString closing = QStringLiteral("Buchwert-     NEU");
    switch (window) {
        case EntryWindow::Linear:
            c.headings = {hasGroups ? QStringLiteral("Gruppe\nInvNr") : QStringLiteral("InvNr"),
                          description,
                          QStringLiteral("Zug-Datum Abg-Datum"),
                          QStringLiteral("Anschaffungs-  Wert"),
                          QStringLiteral("ND"),
                          QStringLiteral("AfA-%"),
                          opening,
                          QStringLiteral("AfA        Betrag"),
                          closing,
                          year >= 2013 ? QStringLiteral("GFB") : QStringLiteral("FBiG"),
                          QStringLiteral("IFB  %")};
            c.hidden = QList<bool>(c.headings.size(), false);
            // The column is only flagged as hidden. It still counts in columnCount and still
            // delivers its text, so the positions are the same for every year.
            c.hidden[10] = year >= 2007;
            // The other two windows keep the default -1, which matches no column, so data() gives
            // them no check box.
            c.checkColumn = 9;
            break;
        case EntryWindow::Degressive:
            c.headings = {hasGroups ? QStringLiteral("Gruppe\nInvNr") : QStringLiteral("InvNr"),
                          description,
                          QStringLiteral("Zug-Datum Abg-Datum"),
                          QStringLiteral("Anschaffungs-  Wert"),
                          QStringLiteral("ND"),
                          QStringLiteral("AfA-% degress."),
                          opening,
                          QStringLiteral("AfA        Betrag"),
                          closing};
            c.hidden = QList<bool>(c.headings.size(), false);
            break;
        case EntryWindow::TakenOver:
            c.headings = {QStringLiteral("Gruppe InvNr"),
                          description,
                          QStringLiteral("Zug-Datum"),
                          QStringLiteral("Anschaffungs- Wert"),
                          QStringLiteral("ND"),
                          QStringLiteral("AfA Proz."),
                          opening,
                          QStringLiteral("AfA- Betrag"),
                          closing,
                          QStringLiteral("IFB %")};
            c.hidden = QList<bool>(c.headings.size(), false);
            break;
    }
    return c;
}

// Starts with the headings for a journal without groups and with no dataset set; SetHasGroups and
// SetDataset supply the rest.
JournalModel::JournalModel(EntryWindow window, int year, QObject* parent)
    : QAbstractTableModel(parent),
      m_window(window),
      m_year(year),
      m_columns(JournalColumnsOf(window, year, false)) {}

// Keeps the bare pointer and reads through it later, so the dataset must stay alive and open while
// the model has rows. Null or an inactive dataset gives an empty table. The cache is cleared
// because its row keys belong to the previous dataset.
void JournalModel::SetDataset(xbase::Dataset* dataset) {
    beginResetModel();
    m_dataset = dataset;
    m_cache.clear();
    // The other methods test rows against this count before they touch the dataset; with 0 rows a
    // null pointer is never followed.
    m_rows = m_dataset && m_dataset->Active() ? m_dataset->RecordCount() : 0;
    endResetModel();
}

// A header signal is enough and no reset is needed, because at most the heading of column 0
// changes and the column count stays the same.
void JournalModel::SetHasGroups(bool hasGroups) {
    m_hasGroups = hasGroups;
    m_columns = JournalColumnsOf(m_window, m_year, hasGroups);
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// To be called after records were added, removed or changed. The cache goes by row, not by record
// number, so after a deletion old entries would show the wrong asset.
void JournalModel::Reload() {
    beginResetModel();
    m_cache.clear();
    // Refresh comes before the count so that the count describes the refreshed records; both
    // happen inside the reset, so views do not ask for rows in between.
    if (m_dataset && m_dataset->Active()) m_dataset->Refresh();
    m_rows = m_dataset && m_dataset->Active() ? m_dataset->RecordCount() : 0;
    endResetModel();
}

// Does no range check; callers must pass a row from 0 to m_rows - 1. The reference points into the
// cache, and a later insert may evict the entry, so use it before fetching another row or copy it.
const AssetRecord& JournalModel::Cached(int row) const {
    if (AssetRecord* hit = m_cache.object(row)) return *hit;
    auto* asset = new AssetRecord(ReadAsset(m_dataset->RecordAt(row)));
    // The cache takes ownership of the new record and deletes it on eviction or clear.
    m_cache.insert(row, asset);
    return *asset;
}

// Returns a copy, which stays valid after a reload; a row out of range yields a default record.
AssetRecord JournalModel::Asset(int row) const {
    if (row < 0 || row >= m_rows) return AssetRecord();
    return Cached(row);
}

uint32_t JournalModel::RecNo(int row) const {
    if (row < 0 || row >= m_rows) return 0;
    return m_dataset->RecNoAt(row);
}

// Searches from the top, so the cost grows with the number of rows. Returns -1 when the record is
// not among them. Use it to find an asset again after Reload, when its row may have changed.
int JournalModel::RowOf(uint32_t recno) const {
    for (int row = 0; row < m_rows; ++row)
        if (m_dataset->RecNoAt(row) == recno) return row;
    return -1;
}

int JournalModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_rows;
}

int JournalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.headings.size());
}

QString JournalModel::CellText(const AssetRecord& a, int column) const {
    switch (column) {
        case 0:
            return GroupAndNumber(a);
        case 1:
            return WithLine(a.BEZEICHNUN, a.FIRMA);
        case 2:
            return WithLine(DateText(a.ZUG_DATUM), DateText(a.ABG_DATUM));
        default:
            break;
    }
    switch (m_window) {
        case EntryWindow::Linear:
            return LinearCell(a, column);
        case EntryWindow::Degressive:
            return DegressiveCell(a, column);
        case EntryWindow::TakenOver:
            return TakenOverCell(a, column);
    }
    return QString();
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
    // The row test covers an index kept from before the table shrank.
    if (!index.isValid() || index.row() >= m_rows) return QVariant();
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            // No text here, so that the cell shows only its check box.
            if (column == m_columns.checkColumn) return QVariant();
            return CellText(Cached(index.row()), column);
        case Qt::CheckStateRole:
            if (column != m_columns.checkColumn) return QVariant();
            return Cached(index.row()).FBIG ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            // Columns 0 to 2 hold numbers, names and dates as text and stand on the left; the
            // amounts and percentages from column 3 on are right-aligned.
            if (column >= 3) return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ForegroundRole: {
            const AssetRecord& a = Cached(index.row());
            // A disposal date is tested first: an asset that is marked "Z" and also has ABG_DATUM
            // is red, not blue.
            if (!a.ABG_DATUM.IsNull()) return QColor(Qt::red);
            if (Is(a.MERKER, "Z")) return QColor(Qt::blue);
            return QVariant();
        }
        case Qt::BackgroundRole:
            if (!Cached(index.row()).ABG_DATUM.IsNull()) return QColor(192, 192, 192);
            return QVariant();
        case Qt::ToolTipRole: {
            // An empty warning becomes an empty QVariant, which means no tooltip.
            const QString warning = LowValueWarning(Cached(index.row()), m_year);
            return warning.isEmpty() ? QVariant() : QVariant(warning);
        }
        default:
            return QVariant();
    }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers get nothing from here, so rows carry no number or label from the model.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.headings.size())
        return QVariant();
    if (role == Qt::DisplayRole) return m_columns.headings[section];
    // Word wrap lets long headings such as "Anschaffungs-  Wert" break at their blanks in a narrow
    // column.
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter | Qt::TextWordWrap);
    return QVariant();
}

// ---- footer -------------------------------------------------------------------------------------

FooterModel::FooterModel(const JournalModel& journal, QObject* parent)
    : QAbstractTableModel(parent), m_journal(journal) {}

// Takes the layout from the journal model, so window should be the one that model was built for;
// it only affects the caption, which has a leading blank for TakenOver.
void FooterModel::SetTotals(const FooterTotals& totals, EntryWindow window) {
    beginResetModel();
    const JournalColumns& c = m_journal.Columns();
    // Rebuilt from scratch on each call, so a residual line from earlier totals does not linger.
    m_texts = QStringList(c.headings.size(), QString());
    m_texts[c.descriptionColumn] = window == EntryWindow::TakenOver
                                       ? QStringLiteral(" Gesamtsummen")
                                       : QStringLiteral("Gesamtsummen");
    m_texts[c.valueColumn] = Amount(totals.acquisitionValue);
    m_texts[c.openingColumn] = Amount(totals.openingValue);
    m_texts[c.amountColumn] = Amount(totals.currentAmount);
    m_texts[c.closingColumn] = Amount(totals.closingValue);
    // Appended to the closing total, so it must follow the assignment above.
    if (totals.residual > 0)
        m_texts[c.closingColumn] += QStringLiteral("\nRb. %1").arg(Amount(totals.residual));
    endResetModel();
}

int FooterModel::rowCount(const QModelIndex& parent) const {
    // The single row exists even before SetTotals has been called.
    return parent.isValid() ? 0 : 1;
}

int FooterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_journal.columnCount();
}

QVariant FooterModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    // value() gives an empty string for an index outside the list, so the cells stay blank until
    // the first SetTotals.
    if (role == Qt::DisplayRole) return m_texts.value(index.column());
    if (role == Qt::TextAlignmentRole)
        return int((index.column() >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return QVariant();
}

}  // namespace tavo
