#include "store/ClientYear.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <string>

#include "store/FileUtil.h"
#include "store/Locations.h"
#include "store/ProfileIni.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableNames.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
#include "xbase/DbfTable.h"
#include "xbase/Numeric.h"
#include "xbase/XbaseError.h"
#include "xbase/sql/Connection.h"

namespace tavo {

namespace {

int RequireField(const xbase::DbfTable& table, const char* name) {
    const int index = table.FieldIndex(name);
    if (index < 0)
        throw xbase::XbaseError(table.Path().string(),
                                std::string("die Tabelle hat kein Feld ") + name);
    return index;
}

}  // namespace

QString ClientDirectory(const QString& dataRoot, const QString& clientNumber) {
    return ResolvePath(WithTrailingSlash(dataRoot) + clientNumber + QLatin1Char('/'));
}

bool CreateYearTables(const QString& clientDir, const QString& clientNumber, int year) {
    const QString dir = WithTrailingSlash(clientDir);
    const QString groups = dir + GroupTableName(clientNumber, year);
    const QString assets = dir + AssetTableName(clientNumber, year);
    const bool haveGroups = CreateTableIfMissing(groups, kGroupTableCreate, false);
    const bool haveAssets = CreateTableIfMissing(assets, kAssetTableCreate, false);
    return haveGroups && haveAssets;
}

bool CreateClientYear(const QString& dataRoot, const QString& clientNumber, int year,
                      const QString& currency) {
    const QString groupName = GroupTableName(clientNumber, year);
    const QString assetName = AssetTableName(clientNumber, year);
    const QString dir = ClientDirectory(dataRoot, clientNumber);
    if (!QDir().mkpath(dir))
        throw UserError(QStringLiteral("Verzeichnis '%1' konnte nicht angelegt werden")
                            .arg(QDir::toNativeSeparators(dir)));

    const QString groups = dir + groupName;
    if (CreateTableIfMissing(groups, kGroupTableCreate, false)) {
        // A second "Interim" record would show the group twice.
        if (!ValueExists(groups, QStringLiteral("GRUPPEN_NR"),
                         QLatin1String(kInterimGroupNumber))) {
            const QString file = ResolvePath(groups);
            const QString statement = SqlFormat(
                "INSERT INTO \"%s\" %s", {FileNameOf(file), SqlFormat(kInterimInsert, {currency})});
            OpenConnection(file).Execute(statement.toStdString());
        }
        RebuildIndexOfFile(groups);
    }

    const QString assets = dir + assetName;
    if (CreateTableIfMissing(assets, kAssetTableCreate, false)) RebuildIndexOfFile(assets);
    return IsPlainFile(ResolvePath(assets));
}

namespace {

// The undeleted record of the client master with the client number.
xbase::Record FindClientRecord(xbase::DbfTable& master, const QString& clientNumber) {
    const int fnr = RequireField(master, "FNR");
    const std::string wanted = clientNumber.trimmed().toStdString();
    const uint32_t count = master.RecordCount();
    for (uint32_t recno = 1; recno <= count; ++recno) {
        xbase::Record r = master.Read(recno);
        if (r.IsDeleted()) continue;
        const xbase::Value v = r.Get(fnr);
        if (v.IsText() && v.Text() == wanted) return r;
    }
    throw UserError(
        QStringLiteral("Mandant %1 ist im Mandantenstamm nicht vorhanden").arg(clientNumber));
}

// Every field of the record under its own name: logicals as booleans, whole numbers as text.
void WriteRecordFields(ProfileIni& ini, const QString& section,
                       const std::vector<xbase::FieldDef>& fields, const xbase::Record& record) {
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        const xbase::FieldDef& f = fields[i];
        const QString key = QString::fromStdString(f.name);
        const xbase::Value v = record.Get(i);
        switch (f.type) {
            case 'L':
                ini.WriteBool(section, key, v.IsBool() && v.Bool());
                break;
            case 'N':
            case 'F': {
                const double number = v.IsNumber() ? v.Number() : 0.0;
                if (f.decimals == 0)
                    ini.WriteString(section, key,
                                    QString::fromStdString(xbase::DecimalText(number, 0)));
                else
                    ini.WriteDouble(section, key, number);
                break;
            }
            case 'D':
                break;  // dates do not travel with the record
            default:
                ini.WriteString(section, key,
                                v.IsText() ? QString::fromStdString(v.Text()) : QString());
                break;
        }
    }
}

}  // namespace

