#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QStringList>
#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/AssetRecord.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableNames.h"
#include "store/TableUtil.h"
#include "support/ClientMaster.h"
#include "support/IsolatedRun.h"
#include "support/RecordingPrompt.h"
#include "support/TestFiles.h"
#include "xbase/DbfTable.h"
#include "xbase/sql/Connection.h"
#include "years/AssetFields.h"
#include "years/YearFiles.h"
#include "years/YearPrompt.h"
#include "years/YearStore.h"
#include "years/YearTransfer.h"

namespace yearstest {

inline xbase::Date D(int y, int m, int d) {
    return {y, m, d};
}

using tavotest::ReadAll;

// A prompt that records every message and answers from queues (No when a queue is empty):
// `answers` for the Yes/No questions, `allAnswers` for those with "Ja, alle" and "Nein, alle".
class FakePrompt : public tavotest::RecordingPrompt<tavo::YearPrompt> {
public:
    std::deque<tavo::YesNoAll> allAnswers;

    tavo::YesNoAll AskYesNoAll(const QString& text, const QString& caption = QString()) override {
        Record(text, caption);
        if (allAnswers.empty()) return tavo::YesNoAll::No;
        const tavo::YesNoAll answer = allAnswers.front();
        allAnswers.pop_front();
        return answer;
    }
};

// Progress that records its range and counts, and asks for a cancel once `cancelAt` calls
// of CancelRequested have been made (never when 0).
class FakeProgress : public tavo::Progress {
public:
    int range = 0;
    int lastValue = 0;
    int polls = 0;
    int cancelAt = 0;
    void SetRange(int maximum) override { range = maximum; }
    void SetValue(int value) override { lastValue = value; }
    void SetText(const QString&) override {}
    bool CancelRequested() override { return cancelAt > 0 && ++polls >= cancelAt; }
};

// A linear asset of a year as the entry windows leave it; the fields not given are empty.
inline tavo::AssetRecord Asset(const QString& number, const QString& merker, double value,
                               double opening, double amount, double closing, double planned) {
    tavo::AssetRecord a;
    a.INVENT_NR = number;
    a.BEZEICHNUN = QStringLiteral("Anlage ") + number;
    a.GRUPPEN_NR = QStringLiteral("  1");
    a.GRUPPEN_ZE = QStringLiteral("1");
    a.ZUG_DATUM = D(2018, 3, 1);
    a.INB_DATUM = a.ZUG_DATUM;
    a.NUTZDAUER = 10;
    a.AFA_PROZ = 10;
    a.REST_ND = 5;
    a.ANSCH_WERT = value;
    a.BUCHW_ALT = opening;
    a.AFA_BETRAG = amount;
    a.BUCHW_NEU = closing;
    a.AFA_FOLGE = planned;
    a.CURRENCY = QStringLiteral("EUR");
    a.AFA_ART = QStringLiteral("L");
    a.MERKER = merker;
    return a;
}

// A data root in a run of its own (registry and locations, see IsolatedRun) with client
// "900": its master record and its years.
class YearsEnv : public tavotest::IsolatedRun {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(IsolatedRun::SetUp());
        client.dataRoot = MakeDir(QStringLiteral("AFA"));
        client.clientNumber = QStringLiteral("900");
        QDir().mkpath(client.dataRoot + QStringLiteral("900"));
        tempDir = MakeDir(QStringLiteral("temp"));
        tavotest::MakeMaster(client.dataRoot);
        tavotest::AddClient(client.dataRoot, QStringLiteral("900"), QStringLiteral("Muster GmbH"),
                            QStringLiteral("bilan_mon, last_year, change_y"),
                            QStringLiteral("'12', '2025', 0"));
    }

    static xbase::sql::Result Sql(const QString& path, const char* statement) {
        xbase::sql::Connection c(tavo::ToFsPath(tavo::DirectoryOf(path)));
        return c.Execute(statement);
    }

    // The transfer of `year` of client 900 into the following year, asked for on 2 January
    // after it with the year the newest (closing month 12, euro).
    tavo::TransferRequest TransferOf(int year) const {
        tavo::TransferRequest r;
        r.client = client;
        r.clientName = QStringLiteral("Muster GmbH");
        r.year = year;
        r.maxYear = year;
        r.bilanMon = QStringLiteral("12");
        r.yearCurrency = QStringLiteral("EUR");
        r.today = D(year + 1, 1, 2);
        return r;
    }

