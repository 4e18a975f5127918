/*
 * Builds a throwaway environment for the register's tests and lets them fill, open and read back
 * one client year. SetUp lays out the data, program and registry paths inside one temporary
 * directory; MakeYear then creates the tables, AddAssets appends records, and Context hands the
 * same paths and year to an entry controller. Dump reads results through a separate tool process,
 * so expectations compare text taken from the files themselves. MakeYear has to run before
 * AddAssets, and a test that wants another year must set it before both, because the paths are
 * computed from it at each call.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <initializer_list>
#include <memory>
#include <utility>

#include "engine/YearCalendar.h"
#include "register/EntryController.h"
#include "register/EntryTypes.h"
#include "shell/Registry.h"
#include "shell/ShellLocations.h"
#include "store/ClientYear.h"
#include "store/FileUtil.h"
#include "store/TableNames.h"
#include "store/UserPrompt.h"
#include "xbase/DbfTable.h"

namespace regtest {

// A prompt that records every message and answers questions from a queue (No when empty).
class FakePrompt : public tavo::UserPrompt {
public:
    // Taken from the front, one per question; an answer that is not used up stays for the next
    // question, whatever that asks.
    std::deque<bool> answers;
    // The lists are not cleared between steps, so a size of 1 means the first message of the whole
    // test.
    QStringList errors, infos, warnings, questions;
    bool AskYesNo(const QString& text, const QString& = QString()) override {
        questions << text;
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowError(const QString& text) override { errors << text; }
    void ShowInfo(const QString& text) override { infos << text; }
    void ShowWarning(const QString& text) override { warnings << text; }
};

// One asset of a fixture; only the fields a test sets differ from empty.
struct Asset {
    QString inv;
    QString name;
    QString group = QStringLiteral("999");
    QString kind = QStringLiteral("1");
    xbase::Date acquired;
    double value = 0;
    double life = 0;
    double rate = 0;
    double opening = 0;
    double amount = 0;
    double closing = 0;
    double planned = 0;
    QString merker = QStringLiteral("L");
    QString art = QStringLiteral("L");
    xbase::Date disposed;
    double residual = 0;
    double degressiveRate = 0;
    double oldValue = 0;
};

inline Asset Named(const QString& inv, const QString& name) {
    Asset a;
    a.inv = inv;
    a.name = name;
    return a;
}

// Takes the day first, as the date texts on screen do, and turns the order round for Date, which
// starts with the year.
inline xbase::Date D(int day, int month, int year) {
    return xbase::Date{year, month, day};
}

// A linear asset of 1.000,00 with a life of five years at 20 %, carried into the year at a book
// value of 600,00 and depreciated by 200,00 this year and the next.
inline Asset Carried(const QString& inv, const QString& name, const xbase::Date& acquired) {
    Asset a = Named(inv, name);
    a.acquired = acquired;
    // The figures fit together (20 % of 1000 is 200, and 600 less 200 is 400), but the opening
    // value is fixed and does not follow from the acquisition date passed in.
    a.value = 1000;
    a.life = 5;
    a.rate = 20;
    a.opening = 600;
    a.amount = 200;
    a.closing = 400;
    a.planned = 200;
    return a;
}

// Checks fields of a record as `tavo-db dump` writes them: field name and expected text.
inline void ExpectStored(const QMap<QString, QString>& row,
                         std::initializer_list<std::pair<const char*, const char*>> fields) {
    // A name missing from the row reads as empty text, so a misspelt field fails unless empty text
    // is expected. Each mismatch is reported, not just the first.
    for (const auto& [field, text] : fields)
        EXPECT_EQ(row.value(QLatin1String(field)), QString::fromUtf8(text)) << "field " << field;
}

// A data root with client 900 and the tables of one year.
class RegisterEnv : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its directory.
        ASSERT_TRUE(m_tmp.isValid());
        // The closing slash matters: the paths below it are built by plain concatenation.
        root = m_tmp.path() + QStringLiteral("/data/");
        QDir().mkpath(root);
        const QString programDir = m_tmp.path() + QStringLiteral("/prog/");
        QDir().mkpath(programDir);
        tavo::SetRegistryFile(m_tmp.path() + QStringLiteral("/registry.ini"));
        tavo::InitLocations(programDir, m_tmp.path() + QStringLiteral("/user/"));
    }
    // The registry file is state of the process, not of the fixture, so the name is taken back
    // before m_tmp deletes the directory it points into.
    void TearDown() override { tavo::SetRegistryFile(QString()); }

    QString ClientDir() const { return root + QStringLiteral("900/"); }
    QString AssetPath() const { return ClientDir() + tavo::AssetTableName("900", year); }
    QString GroupPath() const { return ClientDir() + tavo::GroupTableName("900", year); }

    // The tables of the year with "999" and the groups given (number, name, kind).
    void MakeYear(const QList<std::tuple<QString, QString, QString>>& groups = {}) {
        ASSERT_TRUE(
            tavo::CreateClientYear(root, QStringLiteral("900"), year, tavo::CurrencyOfYear(year)));
        auto table = xbase::DbfTable::Open(tavo::ToFsPath(GroupPath()));
        for (const auto& [number, name, kind] : groups) {
            xbase::Record r = table->NewRecord();
            // Stored as given: the caller pads the number to three characters, as in " 10".
            r.Set("GRUPPEN_NR", xbase::Value(number.toStdString()));
            r.Set("G_BE", xbase::Value(name.toStdString()));
            r.Set("G_Z", xbase::Value(kind.toStdString()));
            // Groups, assets and Context use EUR whatever the year is, so year should be one for
            // which CurrencyOfYear also gives the euro.
            r.Set("G_CURR", xbase::Value("EUR"));
            table->Append(r);
        }
    }

    void AddAssets(const std::vector<Asset>& assets) {
        auto table = xbase::DbfTable::Open(tavo::ToFsPath(AssetPath()));
        for (const Asset& a : assets) {
            xbase::Record r = table->NewRecord();
            auto text = [&r](const char* f, const QString& v) {
                r.Set(f, xbase::Value(v.toStdString()));
            };
            auto num = [&r](const char* f, double v) { r.Set(f, xbase::Value(v)); };
            // Pads on the left to five characters: "1" is stored as four spaces and a 1.
            text("INVENT_NR", a.inv.rightJustified(5));
            text("BEZEICHNUN", a.name);
            text("GRUPPEN_NR", a.group);
            text("GRUPPEN_ZE", a.kind);
            // A null date is not written at all, whereas the numbers below are written even when
            // they are zero. One acquisition date fills both fields.
            if (!a.acquired.IsNull()) r.Set("ZUG_DATUM", xbase::Value(a.acquired));
            if (!a.acquired.IsNull()) r.Set("INB_DATUM", xbase::Value(a.acquired));
            if (!a.disposed.IsNull()) r.Set("ABG_DATUM", xbase::Value(a.disposed));
            num("NUTZDAUER", a.life);
            num("AFA_PROZ", a.rate);
            num("ANSCH_WERT", a.value);
            num("ANSCH_OLD", a.oldValue);
            num("BUCHW_ALT", a.opening);
            num("AFA_BETRAG", a.amount);
            num("BUCHW_NEU", a.closing);
            num("REST_ABSCH", a.residual);
            num("VORZ_PROZ", a.degressiveRate);
            num("AFA_FOLGE", a.planned);
            text("CURRENCY", QStringLiteral("EUR"));
            text("AFA_ART", a.art);
            text("MERKER", a.merker);
            table->Append(r);
        }
    }

    tavo::EntryContext Context(tavo::EntryWindow window = tavo::EntryWindow::Linear) const {
        tavo::EntryContext c;
        c.window = window;
        c.assetTablePath = AssetPath();
        c.groupTablePath = GroupPath();
        c.calendar = tavo::ComputeYearCalendar(year, 12, 0, false, today);
        c.currencyText = QStringLiteral("EUR");
        return c;
    }

    // The records of a table as `tavo-db dump` writes them: one map of field to text per row.
    static QList<QMap<QString, QString>> Dump(const QString& path) {
        QProcess tool;
        tool.start(QStringLiteral(TAVO_DB_TOOL), {QStringLiteral("dump"), path});
        // EXPECT is used because ASSERT cannot leave a function that returns a value. After a
        // failed run the parsing goes on with whatever was printed; no output gives an empty list.
        EXPECT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const QStringList lines =
            QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QList<QMap<QString, QString>> rows;
        if (lines.isEmpty()) return rows;
        const QStringList header = SplitCsv(lines.front());
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList cells = SplitCsv(lines[i]);
            QMap<QString, QString> row;
            // A row shorter than the header gets empty text for the columns it lacks; cells beyond
            // the header are dropped.
            for (qsizetype c = 0; c < header.size(); ++c) row[header[c]] = cells.value(c);
            rows << row;
        }
        return rows;
    }

    static QStringList SplitCsv(const QString& line) {
        // Commas inside quotes belong to the cell: 1,"a ""b"", c", gives three cells, namely 1,
        // then a "b", c, and an empty one.
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar ch = line[i];
            if (quoted) {
                // A doubled quote stands for one quote character; the second is skipped so that it
                // does not end the quoted part.
                if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else if (ch == '"') {
                    quoted = false;
                } else {
                    cell += ch;
                }
            } else if (ch == '"') {
                quoted = true;
            } else if (ch == ',') {
                cells << cell;
                cell.clear();
            } else {
                cell += ch;
            }
        }
        // The last cell has no comma after it, so it is added here, even when empty.
        cells << cell;
        return cells;
    }

    QTemporaryDir m_tmp;
    QString root;
    int year = 2023;
    // A fixed day keeps the calendar from changing with the date on which the tests run.
    xbase::Date today{2026, 6, 1};
};

// The environment of the entry controller's tests: a prompt and a controller opened on the year.
class ControllerEnv : public RegisterEnv {
protected:
    std::unique_ptr<tavo::EntryController> OpenEntry(
        tavo::EntryWindow window = tavo::EntryWindow::Linear) {
        // The context names tables by path, so MakeYear has to have created them before this call.
        auto c = std::make_unique<tavo::EntryController>(Context(window), prompt);
        c->Open();
        return c;
    }

    FakePrompt prompt;
};

}  // namespace regtest
