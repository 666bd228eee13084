/*
 * Checks an EEPROM view laid over a caller's byte array, and the MemFile functions that save it to
 * and load it from a raw file. Addresses outside the array read as zero and take no writes. Words
 * are stored low byte first, block copies are cut at the end and return how many bytes moved, and
 * blank tests cover a whole 256-byte page. Loading fills only as many addresses as the file holds,
 * and a save that fails leaves the file on disk as it was.
 */
#include "telemetry/Eeprom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

#include "TestFiles.h"

namespace {
// Members are built in declaration order, so the array exists before the EEPROM view over its 2048
// bytes is made. The view writes straight into bytes, which the tests inspect directly.
struct Image {
    std::array<uint8_t, 2048> bytes{};
    EEPROM eeprom{bytes.data(), 2048};
};

using testfiles::Pattern;
using testfiles::ReadFile;
using testfiles::WriteFile;
} // namespace

TEST(Eeprom, ByteAccessOutsideTheImageReadsZeroAndDropsWrites)
{
    Image img;
    // Erase sets every byte to 0xFF, and the final loop relies on that to show that no
    // out-of-range write reached the array.
    img.eeprom.Erase();
    for (int a : {-1, 2048, 5000}) {
        img.eeprom.SetByte(a, 0x12);
        EXPECT_EQ(img.eeprom.GetByte(a), 0) << a;
    }
    img.eeprom.SetByte(0, 0x1234); // only the low 8 bits are stored
    img.eeprom.SetByte(2047, 7);
    EXPECT_EQ(img.eeprom.GetByte(0), 0x34);
    EXPECT_EQ(img.eeprom.GetByte(2047), 7);
    for (size_t i = 1; i < 2047; ++i)
        ASSERT_EQ(img.bytes[i], 0xFF) << i;
}

TEST(Eeprom, WordsAreLittleEndianAndStopTwoBytesBeforeTheEnd)
{
    Image img;
    img.eeprom.Erase();
    img.eeprom.SetWord(100, 0xBEEF);
    EXPECT_EQ(img.bytes[100], 0xEF);
    EXPECT_EQ(img.bytes[101], 0xBE);
    EXPECT_EQ(img.eeprom.GetWord(100), 0xBEEFu);
    img.eeprom.SetWord(2046, 0x0102);
    EXPECT_EQ(img.eeprom.GetWord(2046), 0x0102u);
    // 2047 would need a byte beyond the image.
    EXPECT_EQ(img.eeprom.GetWord(2047), 0u);
    // Byte 2047 still holds 0x01, the high byte of the word written at 2046, so the word at 2047
    // was dropped entirely rather than half-written.
    img.eeprom.SetWord(2047, 0x5555);
    EXPECT_EQ(img.bytes[2047], 0x01);
    EXPECT_EQ(img.eeprom.GetWord(-1), 0u);
}

TEST(Eeprom, BlockCopiesStopAtTheEnd)
{
    Image img;
    img.eeprom.Erase();
    const uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Only 2044 to 2047 fit, so four of the eight bytes are copied, and the count returned is the
    // number actually copied.
    EXPECT_EQ(img.eeprom.WriteBlock(2044, src, 8), 4);
    EXPECT_EQ(img.bytes[2044], 1);
    EXPECT_EQ(img.bytes[2047], 4);
    // A start before the image or at its end copies nothing.
    EXPECT_EQ(img.eeprom.WriteBlock(-1, src, 8), 0);
    EXPECT_EQ(img.eeprom.WriteBlock(2048, src, 8), 0);
    uint8_t dst[8] = {};
    EXPECT_EQ(img.eeprom.ReadBlock(2044, dst, 8), 4);
    EXPECT_EQ(dst[0], 1);
    EXPECT_EQ(dst[3], 4);
    EXPECT_EQ(dst[4], 0); // untouched
    EXPECT_EQ(img.eeprom.ReadBlock(0, dst, 0), 0);
}

TEST(Eeprom, PageBlankTestsTheWholePageOfTheAddress)
{
    Image img;
    img.eeprom.Erase();
    EXPECT_TRUE(img.eeprom.IsPageBlank(300));
    img.eeprom.SetByte(511, 0);
    EXPECT_FALSE(img.eeprom.IsPageBlank(300)); // page 256..511
    EXPECT_TRUE(img.eeprom.IsPageBlank(512));
    img.eeprom.SetByte(511, 0xFF);
    // Pages are 256 bytes long and start on 256-byte boundaries: a zero at 255 sits in page 0 to
    // 255, so the page of 256 stays blank.
    img.eeprom.SetByte(255, 0);
    EXPECT_TRUE(img.eeprom.IsPageBlank(256));
    EXPECT_FALSE(img.eeprom.IsPageBlank(2048));
}

TEST(Eeprom, PageBlankOverALargerBuffer)
{
    // 0x40000 bytes hold 1024 pages of 256. With that page size, 0x3FF80 rounds down to 0x3FF00,
    // the last page, which also holds 0x3FFFF.
    std::vector<uint8_t> flash(0x40000, 0);
    EEPROM e(flash.data(), static_cast<int>(flash.size()));
    e.Erase();
    EXPECT_TRUE(e.IsPageBlank(0x3FF00));
    e.SetByte(0x3FFFF, 0x00);
    EXPECT_FALSE(e.IsPageBlank(0x3FF80));
}

