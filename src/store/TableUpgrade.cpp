#include "store/TableUpgrade.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store/FileUtil.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableUtil.h"
#include "xbase/EngineSettings.h"
#include "xbase/FileNames.h"
#include "xbase/Journal.h"
#include "xbase/Numeric.h"
#include "xbase/SystemError.h"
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

// Appends every live record of `old` to the new table at `copyPath`, field by field, a block
// of records per statement; returns their number.
uint32_t CopyRecords(xbase::DbfTable& old, const QString& copyPath) {
    auto copy = xbase::DbfTable::Open(ToFsPath(copyPath), {xbase::OpenMode::Exclusive, false});
    std::vector<std::pair<int, int>> mapping;  // new field, old field
    for (int i = 0; i < copy->FieldCount(); ++i) {
        const int from = old.FieldIndex(copy->Fields()[i].name);
        if (from >= 0) mapping.emplace_back(i, from);
    }
    constexpr uint32_t kBlock = 4096;
    uint32_t copied = 0;
    const uint32_t count = old.RecordCount();
    for (uint32_t first = 1; first <= count; first += kBlock) {
        xbase::DbfTable::Statement statement = copy->BeginStatement();
        for (uint32_t recno = first; recno < first + kBlock && recno <= count; ++recno) {
            const xbase::Record record = old.Read(recno);
            if (record.IsDeleted()) continue;
            ++copied;
            xbase::Record target = copy->NewRecord();
            for (const auto& [to, from] : mapping)
                target.Set(to, ConvertForField(record.Get(from), copy->Fields()[to]));
            copy->Append(target);
        }
        statement.Commit();
    }
    return copied;
}

void CopyDurably(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec)
        throw xbase::XbaseError(
            to.string(), "Datei kann nicht kopiert werden: " + xbase::SystemErrorText(ec.value()));
    if (!xbase::CurrentEngineSettings().syncJournal) return;
    const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw xbase::XbaseError(to.string(),
                                "Datei kann nicht geöffnet werden: " + xbase::ErrnoText());
    try {
        xbase::journal::SyncFile(fd, to.string());
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

void SyncDirectoryOf(const fs::path& file) {
    if (xbase::CurrentEngineSettings().syncJournal)
        xbase::journal::SyncDirectory(file.parent_path());
}

// Gives the table at `table` the name ".OLD" and the upgraded copy at `copy` the table's name,
// so that at every moment the table's name holds the old table or the new one, and the new one
// never stands there without the old one as ".OLD": the copy is first put beside the table, the
// ".OLD" becomes a second name of the old table, and the copy then takes the table's name in
// one rename. False when the table was left as it was.
bool PutInPlace(const fs::path& copy, const fs::path& table, const UpgradeHooks& hooks) {
    const auto step = [&](int n) {
        if (hooks.beforeStep) hooks.beforeStep(n);
    };
    const fs::path previous = xbase::SiblingWithExtension(table, ".OLD");
    const fs::path incoming = table.parent_path() / (table.filename().string() + ".$upg");
    std::error_code ec;
    step(1);
    RemoveQuietly(incoming);
    CopyDurably(copy, incoming);
    step(2);
    if (fs::exists(previous, ec) && !fs::remove(previous, ec)) {
        RemoveQuietly(incoming);
        return false;
    }
    step(3);
    if (::link(table.c_str(), previous.c_str()) != 0) {
        // A file system without second names: a copy of the old table, complete before it
        // takes the name.
        const fs::path copyOfOld =
            previous.parent_path() / (previous.filename().string() + ".$upg");
        try {
            CopyDurably(table, copyOfOld);
            fs::rename(copyOfOld, previous);
        } catch (...) {
            RemoveQuietly(copyOfOld);
            RemoveQuietly(incoming);
            return false;
        }
    }
    SyncDirectoryOf(table);
    step(4);
    fs::rename(incoming, table, ec);
    if (ec) {
        RemoveQuietly(incoming);
        return false;
    }
    SyncDirectoryOf(table);
    step(5);
    return true;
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

    // The old table stays open (and so locked) until the copy has taken its place, so that no
    // other workplace writes into it meanwhile.
    std::unique_ptr<xbase::DbfTable> old;
    uint32_t oldCount = 0;
    uint32_t newCount = 0;
    try {
        old = xbase::DbfTable::Open(ToFsPath(file), {xbase::OpenMode::Exclusive, false});
        oldCount = CopyRecords(*old, tempPath);
        auto copy = xbase::DbfTable::Open(ToFsPath(tempPath), {xbase::OpenMode::Exclusive, false});
        if (hooks.afterCopy) hooks.afterCopy(*copy);
        newCount = CountLiveRecords(*copy);
    } catch (...) {
        RemoveQuietly(ToFsPath(tempPath));
        throw;
    }
    // A copy that lost records never replaces the table; it stays for inspection.
    if (oldCount != newCount) return UpgradeResult::NotReplaced;
    if (!PutInPlace(ToFsPath(tempPath), ToFsPath(file), hooks)) return UpgradeResult::NotReplaced;
    if (dropIndex) RemoveIndexFiles(file);
    old.reset();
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
