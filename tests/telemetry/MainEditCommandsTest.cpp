// The main window's editor commands open their windows on the image.
#include "MainFixture.h"

#include "telemetry/Chanlist.h"
#include "telemetry/Data_edit.h"
#include "telemetry/Repeater.h"
#include "telemetry/Tele_edit.h"
#include "ui_Chanlist.h"
#include "ui_Data_edit.h"
#include "ui_Repeater.h"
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
        if (editor.isVisible()) {
            ADD_FAILURE() << "OK did not close the telemetry editor";
            editor.reject();
        }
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

TEST_F(MainEditCommands, DataButtonAndMenuItemOpenTheDataEditorWithTheAdvancedState)
{
    QFile factory(QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem"));
    ASSERT_TRUE(factory.open(QIODevice::ReadOnly));
    QByteArray data = factory.readAll();
    data[50] = 1;
    WriteFile(QStringLiteral("def41t.mem"), data);
    Tfrm4100& w = Start();
    ASSERT_EQ(w.EnabledEditorPair(), Tfrm4100::EditorPair::Data);
    ASSERT_TRUE(w.Form().btnDataEdit->isEnabled());
    ASSERT_TRUE(w.Form().mnuData->isEnabled());
    EXPECT_FALSE(w.Form().btnTelemetryEdit->isEnabled());

    TfrmData& editor = w.DataWindow();
    for (bool advanced : {false, true}) {
        w.Form().mnuAdvanced->setChecked(advanced);
        bool shown = false;
        bool handedIn = !advanced;
        QTimer::singleShot(0, &editor, [&] {
            shown = editor.isVisible() && editor.isModal();
            handedIn = editor.Advanced();
            editor.Form().txtLetTime->setText(QStringLiteral("77"));
            editor.Form().OKBtn->click();
            if (editor.isVisible()) {
                ADD_FAILURE() << "OK did not close the data editor";
                editor.reject();
            }
        });
        if (advanced)
            w.Form().mnuData->trigger();
        else
            w.Form().btnDataEdit->click();
        EXPECT_TRUE(shown);
        EXPECT_EQ(handedIn, advanced);
        EXPECT_EQ(w.Image().GetByte(427), 77);
    }
    EXPECT_EQ(w.Form().lblRadioType->text(), QStringLiteral("Data"));
}

TEST_F(MainEditCommands, RepeaterButtonAndMenuItemOpenTheRepeaterEditor)
{
    WriteFile(QStringLiteral("def41t.mem"), MakeImage(0, 0x28));
    Tfrm4100& w = Start();
    ASSERT_EQ(w.EnabledEditorPair(), Tfrm4100::EditorPair::Repeater);
    TfrmRepeater& editor = w.RepeaterWindow();
    for (QObject* command : {static_cast<QObject*>(w.Form().btnRepeaterEdit), static_cast<QObject*>(w.Form().mnuRepeater)}) {
        bool shown = false;
        QTimer::singleShot(0, &editor, [&] {
            shown = editor.isVisible() && editor.isModal();
            editor.Form().rbRptOutput->click();
            editor.Form().OKBtn->click();
            if (editor.isVisible()) {
                ADD_FAILURE() << "OK did not close the repeater editor";
                editor.reject();
            }
        });
        if (auto* button = qobject_cast<QPushButton*>(command))
            button->click();
        else
            static_cast<QAction*>(command)->trigger();
        EXPECT_TRUE(shown);
        // Now an output radio: the label follows the image.
        EXPECT_EQ(w.Image().GetByte(78) & 0x28, 0x08);
        EXPECT_EQ(w.Form().lblRadioType->text(), QStringLiteral("Repeater Output"));
        w.Image().SetByte(78, 0x28);
    }
}

// The channel list gets the VHF flag and hands a changed one back only when
// it closes with OK.
TEST_F(MainEditCommands, ChannelDataHandsTheBandFlagToTheListAndTakesItBackAtOk)
{
    WriteFile(QStringLiteral("def41t.mem"), MakeImage(0));
    Tfrm4100& w = Start();
    ASSERT_TRUE(w.Form().btnChannelData->isEnabled());
    const bool vhf = w.VhfFlag();
    TfrmChannelData& list = w.ChannelDataWindow();
    struct Case {
        bool ok;
        bool flagAfter;
    } cases[] = {{false, vhf}, {true, !vhf}};
    for (const Case& c : cases) {
        bool handedIn = !vhf;
        QTimer::singleShot(0, &list, [&] {
            handedIn = list.Vhf();
            list.SetVhf(!list.Vhf()); // as the frequency warning's OK does
            if (c.ok)
                list.accept();
            else
                list.reject();
        });
        if (c.ok)
            w.Form().mnuChannelData->trigger();
        else
            w.Form().btnChannelData->click();
        EXPECT_EQ(handedIn, vhf);
        EXPECT_EQ(w.VhfFlag(), c.flagAfter) << (c.ok ? "OK" : "Cancel");
    }
}
