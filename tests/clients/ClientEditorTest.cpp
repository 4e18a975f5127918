/*
 * Runs the client editor against a data root on disk and checks what it leaves in the tables, the
 * directories and the recorded prompts. A test typically seeds the master table, opens an editor
 * for a new or an existing client, sets fields and then calls Ok, Cancel or MoveTo. Answers and
 * picks must be placed in the shared prompt and picker before that call, because the editor asks
 * while it runs. For a new client, Ok checks the number, creates the directory with its group and
 * asset tables, and adds the master record; a failure on the way must undo the files it made. The
 * last tests call the file functions directly, without an editor.
 */
#include <QDate>
#include <QDir>
#include <map>
#include <stdexcept>

#include "ClientsTestSupport.h"
#include "clients/ClientEditor.h"
#include "clients/ClientFiles.h"
#include "store/TableLayouts.h"
#include "store/TableNames.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
#include "xbase/DbfTable.h"

using namespace tavo;
using clientstest::ClientEditorEnv;
using clientstest::FakePrompt;
using clientstest::kYear;
using clientstest::RunDbTool;
using tavotest::DumpTable;

namespace {

class ClientEditorTest : public ClientEditorEnv {
protected:
    // Exit code 0 alone is not enough: the output is also searched for the message that the table
    // has no structured index, so a missing index fails here even if the tool reports success.
    void ExpectIndexSound(const QString& path) {
        QString out;
        EXPECT_EQ(RunDbTool({QStringLiteral("index"), path}, &out), 0) << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("kein strukturierter Index")))
            << out.toStdString();
    }
    // The result ends in a slash, so callers append a file name directly. It relies on root ending
    // in a slash too.
    QString ClientDir(const QString& n) const { return root + n + QLatin1Char('/'); }
};

TEST_F(ClientEditorTest, EmptyMasterGivesTheFirstNumberAndCancelAsks) {
    auto editor = Editor(true);
    EXPECT_EQ(editor->Fields().Text("FNR"), QStringLiteral("001"));
    EXPECT_EQ(editor->Caption(), QStringLiteral("Mandanten neu anlegen"));
    EXPECT_FALSE(editor->NavigatorVisible());
    EXPECT_TRUE(editor->StatusText().isEmpty());
    EXPECT_TRUE(editor->TopPanelText().isEmpty());

    // The answers are used up in order: the first Cancel gets No and is refused, the second gets
    // Yes and goes through. Both ask the same question, hence the list of two equal texts below.
    prompt.answers = {false, true};
    EXPECT_FALSE(editor->Cancel());
    EXPECT_TRUE(editor->Cancel());
    EXPECT_EQ(
        prompt.questions,
        QStringList(2, QStringLiteral("Kein Mandant angelegt !\r\nZurück zum Hauptfenster ?")));
    EXPECT_EQ(prompt.kinds.front(), QStringLiteral("yes/cancel"));
    EXPECT_TRUE(editor->Result().isEmpty());
    // Opening and cancelling must not create a directory; the master stays the only entry.
    EXPECT_EQ(Entries(root), QStringList{QStringLiteral("EAFSTAXY.DBF")});
}

