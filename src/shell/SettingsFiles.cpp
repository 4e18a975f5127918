#include "shell/SettingsFiles.h"

#include <optional>

#include "store/FileUtil.h"
#include "store/Locations.h"
#include "store/ProfileIni.h"
#include "store/UserError.h"

namespace tavo {

namespace {

QString SectionOrKind(const QString& section) {
    return section.isEmpty() ? KindSection() : section;
}

bool IsSupported(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::Bool:
        case QMetaType::Double:
        case QMetaType::QString:
            return true;
        default:
            return false;
    }
}

// The file's profile, or nothing when it cannot be read (a read then gives the default).
std::optional<ProfileIni> LoadForReading(const QString& path) {
    try {
        return ProfileIni(ResolvePath(path));
    } catch (const UserError&) {
        return std::nullopt;
    }
}

QVariant ReadTyped(const ProfileIni& ini, const QString& section, const QString& name,
                   const QVariant& defaultValue, bool keepEmpty) {
    switch (defaultValue.typeId()) {
        case QMetaType::Int:
            return ini.ReadInt(section, name, defaultValue.toInt());
        case QMetaType::Bool:
            return ini.ReadBool(section, name, defaultValue.toBool());
        case QMetaType::Double:
            return ini.ReadDouble(section, name, defaultValue.toDouble());
        case QMetaType::QString: {
            const auto text = ini.Value(section, name);
            if (!text) return defaultValue;
            if (text->isEmpty() && !keepEmpty) return defaultValue;
            return *text;
        }
        default:
            return defaultValue;
    }
}

void WriteTyped(ProfileIni& ini, const QString& section, const QString& name,
                const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
            ini.WriteInt(section, name, value.toInt());
            break;
        case QMetaType::Bool:
            ini.WriteBool(section, name, value.toBool());
            break;
        case QMetaType::Double:
            ini.WriteDouble(section, name, value.toDouble());
            break;
        default:
            ini.WriteString(section, name, value.toString());
            break;
    }
}

}  // namespace

QString KindSection() {
    return SysRec().KindCode;
}

QString OrvoIniPath() {
    return PathRec().ParamDir + QLatin1String(kOrvoIniName);
}

QVariant ParamIniRead(const QString& name, const QVariant& defaultValue, const QString& fileName,
                      bool keepEmpty) {
    if (!IsSupported(defaultValue)) return defaultValue;
    const auto ini = LoadForReading(PathRec().ParamDir + fileName);
    if (!ini) return defaultValue;
    return ReadTyped(*ini, KindSection(), name, defaultValue, keepEmpty);
}

void ParamIniWrite(const QString& name, const QVariant& value, const QString& fileName) {
    IniWrite(PathRec().ParamDir + fileName, name, value, KindSection());
}

QVariant IniRead(const QString& path, const QString& name, const QVariant& defaultValue,
                 const QString& section) {
    if (!IsSupported(defaultValue)) return defaultValue;
    const auto ini = LoadForReading(path);
    if (!ini) return defaultValue;
    return ReadTyped(*ini, SectionOrKind(section), name, defaultValue, true);
}

void IniWrite(const QString& path, const QString& name, const QVariant& value,
              const QString& section) {
    if (!IsSupported(value)) return;
    ProfileIni ini(ResolvePath(path));
    WriteTyped(ini, SectionOrKind(section), name, value);
    ini.Save();
}

}  // namespace tavo
