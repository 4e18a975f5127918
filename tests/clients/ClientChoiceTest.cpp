/*
 * Checks the SQL statement of the client choice, when the choice window opens, and what deleting a
 * client asks and removes. The choice and deletion tests work on a data root with real files and a
 * client table. A fake picker and a fake prompt give answers set beforehand and record what they
 * were shown, so a test can compare the questions as well as the files and records left behind.
 * The deletion tests begin with three clients, of which 001 is in use unless a test says
 * otherwise.
 */
#include <QDir>
#include <stdexcept>

#include "ClientsTestSupport.h"
#include "clients/ClientChoice.h"
#include "shell/ClientList.h"
#include "store/SqlTemplate.h"
#include "store/UserError.h"

using namespace tavo;
using clientstest::DataRootTest;
using clientstest::FakePicker;
using clientstest::FakePrompt;

namespace {

// The first field also becomes the sort order: "FNR,FIRMA" sorts by FNR, "firma, fnr, last_year"
// by FIRMA. Lower case and blanks in the field list are evened out, while the condition goes into
// the statement as given.
TEST(ClientChoiceStatement, FollowsTheTemplate) {
    ClientChoiceRequest r;
    r.fields = QStringLiteral("FNR,FIRMA");
    EXPECT_EQ(ClientChoiceStatement(r),
              QStringLiteral("SELECT FNR,FIRMA FROM \"EAFSTAXY.DBF\" ORDER BY FNR;"));
    r.fields = QStringLiteral("firma, fnr, last_year");
    // The quote inside the value is doubled: 0'1 becomes '0''1', so it cannot end the SQL string
    // early.
    r.condition = SqlFormat("(fnr <> '%s')", {QStringLiteral("0'1")});
    EXPECT_EQ(ClientChoiceStatement(r),
              QStringLiteral("SELECT FIRMA,FNR,LAST_YEAR FROM \"EAFSTAXY.DBF\" WHERE "
                             "(fnr <> '0''1') ORDER BY FIRMA;"));
    // The field list still has its lower-case spelling here, so the name is recognised regardless
    // of case.
    EXPECT_TRUE(r.NameFirst());
    // Among the refused lists are a single field, one without FNR, one with four fields and one
    // with a name that begins with a digit. Each must throw instead of producing a statement.
    for (const char* bad : {"FNR", "STRASSE,FIRMA", "FNR,FIRMA,ORT,PLZ", "FNR,FIRMA,1X", ""}) {
        r.fields = QLatin1String(bad);
        EXPECT_THROW(ClientChoiceStatement(r), std::invalid_argument) << bad;
    }
    EXPECT_EQ(ClientChoiceRequest::FieldsByOrder(QStringLiteral("FNR")), "FNR,FIRMA");
    EXPECT_EQ(
        ClientChoiceRequest::FieldsByOrder(QStringLiteral("FIRMA"), QStringLiteral("LAST_YEAR")),
        "FIRMA,FNR,LAST_YEAR");
}

class ClientChoiceTest : public DataRootTest {
protected:
    ClientChoiceRequest Request(const QString& condition = QString()) {
        ClientChoiceRequest r;
        r.directory = root;
        r.condition = condition;
        return r;
    }
    FakePicker picker;
};

// The number of matching clients decides: none gives no result, one is returned directly, and two
// bring up the window.
TEST_F(ClientChoiceTest, TheWindowOpensOnlyWithSomethingToChoose) {
    // Set from the start, so the empty result of the next call comes from the empty table and not
    // from a missing choice.
    picker.pick = QStringLiteral("002");
    EXPECT_FALSE(ChooseClient(Request(), picker));
    AddClient(QStringLiteral("002"), QStringLiteral("Zweiter"));
    EXPECT_EQ(ChooseClient(Request(), picker), (ChosenClient{"002", "Zweiter"}));
    EXPECT_TRUE(picker.requests.isEmpty());

    AddClient(QStringLiteral("001"), QStringLiteral("Erster"));
    EXPECT_EQ(ChooseClient(Request(), picker), (ChosenClient{"002", "Zweiter"}));
    ASSERT_EQ(picker.shown.size(), 1);
    // Client 002 was added first but stands second, so the list follows the sort order and not the
    // order of entry.
    EXPECT_EQ(picker.shown[0], (QList<ChosenClient>{{"001", "Erster"}, {"002", "Zweiter"}}));
    picker.pick.clear();
    EXPECT_FALSE(ChooseClient(Request(), picker));
    // A single client besides the excluded one is taken without the window.
    EXPECT_EQ(ChooseClient(Request(SqlFormat("(fnr <> '%s')", {QStringLiteral("002")})), picker),
              (ChosenClient{"001", "Erster"}));
    // Two openings for the two calls made with both clients in the list; the call that excludes
    // 002 added none.
    EXPECT_EQ(picker.requests.size(), 2);
}

class DeleteClientTest : public DataRootTest {
protected:
    // Gives each client a directory with one year and an INI file. That makes five files, the
    // number by which the tests recognise an untouched client.
    void SetUp() override {
        DataRootTest::SetUp();
        for (const char* n : {"001", "002", "003"}) {
            AddClient(QLatin1String(n), QStringLiteral("Mandant ") + QLatin1String(n));
            AddYear(QLatin1String(n), 2024);
            clientstest::WriteAll(root + QLatin1String(n) + QStringLiteral("/DAT") +
                                      QLatin1String(n) + QStringLiteral(".INI"),
                                  "[AFA]\r\n");
        }
    }
    // The current client is 001 by default. Unless a test sets mayDelete, it is an empty function
    // and the deletion goes ahead without a password check.
    bool Delete(const QString& current = QStringLiteral("001")) {
        return DeleteClient({root, current, QStringLiteral("FNR"), mayDelete}, picker, prompt);
    }
    QStringList Numbers() { return Column(QStringLiteral("fnr")); }