TEST_F(ClientEditorTest, NumberChecks) {
    // Leaves a gap at 003, which the new editor must offer instead of 005.
    for (const char* n : {"001", "002", "004"}) AddClient(QLatin1String(n), QStringLiteral("X"));
    auto editor = Editor(true);
    EXPECT_EQ(editor->Fields().Text("FNR"), QStringLiteral("003"));
    // A null error means that no message may appear. The empty number is refused silently, while
    // 000 and the taken 002 each give their own text. 999 passes although it is not the number
    // offered: a free number need not be the first gap.
    const struct {
        const char* number;
        bool passes;
        const char* error;
    } cases[] = {
        {"", false, nullptr},
        {"000", false, "Die Mandantennummer muß zwischen 001 und 999 liegen"},
        {"002", false, "Die Mandantennummer '002' wurde bereits vergeben"},
        {"003", true, nullptr},
        {"999", true, nullptr},
    };
    for (const auto& c : cases) {
        // The prompt collects errors across calls, so without clearing it a case would also see
        // the messages of the cases before it.
        prompt.errors.clear();
        EXPECT_EQ(editor->CheckNumber(QLatin1String(c.number)), c.passes) << c.number;
        EXPECT_EQ(prompt.errors, c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList())
            << c.number;
    }
    // A client being edited keeps its own number.
    auto existing = Editor(false, QStringLiteral("002"));
    EXPECT_TRUE(existing->CheckNumber(QStringLiteral("002")));

    // OkEnabled is static and sees only the two texts, so it cannot know whether a number is
    // taken. Blanks around the number are ignored (" 003 " passes), but three digits are required
    // ("03" fails), and a name of blanks counts as empty.
    const struct {
        const char* number;
        const char* name;
        bool ok;
    } ok[] = {{"003", "Muster", true},   {"03", "Muster", false}, {"000", "Muster", false},
              {" 003 ", "Muster", true}, {"003", "   ", false},   {"", "", false}};
    for (const auto& c : ok)
        EXPECT_EQ(ClientEditor::OkEnabled(QLatin1String(c.number), QLatin1String(c.name)), c.ok)
            << c.number << "/" << c.name;
}

