#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <optional>

#include "clients/ClientChoice.h"
#include "clients/ClientPrompt.h"
#include "shell/Registry.h"
#include "store/ClientYear.h"
#include "store/Locations.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableNames.h"
#include "store/TableUtil.h"
#include "xbase/sql/Connection.h"

namespace clientstest {

// A prompt that records every message and answers questions from a queue (No when empty).
class FakePrompt : public tavo::ClientPrompt {
public:
    std::deque<bool> answers;
    QStringList questions;  // every question, whichever kind
    QStringList captions;
    QStringList kinds;  // "yes/no", "yes/no, no default", "yes/cancel"
    QStringList errors;
    QStringList infos;
    QStringList warnings;

    bool AskYesNo(const QString& text, const QString& caption = QString()) override {
        return Next(text, caption, QStringLiteral("yes/no"));
    }
    bool AskYesNoDefaultNo(const QString& text, const QString& caption) override {
        return Next(text, caption, QStringLiteral("yes/no, no default"));
    }
    bool AskYesCancel(const QString& text) override {
        return Next(text, QString(), QStringLiteral("yes/cancel"));
    }
    void ShowError(const QString& text) override { errors << text; }
    void ShowInfo(const QString& text) override { infos << text; }
    void ShowWarning(const QString& text) override { warnings << text; }

private:
    bool Next(const QString& text, const QString& caption, const QString& kind) {
        questions << text;
        captions << caption;
        kinds << kind;
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// A choice window that records what it was asked to show and picks a given client number.
class FakePicker : public tavo::ClientPicker {
public:
    QString pick;  // the number to choose; empty: cancel
    QList<tavo::ClientChoiceRequest> requests;
    QList<QList<tavo::ChosenClient>> shown;

    std::optional<int> Pick(const tavo::ClientChoiceRequest& request,
                            const QList<tavo::ChosenClient>& rows) override {
        requests << request;
        shown << rows;
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].number == pick) return i;
        }
        return std::nullopt;
    }
};

// A data root of its own with an empty client master, in a fresh temporary directory; the
// locations and the registry belong to the run.
class DataRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        tavo::SetRegistryFile(m_tmp.path() + QStringLiteral("/registry.ini"));
        tavo::FillLocations(m_tmp.path() + QStringLiteral("/prog/"),
                            m_tmp.path() + QStringLiteral("/user/"));
        root = m_tmp.path() + QStringLiteral("/Daten/AFA/");
        QDir().mkpath(root);
        master = root + QStringLiteral("EAFSTAXY.DBF");
        ASSERT_TRUE(tavo::CreateTableIfMissing(master, tavo::kClientMasterCreate, false));
    }
    void TearDown() override { tavo::SetRegistryFile(QString()); }

    QString Tmp() const { return m_tmp.path() + QLatin1Char('/'); }

    // Runs a statement on the data root.
    xbase::sql::Result Sql(const QString& statement, const QString& dir = QString()) {
        xbase::sql::Connection c((dir.isEmpty() ? root : dir).toStdString());
        return c.Execute(statement.toStdString());
    }
    // A client record; `columns` and `values` add further fields.
    void AddClient(const QString& fnr, const QString& firma, const QString& columns = QString(),
                   const QString& values = QString()) {
        QString c = QStringLiteral("fnr, firma");
        QString v = tavo::SqlFormat("'%s', '%s'", {fnr, firma});
        if (!columns.isEmpty()) {
            c += QStringLiteral(", ") + columns;
            v += QStringLiteral(", ") + values;
        }
        Sql(QStringLiteral("INSERT INTO \"EAFSTAXY.DBF\" (%1) VALUES (%2)").arg(c, v));
    }
    // The tables of a client year.
    void AddYear(const QString& fnr, int year) {
        ASSERT_TRUE(tavo::CreateClientYear(root, fnr, year, tavo::CurrencyOfYear(year)));
    }
    // One text field of every record in file order, deleted ones left out.
    QStringList Column(const QString& field, const QString& file = QStringLiteral("EAFSTAXY.DBF"),
                       const QString& dir = QString()) {
        const xbase::sql::Result r =
            Sql(QStringLiteral("SELECT %1 FROM \"%2\"").arg(field, file), dir);
        QStringList out;
        for (size_t i = 0; i < r.RowCount(); ++i) {
            const xbase::Value& v = r.At(i, 0);
            out << (v.IsText() ? QString::fromStdString(v.Text())
                               : QString::fromStdString(v.ToString()));
        }
        return out;
    }
    // Names of the entries of a directory, sorted.
    static QStringList Entries(const QString& dir) {
        return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                   QDir::Name);
    }

    QString root;
    QString master;

private:
    QTemporaryDir m_tmp;
};

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs the xBase console; its exit code, its output in `output`.
inline int RunDbTool(const QStringList& args, QString* output = nullptr) {
    QProcess process;
    process.start(QStringLiteral(TAVO_DB_TOOL), args);
    if (!process.waitForFinished(60000)) return -1;
    if (output)
        *output =
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace clientstest
