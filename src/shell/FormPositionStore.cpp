#include "shell/FormPositionStore.h"

#include <algorithm>

#include "shell/Registry.h"
#include "shell/SettingsFiles.h"
#include "store/UserPrompt.h"

namespace tavo {

namespace {

const QString kXYMax = QStringLiteral("XYMax");

// The values besides the state, in the order they are read and written.
struct BoundsValue {
    const char* name;
    int StoredBounds::*member;
};
constexpr BoundsValue kBoundsValues[] = {{"XPos", &StoredBounds::left},
                                         {"YPos", &StoredBounds::top},
                                         {"XSize", &StoredBounds::width},
                                         {"YSize", &StoredBounds::height}};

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
        for (const BoundsValue& v : kBoundsValues)
            ReadRegistryValue(key, QLatin1String(v.name), bounds.*v.member);
        return;
    }
    const QString section = Section();
    bounds.state = IniRead(iniFileName, kXYMax, bounds.state, section).toInt();
    for (const BoundsValue& v : kBoundsValues)
        bounds.*v.member =
            IniRead(iniFileName, QLatin1String(v.name), bounds.*v.member, section).toInt();
}

void FormPositionStore::Write(const StoredBounds& bounds) const {
    const auto write = [this](const QString& name, int value) {
        if (depot == TDepot::dpRegistry)
            RegWrite(Key(), name, value);
        else
            IniWrite(iniFileName, name, value, Section());
    };
    write(kXYMax, bounds.state);
    if (bounds.state == 2) return;
    for (const BoundsValue& v : kBoundsValues) write(QLatin1String(v.name), bounds.*v.member);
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
        for (const BoundsValue& v : kBoundsValues) RegWrite(key, QLatin1String(v.name), 0);
    }
    prompt.ShowInfo(QStringLiteral("Grundeinstellungen wurden zurückgesetzt"));
}

}  // namespace tavo
