#pragma once

#include <QString>

#include "engine/ValuationSettings.h"

namespace tavo {

class UserPrompt;

// The global settings object (TY): created at module initialisation and kept for the whole
// run. It knows the help file, the sort field of the client list with its caption, and the
// valuation percentages of Tavo.INI.
class GlobalSettings {
public:
    // Looks for the help file PathRec().HelpFile; when it is missing the error box
    // "Hilfedatei "..." nicht gefunden" is shown and the program runs without help.
    void InstallHelp(UserPrompt& prompt);
    bool HasHelp() const { return !m_helpFile.isEmpty(); }
    // The help file found by InstallHelp; empty without help.
    const QString& HelpFile() const { return m_helpFile; }

    // The sort field of the client list: "FNR" (by number) or "FIRMA" (by name).
    const QString& SortField() const { return m_sortField; }
    void SetSortField(const QString& field);
    // "Mandantennummer" for "FNR", "Mandantenname" for "FIRMA".
    const QString& SortCaption() const { return m_sortCaption; }

    // The valuation percentages; ReadValuationPercents points them at Tavo.INI of a data
    // root and reads them.
    ValuationSettings& Valuation() { return m_valuation; }
    const ValuationSettings& Valuation() const { return m_valuation; }
    void ReadValuationPercents(const QString& dataRoot);

    // Module finalisation: deletes the "_QSQL*.DBF" result tables an SQL engine may have left in
    // the program directory.
    void DeleteSqlWorkFiles(UserPrompt& prompt);

private:
    QString m_helpFile;
    QString m_sortField = QStringLiteral("FNR");
    QString m_sortCaption = QStringLiteral("Mandantennummer");
    ValuationSettings m_valuation;
};

// The one instance.
GlobalSettings& TY();

}  // namespace tavo
