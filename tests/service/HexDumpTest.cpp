// The upgrade page's Hex Dump (ql4100p): the flash image written to
// Flash.txt in the EEPROM editor's hexadecimal cells.
#include "firmware/Upgrade.h"

#include "ScriptedDialogs.h"
#include "link/Win32port.h"
#include "service/EepromGrid.h"
#include "ui_Upgrade.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Data in the last page only.
const char* const kLastPage =
    "S2140FFF00F0F3F6F9FCFF0205080B0E1114171A1D75\n"
    "S2140FFFF0FF0205080B0E1114171A1D202326292C95\n";

// Each test runs with a fresh temporary directory as the working directory, so a dump written
// under the bare name Flash.txt lands where DumpPath() looks. TearDown puts the earlier directory
// back.
class HexDump : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the temporary directory could not be made, this fatal assertion ends SetUp and gtest
        // skips the test body.
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    QString DumpPath() const { return dir_.filePath(QStringLiteral("Flash.txt")); }

    QTemporaryDir dir_;
    QString previous_;
    ScriptedDialogs dialogs_;
};

TEST_F(HexDump, PmrWritesTheFlashImageToFlashTxt)
{
    Win32Port port(Deliverable::Pmr);
    TUpgradePage page(Deliverable::Pmr, port, dialogs_);
    // The Pmr button starts hidden, yet click() below still runs the dump. A programmatic click on
    // an enabled button works whether or not it is shown.
    EXPECT_TRUE(page.Form().btnDump->isHidden());
    page.Flash().LoadSRecordText(kLastPage, std::strlen(kLastPage));
    page.Form().btnDump->click();

    QFile file(DumpPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Compares the file with the EEPROM editor's own hex-dump formatting of the whole image, not
    // just the loaded page.
    EXPECT_EQ(lines, EeCells::HexDumpLines(page.Flash().Data(), FlashImage::kSize));
    // Each line holds 16 bytes, so the dump has kSize / 16 lines.
    ASSERT_EQ(lines.size(), FlashImage::kSize / 16);
    // Bytes the S-records never touched read as FF. The address column is decimal and
    // right-aligned to six characters.
    EXPECT_EQ(lines[0], QStringLiteral("     0 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"));
    // Radio address 0xFFF00 is image address 0x3FF00 = 261888.
    EXPECT_EQ(lines[261888 / 16], QStringLiteral("261888 F0 F3 F6 F9 FC FF 02 05 08 0B 0E 11 14 17 1A 1D"));
    // A successful dump raises no dialog.
    EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(HexDump, Ql4100HasNoHexDump)
{
    Win32Port port(Deliverable::Telemetry);
    TUpgradePage page(Deliverable::Telemetry, port, dialogs_);
    EXPECT_TRUE(page.Form().btnDump->isHidden());
    // Because the button is disabled, the click that follows does nothing and no file is created.
    EXPECT_FALSE(page.Form().btnDump->isEnabled());
    page.Form().btnDump->click();
    EXPECT_FALSE(QFile::exists(DumpPath()));
}

TEST_F(HexDump, AFileThatCannotBeWrittenIsSaid)
{
    Win32Port port(Deliverable::Pmr);
    TUpgradePage page(Deliverable::Pmr, port, dialogs_);
    // A folder where the file should be.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Flash.txt")));
    // The handler is called directly, bypassing the hidden button.
    page.btnDumpClick();
    // The write failure shows up in the help text. The streamed text prints the actual text if
    // this check fails.
    EXPECT_TRUE(page.HelpText()->toPlainText().startsWith(QStringLiteral("Unable to write Flash.txt")))
        << page.HelpText()->toPlainText().toStdString();
}

} // namespace
