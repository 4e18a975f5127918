/*
 * Drives GroupEditor against real table files and checks both what the editor reports and what
 * ends up on disk. Each test starts from two groups, " 10" with three assets and " 30" with none,
 * so renumbering and deleting can be tried with and without dependent records. A test opens an
 * editor, places the cursor, starts a new or edit mode, changes fields and confirms. The questions
 * asked on the way go to a fake prompt, whose answers must be set before the call that asks.
 */
#include <gtest/gtest.h>

#include "RegisterFixture.h"
#include "register/GroupEditor.h"
#include "store/SqlTemplate.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
#include "xbase/XbaseError.h"

using namespace tavo;
using namespace regtest;

namespace {

class GroupEditorTest : public RegisterEnv {
protected:
    void SetUp() override {
        RegisterEnv::SetUp();
        // Group numbers are three characters wide and padded with blanks on the left, so literals
        // need the leading blank to match a stored key.
        MakeYear({{QStringLiteral(" 10"), QStringLiteral("Maschinen"), QStringLiteral("1")},
                  {QStringLiteral(" 30"), QStringLiteral("Gebäude"), QStringLiteral("2")}});
        std::vector<Asset> assets;
        for (int i = 1; i <= 3; ++i) {
            Asset a;
            a.inv = QString::number(i);
            a.name = QStringLiteral("Drehbank %1").arg(i);
            // All three assets hang on " 10"; " 30" stays empty on purpose, which lets a test
            // delete it without removing assets first.
            a.group = QStringLiteral(" 10");
            a.value = 1000;
            assets.push_back(a);
        }
        AddAssets(assets);
    }

    // Compares the stored form, so "10" without its blank finds nothing. The result -1 means not
    // listed, which the tests use to prove that a group is gone.
    int RowOf(GroupEditor& editor, const QString& number) {
        for (int i = 0; i < editor.Rows().size(); ++i)
            if (editor.Rows()[i].number == number) return i;
        return -1;
    }

    // An editor opened on the year's groups with the cursor on group `number`.
    std::unique_ptr<GroupEditor> OpenAt(const QString& number) {
        // The editor works with the fixture's own prompt, so a test can still set answers after
        // this call and read the questions later.
        auto editor = std::make_unique<GroupEditor>(GroupPath(), AssetPath(), prompt);
        editor->Open();
        editor->SetCurrent(RowOf(*editor, number));
        return editor;
    }

    // Reads the asset table itself rather than the editor's rows. One entry per record with
    // repeats kept, so three moved assets give three equal strings.
    QStringList GroupsOfAssets() {
        QStringList groups;
        for (const auto& row : Dump(AssetPath())) groups << row.value("GRUPPEN_NR");
        return groups;
    }

    FakePrompt prompt;
};

TEST_F(GroupEditorTest, TypedNumbersAreStoredRightAlignedOrRefused) {
    GroupEditor editor(GroupPath(), AssetPath(), prompt);
    editor.Open();
    ASSERT_EQ(editor.Rows().size(), 2);  // "999" is never listed
    editor.StartNew();
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused with `error`
        const char* error;
    };
    // The cases run in order on one editor and build on each other: "7" is stored as "  7", "1000"
    // then leaves exactly that value, and the refused entries must keep it too. Moving the second
    // case to another place changes what it has to expect.
    const Case cases[] = {
        {"7", "  7", nullptr},
        {"1000", "  7", nullptr},  // leaves the number as it was
        {"x", nullptr, "Ungültige Zahl"},
        {"999", nullptr, "Die Gliederung darf nicht > 998 sein"},
        {"10", nullptr, "Die Gliederung ' 10' wurde bereits vergeben"},
        {"998", "998", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.stored) {
            editor.SetNumberText(QString::fromUtf8(c.typed));
            EXPECT_EQ(editor.EditNumber(), QString::fromUtf8(c.stored));
        } else {
            const QString before = editor.EditNumber();
            try {
                editor.SetNumberText(QString::fromUtf8(c.typed));
                // Records the failure without leaving the test, so the remaining cases still run.
                ADD_FAILURE() << "not refused";
            } catch (const UserError& e) {
                EXPECT_EQ(e.Message(), QString::fromUtf8(c.error));
            }
            EXPECT_EQ(editor.EditNumber(), before);
        }
    }
}

