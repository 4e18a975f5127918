#include "shell/FormPositionStore.h"

#include <algorithm>

#include "shell/Registry.h"
#include "shell/SettingsFiles.h"
#include "store/UserPrompt.h"

namespace tavo {

namespace {

const QString kXPos = QStringLiteral("XPos");
const QString kYPos = QStringLiteral("YPos");
const QString kXSize = QStringLiteral("XSize");
const QString kYSize = QStringLiteral("YSize");
const QString kXYMax = QStringLiteral("XYMax");

void ReadRegistryValue(const QString& key, const QString& name, int& value) {
    if (RegValueExists(key, name)) value = RegRead(key, name, value).toInt();
}

}  // namespace

void FormPositionStore::Read(StoredBounds& bounds) const {
    if (depot == TDepot::dpRegistry) {
        const QString key = Key();
        if (!RegKeyExists(key)) return;
        ReadRegistryValue(key, kXYMax, bounds.state);
        if (bounds.state == 2) return;
        ReadRegistryValue(key, kXPos, bounds.left);
        ReadRegistryValue(key, kYPos, bounds.top);
        ReadRegistryValue(key, kXSize, bounds.width);
        ReadRegistryValue(key, kYSize, bounds.height);
        return;
    }
    const QString section = Section();
    bounds.state = IniRead(iniFileName, kXYMax, bounds.state, section).toInt();
    bounds.left = IniRead(iniFileName, kXPos, bounds.left, section).toInt();
    bounds.top = IniRead(iniFileName, kYPos, bounds.top, section).toInt();
    bounds.width = IniRead(iniFileName, kXSize, bounds.width, section).toInt();
    bounds.height = IniRead(iniFileName, kYSize, bounds.height, section).toInt();
}

void FormPositionStore::Write(const StoredBounds& bounds) const {
    if (depot == TDepot::dpRegistry) {
        const QString key = Key();
        RegWrite(key, kXYMax, bounds.state);
        if (bounds.state == 2) return;
        RegWrite(key, kXPos, bounds.left);
        RegWrite(key, kYPos, bounds.top);
        RegWrite(key, kXSize, bounds.width);
        RegWrite(key, kYSize, bounds.height);
        return;
    }
    const QString section = Section();
    IniWrite(iniFileName, kXYMax, bounds.state, section);
    if (bounds.state == 2) return;
    IniWrite(iniFileName, kXPos, bounds.left, section);
    IniWrite(iniFileName, kYPos, bounds.top, section);
    IniWrite(iniFileName, kXSize, bounds.width, section);
    IniWrite(iniFileName, kYSize, bounds.height, section);
}

RestorePlan PlanRestore(const StoredBounds& stored, const QSize& screen, const QSize& current) {
    RestorePlan plan;
    if (stored.width == 0 && stored.height == 0 && stored.left == 0) return plan;
    plan.useStored = true;
    plan.applyBounds = stored.state != 2;
    plan.width = stored.width;
    plan.height = stored.height;
    const int width = stored.width > 0 ? stored.width : current.width();
    const int height = stored.height > 0 ? stored.height : current.height();
    plan.left = stored.left;
    plan.top = stored.top;
    if (plan.left + 20 >= screen.width())
        plan.left = width < screen.width() ? screen.width() - width : 0;
    if (plan.top + 50 >= screen.height())
        plan.top = height < screen.height() ? screen.height() - height : 0;
    return plan;
}

StoredBounds CenteredBounds(const QSize& screen, const QSize& window) {
    StoredBounds b;
    b.left = std::max(0, (screen.width() - window.width()) / 2);
    b.top = std::max(0, (screen.height() - window.height()) / 2);
    return b;
}

void ResetWindowPositions(UserPrompt& prompt) {
    for (const char* name : kResetWindowNames) {
        const QString key =
            QStringLiteral("\\Software\\OrvoDATA\\Tavo\\Form_") + QLatin1String(name);
        RegWrite(key, kXPos, 0);
        RegWrite(key, kYPos, 0);
        RegWrite(key, kXSize, 0);
        RegWrite(key, kYSize, 0);
    }
    prompt.ShowInfo(QStringLiteral("Grundeinstellungen wurden zurückgesetzt"));
}

}  // namespace tavo
