// The main window's editor commands open their windows on the image.
#include "MainFixture.h"

#include "telemetry/Tele_edit.h"
#include "ui_Main.h"
#include "ui_Tele_edit.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

using MainEditCommands = MainFixture;

TEST_F(MainEditCommands, TelemetryButtonAndMenuItemOpenTheEditorOnTheImage)
{
    WriteFile(QStringLiteral("def41t.mem"), MakeImage(0));
    Tfrm4100& w = Start();
    ASSERT_EQ(w.EnabledEditorPair(), Tfrm4100::EditorPair::Telemetry);
    ASSERT_TRUE(w.Form().btnTelemetryEdit->isEnabled());
    ASSERT_TRUE(w.Form().mnuTelemetry->isEnabled());

    TfrmTelemetry& editor = w.TelemetryWindow();
    bool shown = false;
    QTimer::singleShot(0, &editor, [&] {
        shown = editor.isVisible() && editor.isModal();
        editor.Form().txtRemoteId->setText(QStringLiteral("37"));
        editor.Form().OKBtn->click();
    });
    w.Form().btnTelemetryEdit->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.Image().GetByte(119), 0x37);

    shown = false;
    QTimer::singleShot(0, &editor, [&] {
        shown = editor.isVisible();
        EXPECT_EQ(editor.Form().txtRemoteId->text(), QStringLiteral("37"));
        editor.Form().txtRemoteId->setText(QStringLiteral("11"));
        editor.Form().CancelBtn->click();
    });
    w.Form().mnuTelemetry->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.Image().GetByte(119), 0x37);
    EXPECT_EQ(w.EnabledEditorPair(), Tfrm4100::EditorPair::Telemetry);
    EXPECT_EQ(w.Form().lblRadioType->text(), QStringLiteral("Telemetry"));
}
