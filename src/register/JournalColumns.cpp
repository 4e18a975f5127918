/*
 * Turns asset records into the texts of a depreciation journal: headings, cells and the totals
 * line, for three kinds of entry window. JournalColumnsOf fixes the order of the columns.
 * JournalCellText answers columns 0 to 2 alike for each window and hands the others to the cell
 * function of the window, which switches on the column number. The heading order, those case
 * numbers and the column fields of JournalColumns must therefore stay in step. Nothing is kept
 * between calls.
 */
#include "register/JournalColumns.h"

#include "store/Rounding.h"

namespace tavo {

namespace {

QString Amount(double value) {
    return FormatGermanNumber(value, 2);
}

QString DateText(const xbase::Date& date) {
    return QString::fromStdString(date.ToGerman());
}

// Blanks around the stored text are ignored, so a padded "A  " still equals "A"; upper and lower
// case remain distinct.
bool Is(const QString& value, const char* text) {
    return value.trimmed() == QLatin1String(text);
}

// Group and inventory number in two lines; only the inventory number in group "999".
QString GroupAndNumber(const AssetRecord& a) {
    const QString inv = a.INVENT_NR.trimmed();
    // A blank group number is treated like "999", which keeps the cell from starting with an empty
    // line. Group "  5" with number "12" gives "5", a line break and "12".
    if (a.GRUPPEN_NR.trimmed() == QLatin1String("999") || a.GRUPPEN_NR.trimmed().isEmpty())
        return inv;
    return a.GRUPPEN_NR.trimmed() + QLatin1Char('\n') + inv;
}

// The line break comes only with a second text, so a cell without one stays a single line.
QString WithLine(const QString& first, const QString& second) {
    return second.isEmpty() ? first : first + QLatin1Char('\n') + second;
}

// MERKER "A" replaces BUCHW_NEU by REST_ABSCH under its own caption. The cell functions of all
// three windows come here for that case.
QString ClosingValue(const AssetRecord& a) {
    if (Is(a.MERKER, "A")) return QStringLiteral("Restbuchwert\n") + Amount(a.REST_ABSCH);
    return Amount(a.BUCHW_NEU);
}

QString LinearCell(const AssetRecord& a, int column) {
    switch (column) {
        case 3:
            return WithLine(
                Amount(a.ANSCH_WERT),
                a.ANSCH_OLD != 0 ? QStringLiteral("(%1)").arg(Amount(a.ANSCH_OLD)) : QString());
        case 4:
            return FormatGermanNumber(a.NUTZDAUER, 2);
        case 5:
            // The amount VORZ_ABSCH decides, not the percentage: a VORZ_PROZ without an amount is
            // not shown. The percent signs appear only in the two-line form.
            if (a.VORZ_ABSCH != 0)
                return FormatGermanNumber(a.AFA_PROZ, 1) + QStringLiteral("%\n") +
                       FormatGermanNumber(a.VORZ_PROZ, 1) + QLatin1Char('%');
            return FormatGermanNumber(a.AFA_PROZ, 1);
        case 6:
            return Amount(a.BUCHW_ALT);
        case 7:
            // Any AFA_ART other than "D", a blank one included, is labelled Linear.
            return Amount(a.AFA_BETRAG) + (Is(a.AFA_ART, "D") ? QStringLiteral("\nDegressive")
                                                              : QStringLiteral("\nLinear"));
        case 8:
            return ClosingValue(a);
        case 10:
            return a.IFB_PROZ != 0 ? QString::number(a.IFB_PROZ) : QString();
        // Column 9, the check column of this window, ends here and so has no text.
        default:
            return QString();
    }
}

QString DegressiveCell(const AssetRecord& a, int column) {
    switch (column) {
        case 3:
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
            // The second line has room for one thing: a VORZ_ABSCH amount wins over the word
            // "degressiv", even when AFA_ART is "D".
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
            // A record marked "Z" gets an empty cell here, while the degressive window shows its
            // amount with "Zugang" below.
            return Is(a.MERKER, "Z") ? QString() : Amount(a.BUCHW_ALT);
        case 7:
            return Amount(a.AFA_BETRAG);
        case 8:
            // Tested first, so a record marked "A" never gets the IFB line below its value.
            if (Is(a.MERKER, "A")) return ClosingValue(a);
            // The width 10 pads the percentage on the left: for 20 the line holds eight blanks
            // before "20" and then the percent sign. The last % is no placeholder because no digit
            // follows it.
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
            // Index 10 is the "IFB  %" heading, the last of the eleven. In 2010 it is hidden while
            // column 9 still reads "FBiG"; from 2013 on that one reads "GFB".
            c.hidden[10] = year >= 2007;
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
            // Nine headings make closingColumn, 8 by default, the last valid index; a shorter list
            // would break the footer.
            c.hidden = QList<bool>(c.headings.size(), false);
            break;
        case EntryWindow::TakenOver:
            // hasGroups has no effect in this window: the heading names both numbers in either
            // case.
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

QString JournalCellText(EntryWindow window, const AssetRecord& a, int column) {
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
    // Reached only for column 3 and above, as the switch before has returned for 0 to 2.
    switch (window) {
        case EntryWindow::Linear:
            return LinearCell(a, column);
        case EntryWindow::Degressive:
            return DegressiveCell(a, column);
        case EntryWindow::TakenOver:
            return TakenOverCell(a, column);
    }
    return QString();
}

QStringList FooterTexts(const JournalColumns& c, const FooterTotals& totals, EntryWindow window) {
    // One text per heading, hidden columns included. The assignments below index straight into
    // this list, so the columns must come from JournalColumnsOf; a default JournalColumns has no
    // headings.
    QStringList texts(c.headings.size(), QString());
    texts[c.descriptionColumn] = window == EntryWindow::TakenOver ? QStringLiteral(" Gesamtsummen")
                                                                  : QStringLiteral("Gesamtsummen");
    texts[c.valueColumn] = Amount(totals.acquisitionValue);
    texts[c.openingColumn] = Amount(totals.openingValue);
    texts[c.amountColumn] = Amount(totals.currentAmount);
    texts[c.closingColumn] = Amount(totals.closingValue);
    // A residual of zero or less adds no line, so the footer cell then holds just the closing
    // total.
    if (totals.residual > 0)
        texts[c.closingColumn] += QStringLiteral("\nRb. %1").arg(Amount(totals.residual));
    return texts;
}

}  // namespace tavo