TEST_F(GroupEditorTest, NewGroupCopiesTheGroupUnderTheCursorAndIsPostedInEuro) {
    auto editor = OpenAt(QStringLiteral(" 30"));
    editor->StartNew();
    EXPECT_EQ(editor->EditName(), QStringLiteral("Gebäude"));
    EXPECT_EQ(editor->EditKind(), QStringLiteral("2"));
    // The copied name and kind are not enough to confirm; a number has to be typed first.
    EXPECT_FALSE(editor->CanOk());
    editor->SetNumberText(QStringLiteral("20"));
    editor->SetName(QStringLiteral("Fahrzeuge"));
    // Fatal on failure, because Current() is used as an index two lines below.
    ASSERT_TRUE(editor->Ok());
    EXPECT_EQ(editor->GetMode(), GroupEditor::Mode::Browse);
    EXPECT_EQ(editor->Rows()[editor->Current()].number, QStringLiteral(" 20"));
    // Without this flag the loop would pass silently if no record with " 20" had been written.
    bool found = false;
    for (const auto& row : Dump(GroupPath())) {
        if (row.value("GRUPPEN_NR") != QStringLiteral(" 20")) continue;
        found = true;
        EXPECT_EQ(row.value("G_BE"), QStringLiteral("Fahrzeuge"));
        // The kind was never typed here; "2" can only come from the group " 30" under the cursor.
        EXPECT_EQ(row.value("G_Z"), QStringLiteral("2"));
        EXPECT_EQ(row.value("G_CURR"), QStringLiteral("EUR"));
    }
    EXPECT_TRUE(found);
}

TEST_F(GroupEditorTest, RenumberingAsksAndNoLeavesEverythingUnchanged) {
    auto editor = OpenAt(QStringLiteral(" 10"));
    editor->StartEdit();
    editor->SetNumberText(QStringLiteral("20"));
    prompt.answers = {false};
    // Answering no makes Ok return false and still ends the edit, as the Browse mode below shows.
    // A failure while posting behaves differently and keeps the edit open.
    EXPECT_FALSE(editor->Ok());
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_EQ(prompt.questions[0],
              QStringLiteral("Gruppennummer : 3 Datensätze von ' 10' nach ' 20' updaten?"));
    EXPECT_EQ(editor->GetMode(), GroupEditor::Mode::Browse);
    EXPECT_EQ(GroupsOfAssets(), QStringList(3, QStringLiteral(" 10")));
    EXPECT_GE(RowOf(*editor, QStringLiteral(" 10")), 0);
    EXPECT_EQ(RowOf(*editor, QStringLiteral(" 20")), -1);
}

TEST_F(GroupEditorTest, RenumberingWithYesMovesEveryAssetAndTheGroup) {
    auto editor = OpenAt(QStringLiteral(" 10"));
    editor->StartEdit();
    editor->SetNumberText(QStringLiteral("20"));
    prompt.answers = {true};
    EXPECT_TRUE(editor->Ok());
    EXPECT_EQ(GroupsOfAssets(), QStringList(3, QStringLiteral(" 20")));
    EXPECT_EQ(RowOf(*editor, QStringLiteral(" 10")), -1);
    EXPECT_GE(RowOf(*editor, QStringLiteral(" 20")), 0);
}

TEST_F(GroupEditorTest, RenumberingThatFailsHalfWayTellsWhereTheRecordsAreAndFinishesOnRepeat) {
    auto editor = OpenAt(QStringLiteral(" 10"));
    editor->StartEdit();
    editor->SetNumberText(QStringLiteral("20"));
    int posts = 0;
    // Stands in for posting one asset. The second call throws before d.Post(), so one record
    // carries " 20" and two keep " 10". The counter lives on outside the lambda, so the repeated
    // OK continues with calls 3 and 4 and is not stopped again.
    editor->postAsset = [&posts](xbase::Dataset& d) {
        if (++posts == 2) throw xbase::XbaseError("F900Y23U.DBF", "Datensatz 2 ist gesperrt");
        d.Post();
    };
    prompt.answers = {true};
    try {
        editor->Ok();
        FAIL() << "the failure must reach the user";
    } catch (const UserError& e) {
        EXPECT_TRUE(
            e.Message().contains(QStringLiteral("1 Datensatz mit ' 20', 2 Datensätze "
                                                "noch mit ' 10'; die Gruppe trägt "
                                                "weiter ' 10'")))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("gesperrt")));
    }
    EXPECT_EQ(GroupsOfAssets().count(QStringLiteral(" 20")), 1);
    // The group is renumbered after its assets, so a break in between leaves the old number listed
    // and the remaining assets still have their group.
    EXPECT_GE(RowOf(*editor, QStringLiteral(" 10")), 0);
    // The edit is still open: OK again moves the rest and then the group.
    EXPECT_EQ(editor->GetMode(), GroupEditor::Mode::Edit);
    // The repeat asks again and counts afresh: of three assets one has moved, so the question
    // names 2.
    prompt.answers = {true};
    EXPECT_TRUE(editor->Ok());
    EXPECT_EQ(prompt.questions.last(),
              QStringLiteral("Gruppennummer : 2 Datensätze von ' 10' nach ' 20' updaten?"));
    EXPECT_EQ(GroupsOfAssets(), QStringList(3, QStringLiteral(" 20")));
    EXPECT_GE(RowOf(*editor, QStringLiteral(" 20")), 0);
    EXPECT_EQ(RowOf(*editor, QStringLiteral(" 10")), -1);
}

