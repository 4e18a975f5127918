/*
 * Runs the client list, the frame that shows it and the deletion of a client against real files in
 * a data root that SetUp prepares before each test. The tests register clients in the master with
 * AddClient, load the list or the frame from that root, then compare the texts shown and the files
 * left on disk. On a frame, the data root and the number to preselect are set before Reload,
 * because the reload picks the entry. Deletion is exercised through the frame, where the selected
 * client counts as in use, and through the free function DeleteClientData, which gets that number
 * as an argument.
 */
#include <QSignalSpy>
#include <QTest>

#include "ShellTestSupport.h"
#include "shell/ClientList.h"
#include "shell/ui/TFrMANDAds.h"
#include "store/TableUtil.h"
#include "store/UserError.h"

using namespace tavo;
using shelltest::AddClient;
using shelltest::FakePrompt;
using shelltest::MakeMaster;
using shelltest::WriteAll;

namespace {

class ClientSelectorTest : public shelltest::ShellEnv {
protected:
    void SetUp() override {
        ShellEnv::SetUp();
        root = MakeDir(QStringLiteral("AFA"));
        master = MakeMaster(root);
    }
    // Ends with a slash: the tests append names such as "007/" or "Tavo.INI" to it without adding
    // one.
    QString root;
    QString master;
};

// The clients are registered out of order, so neither expected order can come from the order of
// the records.
TEST_F(ClientSelectorTest, EntriesCarryNumberAndNameSortedEitherWay) {
    AddClient(root, QStringLiteral("010"), QStringLiteral("Zeta KG"));
    AddClient(root, QStringLiteral("005"), QStringLiteral("beta GmbH"));
    AddClient(root, QStringLiteral("900"), QStringLiteral("Alpha OG"));

    ClientList list;
    // An empty sort order falls back to "FNR", and an empty number to preselect gives index 0.
    list.Load(root, QString(), QString());
    EXPECT_EQ(list.Order(), QStringLiteral("FNR"));
    EXPECT_EQ(list.Entries(),
              QStringList({QStringLiteral(" [005] beta GmbH"), QStringLiteral(" [010] Zeta KG"),
                           QStringLiteral(" [900] Alpha OG")}));
    EXPECT_EQ(list.Hint(), QStringLiteral(" Nach \"Mandantennummer\" sortiert "));
    EXPECT_EQ(list.SelectIndex(), 0);

    // The order is passed in lower case and reported in upper case. Names are compared without
    // regard to case: Alpha (900), beta (005), Zeta (010). A plain byte order would put "beta"
    // last. That places 010 at index 2.
    list.Load(root, QStringLiteral("firma"), QStringLiteral("010"));
    EXPECT_EQ(list.Order(), QStringLiteral("FIRMA"));
    EXPECT_EQ(list.Numbers(),
              QStringList({QStringLiteral("900"), QStringLiteral("005"), QStringLiteral("010")}));
    EXPECT_EQ(list.SelectIndex(), 2);
    EXPECT_EQ(list.Hint(), QStringLiteral(" Nach \"Mandantenbezeichnung\" sortiert "));
    EXPECT_EQ(ClientList::NumberOfEntry(QStringLiteral(" [005] beta GmbH")), QStringLiteral("005"));
}

TEST_F(ClientSelectorTest, FrameShowsClientsAndReportsChanges) {
    AddClient(root, QStringLiteral("005"), QStringLiteral("Muster GmbH"));
    AddClient(root, QStringLiteral("007"), QStringLiteral("Beispiel KG"));
    TFrMANDAds frame;
    frame.show();
    // Has to exist before the first reload, or the signal of that reload would not be counted.
    QSignalSpy changed(&frame, &TFrMANDAds::changed);
    frame.SetPathDat(root);
    // The second entry is preselected so that the Up key further down has an entry to move to.
    frame.SetDefFNr(QStringLiteral("007"));
    frame.Reload();

    EXPECT_EQ(changed.count(), 1);  // once after a reload that found clients
    EXPECT_TRUE(frame.CbMand()->isVisible());
    EXPECT_TRUE(frame.CbMand()->isEnabled());
    EXPECT_EQ(frame.PnMand()->text(), QString());
    EXPECT_EQ(frame.FNr(), QStringLiteral("007"));
    EXPECT_EQ(frame.FullMand(), QStringLiteral(" [007] Beispiel KG"));
    // The four wildcards stand for the part after the number, as "Y26U" in F007Y26U.DBF.
    EXPECT_EQ(frame.MaskAll(), QStringLiteral("F007????.DBF"));
    EXPECT_EQ(frame.ClientDirectory(), root + QStringLiteral("007/"));
    EXPECT_EQ(frame.ClientIniPath(), root + QStringLiteral("007/DAT007.INI"));

    frame.CbMand()->setFocus();
    QTest::keyClick(frame.CbMand(), Qt::Key_Up);  // the user picks the other client
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(frame.FNr(), QStringLiteral("005"));
    EXPECT_EQ(frame.FullMand(), QStringLiteral(" [005] Muster GmbH"));
}

TEST_F(ClientSelectorTest, FrameWithOneOrNoClient) {
    TFrMANDAds frame;
    // In Qt a child widget reports isVisible() only if its parent is shown too, so without this
    // the check after the second reload would fail.
    frame.show();
    QSignalSpy changed(&frame, &TFrMANDAds::changed);
    frame.SetPathDat(root);
    frame.Reload();
    // A reload that finds no client sends no signal. The panel text takes the place of the combo
    // box, and the number and the file mask stay empty.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(frame.PnMand()->text(), QStringLiteral("Kein Mandant angelegt"));
    EXPECT_FALSE(frame.CbMand()->isVisible());
    EXPECT_EQ(frame.FNr(), QString());
    EXPECT_EQ(frame.MaskAll(), QString());

    AddClient(root, QStringLiteral("005"), QStringLiteral("Muster GmbH"));
    frame.Reload();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(frame.CbMand()->isVisible());
    EXPECT_FALSE(frame.CbMand()->isEnabled());  // nothing to choose
    EXPECT_EQ(frame.FullMand(), QStringLiteral(" [005] Muster GmbH"));
    EXPECT_EQ(frame.FNr(), QStringLiteral("005"));
}

TEST_F(ClientSelectorTest, DeletingAClientRemovesItsDirectoryAndRecord) {
    AddClient(root, QStringLiteral("005"), QStringLiteral("Muster GmbH"));
    AddClient(root, QStringLiteral("007"), QStringLiteral("Beispiel KG"));
    WriteAll(root + QStringLiteral("007/F007Y26U.DBF"), "x");
    WriteAll(root + QStringLiteral("007/DAT007.INI"), "[AFA]\r\n");
    // Has no dot, so a "*.*" name filter in QDir would pass over it. The directory must be gone
    // afterwards all the same.
    WriteAll(root + QStringLiteral("007/OHNEPUNKT"), "x");
    WriteAll(root + QStringLiteral("005/F005Y26U.DBF"), "x");

    TFrMANDAds frame;
    frame.SetPathDat(root);
    frame.SetDefFNr(QStringLiteral("005"));
    frame.Reload();
    FakePrompt prompt;
    try {
        frame.DeleteClientData(QStringLiteral("005"), prompt);
        ADD_FAILURE() << "the selected client was deleted";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Der ausgewählte Mandant wird gerade verwendet\rund "
                                              "kann deshalb nicht gelöscht werden."));
    }
    // The refusal has to come before the first file is removed, not halfway through.
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("005/F005Y26U.DBF")));

    EXPECT_TRUE(frame.DeleteClientData(QStringLiteral("007"), prompt));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("007")));
    // The two counts belong together: one record is left, and it is that of 005.
    EXPECT_EQ(CountRecords(master), 1);
    EXPECT_EQ(CountRecords(master, QStringLiteral("(fnr = '005')")), 1);
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("005/F005Y26U.DBF")));
    EXPECT_TRUE(prompt.errors.isEmpty());
}