TEST_F(ClientEditorTest, WithAllNumbersTakenTheDefaultIsRefused) {
    {
        // The table lives only in this block, so it is closed again before the editor opens the
        // master.
        auto table = xbase::DbfTable::Open(master.toStdString());
        for (int n = 1; n <= 999; ++n) {
            xbase::Record r = table->NewRecord();
            // Pads to three digits: 7 becomes "007", the form in which the editor looks for taken
            // numbers.
            r.Set("FNR",
                  xbase::Value(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')).toStdString()));
            r.Set("FIRMA", xbase::Value("Mandant"));
            table->Append(r);
        }
    }
    auto editor = Editor(true);
    // With no gap left the editor still proposes 999. The proposal is therefore no proof that a
    // number is free; the check in Ok has to catch it.
    EXPECT_EQ(editor->Fields().Text("FNR"), QStringLiteral("999"));
    editor->Fields().SetText("FIRMA", QStringLiteral("Neu"));
    EXPECT_FALSE(editor->Ok());
    EXPECT_EQ(prompt.errors,
              QStringList{QStringLiteral("Die Mandantennummer '999' wurde bereits vergeben")});
    // The refusal comes before anything is written: no directory appears and the master keeps its
    // 999 records.
    EXPECT_FALSE(QFileInfo::exists(ClientDir(QStringLiteral("999"))));
    EXPECT_EQ(CountRecords(master), 999);
}

TEST_F(ClientEditorTest, NewClientFilesAndRecordReadBackWithTheConsole) {
    auto editor = Editor(true);
    ClientFields& f = editor->Fields();
    f.SetText("FIRMA", QStringLiteral("Müller & Söhne"));
    f.SetText("STRASSE", QStringLiteral("Hauptstraße 1"));
    f.SetText("PLZ", QStringLiteral("6020"));
    f.SetText("ORT", QStringLiteral("Innsbruck"));
    f.SetText("BILAN_MON", QStringLiteral(" 6"));
    // This year, not kYear, goes into the names of the group and asset tables looked up further
    // down.
    f.SetText("LAST_YEAR", QString::number(kYear - 1));
    f.SetText("UID_NR", QStringLiteral("ATU1234567"));
    EXPECT_TRUE(editor->Ok());
    EXPECT_EQ(editor->Result(), QStringLiteral("001"));
    EXPECT_TRUE(prompt.questions.isEmpty());  // no other client to copy groups from
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('|').toStdString();

    const auto records = DumpTable(master);
    ASSERT_EQ(records.size(), 1u);
    // Holds the stored text of each field, including some never typed, such as CURR and BRU_NET,
    // which come from the defaults of a new client. UID_NR is expected empty although it was
    // typed: "ATU1234567" has ten characters and is cleared on saving. BILAN_MON keeps its leading
    // blank. Fields not listed here are not compared.
    const std::map<QString, QString> expected = {
        {"FNR", "001"},
        {"FIRMA", "Müller & Söhne"},
        {"STRASSE", "Hauptstraße 1"},
        {"PLZ", "6020"},
        {"ORT", "Innsbruck"},
        {"BILAN_MON", " 6"},
        {"LAST_YEAR", QString::number(kYear - 1)},
        {"CURR", "EUR"},
        {"UID_NR", ""},
        {"BRU_NET", "N"},
        {"EIN_UEB", "E"},
        {"SOLL_IST", "0"},
        {"CHANGE_Y", "0"},
        {"P_COUNT", "0"},
        {"KUM_PROZ", "0.00"},
        {"BED_PROZ", "0.00"},
        {"M_TEILW", "F"},
        {"M_GAST", "F"},
        {"FM3", "F"},
        {"PASSW", ""},
        {"TELEFON", ""},
        {"EMAIL", ""},
    };
    for (const auto& [field, value] : expected)
        EXPECT_EQ(records[0].at(field), value) << field.toStdString();

    const QString dir = ClientDir(QStringLiteral("001"));
    const QString groups = dir + GroupTableName(QStringLiteral("001"), kYear - 1);
    const QString assets = dir + AssetTableName(QStringLiteral("001"), kYear - 1);
    const auto groupRecords = DumpTable(groups);
    // A new group table is not empty: it starts with the one record 999, whereas the asset table
    // starts with none.
    ASSERT_EQ(groupRecords.size(), 1u);
    EXPECT_EQ(groupRecords[0].at("GRUPPEN_NR"), QStringLiteral("999"));
    EXPECT_EQ(groupRecords[0].at("G_BE"), QStringLiteral("Interim"));
    EXPECT_EQ(groupRecords[0].at("G_Z"), QStringLiteral("4"));
    EXPECT_EQ(groupRecords[0].at("G_CURR"), QStringLiteral("EUR"));
    EXPECT_EQ(groupRecords[0].at("SREC"), QStringLiteral("0"));
    EXPECT_TRUE(DumpTable(assets).empty());
    ExpectIndexSound(groups);
    ExpectIndexSound(assets);
}

TEST_F(ClientEditorTest, NewClientCanCopyTheGroupTableOfAnotherClient) {
    AddClient(QStringLiteral("001"), QStringLiteral("Vorlage"));
    AddYear(QStringLiteral("001"), kYear - 2);
    AddYear(QStringLiteral("001"), kYear - 1);
    const QString src = ClientDir(QStringLiteral("001"));
    const QString srcGroups = GroupTableName(QStringLiteral("001"), kYear - 1);
    // This record exists only in the group table of kYear - 1, so finding it in the new client
    // shows which year was copied. Its srec of 7 makes the reset to 0 in the copy visible.
    Sql(QStringLiteral(
            "INSERT INTO \"%1\" (gruppen_nr, g_be, g_z, srec) VALUES ('  5', 'Maschinen', "
            "'1', 7)")
            .arg(srcGroups),
        src);
    // Only the newest complete year counts: a group table without its asset table does not.
    ASSERT_TRUE(CreateTableIfMissing(src + GroupTableName(QStringLiteral("001"), kYear),
                                     kGroupTableCreate, false));
    // Serves the second half of the test, as a source that has nothing to copy.
    AddClient(QStringLiteral("002"), QStringLiteral("Ohne Jahre"));

    auto editor = Editor(true, QString(), QStringLiteral("FIRMA"));
    editor->Fields().SetText("FIRMA", QStringLiteral("Neu"));
    // One Yes for the copy question; the pick then names the client whose groups are taken.
    prompt.answers = {true};
    picker.pick = QStringLiteral("001");
    ASSERT_TRUE(editor->Ok());
    EXPECT_EQ(editor->Result(), QStringLiteral("003"));
    EXPECT_EQ(prompt.questions,
              QStringList{QStringLiteral("Soll eine Gruppendatei kopiert werden")});
    ASSERT_EQ(picker.requests.size(), 1);
    EXPECT_EQ(picker.requests[0].caption, QStringLiteral("Gruppendatei kopieren"));
    EXPECT_EQ(picker.requests[0].okCaption, QStringLiteral("&Kopieren"));
    EXPECT_EQ(picker.requests[0].fields, QStringLiteral("FIRMA,FNR,LAST_YEAR"));
    EXPECT_EQ(picker.shown[0].size(), 2);  // the new client is not there yet

    // The new client keeps the default year kYear, so the copy goes from a table of kYear - 1 into
    // one of kYear.
    const QString groups =
        ClientDir(QStringLiteral("003")) + GroupTableName(QStringLiteral("003"), kYear);
    const auto records = DumpTable(groups);
    // Copying adds to the created table instead of replacing it: record 999 stays first and group
    // "  5" follows.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].at("GRUPPEN_NR"), QStringLiteral("999"));
    EXPECT_EQ(records[1].at("GRUPPEN_NR"), QStringLiteral("  5"));
    EXPECT_EQ(records[1].at("G_BE"), QStringLiteral("Maschinen"));
    // The count belongs to the source client, so the 7 must not travel with the group.
    EXPECT_EQ(records[1].at("SREC"), QStringLiteral("0"));
    ExpectIndexSound(groups);
    // The source keeps its counts and its index.
    EXPECT_EQ(Column(QStringLiteral("srec"), srcGroups, src).last(), QStringLiteral("7"));
    ExpectIndexSound(src + srcGroups);

    // Saying No, or choosing a client without complete years, keeps the created table.
    auto second = Editor(true);
    second->Fields().SetText("FIRMA", QStringLiteral("Zweiter"));
    prompt.answers = {true};
    // Client 002 has no years, so there is nothing to copy. Ok succeeds all the same, and the new
    // client, 004 because 003 is now taken, has only the created record 999.
    picker.pick = QStringLiteral("002");
    ASSERT_TRUE(second->Ok());
    EXPECT_EQ(Column(QStringLiteral("gruppen_nr"), GroupTableName(QStringLiteral("004"), kYear),
                     ClientDir(QStringLiteral("004"))),
              QStringList{QStringLiteral("999")});
}

TEST_F(ClientEditorTest, EditingWalksTheListAndWritesOnlyWhatChanged) {
    // Leaves the currency empty and gives a ten-character UID_NR, so the save has two things to
    // correct besides the edit made below.
    AddClient(QStringLiteral("001"), QStringLiteral("Cäsar"), QStringLiteral("uid_nr"),
              QStringLiteral("'ATU1234567'"));
    // Anton's record is complete: the save rules find nothing to change.
    AddClient(QStringLiteral("002"), QStringLiteral("Anton"),
              QStringLiteral("curr, bilan_mon, bru_net, ein_ueb, soll_ist"),
              QStringLiteral("'ATS', ' 3', 'N', 'E', '0'"));
    AddClient(QStringLiteral("003"), QStringLiteral("Berta"));

    int saves = 0;
    auto editor = Editor(false, QStringLiteral("001"), QStringLiteral("FIRMA"), 2);
    // Counts the records really written, which tells a skipped save from one that wrote the same
    // values again.
    editor->afterSave = [&saves] { ++saves; };
    EXPECT_EQ(editor->Caption(), QStringLiteral("Mandantenstamm bearbeiten"));
    EXPECT_FALSE(editor->MonthListEnabled());
    EXPECT_TRUE(editor->NavigatorVisible());
    EXPECT_TRUE(editor->NavigatorEnabled());
    // By name: Anton, Berta, Cäsar; the current client is the third.
    EXPECT_EQ(editor->Position(), 2);
    // Position counts from zero and the status text from one: index 2 reads as 3 of 3.
    EXPECT_EQ(editor->StatusText(),
              QStringLiteral("  3 von 3 ( Nach \"Mandantennummer\" sortiert )"));
    EXPECT_EQ(editor->TopPanelText(), QStringLiteral("Cäsar  "));

    // Another workstation (or the sibling product) changes the record meanwhile.
    Sql(QStringLiteral(
        "UPDATE \"EAFSTAXY.DBF\" SET telefon = '0512 123', firma_3 = 'neu' WHERE fnr = '001'"));
    editor->Fields().SetText("FIRMA_2", QStringLiteral("Rechtsanwalt"));
    // Moving saves the record being left before the next one is loaded. Index 0 is Anton, the
    // first by name.
    ASSERT_TRUE(editor->MoveTo(0));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(editor->TopPanelText(), QStringLiteral("Anton  "));
    const QString where = QStringLiteral(" FROM \"EAFSTAXY.DBF\" WHERE fnr = '001'");
    const xbase::sql::Result r =
        Sql(QStringLiteral("SELECT firma_2, firma_3, telefon, uid_nr, curr") + where);
    EXPECT_EQ(r.At(0, "FIRMA_2").Text(), "Rechtsanwalt");
    EXPECT_EQ(r.At(0, "FIRMA_3").Text(), "neu");
    EXPECT_EQ(r.At(0, "TELEFON").Text(), "0512 123");
    EXPECT_EQ(r.At(0, "UID_NR").Text(), "");  // ten characters are cleared on saving
    // It had no currency: it got the one of the current year when it was reached.
    EXPECT_EQ(r.At(0, "CURR").Text(), "EUR");
    // An unchanged record is not written.
    ASSERT_TRUE(editor->MoveTo(1));
    // Leaving Anton adds no save, since nothing was typed and the save rules had nothing to fill
    // in.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(editor->Fields().Text("CURR"), QStringLiteral("EUR"));
    EXPECT_TRUE(editor->Ok());
    EXPECT_EQ(editor->Result(), QStringLiteral("003"));
    // Nothing was typed for Berta either, but her missing currency was filled in when she was
    // reached, so Ok has a change to write.
    EXPECT_EQ(saves, 2);
    // Only the empty currencies became EUR; Anton's ATS is kept.
    EXPECT_EQ(Column(QStringLiteral("curr")), (QStringList{"EUR", "ATS", "EUR"}));
}

TEST_F(ClientEditorTest, TheMonthListFollowsTheYears) {
    AddClient(QStringLiteral("001"), QStringLiteral("A"));
    // The month list is open with no year or one year and locked from two years on. The first pair
    // names its type so that the braces after it can take the same one.
    for (const auto& [years, enabled] : {std::pair{0, true}, {1, true}, {2, false}, {5, false}})
        EXPECT_EQ(
            Editor(false, QStringLiteral("001"), QStringLiteral("FNR"), years)->MonthListEnabled(),
            enabled)
            << years;
    // A new client is exempt: even a count of 5 does not lock the list.
    EXPECT_TRUE(Editor(true, QString(), QStringLiteral("FNR"), 5)->MonthListEnabled());
    // One client: nothing to move to.
    EXPECT_FALSE(Editor(false, QStringLiteral("001"))->NavigatorEnabled());
}

TEST_F(ClientEditorTest, MasterThatCannotBeOpened) {
    QFile::remove(master);
    ClientEditorSetup setup;
    setup.dataRoot = root;
    // Built outside the try block, so construction must succeed without the master; the error has
    // to come from Open.
    ClientEditor editor(setup, prompt, picker);
    try {
        editor.Open();
        // FAIL ends the test by returning, not by throwing, so the handler below does not swallow
        // it. An exception of another type is not caught here and fails the test as well.
        FAIL() << "opened";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Datei \"EAFSTAXY.DBF\" konnte nicht geöffnet werden"));
    }
}

