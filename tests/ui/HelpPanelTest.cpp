/*
 * Builds one window holding a text panel, a grid, a group box with a check box inside and a lone
 * check box. Only the grid gets a help line, and the test checks what ClearOthers and Show then
 * do.
 */
#include "ui/HelpPanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(HelpPanel, OtherControlsEmptyThePanelButNotThePartsOfOneWithALine)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new QTextEdit(&window);
    auto* grid = new QTableWidget(3, 2, &window);
    auto* group = new QGroupBox(&window);
    auto* inGroup = new QCheckBox(group);
    auto* plain = new QCheckBox(&window);
    for (QWidget* w : {static_cast<QWidget*>(panel), static_cast<QWidget*>(grid), static_cast<QWidget*>(group),
                       static_cast<QWidget*>(plain)})
        layout->addWidget(w);
    HelpPanel help(panel);
    help.SetLines({grid}, QStringLiteral("the grid"));
    // Every other control under the window should get an empty line, even a child of a group, but
    // the panel that shows the lines should not.
    help.ClearOthers(&window);

    EXPECT_TRUE(help.HasLine(plain));
    EXPECT_TRUE(help.HasLine(group));
    EXPECT_TRUE(help.HasLine(inGroup));
    EXPECT_FALSE(help.HasLine(panel));
    // The grid's cells area shows the grid's line, not an empty one.
    EXPECT_FALSE(help.HasLine(grid->viewport()));
    // An empty line blanks the panel's text, and the grid's line then replaces it.
    help.Show(plain);
    EXPECT_EQ(help.Text(), QString());
    help.Show(grid);
    EXPECT_EQ(help.Text(), QStringLiteral("the grid"));
}