    FakePrompt prompt;
    FakePicker picker;
    std::function<bool(const QString&, const QString&)> mayDelete;
};

TEST_F(DeleteClientTest, TwoQuestionsThenFilesDirectoryAndRecord) {
    picker.pick = QStringLiteral("002");
    // One answer for each of the two questions, used in order.
    prompt.answers = {true, true};
    EXPECT_TRUE(Delete());
    ASSERT_EQ(picker.requests.size(), 1);
    EXPECT_EQ(picker.requests[0].caption, QStringLiteral("Mandantenstamm löschen"));
    EXPECT_EQ(picker.requests[0].okCaption, QStringLiteral("&Löschen"));
    // The current client is not offered.
    EXPECT_EQ(picker.shown[0],
              (QList<ChosenClient>{{"002", "Mandant 002"}, {"003", "Mandant 003"}}));
    EXPECT_EQ(prompt.questions,
              (QStringList{QStringLiteral("Wollen Sie den Mandanten\r\n\r\n002  Mandant 002\r\n\r\n"
                                          "entgültig löschen?"),
                           QStringLiteral("Letzte Frage:\r\nWollen Sie den Mandanten\r\n\r\n002  "
                                          "Mandant 002\r\n\r\nwirklich löschen?")}));
    EXPECT_EQ(prompt.captions, QStringList(2, QStringLiteral("Mandant löschen")));
    EXPECT_EQ(prompt.kinds, QStringList(2, QStringLiteral("yes/no, no default")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("002")));
    EXPECT_EQ(Numbers(), (QStringList{"001", "003"}));
    // The neighbouring client keeps all its files, so the deletion stayed within the directory of
    // 002.
    EXPECT_EQ(Entries(root + QStringLiteral("003")).size(), 5);  // 2 tables, 2 indexes, INI
}

TEST_F(DeleteClientTest, NoToEitherQuestionDeletesNothing) {
    picker.pick = QStringLiteral("003");
    // The first round says No at once, the second says Yes and then No. The number of questions
    // must equal the number of answers, which shows that a No ends the matter without a further
    // question.
    for (const std::deque<bool>& answers :
         {std::deque<bool>{false}, std::deque<bool>{true, false}}) {
        prompt.answers = answers;
        // The fake keeps collecting questions, so each round has to start with an empty list for
        // its count to hold.
        prompt.questions.clear();
        EXPECT_FALSE(Delete());
        EXPECT_EQ(prompt.questions.size(), static_cast<int>(answers.size()));
        EXPECT_EQ(Numbers(), (QStringList{"001", "002", "003"}));
        EXPECT_EQ(Entries(root + QStringLiteral("003")).size(), 5);
    }
    // Nothing chosen: no question at all.
    picker.pick.clear();
    prompt.questions.clear();
    EXPECT_FALSE(Delete());
    EXPECT_TRUE(prompt.questions.isEmpty());
}

TEST_F(DeleteClientTest, AClientWhosePasswordIsNotGivenIsNotDeleted) {
    picker.pick = QStringLiteral("003");
    QStringList asked;
    // The refusal has to come first, because the second round really deletes client 003.
    for (const bool given : {false, true}) {
        mayDelete = [&](const QString& number, const QString& name) {
            asked << number + QLatin1Char(' ') + name;
            return given;
        };
        prompt.answers = {true, true};
        prompt.questions.clear();
        EXPECT_EQ(Delete(), given);
        // The password comes before the questions: refused, nothing is asked or deleted.
        EXPECT_EQ(prompt.questions.size(), given ? 2 : 0);
        EXPECT_EQ(QFileInfo::exists(root + QStringLiteral("003")), !given);
    }
    // One call per round, each with the number and name of the chosen client; the list is not
    // cleared between the rounds.
    EXPECT_EQ(asked, QStringList(2, QStringLiteral("003 Mandant 003")));
}

TEST_F(DeleteClientTest, TheClientInUseIsNeverOffered) {
    // With one other client it is taken without the window; the current one is never it.
    Sql(QStringLiteral("DELETE FROM \"EAFSTAXY.DBF\" WHERE fnr = '003'"));
    // With 003 removed and 002 in use, 001 is the one client left. The No keeps it, as this test
    // is about who is proposed and not about the deletion.
    prompt.answers = {false};
    EXPECT_FALSE(Delete(QStringLiteral("002")));
    EXPECT_TRUE(picker.requests.isEmpty());
    EXPECT_EQ(prompt.questions.size(), 1);
    EXPECT_TRUE(prompt.questions[0].contains(QStringLiteral("001  Mandant 001")));
    // The selector's own check refuses the selected client as well.
    EXPECT_THROW(DeleteClientData(root, QStringLiteral("002"), QStringLiteral("002"), prompt),
                 UserError);
}

TEST_F(DeleteClientTest, OddNumbersLoseOnlyTheirRecord) {
    // Records whose number names no client directory: blank, too short, a path.
    for (const char* odd : {"", "1", ".."})
        AddClient(QLatin1String(odd), QStringLiteral("Alt ") + QLatin1String(odd));
    // Targets that a careless path would hit: "1" names an existing directory here, and ".." would
    // lead out of the data root. The file in the root and the listing taken below reveal any loss.
    QDir().mkpath(root + QStringLiteral("1"));
    clientstest::WriteAll(root + QStringLiteral("1/KEEP.TXT"), "x");
    clientstest::WriteAll(root + QStringLiteral("README.TXT"), "x");
    const QStringList rootBefore = Entries(root);

    for (const char* odd : {"", "1", ".."}) {
        picker.pick = QLatin1String(odd);
        prompt.answers = {true, true};
        EXPECT_TRUE(Delete()) << odd;
        // The odd number must not surface as an error either; the record simply goes.
        EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('|').toStdString();
    }
    // The three odd records are gone and the regular ones remain, while the root looks as it did
    // before.
    EXPECT_EQ(Numbers(), (QStringList{"001", "002", "003"}));
    EXPECT_EQ(Entries(root), rootBefore);
    for (const char* n : {"001", "002", "003"})
        EXPECT_EQ(Entries(root + QLatin1String(n)).size(), 5) << n;
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("1/KEEP.TXT")));
}

TEST_F(DeleteClientTest, ALinkedClientDirectoryIsNotFollowed) {
    const QString elsewhere = Tmp() + QStringLiteral("anderswo/");
    QDir().mkpath(elsewhere);
    clientstest::WriteAll(elsewhere + QStringLiteral("WICHTIG.DBF"), "x");
    AddClient(QStringLiteral("004"), QStringLiteral("Verlinkt"));
    // The link stands where the directory of client 004 would be. The path is cleaned first
    // because it ends in a slash.
    ASSERT_TRUE(QFile::link(QDir::cleanPath(elsewhere), root + QStringLiteral("004")));
    picker.pick = QStringLiteral("004");
    // Both questions are answered with Yes, so it is the exception and not a No that stops the
    // deletion.
    prompt.answers = {true, true};
    EXPECT_THROW(Delete(), UserError);
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("WICHTIG.DBF")));
    // The record of 004 stays as well: when the directory is refused, the client is not half
    // removed.
    EXPECT_EQ(Numbers().size(), 4);
}

}  // namespace