TEST_F(ClientEditorTest, AFailureWhileCreatingTheTablesLeavesNoClient) {
    const QString assets = AssetTableName(QStringLiteral("001"), kYear);
    auto editor = Editor(true);
    editor->Fields().SetText("FIRMA", QStringLiteral("Neu"));
    QStringList made;
    // The editor calls this for each path it has made. Throwing from it stands for a disk error
    // right after the asset table was created, when there is already something to clean up.
    editor->createdFileObserver = [&made, &assets](const QString& path) {
        // fileName() is empty for a path that ends in a slash, so cleanPath strips the slash first
        // and the directory is listed as "001".
        made << QFileInfo(QDir::cleanPath(path)).fileName();
        if (path.endsWith(assets)) throw std::runtime_error("Datenträger voll");
    };
    EXPECT_FALSE(editor->Ok());
    // Fixes the order of creation: directory, group table, its index, asset table. The index name
    // carries the last two digits of the year, so 2026 would give F001Y26P.CDX.
    EXPECT_EQ(made,
              (QStringList{"001", GroupTableName(QStringLiteral("001"), kYear),
                           QStringLiteral("F001Y%1P.CDX").arg(kYear % 100, 2, 10, QLatin1Char('0')),
                           assets}));
    // Ok turns the exception into a message and returns false; it does not let it through to the
    // caller.
    EXPECT_EQ(prompt.errors, QStringList{QStringLiteral("Datenträger voll")});
    EXPECT_EQ(Entries(root), QStringList{QStringLiteral("EAFSTAXY.DBF")});
    EXPECT_EQ(CountRecords(master), 0);
    EXPECT_TRUE(editor->Result().isEmpty());

    // A directory that was there before stays, with what was in it; only what was made goes.
    const QString dir = ClientDir(QStringLiteral("001"));
    // Makes the creation of the asset table fail by itself, after the group table is done, so the
    // observer is not needed for this part.
    QDir().mkpath(dir + assets);  // a directory where the asset table belongs
    clientstest::WriteAll(dir + QStringLiteral("DAT001.INI"), "[AFA]\r\n");
    prompt.errors.clear();
    editor->createdFileObserver = nullptr;
    EXPECT_FALSE(editor->Ok());
    ASSERT_EQ(prompt.errors.size(), 1);
    // The group table and its index are gone again, while the INI file and the blocking directory,
    // both older than the attempt, remain.
    EXPECT_EQ(Entries(dir), (QStringList{QStringLiteral("DAT001.INI"), assets}));
    EXPECT_EQ(CountRecords(master), 0);
}