TEST(MemFile, SaveAndLoadGiveBackTheSameBytes)
{
    QTemporaryDir dir;
    Image out;
    const QByteArray pattern = Pattern(2048, 3);
    std::copy(pattern.begin(), pattern.end(), out.bytes.begin());
    const QString path = dir.filePath(QStringLiteral("round.mem"));
    // The saved file is the raw image with nothing added, byte for byte the same as the array.
    ASSERT_TRUE(MemFile::Save(out.eeprom, path));
    EXPECT_EQ(ReadFile(path), pattern);

    Image in;
    in.eeprom.Erase();
    EXPECT_EQ(MemFile::Load(in.eeprom, path), MemFile::LoadResult::Loaded);
    EXPECT_EQ(in.bytes, out.bytes);
}

TEST(MemFile, ShortFileFillsOnlyItsAddresses)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.mem"));
    ASSERT_TRUE(WriteFile(path, QByteArray(100, '\x11')));
    Image img;
    img.bytes.fill(0x22);
    // A 100-byte file overwrites addresses 0 to 99; the 0x22 left at every other address shows
    // that nothing past the file's length is cleared.
    EXPECT_EQ(MemFile::Load(img.eeprom, path), MemFile::LoadResult::Loaded);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(img.bytes[i], i < 100 ? 0x11 : 0x22) << i;

    ASSERT_TRUE(WriteFile(path, QByteArray()));
    // An empty file still counts as loaded and changes no byte.
    EXPECT_EQ(MemFile::Load(img.eeprom, path), MemFile::LoadResult::Loaded);
    EXPECT_EQ(img.bytes[0], 0x11);
}

TEST(MemFile, LongFileLoadsItsFirst2048Bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.mem"));
    const QByteArray pattern = Pattern(3000, 9);
    ASSERT_TRUE(WriteFile(path, pattern));
    Image img;
    EXPECT_EQ(MemFile::Load(img.eeprom, path), MemFile::LoadResult::Loaded);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(img.bytes.data()), 2048), pattern.left(2048));
}

TEST(MemFile, UnopenableFileLeavesTheImageAlone)
{
    QTemporaryDir dir;
    Image img;
    img.bytes.fill(0x5A);
    // A missing file, a folder and an empty path each return NotOpened and leave every byte at
    // 0x5A.
    EXPECT_EQ(MemFile::Load(img.eeprom, dir.filePath(QStringLiteral("missing.mem"))),
              MemFile::LoadResult::NotOpened);
    EXPECT_EQ(MemFile::Load(img.eeprom, dir.path()), MemFile::LoadResult::NotOpened); // a folder
    EXPECT_EQ(MemFile::Load(img.eeprom, QString()), MemFile::LoadResult::NotOpened);
    for (uint8_t b : img.bytes)
        ASSERT_EQ(b, 0x5A);
}

TEST(MemFile, SaveWhereNoTemporaryFitsBesideWritesTheFileInPlace)
{
    QTemporaryDir dir;
    // A name so long that the temporary's longer name cannot be made beside
    // it, while the name itself still fits.
    const QString path = dir.filePath(QString(250, QLatin1Char('a')) + QStringLiteral(".mem"));
    ASSERT_TRUE(WriteFile(path, Pattern(2048, 1)));
    Image img;
    for (size_t i = 0; i < img.bytes.size(); ++i)
        img.bytes[i] = static_cast<uint8_t>(i * 5 + 3);
    const QByteArray image(reinterpret_cast<const char*>(img.bytes.data()), 2048);

    QString why;
    EXPECT_TRUE(MemFile::Save(img.eeprom, path, &why)) << why.toStdString();
    EXPECT_EQ(ReadFile(path), image);
    // A new file of such a name is made the same way.
    const QString fresh = dir.filePath(QString(250, QLatin1Char('b')) + QStringLiteral(".mem"));
    EXPECT_TRUE(MemFile::Save(img.eeprom, fresh));
    EXPECT_EQ(ReadFile(fresh), image);
    // Exactly two files remain, so saving in place left no temporary beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(MemFile, SaveThatCannotCreateItsFileFails)
{
    QTemporaryDir dir;
    Image img;
    QString why;
    // Missing parent folders are not created: Save fails and fills why with a reason.
    EXPECT_FALSE(MemFile::Save(img.eeprom, dir.filePath(QStringLiteral("no/such/folder.mem")), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("no"))));
    // A folder of that name is not replaced.
    const QString folder = dir.filePath(QStringLiteral("folder.mem"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Saving onto an existing folder fails, and the folder stays.
    EXPECT_FALSE(MemFile::Save(img.eeprom, folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(MemFile, SaveThatFailsWhileWritingKeepsTheOldOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.mem"));
    const QByteArray old = Pattern(2048, 5);
    ASSERT_TRUE(WriteFile(path, old));
    Image img;
    img.bytes.fill(0);

    // Limit file size below one image, so the write fails part-way as on a
    // full disk. Root is bound by this limit too.
    bool saved_ok = true;
    {
        // The limit object lives only inside this block, so the reads below run after it is gone.
        testfiles::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.IsSet());
        saved_ok = MemFile::Save(img.eeprom, path);
    }

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(ReadFile(path), old);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("full.mem")});
}
