#include "shell/Registry.h"

#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QStringList>
#include <memory>

#include "store/UserError.h"

namespace tavo {

namespace {

QString& RegistryFileOverride() {
    static QString path;
    return path;
}

std::unique_ptr<QSettings> OpenRegistry() {
    const QString& file = RegistryFileOverride();
    if (!file.isEmpty()) return std::make_unique<QSettings>(file, QSettings::IniFormat);
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER"),
                                       QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("OrvoDATA"), QStringLiteral("Registry"));
#endif
}

QVariant ConvertLike(const QVariant& stored, const QVariant& defaultValue) {
    bool ok = true;
    switch (defaultValue.typeId()) {
        case QMetaType::Int: {
            const int v = stored.toInt(&ok);
            return ok ? QVariant(v) : defaultValue;
        }
        case QMetaType::LongLong: {
            const qlonglong v = stored.toLongLong(&ok);
            return ok ? QVariant(v) : defaultValue;
        }
        case QMetaType::Double: {
            const double v = stored.toDouble(&ok);
            return ok ? QVariant(v) : defaultValue;
        }
        case QMetaType::Bool: {
            if (stored.typeId() == QMetaType::Bool) return stored;
            const QString text = stored.toString().trimmed().toLower();
            if (text == QLatin1String("true")) return true;
            if (text == QLatin1String("false")) return false;
            const qlonglong v = text.toLongLong(&ok);
            return ok ? QVariant(v != 0) : defaultValue;
        }
        case QMetaType::QDateTime: {
            const QDateTime v = stored.toDateTime();
            return v.isValid() ? QVariant(v) : defaultValue;
        }
        case QMetaType::QString:
        default:
            if (!stored.canConvert<QString>()) return defaultValue;
            return stored.toString();
    }
}

void CheckWritten(QSettings& settings, const QString& key, const QString& name) {
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw UserError(QStringLiteral("Der Wert \"%1\" unter \"%2\" konnte nicht gespeichert "
                                       "werden (%3)")
                            .arg(name, key, RegistryLocation()));
}

}  // namespace

QString RegistryGroup(const QString& key) {
    QString k = key;
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return k.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

QVariant RegRead(const QString& key, const QString& name, const QVariant& defaultValue) {
    const auto settings = OpenRegistry();
    settings->beginGroup(RegistryGroup(key));
    if (!settings->contains(name)) return defaultValue;
    return ConvertLike(settings->value(name), defaultValue);
}

void RegWrite(const QString& key, const QString& name, const QVariant& value) {
    const auto settings = OpenRegistry();
    settings->beginGroup(RegistryGroup(key));
    settings->setValue(name, value);
    settings->endGroup();
    CheckWritten(*settings, key, name);
}

void RegDeleteSubKey(const QString& key, const QString& subKey) {
    const QString group = RegistryGroup(key);
    const QString sub = RegistryGroup(subKey);
    if (sub.isEmpty()) return;  // never the key itself
    const auto settings = OpenRegistry();
    if (!group.isEmpty()) settings->beginGroup(group);
    settings->remove(sub);
    if (!group.isEmpty()) settings->endGroup();
    CheckWritten(*settings, key, subKey);
}

bool RegValueExists(const QString& key, const QString& name) {
    const auto settings = OpenRegistry();
    settings->beginGroup(RegistryGroup(key));
    return settings->contains(name);
}

bool RegKeyExists(const QString& key) {
    const auto settings = OpenRegistry();
    settings->beginGroup(RegistryGroup(key));
    return !settings->childKeys().isEmpty() || !settings->childGroups().isEmpty();
}

void SetRegistryFile(const QString& path) {
    RegistryFileOverride() = path;
}

QString RegistryLocation() {
    const auto settings = OpenRegistry();
    return QDir::toNativeSeparators(settings->fileName());
}

}  // namespace tavo