TEST_F(ClientEditorTest, ANumberTakenMeanwhileRemovesTheCreatedFiles) {
    auto editor = Editor(true);
    editor->Fields().SetText("FIRMA", QStringLiteral("Neu"));
    // Another workstation saves client 001 while this one creates its files.
    editor->createdFileObserver = [this](const QString& path) {
        // By now the number has passed its first check, so only a second check when the record is
        // saved can notice the clash. The index of the group table ends in P.CDX and does not
        // trigger this.
        if (path.endsWith(QStringLiteral("U.CDX")))
            AddClient(QStringLiteral("001"), QStringLiteral("Schneller"));
    };
    EXPECT_FALSE(editor->Ok());
    EXPECT_EQ(prompt.errors,
              QStringList{QStringLiteral("Die Mandantennummer '001' wurde bereits vergeben")});
    // The other workstation's record is the only one left, and the directory made here is removed
    // although a client 001 now exists.
    EXPECT_EQ(Column(QStringLiteral("firma")), QStringList{QStringLiteral("Schneller")});
    EXPECT_EQ(Entries(root), QStringList{QStringLiteral("EAFSTAXY.DBF")});
}

TEST_F(ClientEditorTest, CreateClientFilesChecksTheNumber) {
    FakePrompt unused;
    // Each of these must be refused before a path is made from it; ".." would lead out of the data
    // root.
    for (const char* odd : {"", "000", "..", "1", "1000"}) {
        EXPECT_THROW(CreateClientFiles(root, QLatin1String(odd), QStringLiteral("EUR"), kYear),
                     UserError)
            << odd;
    }
    EXPECT_EQ(Entries(root), QStringList{QStringLiteral("EAFSTAXY.DBF")});
    // These two report a bad number through their result instead of throwing: 0 means no complete
    // year, false means nothing was copied.
    EXPECT_EQ(NewestCompleteYear(root, QStringLiteral(".."), kYear), 0);
    EXPECT_FALSE(CopyGroupTable(root, QString(), QStringLiteral("001"), kYear, kYear));
}

}  // namespace
