// The desktop conveniences of the main window: recent files, dropped
// files, the file shortcuts, the question before closing away changes, and
// a centred window.
#include "PmrMainFixture.h"
#include "ui/DocumentWindow.h"
#include "ui_Main.h"

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QUrl>

namespace {

using Answer = Dialogs::Answer;

// PmrDesktop adds three helpers to the fixture: Mem writes images that differ in one byte,
// RecentTexts reads the recent menu's captions, and Drop plays a drag and drop onto the main
// window.
class PmrDesktop : public PmrMainFixture {
protected:
    // Makes a 2048-byte image whose byte 300 holds the seed, so after a load ImageBytes(2048)[300]
    // tells which file was read; for example file5.mem carries 5 there. Returns the full path in
    // the working folder.
    QString Mem(const QString& name, int seed)
    {
        QByteArray bytes = MakeImage(2048);
        bytes[300] = static_cast<char>(seed);
        return WriteFile(name, bytes);
    }
    QStringList RecentTexts() const
    {
        QStringList texts;
        // Captions come in menu order, so index 0 is the newest entry.
        for (QAction* a : window_->Document().RecentMenu()->actions())
            texts << a->text();
        return texts;
    }
    // Returns true only when the window accepts both events; a refused file, such as notes.txt
    // below, returns false at the enter event.
    bool Drop(const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window_.get(), &enter);
        // As with a real drag, the drop is only sent once the window has accepted the enter event.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window_.get(), &drop);
        return drop.isAccepted();
    }
};

TEST_F(PmrDesktop, RecentFilesKeepTheLastEightAndOpenThroughReadFromFile)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    EXPECT_FALSE(w.Document().RecentMenu()->isEnabled());
    // Nine opens against a limit of eight push file1 out: the list runs from file9 as "&1" to
    // file2 as "&8".
    for (int i = 1; i <= 9; ++i) {
        dialogs_.ChooseFile(Mem(QStringLiteral("file%1.mem").arg(i), i));
        w.btnFileOpenClick();
    }
    const QStringList texts = RecentTexts();
    ASSERT_EQ(texts.size(), 8);
    EXPECT_EQ(texts.first(), QStringLiteral("&1 file9.mem"));
    EXPECT_EQ(texts.last(), QStringLiteral("&8 file2.mem"));

    // Opening file5 again asks as Read from File does, then loads it.
    dialogs_.messages.clear();
    dialogs_.AnswerNext(Answer::Ok);
    // In the list file9 to file2, index 4 is file5; once read again it moves to the front as "&1".
    w.Document().RecentMenu()->actions()[4]->trigger();
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("All current data will be lost."));
    EXPECT_EQ(static_cast<uint8_t>(ImageBytes(2048)[300]), 5);
    EXPECT_EQ(RecentTexts().first(), QStringLiteral("&1 file5.mem"));

    // Cancel reads nothing.
    dialogs_.AnswerNext(Answer::Cancel);
    // With file5 now first, index 1 is file9; Cancel at the question leaves byte 300 at 5.
    w.Document().RecentMenu()->actions()[1]->trigger();
    EXPECT_EQ(static_cast<uint8_t>(ImageBytes(2048)[300]), 5);

    // The list is there at the next start.
    window_.reset();
    pmr::Tfrm4100& again = Start();
    EXPECT_EQ(again.Document().RecentFiles().size(), 8);
    EXPECT_TRUE(again.Document().RecentFiles().first().endsWith(QStringLiteral("file5.mem")));
}

TEST_F(PmrDesktop, ADroppedMemFileIsReadLikeOneChosen)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    Start();
    const QString path = Mem(QStringLiteral("dropped.mem"), 77);
    EXPECT_TRUE(Drop(path));
    EXPECT_EQ(static_cast<uint8_t>(ImageBytes(2048)[300]), 77);
    // A file that is not a .mem image is refused at the drag enter, so nothing is dropped.
    EXPECT_FALSE(Drop(WriteFile(QStringLiteral("notes.txt"), QByteArray("x"))));
}

TEST_F(PmrDesktop, FileShortcuts)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    EXPECT_EQ(w.Form().mnuFileOpen->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(w.Form().mnuFileSave->shortcut(), QKeySequence(QKeySequence::Save));
}

TEST_F(PmrDesktop, ClosingAwayUnsavedChangesAsks)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    dialogs_.messages.clear();
    // Nothing changed: no question.
    EXPECT_FALSE(w.Document().HasUnsavedChanges());

    // Changing a single byte is enough to mark the configuration as changed.
    w.Buffer().SetByte(300, 0x42);
    ASSERT_TRUE(w.Document().HasUnsavedChanges());
    dialogs_.AnswerNext(Answer::Cancel);
    // close() returns false because Cancel at the question keeps the window open.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text,
              QStringLiteral("The configuration has changes that are not saved.\nClose anyway?"));
    EXPECT_EQ(dialogs_.messages[0].buttons, Dialogs::Buttons::OkCancel);
    EXPECT_EQ(dialogs_.messages[0].defaultButton, Dialogs::DefaultButton::Cancel);

    // Saved: closes without a word.
    dialogs_.ChooseFile(QDir(work_.path()).filePath(QStringLiteral("saved.mem")));
    w.btnFileSaveClick();
    EXPECT_FALSE(w.Document().HasUnsavedChanges());
    EXPECT_TRUE(w.Document().RecentFiles().first().endsWith(QStringLiteral("saved.mem")));
    dialogs_.messages.clear();
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(PmrDesktop, WrittenToTheRadioCountsAsSaved)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    w.Buffer().SetByte(300, 0x43);
    ASSERT_TRUE(w.Document().HasUnsavedChanges());
    dialogs_.AnswerNext(Answer::Ok);
    w.btnWriteRadioClick();
    // The changed state is only cleared once the transfer has completed.
    ASSERT_EQ(transfers_.Outcomes().back(), ImageTransfer::Completed);
    EXPECT_FALSE(w.Document().HasUnsavedChanges());
}

TEST_F(PmrDesktop, TheWindowOpensCentred)
{
    WriteFile(QStringLiteral("def41p.mem"), MakeImage(2048));
    pmr::Tfrm4100& w = Start();
    const QPoint centre = w.screen()->availableGeometry().center();
    // A Manhattan distance of at most 4 pixels allows for rounding when the window or screen size
    // is odd.
    EXPECT_LE((w.frameGeometry().center() - centre).manhattanLength(), 4);
}

} // namespace