TEST_F(GroupEditorTest, GroupWithAssetsCannotBeDeletedNorChangeItsKindEvenWithStaleCount) {
    // The asset count SREC says 0 although three assets carry the group.
    UpdateRecords(GroupPath(), QStringLiteral("SREC = 0"), QString());
    auto editor = OpenAt(QStringLiteral(" 10"));
    EXPECT_TRUE(editor->CanDelete());  // enabled by SREC
    try {
        // SREC merely enables the command. The deletion counts the asset records itself and finds
        // 3, so a stale 0 does no harm.
        editor->DeleteCurrent();
        FAIL() << "deleting a group with assets must be refused";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Kann nicht gelöscht werden, 3 Datensätze vorhanden?"));
    }
    // The refusal comes before the confirmation, so the user is not asked about something that
    // cannot happen.
    EXPECT_TRUE(prompt.questions.isEmpty());
    editor->StartEdit();
    EXPECT_FALSE(editor->KindEnabled());
    // A locked kind ignores the change without an exception, so the old "1" stays.
    editor->SetKind(QStringLiteral("5"));
    EXPECT_EQ(editor->EditKind(), QStringLiteral("1"));
    editor->Cancel();

    // Once the assets are gone, both become possible.
    FakePrompt quiet;
    // A separate prompt keeps this bulk delete out of the questions checked for the editor.
    DeleteRecords(AssetPath(), SqlFormat("(gruppen_nr = '%s')", {QStringLiteral(" 10")}), quiet);
    // A second editor opened after the delete, so what it allows rests on the tables as they are
    // now.
    GroupEditor again(GroupPath(), AssetPath(), prompt);
    again.Open();
    again.SetCurrent(RowOf(again, QStringLiteral(" 10")));
    again.StartEdit();
    EXPECT_TRUE(again.KindEnabled());
    again.Cancel();
    prompt.answers = {true};
    EXPECT_TRUE(again.DeleteCurrent());
    EXPECT_EQ(prompt.questions.last(), QStringLiteral("Datensatz [ 10]  [Maschinen] löschen?"));
    EXPECT_EQ(RowOf(again, QStringLiteral(" 10")), -1);
}

TEST_F(GroupEditorTest, EmptyTableStartsInNewModeAndTheLastDeleteReturnsThere) {
    // " 30" has no assets and can go at once. One group remains, so the editor returns to Browse
    // and not to New.
    auto editor = OpenAt(QStringLiteral(" 30"));
    prompt.answers = {true};
    ASSERT_TRUE(editor->DeleteCurrent());
    EXPECT_EQ(editor->GetMode(), GroupEditor::Mode::Browse);
    FakePrompt quiet;
    // The last group " 10" still has three assets, which would block its deletion.
    DeleteRecords(AssetPath(), QString(), quiet);
    GroupEditor other(GroupPath(), AssetPath(), prompt);
    other.Open();
    other.SetCurrent(0);
    prompt.answers = {true};
    ASSERT_TRUE(other.DeleteCurrent());
    EXPECT_EQ(other.GetMode(), GroupEditor::Mode::New);
    EXPECT_EQ(other.ModeText(), QStringLiteral(" Neue Gliederung anlegen "));
    // With no group left to copy from, a new one starts with kind "1".
    EXPECT_EQ(other.EditKind(), QStringLiteral("1"));
}

TEST_F(GroupEditorTest, MissingTableIsReportedWithItsName) {
    // The path includes the client directory, yet the message names the bare file.
    GroupEditor editor(ClientDir() + QStringLiteral("F900Y22P.DBF"), AssetPath(), prompt);
    try {
        editor.Open();
        FAIL();
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Datei (F900Y22P.DBF) konnte nicht geöffnet werden"));
    }
}

}  // namespace