TEST_F(ClientSelectorTest, AWrongNumberNeverDeletesOutsideTheClientDirectory) {
    AddClient(root, QStringLiteral("005"), QStringLiteral("Muster GmbH"));
    WriteAll(root + QStringLiteral("005/F005Y26U.DBF"), "x");
    WriteAll(root + QStringLiteral("Tavo.INI"), "[AFA]\r\n");
    const QString outside = MakeDir(QStringLiteral("anderswo"));
    WriteAll(outside + QStringLiteral("wichtig.txt"), "x");
    // A client directory that is a link to a directory elsewhere.
    ASSERT_TRUE(QFile::link(QDir(outside).absolutePath(), root + QStringLiteral("006")));
    // 006 has a valid form and a record of its own, so the link is the only thing that sets it
    // apart from a client that may be deleted.
    AddClient(root, QStringLiteral("006"), QStringLiteral("Verweis"));

    FakePrompt prompt;
    // "0/.", "/.." and "00a" have the right length but are not three digits, and "000" is three
    // digits but still refused. Appended to the root, ".." would name its parent directory.
    const QStringList bad = {QString(),
                             QStringLiteral("5"),
                             QStringLiteral("000"),
                             QStringLiteral("1234"),
                             QStringLiteral(".."),
                             QStringLiteral("0/."),
                             QStringLiteral("/.."),
                             QStringLiteral("00a"),
                             QStringLiteral("006")};
    for (const QString& number : bad) {
        SCOPED_TRACE(number.toStdString());
        try {
            // None of the numbers equals the "005" passed as the one in use, so no refusal here
            // can stem from that check.
            DeleteClientData(root, number, QStringLiteral("005"), prompt);
            ADD_FAILURE() << "nothing may be deleted";
        } catch (const UserError& e) {
            // The ending tells this refusal from the one for a client in use, which ends
            // differently.
            EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Es wurden keine Dateien gelöscht.")))
                << e.Message().toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("EAFSTAXY.DBF")));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("Tavo.INI")));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("005/F005Y26U.DBF")));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("wichtig.txt")));
    // The records of 005 and 006 both remain: a refused deletion leaves the master alone as well.
    EXPECT_EQ(CountRecords(master), 2);

    // Without a data root nothing is touched either.
    EXPECT_THROW(DeleteClientData(QString(), QStringLiteral("007"), QString(), prompt), UserError);
}

TEST_F(ClientSelectorTest, ClientWithoutDirectoryLosesOnlyItsRecord) {
    AddClient(root, QStringLiteral("005"), QStringLiteral("Muster GmbH"));
    // AddClient writes the record only; no directory 008 is made. The deletion still counts as
    // done and returns true.
    AddClient(root, QStringLiteral("008"), QStringLiteral("Ohne Verzeichnis"));
    FakePrompt prompt;
    EXPECT_TRUE(DeleteClientData(root, QStringLiteral("008"), QStringLiteral("005"), prompt));
    EXPECT_EQ(CountRecords(master), 1);
}

}  // namespace
