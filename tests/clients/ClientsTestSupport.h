#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "clients/ClientChoice.h"
#include "clients/ClientEditor.h"
#include "clients/ClientPrompt.h"
#include "support/ClientMaster.h"
#include "support/IsolatedRun.h"
#include "support/RecordingPrompt.h"
#include "support/TestFiles.h"
#include "xbase/sql/Connection.h"

namespace clientstest {

using tavotest::ReadAll;
using tavotest::RunDbTool;
using tavotest::WriteAll;

inline const int kYear = QDate::currentDate().year();

// A prompt that records every message and answers questions from a queue (No when empty);
// `kinds` tells which buttons each question had.
class FakePrompt : public tavotest::RecordingPrompt<tavo::ClientPrompt> {
public:
    QStringList kinds;  // "yes/no", "yes/no, no default", "yes/cancel"

    bool AskYesNo(const QString& text, const QString& caption = QString()) override {
        kinds << QStringLiteral("yes/no");
        return NextAnswer(text, caption);
    }
    bool AskYesNoDefaultNo(const QString& text, const QString& caption) override {
        kinds << QStringLiteral("yes/no, no default");
        return NextAnswer(text, caption);
    }
    bool AskYesCancel(const QString& text) override {
        kinds << QStringLiteral("yes/cancel");
        return NextAnswer(text);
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

// A data root of its own with an empty client master, in a run of its own.
class DataRootTest : public tavotest::IsolatedRun {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(IsolatedRun::SetUp());
        root = MakeDir(QStringLiteral("Daten/AFA"));
        master = tavotest::MakeMaster(root);
        ASSERT_TRUE(QFileInfo::exists(master));
    }

    // Runs a statement on the data root.
    xbase::sql::Result Sql(const QString& statement, const QString& dir = QString()) {
        xbase::sql::Connection c((dir.isEmpty() ? root : dir).toStdString());
        return c.Execute(statement.toStdString());
    }
    // A client record; `columns` and `values` add further fields.
    void AddClient(const QString& fnr, const QString& firma, const QString& columns = QString(),
                   const QString& values = QString()) {
        tavotest::AddClient(root, fnr, firma, columns, values);
    }
    // The tables of a client year.
    void AddYear(const QString& fnr, int year) { tavotest::MakeClientYear(root, fnr, year); }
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
};

// A client editor on the data root, with a prompt and a choice window that record.
class ClientEditorEnv : public DataRootTest {
protected:
    // The editor as the main window opens it: for a new client or on the client `current`, the
    // list in `order` and `yearCount` entries in the main window's year list.
    std::unique_ptr<tavo::ClientEditor> Editor(bool newClient, const QString& current = QString(),
                                               const QString& order = QStringLiteral("FNR"),
                                               int yearCount = 1) {
        tavo::ClientEditorSetup setup;
        setup.dataRoot = root;
        setup.newClient = newClient;
        setup.order = order;
        setup.currentNumber = current;
        setup.yearCount = yearCount;
        setup.listHint = QStringLiteral(" Nach \"Mandantennummer\" sortiert ");
        setup.currentYear = kYear;
        auto editor = std::make_unique<tavo::ClientEditor>(setup, prompt, picker);
        editor->Open();
        return editor;
    }

    FakePrompt prompt;
    FakePicker picker;
};

}  // namespace clientstest
