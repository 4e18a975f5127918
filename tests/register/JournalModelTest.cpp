// The Qt models of the journal grid and its footer over the rows the entry controller keeps.
#include <gtest/gtest.h>

#include <QColor>

#include "RegisterFixture.h"
#include "register/EntryController.h"
#include "register/models/JournalModel.h"

using namespace tavo;
using namespace regtest;

namespace {

class JournalModelTest : public ControllerEnv {};

TEST_F(JournalModelTest, RowsShowTheirKindByColourAndTheLowValueWarningAsHint) {
    MakeYear();
    // Carries neither "Z" nor "A", so it serves as the plain row without colours or hint.
    Asset carried = Named(QStringLiteral("1"), QStringLiteral("Presse"));
    carried.value = 1000;
    Asset acquired = Named(QStringLiteral("2"), QStringLiteral("Laptop"));
    acquired.merker = QStringLiteral("Z");
    acquired.kind = QStringLiteral("5");
    acquired.acquired = D(3, 3, 2023);
    // Kind "5" with 1200 lies above the 1000 limit that applies in 2023, which is what brings up
    // the hint on row 1.
    acquired.value = 1200;
    Asset gone = Named(QStringLiteral("3"), QStringLiteral("Altpresse"));
    gone.merker = QStringLiteral("A");
    gone.disposed = D(30, 9, 2023);
    AddAssets({carried, acquired, gone});
    auto c = OpenEntry();
    JournalModel model(c->Journal());
    // Fatal on mismatch, because the cases below address rows 0 to 2 directly.
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 11);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("InvNr"));
    // An invalid QVariant means that the model gives no colour and the view keeps its own.
    struct Case {
        int row;
        QVariant foreground;
        QVariant background;
        QString hint;
    };
    const Case cases[] = {
        {0, QVariant(), QVariant(), QString()},
        {1, QColor(Qt::blue), QVariant(),
         QStringLiteral("GWG über der Grenze: Anschaffungswert 1.200,00 € liegt über 1.000,00 € "
                        "(2023)")},
        {2, QColor(Qt::red), QColor(192, 192, 192), QString()},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.row);
        const QModelIndex cell = model.index(t.row, 1);
        EXPECT_EQ(model.data(cell, Qt::DisplayRole).toString(), c->Journal().CellText(t.row, 1));
        EXPECT_EQ(model.data(cell, Qt::ForegroundRole), t.foreground);
        EXPECT_EQ(model.data(cell, Qt::BackgroundRole), t.background);
        EXPECT_EQ(model.data(cell, Qt::ToolTipRole).toString(), t.hint);
    }
    // The profit-allowance column shows a check box instead of text.
    const QModelIndex check = model.index(0, c->Journal().Columns().checkColumn);
    // An invalid display value keeps the view from drawing text next to the check box; the state
    // travels through CheckStateRole alone.
    EXPECT_FALSE(model.data(check, Qt::DisplayRole).isValid());
    EXPECT_EQ(model.data(check, Qt::CheckStateRole), QVariant(Qt::Unchecked));
}

TEST_F(JournalModelTest, APostResetsTheModelAndTheFooterFollowsItsColumns) {
    MakeYear();
    auto c = OpenEntry();
    JournalModel model(c->Journal());
    FooterModel footer(model);
    // Connected before the post, so the counter sees the reset that tells views to read the rows
    // again. The check asks for at least one reset and leaves the exact number open.
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    EXPECT_EQ(model.rowCount(), 0);
    c->SetFieldValue(EntryField::Description, QStringLiteral("Drehbank"));
    c->SetFieldValue(EntryField::AcquisitionDate, QDate(2023, 7, 1));
    c->SetFieldValue(EntryField::AcquisitionValue, 1000.0);
    c->SetFieldValue(EntryField::Life, 5.0);
    c->Post();
    EXPECT_GE(resets, 1);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(),
              QStringLiteral("Drehbank"));
    // The test hands the footer its totals after the post, together with the window kind.
    footer.SetTotals(c->Totals(), EntryWindow::Linear);
    EXPECT_EQ(footer.columnCount(), model.columnCount());
    EXPECT_EQ(footer.CellText(3), QStringLiteral("1.000,00"));
    // 1000 over 5 years is 200 a year. Acquired on 1 July, the asset gets 6 of 12 months, which is
    // 100, and closes at 900.
    EXPECT_EQ(footer.CellText(8), QStringLiteral("900,00"));
}

}  // namespace
