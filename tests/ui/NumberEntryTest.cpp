// The number field that is put right when it is left.
#include "ui/NumberEntry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Holds the entry beside a button that can take focus away from it. Both are children of top, so
// they are destroyed with it.
struct Window {
    QWidget top;
    NumberEntry* entry = new NumberEntry(&top);
    QPushButton* other = new QPushButton(QStringLiteral("other"), &top);

    Window(int minimum, int maximum, int fallback, const QString& extraKeys)
    {
        auto* layout = new QVBoxLayout(&top);
        layout->addWidget(entry);
        layout->addWidget(other);
        entry->setRange(minimum, maximum);
        entry->SetFallback(fallback);
        entry->SetExtraKeys(extraKeys);
    }

    // Types text over the field's text.
    void Type(const QString& text)
    {
        // Select-all followed by Backspace empties the line edit, so the typed text replaces the
        // old value instead of being added to it.
        entry->findChild<QLineEdit*>()->selectAll();
        QTest::keyClick(entry, Qt::Key_Backspace);
        QTest::keyClicks(entry, text);
    }
};

TEST(NumberEntry, TheTextIsPutRightWhenTheFieldIsLeft)
{
    struct Case {
        const char* typed;
        int value;
    } cases[] = {
        {"40000", 30000}, {"30001", 30000}, {"30000", 30000}, {"0", 0},
        {"12.5", 0},      {".", 0},         {"", 0},          {"99999999999999999999", 30000},
        {"17", 17},
    };
    for (const Case& c : cases) {
        // The range is 0 to 30000, the fallback is 0 and '.' is the extra key, so decimals can be
        // typed and must then be put right.
        Window w(0, 30000, 0, QStringLiteral("."));
        w.top.show();
        w.top.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.top));
        w.entry->setFocus();
        // Starting from 5 shows that every expected value comes from rewriting the field, not from
        // keeping its old value.
        w.entry->setValue(5);
        w.Type(QString::fromLatin1(c.typed));
        EXPECT_EQ(w.entry->text(), QString::fromLatin1(c.typed)) << "typing keeps what was typed";
        // Moving focus to the button puts the text right. 40000 becomes the maximum, 30000. "12.5"
        // and a lone dot are not whole numbers and become the fallback, 0. The twenty-digit number
        // still ends at 30000.
        w.other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w.entry->value(), c.value) << c.typed;
        EXPECT_EQ(w.entry->text(), QString::number(c.value)) << c.typed;
    }
}

TEST(NumberEntry, KeysOtherThanDigitsAndTheExtraOnesAreDropped)
{
    // With no extra keys, the dot, the minus sign and the letters are all dropped, so only the 2
    // is left.
    Window w(1, 8, 1, QString());
    w.Type(QStringLiteral("a2.-b"));
    EXPECT_EQ(w.entry->text(), QStringLiteral("2"));
    Window reset(0, 30000, 0, QStringLiteral("."));
    reset.Type(QStringLiteral("1x.5"));
    EXPECT_EQ(reset.entry->text(), QStringLiteral("1.5"));
}

TEST(NumberEntry, OutsideTheRangeGoesToTheNearestEnd)
{
    Window w(1, 8, 1, QString());
    EXPECT_EQ(w.entry->Interpret(QStringLiteral("0")), 1);
    EXPECT_EQ(w.entry->Interpret(QStringLiteral("200")), 8);
    EXPECT_EQ(w.entry->Interpret(QStringLiteral("")), 1);
    EXPECT_EQ(w.entry->Interpret(QStringLiteral("-3")), 1); // not a whole number here: the fallback
    EXPECT_EQ(w.entry->Interpret(QStringLiteral("5")), 5);
    // Enter puts it right too.
    w.Type(QStringLiteral("9"));
    QTest::keyClick(w.entry, Qt::Key_Return);
    EXPECT_EQ(w.entry->value(), 8);
}

} // namespace
