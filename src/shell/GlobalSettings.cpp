#include "shell/GlobalSettings.h"

#include <QDir>
#include <QFileInfo>

#include "store/FileUtil.h"
#include "store/Locations.h"
#include "store/TableUtil.h"
#include "store/UserPrompt.h"

namespace tavo {

GlobalSettings& TY() {
    static GlobalSettings settings;
    return settings;
}

void GlobalSettings::InstallHelp(UserPrompt& prompt) {
    const QString path = ResolvePath(PathRec().HelpFile);
    const QFileInfo info(path);
    if (!path.isEmpty() && info.exists() && !info.isDir()) {
        m_helpFile = path;
        return;
    }
    m_helpFile.clear();
    prompt.ShowError(QStringLiteral("Hilfedatei \"%1\" nicht gefunden")
                         .arg(QDir::toNativeSeparators(PathRec().HelpFile)));
}

void GlobalSettings::SetSortField(const QString& field) {
    if (field.trimmed().toUpper() == QLatin1String("FIRMA")) {
        m_sortField = QStringLiteral("FIRMA");
        m_sortCaption = QStringLiteral("Mandantenname");
    } else {
        m_sortField = QStringLiteral("FNR");
        m_sortCaption = QStringLiteral("Mandantennummer");
    }
}

void GlobalSettings::ReadValuationPercents(const QString& dataRoot) {
    if (dataRoot.isEmpty()) return;
    m_valuation.SetIniPath(ResolvePath(WithTrailingSlash(dataRoot) + QStringLiteral("Tavo.INI")));
    m_valuation.LoadValuationPercents();
}

void GlobalSettings::DeleteSqlWorkFiles(UserPrompt& prompt) {
    tavo::DeleteSqlWorkFiles(prompt);
}

}  // namespace tavo