    // Sets fields of the client's master record ("BILAN_MON = ' 6',CHANGE_Y = 2020").
    void SetMaster(const QString& setList) {
        tavo::UpdateRecords(client.MasterPath(), setList, QStringLiteral("(fnr = '900')"));
    }
    QString MasterText(const char* field) {
        xbase::sql::Connection c(tavo::ToFsPath(client.dataRoot));
        const auto r = c.Execute("SELECT * FROM \"EAFSTAXY.DBF\" WHERE (fnr = '900')");
        const xbase::Value& v = r.At(0, field);
        return v.IsText() ? QString::fromStdString(v.Text()) : QString::fromStdString(v.ToString());
    }

    // A year with a group table (the groups given, "999" Interim when none) and an asset table.
    void MakeYear(int year, const std::vector<tavo::AssetRecord>& assets,
                  const QStringList& groups = {QStringLiteral("  1")}) {
        const QString groupPath = client.Dir() + tavo::GroupTableName(client.clientNumber, year);
        const QString assetPath = client.Dir() + tavo::AssetTableName(client.clientNumber, year);
        ASSERT_TRUE(tavo::CreateTableIfMissing(groupPath, tavo::kGroupTableCreate, true));
        const QString currency = tavo::CurrencyOfYear(year);
        for (const QString& g : groups) {
            auto t = xbase::DbfTable::Open(tavo::ToFsPath(groupPath), {xbase::OpenMode::Exclusive});
            xbase::Record r = t->NewRecord();
            r.Set("GRUPPEN_NR", xbase::Value(g.toStdString()));
            r.Set("G_BE", xbase::Value("Gruppe " + g.trimmed().toStdString()));
            r.Set("G_Z", xbase::Value("1"));
            r.Set("G_CURR", xbase::Value(currency.toStdString()));
            r.Set("G_WERT", xbase::Value(123.45));
            r.Set("SREC", xbase::Value(77));
            t->Append(r);
        }
        tavo::RebuildIndexOfFile(groupPath);
        WriteAssets(assetPath, assets);
    }

    static void WriteAssets(const QString& path, const std::vector<tavo::AssetRecord>& assets) {
        ASSERT_TRUE(tavo::CreateTableIfMissing(path, tavo::kAssetTableCreate, true));
        {
            auto t = xbase::DbfTable::Open(tavo::ToFsPath(path), {xbase::OpenMode::Exclusive});
            const tavo::AssetFields f(*t);
            for (const auto& a : assets) {
                xbase::Record r = t->NewRecord();
                f.Write(r.Bytes().data(), a);
                t->Append(r);
            }
        }
        tavo::RebuildIndexOfFile(path);
    }

    // The records of an asset table in physical order (deleted ones left out).
    static std::vector<tavo::AssetRecord> ReadAssets(const QString& path) {
        std::vector<tavo::AssetRecord> out;
        auto t = xbase::DbfTable::Open(tavo::ToFsPath(tavo::ResolvePath(path)),
                                       {xbase::OpenMode::ReadOnly, false});
        const tavo::AssetFields f(*t);
        t->ScanRaw([&](uint32_t, const char* rec) {
            if (rec[0] != '*') out.push_back(f.Read(rec));
        });
        return out;
    }
    std::vector<tavo::AssetRecord> Assets(int year) const {
        return ReadAssets(client.AssetTablePath(year));
    }
    static const tavo::AssetRecord* Find(const std::vector<tavo::AssetRecord>& assets,
                                         const QString& number) {
        for (const auto& a : assets)
            if (a.INVENT_NR.trimmed() == number) return &a;
        return nullptr;
    }

