#include "store/TableUpgrade.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <string>
#include <vector>

#include "store/FileUtil.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableUtil.h"
#include "xbase/FileNames.h"
#include "xbase/Numeric.h"
#include "xbase/XbaseError.h"
#include "xbase/sql/Connection.h"

namespace tavo {

namespace fs = std::filesystem;

namespace {

void RemoveQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

[[noreturn]] void CannotConvert(const xbase::Value& value, const xbase::FieldDef& field) {
    throw xbase::ValueError(std::string(), "Feld " + field.name + ": der Wert '" +
                                               value.ToString() + "' kann nicht übernommen werden");
}

uint32_t CountLiveRecords(xbase::DbfTable& table) {
    uint32_t live = 0;
    const uint32_t count = table.RecordCount();
    for (uint32_t recno = 1; recno <= count; ++recno) {
        if (!table.IsDeleted(recno)) ++live;
    }
    return live;
}

UpgradeResult WithDataset(xbase::Dataset& table,
                          UpgradeResult (*upgrade)(const QString&, const UpgradeHooks&),
                          const UpgradeHooks& hooks) {
    const QString path = TableFilePath(table);
    table.Close();
    UpgradeResult result = UpgradeResult::NotReplaced;
    try {
        result = upgrade(path, hooks);
    } catch (...) {
        table.Open();
        throw;
    }
    table.Open();
    return result;
}

}  // namespace

xbase::Value ConvertForField(const xbase::Value& value, const xbase::FieldDef& field) {
    using Type = xbase::Value::Type;
    if (value.IsNull()) return value;
    switch (field.type) {
        case 'C': {
            const QString text = value.IsText() ? QString::fromStdString(value.Text())
                                                : QString::fromStdString(value.ToString());
            return xbase::Value(text.left(field.length).toStdString());
        }
        case 'N':
        case 'F': {
            if (value.IsNumber()) return value;
            if (value.IsBool()) return xbase::Value(value.Bool() ? 1.0 : 0.0);
            if (value.IsText()) {
                std::string text = value.Text();
                for (char& c : text) {
                    if (c == ',') c = '.';
                }
                double number = 0;
                bool blank = false;
                if (xbase::ParseNumericField(text, number, blank))
                    return blank ? xbase::Value() : xbase::Value(number);
            }
            CannotConvert(value, field);
        }
        case 'D': {
            if (value.IsDate()) return value;
            if (value.GetType() == Type::Text) {
                xbase::Date date;
                if (value.Text().empty()) return xbase::Value();
                if (xbase::Date::FromGerman(value.Text(), date) ||
                    xbase::Date::FromDbf(value.Text(), date))
                    return date.IsNull() ? xbase::Value() : xbase::Value(date);
            }
            CannotConvert(value, field);
        }
        case 'L': {
            if (value.IsBool()) return value;
            if (value.IsNumber()) return xbase::Value(value.Number() != 0.0);
            if (value.IsText()) {
                const std::string t = xbase::UpperAscii(value.Text());
                if (t.empty()) return xbase::Value();
                if (t == "T" || t == "Y" || t == "J" || t == "1" || t == "TRUE") return true;
                if (t == "F" || t == "N" || t == "0" || t == "FALSE") return false;
            }
            CannotConvert(value, field);
        }
        default:
            CannotConvert(value, field);
    }
}

UpgradeResult UpgradeTableLayout(const QString& path, const char* createFormat, int signature,
                                 bool dropIndex, const UpgradeHooks& hooks) {
    const QString file = ResolvePath(path);
    if (StructureSignature(file) == signature) return UpgradeResult::Current;

    const QString tempPath = TempDirectory() + TempTableName();
    try {
        if (!CreateTableIfMissing(tempPath, createFormat, false)) return UpgradeResult::NotReplaced;
    } catch (const xbase::XbaseError&) {
        return UpgradeResult::NotReplaced;
    }

    uint32_t oldCount = 0;
    uint32_t newCount = 0;
    try {
        auto old = xbase::DbfTable::Open(ToFsPath(file), {xbase::OpenMode::Exclusive, false});
        auto copy = xbase::DbfTable::Open(ToFsPath(tempPath), {xbase::OpenMode::Exclusive, false});
        std::vector<std::pair<int, int>> mapping;  // new field, old field
        for (int i = 0; i < copy->FieldCount(); ++i) {
            const int from = old->FieldIndex(copy->Fields()[i].name);
            if (from >= 0) mapping.emplace_back(i, from);
        }
        const uint32_t count = old->RecordCount();
        for (uint32_t recno = 1; recno <= count; ++recno) {
            const xbase::Record record = old->Read(recno);
            if (record.IsDeleted()) continue;
            ++oldCount;
            xbase::Record target = copy->NewRecord();
            for (const auto& [to, from] : mapping)
                target.Set(to, ConvertForField(record.Get(from), copy->Fields()[to]));
            copy->Append(target);
        }
        if (hooks.afterCopy) hooks.afterCopy(*copy);
        newCount = CountLiveRecords(*copy);
    } catch (...) {
        RemoveQuietly(ToFsPath(tempPath));
        throw;
    }
    // A copy that lost records never replaces the table; it stays for inspection.
    if (oldCount != newCount) return UpgradeResult::NotReplaced;

    const fs::path table = ToFsPath(file);
    const fs::path previous = xbase::SiblingWithExtension(table, ".OLD");
    std::error_code ec;
    if (fs::exists(previous, ec) && !fs::remove(previous, ec)) return UpgradeResult::NotReplaced;
    fs::rename(table, previous, ec);
    if (ec) return UpgradeResult::NotReplaced;
    if (!QFile::copy(tempPath, file)) {
        RemoveQuietly(table);
        fs::rename(previous, table, ec);
        if (ec)
            throw xbase::XbaseError(file.toStdString(),
                                    "die umgestellte Tabelle konnte nicht eingesetzt werden; "
                                    "die bisherige Tabelle bleibt erhalten als " +
                                        previous.string());
        return UpgradeResult::NotReplaced;
    }
    if (dropIndex) RemoveIndexFiles(file);
    RemoveQuietly(ToFsPath(tempPath));
    return UpgradeResult::Upgraded;
}

UpgradeResult UpgradeAssetTable(const QString& path, const UpgradeHooks& hooks) {
    return UpgradeTableLayout(path, kAssetTableCreate, kAssetTableSignature, true, hooks);
}

UpgradeResult UpgradeGroupTable(const QString& path, const UpgradeHooks& hooks) {
    return UpgradeTableLayout(path, kGroupTableCreate, kGroupTableSignature, true, hooks);
}

UpgradeResult UpgradeClientMaster(const QString& path, const UpgradeHooks& hooks) {
    const QString file = ResolvePath(path);
    const QString statement = SqlFormat("DELETE FROM \"%s\" %s;", {file, "WHERE (fnr = '')"});
    OpenConnection(file).Execute(statement.toStdString());
    return UpgradeTableLayout(file, kClientMasterCreate, kClientMasterSignature, false, hooks);
}

UpgradeResult UpgradeAssetTable(xbase::Dataset& table, const UpgradeHooks& hooks) {
    return WithDataset(table, &UpgradeAssetTable, hooks);
}

UpgradeResult UpgradeGroupTable(xbase::Dataset& table, const UpgradeHooks& hooks) {
    return WithDataset(table, &UpgradeGroupTable, hooks);
}

UpgradeResult UpgradeClientMaster(xbase::Dataset& table, const UpgradeHooks& hooks) {
    return WithDataset(table, &UpgradeClientMaster, hooks);
}

}  // namespace tavo
