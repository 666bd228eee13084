// The "Input Routing" window: it shows a route table, edits a copy of it and
// hands the copy back after OK.
#include "telemetry/Io_route.h"

#include "EditorTest.h"
#include "ui_Io_route.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <array>
#include <gtest/gtest.h>

namespace {

// Every entry is zero, which the window treats as not remapped: each row's box is clear and its
// list shows the row's own input.
constexpr RouteTable kNoRoutes{};

// The three controls of one table row: its name, the box that turns remapping on, and the list of
// sources.
struct Row {
    QLabel* label;
    QCheckBox* remap;
    QComboBox* source;
};

// Row n holds the form's controls for "Input n+1", so the indexes match the table's entries.
std::array<Row, 8> Rows(TfrmInputRoute& w)
{
    Ui::TfrmInputRoute& f = w.Form();
    return {{{f.lblInput1, f.chkInput1, f.cbInput1},
             {f.lblInput2, f.chkInput2, f.cbInput2},
             {f.lblInput3, f.chkInput3, f.cbInput3},
             {f.lblInput4, f.chkInput4, f.cbInput4},
             {f.lblInput5, f.chkInput5, f.cbInput5},
             {f.lblInput6, f.chkInput6, f.cbInput6},
             {f.lblInput7, f.chkInput7, f.cbInput7},
             {f.lblInput8, f.chkInput8, f.cbInput8}}};
}

RouteTable Filled(int value)
{
    RouteTable table;
    table.fill(value);
    return table;
}

// The next control Tab reaches from w, in the window's focus chain.
QWidget* NextTabStop(QWidget* w)
{
    QWidget* next = w->nextInFocusChain();
    // Widgets whose focus policy lacks Qt::TabFocus are skipped. The loop ends if it comes round
    // to w again, so it returns w when no other control takes Tab.
    while (next != w && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

TEST(TfrmInputRoute, FormControls)
{
    TfrmInputRoute w;
    Ui::TfrmInputRoute& f = w.Form();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Input Routing"));
    EXPECT_EQ(f.lblLogicalInput->text(), QStringLiteral("Logical Input"));
    EXPECT_EQ(f.lblRemap->text(), QStringLiteral("Remap"));
    EXPECT_EQ(f.lblInputSource->text(), QStringLiteral("Input Source"));
    EXPECT_EQ(f.btnOk->text(), QStringLiteral("Ok"));
    EXPECT_EQ(f.btnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(f.btnOk->isDefault());
    EXPECT_FALSE(f.btnCancel->isDefault());
    EXPECT_TRUE(f.memoHelp->isReadOnly());
    EXPECT_EQ(f.memoHelp->toPlainText(), QString());
    EXPECT_EQ(w.GetTable(), kNoRoutes);

    const QStringList items = InputRoute::SourceItems();
    const std::array<Row, 8> rows = Rows(w);
    for (int n = 0; n < 8; ++n) {
        const QString name = QStringLiteral("Input %1").arg(n + 1);
        EXPECT_EQ(rows[n].label->text(), name) << n;
        EXPECT_EQ(rows[n].remap->text(), QString()) << n;
        // The boxes have no text of their own, so their accessible names carry the row's name.
        EXPECT_EQ(rows[n].remap->accessibleName(), name + QStringLiteral(" remap")) << n;
        EXPECT_EQ(rows[n].source->accessibleName(), name + QStringLiteral(" source")) << n;
        ASSERT_EQ(rows[n].source->count(), 16) << n;
        for (int item = 0; item < 16; ++item)
            EXPECT_EQ(rows[n].source->itemText(item), items[item]) << n << ' ' << item;
        // A window that has been given no table and has not been shown has every list on item 0,
        // even in rows whose own input is not "Input 1".
        EXPECT_EQ(rows[n].source->currentIndex(), 0) << n;
    }
}

TEST(TfrmInputRoute, SourceListsTakeOnlyTheirItems)
{
    TfrmInputRoute w;
    for (const Row& row : Rows(w)) {
        EXPECT_FALSE(row.source->isEditable()) << row.label->text().toStdString();
        // With no line edit, typing can only select among the 16 existing items.
        EXPECT_EQ(row.source->lineEdit(), nullptr) << row.label->text().toStdString();
    }

    // Text that matches no item changes nothing, and OK stores the shown item.
    RouteTable table = kNoRoutes;
    table[0] = 12;
    w.SetTable(table);
    w.open();
    QComboBox* list = w.Form().cbInput1;
    list->setFocus();
    // "zz9" starts no item, so the list stays on "Input 4", value 12, and OK stores that same 12.
    QTest::keyClicks(list, QStringLiteral("zz9"));
    EXPECT_EQ(list->currentText(), QStringLiteral("Input 4"));
    w.Form().btnOk->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.GetTable(), table);
}

TEST(TfrmInputRoute, TabFollowsTheRowsThenOkAndCancel)
{
    TfrmInputRoute w;
    QList<QWidget*> order;
    for (const Row& row : Rows(w))
        order << row.remap << row.source;
    // The chain wraps from Cancel back to the first box, and the read-only help text is not a
    // stop.
    order << w.Form().btnOk << w.Form().btnCancel << w.Form().chkInput1;
    for (int i = 0; i + 1 < order.size(); ++i)
        EXPECT_EQ(NextTabStop(order[i]), order[i + 1]) << order[i]->objectName().toStdString();
    EXPECT_EQ(w.Form().memoHelp->focusPolicy(), Qt::NoFocus);
}

// Every entry of the table holds the same value; each row shows it.
TEST(TfrmInputRoute, ShowLoadsTheRowsFromTheTable)
{
    struct Case {
        int value;
        bool remapped;
        const char* shown; // nullptr: the row's own input
        int afterOk;
    };
    // Here 1, 3 and 8 show as outputs of the same number, and 9, 12 and 16 as inputs numbered
    // eight lower. 0, 17, 200 and 255 leave the box clear and the row on its own input, and OK
    // writes them back as 0.
    const Case cases[] = {
        {12, true, "Input 4", 12},   {3, true, "Output 3", 3},   {9, true, "Input 1", 9},
        {16, true, "Input 8", 16},   {1, true, "Output 1", 1},   {8, true, "Output 8", 8},
        {0, false, nullptr, 0},      {17, false, nullptr, 0},    {200, false, nullptr, 0},
        {255, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        TfrmInputRoute w;
        w.SetTable(Filled(c.value));
        w.open();
        ASSERT_TRUE(w.isVisible());
        const std::array<Row, 8> rows = Rows(w);
        for (int n = 0; n < 8; ++n) {
            const QString shown = c.shown ? QString::fromLatin1(c.shown) : QStringLiteral("Input %1").arg(n + 1);
            EXPECT_EQ(rows[n].remap->isChecked(), c.remapped) << c.value << " row " << n;
            EXPECT_EQ(rows[n].source->isEnabled(), c.remapped) << c.value << " row " << n;
            EXPECT_EQ(rows[n].source->currentText(), shown) << c.value << " row " << n;
        }
        // Loading the boxes leaves the table as it was handed over.
        EXPECT_EQ(w.GetTable(), Filled(c.value)) << c.value;
        w.Form().btnOk->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Accepted) << c.value;
        // Only OK turns 17, 200 and 255 into 0.
        EXPECT_EQ(w.GetTable(), Filled(c.afterOk)) << c.value;
    }
}

TEST(TfrmInputRoute, MixedTableComesBackAsShown)
{
    TfrmInputRoute w;
    // Entry 2 holds 200 and entry 3 holds 0: both rows show their own input unchecked, so they
    // differ only in which input that is.
    w.SetTable({12, 3, 200, 0, 16, 1, 9, 8});
    w.open();
    const std::array<Row, 8> rows = Rows(w);
    const char* shown[] = {"Input 4", "Output 3", "Input 3", "Input 4", "Input 8", "Output 1", "Input 1", "Output 8"};
    const bool remapped[] = {true, true, false, false, true, true, true, true};
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(rows[n].remap->isChecked(), remapped[n]) << n;
        EXPECT_EQ(rows[n].source->isEnabled(), remapped[n]) << n;
        EXPECT_EQ(rows[n].source->currentText(), QString::fromLatin1(shown[n])) << n;
    }
    w.Form().btnOk->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Only entry 2 changes on OK, with 200 becoming 0; every in-range value comes back as given.
    EXPECT_EQ(w.GetTable(), (RouteTable{12, 3, 0, 0, 16, 1, 9, 8}));
}

TEST(TfrmInputRoute, EditsAreTakenOnOk)
{
    struct Case {
        const char* what;
        RouteTable start;
        int row;
        bool clickBox;
        int pickItem; // -1: the list is left alone
        bool enabledAfter;
        const char* shownAfter;
        RouteTable afterOk;
    };
    // Checking row 4 alone gives its own input, 4 + 9 = 13. Item 15 is "Output 8", value 8; item 2
    // is "Input 3", value 11; item 8 is "Output 1", value 1. Clearing a box puts the list back on
    // the row's own input and the entry at 0.
    const Case cases[] = {
        {"remap input 5, list untouched", kNoRoutes, 4, true, -1, true, "Input 5", {0, 0, 0, 0, 13, 0, 0, 0}},
        {"remap input 1 from output 8", kNoRoutes, 0, true, 15, true, "Output 8", {8, 0, 0, 0, 0, 0, 0, 0}},
        {"stop remapping input 1", {12, 0, 0, 0, 0, 0, 0, 0}, 0, true, -1, false, "Input 1", kNoRoutes},
        {"stop remapping input 8", {9, 9, 9, 9, 9, 9, 9, 3}, 7, true, -1, false, "Input 8", {9, 9, 9, 9, 9, 9, 9, 0}},
        {"feed input 8 from input 3", {0, 0, 0, 0, 0, 0, 0, 3}, 7, false, 2, true, "Input 3", {0, 0, 0, 0, 0, 0, 0, 11}},
        {"feed input 2 from output 1", {0, 10, 0, 0, 0, 0, 0, 0}, 1, false, 8, true, "Output 1", {0, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TfrmInputRoute w;
        w.SetTable(c.start);
        w.open();
        const Row row = Rows(w)[c.row];
        if (c.clickBox)
            QTest::mouseClick(row.remap, Qt::LeftButton);
        if (c.pickItem >= 0)
            row.source->setCurrentIndex(c.pickItem);
        EXPECT_EQ(row.source->isEnabled(), c.enabledAfter) << c.what;
        EXPECT_EQ(row.source->currentText(), QString::fromLatin1(c.shownAfter)) << c.what;
        w.Form().btnOk->click();
        EXPECT_EQ(w.result(), QDialog::Accepted) << c.what;
        EXPECT_EQ(w.GetTable(), c.afterOk) << c.what;
    }
}

TEST(TfrmInputRoute, CheckingABoxFeedsTheRowFromItsOwnInput)
{
    // A fresh window per row means each check starts from an all-zero table.
    for (int n = 0; n < 8; ++n) {
        TfrmInputRoute w;
        w.SetTable(kNoRoutes);
        w.open();
        const Row row = Rows(w)[n];
        row.remap->click();
        EXPECT_TRUE(row.remap->isChecked()) << n;
        RouteTable expected = kNoRoutes;
        // Checking row n stores n + 9, its own input, at once, before OK, and puts the list on
        // item n; row 2, for example, gets 11, "Input 3".
        expected[n] = n + 9;
        EXPECT_EQ(w.GetTable(), expected) << n;
        EXPECT_TRUE(row.source->isEnabled()) << n;
        EXPECT_EQ(row.source->currentIndex(), n) << n;

        row.remap->click();
        // Clearing the box writes 0 at once and disables the list, but the list keeps item n.
        EXPECT_EQ(w.GetTable(), kNoRoutes) << n;
        EXPECT_FALSE(row.source->isEnabled()) << n;
        EXPECT_EQ(row.source->currentIndex(), n) << n;
        w.reject();
    }
}

// A source picked in one row survives a box clicked in another: the click
// reloads every list from the table.
TEST(TfrmInputRoute, ClickingABoxKeepsTheSourcesPickedInOtherRows)
{
    TfrmInputRoute w;
    w.SetTable({3, 0, 0, 0, 0, 0, 0, 0});
    w.open();
    const std::array<Row, 8> rows = Rows(w);
    rows[0].source->setCurrentIndex(15); // "Output 8"
    rows[1].remap->click();
    EXPECT_EQ(rows[0].source->currentText(), QStringLiteral("Output 8"));
    rows[1].remap->click();
    EXPECT_EQ(rows[0].source->currentText(), QStringLiteral("Output 8"));
    w.Form().btnOk->click();
    // Row 1 is back at 0 after its two clicks, so only row 0's pick remains, as value 8.
    EXPECT_EQ(w.GetTable(), (RouteTable{8, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(TfrmInputRoute, EnterPressesOk)
{
    TfrmInputRoute w;
    w.SetTable({0, 0, 0, 0, 0, 0, 0, 200});
    w.open();
    // Checking row 2 stores 2 + 9 = 11. Row 7's 200 is out of range and becomes 0 when Return
    // triggers the default OK button.
    w.Form().chkInput3->click();
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.GetTable(), (RouteTable{0, 0, 11, 0, 0, 0, 0, 0}));
}

TEST(TfrmInputRoute, CancelEscapeAndCloseBoxRejectAndTheNextShowReloads)
{
    const RouteTable callers = {12, 3, 0, 0, 0, 0, 0, 16};
    // The same edits are made and then dropped for each way of closing without OK.
    for (CloseWay way : kCloseWays) {
        const char* id = CloseWayName(way);
        TfrmInputRoute w;
        w.SetTable(callers);
        w.open();
        w.Form().chkInput1->click(); // unchecked: entry 0 becomes 0
        // Item 15 is "Output 8", which replaces row 1's "Output 3".
        w.Form().cbInput2->setCurrentIndex(15);
        w.Form().chkInput4->click(); // checked: entry 3 becomes 12
        EXPECT_TRUE(CloseWithoutOk(w, w.Form().btnCancel, way));

        // The caller hands its table over again before the next show.
        w.SetTable(callers);
        w.open();
        const std::array<Row, 8> rows = Rows(w);
        EXPECT_TRUE(rows[0].remap->isChecked()) << id;
        EXPECT_EQ(rows[0].source->currentText(), QStringLiteral("Input 4")) << id;
        EXPECT_EQ(rows[1].source->currentText(), QStringLiteral("Output 3")) << id;
        EXPECT_FALSE(rows[3].remap->isChecked()) << id;
        EXPECT_FALSE(rows[3].source->isEnabled()) << id;
        EXPECT_EQ(rows[3].source->currentText(), QStringLiteral("Input 4")) << id;
        EXPECT_EQ(w.GetTable(), callers) << id;
        w.Form().btnOk->click();
        EXPECT_EQ(w.result(), QDialog::Accepted) << id;
        // OK with nothing changed stores the caller's table unchanged, entry for entry.
        EXPECT_EQ(w.GetTable(), callers) << id;
    }
}

} // namespace