    // Field values of the group table's records, in physical order.
    static std::vector<std::map<std::string, std::string>> ReadGroups(const QString& path) {
        std::vector<std::map<std::string, std::string>> out;
        auto t = xbase::DbfTable::Open(tavo::ToFsPath(tavo::ResolvePath(path)),
                                       {xbase::OpenMode::ReadOnly, false});
        for (uint32_t recno = 1; recno <= t->RecordCount(); ++recno) {
            const xbase::Record r = t->Read(recno);
            if (r.IsDeleted()) continue;
            std::map<std::string, std::string> fields;
            for (const auto& f : t->Fields()) {
                const std::string raw =
                    r.Bytes().substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.length));
                fields[f.name] = f.type == 'C' ? raw.substr(0, raw.find_last_not_of(' ') + 1)
                                               : r.Get(f.name).ToString();
            }
            out.push_back(std::move(fields));
        }
        return out;
    }

    static std::vector<std::string> TagsOf(const QString& path) {
        auto t = xbase::DbfTable::Open(tavo::ToFsPath(tavo::ResolvePath(path)),
                                       {xbase::OpenMode::ReadOnly, true});
        return t->TagNames();
    }

    QStringList FilesOfClient() const {
        return QDir(client.Dir()).entryList(QDir::Files, QDir::Name);
    }

    tavo::ClientPaths client;
    QString tempDir;
    tavo::DiskYearStore disk;
};

// Thrown by the killing store at its chosen write: the machine stopped there.
struct Killed : std::runtime_error {
    Killed() : std::runtime_error("angehalten") {}
};

// The disk store that stops, as a machine would, at its n-th write: that write and every
// operation after it fail (nothing more reaches the disk). Counts the writes when n is 0.
class KillingStore : public tavo::YearStore {
public:
    explicit KillingStore(int killAt = 0) : m_killAt(killAt) {}
    int Writes() const { return m_writes; }
    bool Dead() const { return m_dead; }
    // Fails every Remove of a file whose name is given, and every Execute on such a table.
    QStringList refuse;

    QString Resolve(const QString& p) override { return Alive(), m_disk.Resolve(p); }
    bool Exists(const QString& p) override { return Alive(), m_disk.Exists(p); }
    QStringList Matching(const QString& m) override { return Alive(), m_disk.Matching(m); }
    qint64 Count(const QString& p, const QString& c) override {
        return Alive(), m_disk.Count(p, c);
    }
    std::unique_ptr<xbase::DbfTable> Open(const QString& p, xbase::OpenOptions o) override {
        Alive();
        return m_disk.Open(p, o);
    }
    void CreateTable(const QString& p, const char* f, const xbase::CodePage* c) override {
        Tick(), m_disk.CreateTable(p, f, c);
    }
    qint64 Execute(const QString& p, const QString& s) override {
        Tick();
        if (refuse.contains(tavo::FileNameOf(p), Qt::CaseInsensitive))
            throw std::runtime_error("Datenbankfehler");
        return m_disk.Execute(p, s);
    }
    void Append(xbase::DbfTable& t, const char* r, uint32_t n) override {
        Tick(), m_disk.Append(t, r, n);
    }
    void Write(xbase::DbfTable& t, uint32_t recno, const xbase::Record& r) override {
        Tick(), m_disk.Write(t, recno, r);
    }
    void Copy(const QString& a, const QString& b) override { Tick(), m_disk.Copy(a, b); }
    void Rename(const QString& a, const QString& b) override { Tick(), m_disk.Rename(a, b); }
    void Remove(const QString& p) override {
        Tick();
        if (refuse.contains(tavo::FileNameOf(p), Qt::CaseInsensitive))
            throw std::runtime_error("gesperrt");
        m_disk.Remove(p);
    }
    void WriteWhole(const QString& p, const QByteArray& b) override {
        Tick(), m_disk.WriteWhole(p, b);
    }
    void Sync(const QString& p) override { Alive(), m_disk.Sync(p); }
    void DropIndex(const QString& p) override { Tick(), m_disk.DropIndex(p); }
    void RebuildIndex(const QString& p, const QString& k) override {
        Tick(), m_disk.RebuildIndex(p, k);
    }
    void Pack(const QString& p) override { Tick(), m_disk.Pack(p); }
    tavo::UpgradeResult UpgradeAssets(const QString& p) override {
        Tick();
        return m_disk.UpgradeAssets(p);
    }
    tavo::UpgradeResult UpgradeGroups(const QString& p) override {
        Tick();
        return m_disk.UpgradeGroups(p);
    }

private:
    void Alive() const {
        if (m_dead) throw Killed();
    }
    void Tick() {
        Alive();
        ++m_writes;
        if (m_killAt > 0 && m_writes == m_killAt) {
            m_dead = true;
            throw Killed();
        }
    }

    tavo::DiskYearStore m_disk;
    int m_killAt;
    int m_writes = 0;
    bool m_dead = false;
};

}  // namespace yearstest
