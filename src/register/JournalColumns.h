#pragma once

#include <QList>
#include <QStringList>

#include "engine/AssetRecord.h"
#include "register/EntryTypes.h"

namespace tavo {

// The columns of the journal of one entry window: headings and which of them are hidden.
struct JournalColumns {
    QStringList headings;
    QList<bool> hidden;
    int descriptionColumn = 1;
    int valueColumn = 3;
    int openingColumn = 6;
    int amountColumn = 7;
    int closingColumn = 8;
    int checkColumn = -1;  // the profit-allowance check column, -1 without one
};
JournalColumns JournalColumnsOf(EntryWindow window, int year, bool hasGroups);

// The text of a journal cell of an entry window (lines joined by "\n").
QString JournalCellText(EntryWindow window, const AssetRecord& asset, int column);

// The texts of the footer below the journal, one per column of the journal.
QStringList FooterTexts(const JournalColumns& columns, const FooterTotals& totals,
                        EntryWindow window);

}  // namespace tavo