QString WriteClientExportRecord(const QString& dataRoot, const QString& clientNumber) {
    CheckClientNumber(clientNumber);
    const QString root = WithTrailingSlash(dataRoot);
    const QString masterPath = ResolvePath(root + QLatin1String(kClientMasterFileName));
    auto master = xbase::DbfTable::Open(ToFsPath(masterPath), {xbase::OpenMode::ReadOnly, false});
    const xbase::Record record = FindClientRecord(*master, clientNumber);

    const QString dir = ClientDirectory(dataRoot, clientNumber);
    const QString name = ExportRecordFileName(clientNumber, SysRec().KindLetter);
    const QString old = ResolvePath(dir + name);
    if (QFileInfo::exists(old) && !QFile::remove(old))
        throw UserError(QStringLiteral("Datei '%1' konnte nicht gelöscht werden")
                            .arg(QDir::toNativeSeparators(old)));

    ProfileIni ini(dir + name);
    const QString section = QStringLiteral("EAFSTAXY.") + clientNumber;
    ini.WriteString(section, QStringLiteral("PathDat"), root);
    ini.WriteString(section, QStringLiteral("Lumo_Version"), ProductVersionText());
    ini.WriteString(section, QStringLiteral("Lumo_Datum"), QStringLiteral("6. November 2019"));
    WriteRecordFields(ini, section, master->Fields(), record);
    ini.Save();
    return ini.Path();
}

void RecountGroupRecords(const QString& groupTablePath, const QString& assetTablePath) {
    std::map<std::string, int64_t> perGroup;
    {
        auto assets = xbase::DbfTable::Open(ToFsPath(ResolvePath(assetTablePath)),
                                            {xbase::OpenMode::ReadOnly, false});
        const int field = RequireField(*assets, "GRUPPEN_NR");
        // One pass in blocks, under one read lock.
        assets->ScanRaw([&](uint32_t, const char* record) {
            if (record[0] == '*') return;
            const xbase::Value v = assets->DecodeField(record, field);
            ++perGroup[v.IsText() ? v.Text() : std::string()];
        });
    }

    auto groups = xbase::DbfTable::Open(ToFsPath(ResolvePath(groupTablePath)), {});
    const int key = RequireField(*groups, "GRUPPEN_NR");
    const int srec = RequireField(*groups, "SREC");
    // The counts change in one statement: synced once, and whole or not at all.
    xbase::DbfTable::Statement statement = groups->BeginStatement();
    const uint32_t count = groups->RecordCount();
    for (uint32_t recno = 1; recno <= count; ++recno) {
        xbase::Record r = groups->Read(recno);
        if (r.IsDeleted()) continue;
        const xbase::Value v = r.Get(key);
        // Assets count for the first group of their number only, as a lookup finds it.
        int64_t n = 0;
        auto it = perGroup.find(v.IsText() ? v.Text() : std::string());
        if (it != perGroup.end()) {
            n = it->second;
            perGroup.erase(it);
        }
        const xbase::Value current = r.Get(srec);
        if (!current.IsNumber() || current.Number() != static_cast<double>(n)) {
            r.Set(srec, xbase::Value(static_cast<double>(n)));
            groups->Write(recno, r);
        }
    }
    statement.Commit();
}

void RecountGroupRecords(const QString& clientDir, const QString& clientNumber, int year) {
    const QString dir = WithTrailingSlash(clientDir);
    RecountGroupRecords(dir + GroupTableName(clientNumber, year),
                        dir + AssetTableName(clientNumber, year));
}

}  // namespace tavo
