/*
 * Tests for the radio memory image: EEbuffer, the raw 8192-byte window with its bounds checks;
 * NameFilter, which maps stored name bytes to text; and PmrImage, the document that loads, saves,
 * normalises and switches between a 2048-byte short layout and an 8192-byte extended layout.
 * ScriptedFrontEnd stands in for the user interface. It answers PmrImage's yes/no questions from a
 * queue and records every status text, label clear, layout change and write error, so each test
 * checks both the bytes and what the user would have seen. The last tests put PmrImageDialogs over
 * ScriptedDialogs to check the message-box texts and buttons.
 */
#include "ScriptedDialogs.h"
#include "pmr/Eeprom.h"
#include "pmr/ImageDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <deque>
#include <gtest/gtest.h>

#include "TestFiles.h"
#include <vector>

namespace {

using testfiles::Pattern;
using testfiles::ReadFile;
using testfiles::WriteFile;

// Copies all 8192 bytes whatever the layout, so comparisons also see the extension above 2047.
QByteArray Bytes(const PmrImage& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.Data()), EEbuffer::kImageSize);
}

// A size mismatch fails the test and returns from this helper before anything is copied; the
// calling test goes on running.
void Fill(PmrImage& image, const QByteArray& bytes)
{
    ASSERT_EQ(bytes.size(), EEbuffer::kImageSize);
    std::copy(bytes.begin(), bytes.end(), image.Data());
}

// Answers the image operations' questions from a script (OK when nothing is
// scripted) and records everything it is asked and shown.
class ScriptedFrontEnd : public PmrImageFrontEnd {
public:
    // Both questions go through Answer, so the order of questions is kept in asked.
    bool AskDisableV3Features() override { return Answer(QStringLiteral("disable")); }
    bool AskEnableV3Features() override { return Answer(QStringLiteral("enable")); }
    void ShowWriteError() override { ++writeErrors; }
    void ShowStatus(const QString& text) override { status.append(text); }
    // Stores how many status texts existed when the clear came, which pins the clear's place among
    // the ShowStatus calls.
    void ClearRadioLabels() override { labelClears.append(status.size()); }
    void ShowLayout(bool extended) override { layouts.append(extended); }

    // Consumed from the front, one per question; when it runs dry every further question is
    // answered OK.
    std::deque<bool> answers;
    QStringList asked;
    int writeErrors = 0;
    QStringList status;
    QList<qsizetype> labelClears; // status texts shown before each clear
    QList<bool> layouts;

private:
    // The question is logged before the answer is chosen, so tests can check what was asked even
    // when the default answer was used.
    bool Answer(const QString& question)
    {
        asked.append(question);
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

// A fresh image whose layout flag is set as wanted.
void SetLayout(PmrImage& image, bool extended)
{
    // A throwaway recorder takes the layout notification, so the test's own front end starts
    // empty. A failed ASSERT here returns only from this helper.
    ScriptedFrontEnd fe;
    image.SetV3Features(extended, fe);
    ASSERT_EQ(image.V3Features(), extended);
}

} // namespace

// ---- EEbuffer --------------------------------------------------------------

TEST(EEbuffer, ByteAccessAtTheEdges)
{
    // Bytes start at 0xFF so any stray write outside the tested addresses would show up in the
    // count below.
    std::vector<uint8_t> bytes(8192, 0xFF);
    EEbuffer ee(bytes.data());
    EXPECT_EQ(ee.Size(), 8192);
    struct Case {
        int address;
        bool inside;
    };
    // 2048 is inside even though the short layout ends at 2047: EEbuffer always addresses the full
    // 8192 bytes. Outside addresses ignore the write and read back 0.
    for (const Case c : {Case{-1, false}, Case{0, true}, Case{2047, true}, Case{2048, true}, Case{8191, true},
                         Case{8192, false}, Case{100000, false}}) {
        ee.SetByte(c.address, 0x1A5); // only the low 8 bits are stored
        EXPECT_EQ(ee.GetByte(c.address), c.inside ? 0xA5 : 0) << c.address;
    }
    // Exactly the four inside addresses (0, 2047, 2048, 8191) changed, so no outside write landed
    // anywhere.
    int changed = 0;
    for (uint8_t b : bytes)
        changed += b != 0xFF;
    EXPECT_EQ(changed, 4);
}

TEST(EEbuffer, WordsAtTheEdges)
{
    std::vector<uint8_t> bytes(8192, 0xFF);
    EEbuffer ee(bytes.data());
    struct Case {
        int address;
        bool inside;
    };
    // Words are stored low byte first (0xBEEF as 0xEF, 0xBE). 8191 is refused because its high
    // byte would fall at 8192, and a refused write changes no byte at all.
    for (const Case c : {Case{-1, false}, Case{0, true}, Case{8190, true}, Case{8191, false}, Case{8192, false}}) {
        const std::vector<uint8_t> before = bytes;
        ee.SetWord(c.address, 0xBEEF);
        if (c.inside) {
            EXPECT_EQ(bytes[c.address], 0xEF) << c.address;
            EXPECT_EQ(bytes[c.address + 1], 0xBE) << c.address;
            EXPECT_EQ(ee.GetWord(c.address), 0xBEEFu) << c.address;
        } else {
            EXPECT_EQ(bytes, before) << c.address;
            EXPECT_EQ(ee.GetWord(c.address), 0u) << c.address;
        }
    }
}

TEST(EEbuffer, BlocksStopAtTheEndAndServeTheTransfer)
{
    std::vector<uint8_t> bytes(8192, 0xFF);
    EEbuffer ee(bytes.data());
    // The calls go through the ImageBlocks interface rather than EEbuffer directly.
    ImageBlocks& blocks = ee;
    const uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        int address;
        int copied;
    };
    // Copies are clipped at the image end: at 8188 only 4 of the 8 bytes fit, and at 8191 only 1.
    // 8192 and -1 copy nothing.
    for (const Case c : {Case{0, 8}, Case{2044, 8}, Case{8184, 8}, Case{8188, 4}, Case{8191, 1}, Case{8192, 0},
                         Case{-1, 0}}) {
        EXPECT_EQ(blocks.WriteBlock(c.address, src, 8), c.copied) << c.address;
        // dst starts zeroed, so the check below proves ReadBlock copies exactly the count it
        // returns and no more.
        uint8_t dst[8] = {};
        EXPECT_EQ(blocks.ReadBlock(c.address, dst, 8), c.copied) << c.address;
        for (int i = 0; i < c.copied; ++i)
            EXPECT_EQ(dst[i], src[i]) << c.address << "+" << i;
        for (int i = c.copied; i < 8; ++i)
            EXPECT_EQ(dst[i], 0) << c.address << "+" << i; // untouched
    }
    // The 8-byte write at 8184 was overwritten by the 4-byte write at 8188, whose first byte is 1.
    EXPECT_EQ(bytes[8188], 1);
    EXPECT_EQ(bytes[8191], 1); // the 1-byte write came last
}

TEST(EEbuffer, EraseAndPageBlank)
{
    std::vector<uint8_t> bytes(8192, 0x00);
    EEbuffer ee(bytes.data());
    EXPECT_FALSE(ee.IsPageBlank(0));
    ee.Erase();
    for (uint8_t b : bytes)
        ASSERT_EQ(b, 0xFF);
    // Pages are 256 bytes, so 7935 falls in the previous page (7680..7935), which the byte at 7936
    // does not touch.
    EXPECT_TRUE(ee.IsPageBlank(8191)); // page 7936..8191
    ee.SetByte(7936, 0);
    EXPECT_FALSE(ee.IsPageBlank(8191));
    EXPECT_TRUE(ee.IsPageBlank(7935));
    // Addresses outside the image are never reported blank.
    EXPECT_FALSE(ee.IsPageBlank(8192));
    EXPECT_FALSE(ee.IsPageBlank(-1));
}

TEST(EEbuffer, WithoutStorageReadsZeroAndWritesNothing)
{
    // Without storage the size is still 8192, but every write is dropped and every read gives 0.
    EEbuffer ee;
    EXPECT_EQ(ee.Size(), 8192);
    ee.SetByte(0, 1);
    ee.EraseRange(0, 8192);
    ee.Erase();
    EXPECT_EQ(ee.GetByte(0), 0);
    EXPECT_EQ(ee.GetWord(0), 0u);
    uint8_t b[8] = {};
    EXPECT_EQ(ee.WriteBlock(0, b, 8), 0);
    EXPECT_EQ(ee.ReadBlock(0, b, 8), 0);
}

TEST(EEbuffer, EraseRange)
{
    struct Case {
        int from;
        int to;
        int firstErased; // erased addresses: [firstErased, endErased)
        int endErased;
    };
    // Ranges are half-open [from, to), clipped to 0..8192; an empty or reversed range erases
    // nothing. For example {-5, 3} erases only 0, 1 and 2.
    const Case cases[] = {
        {2048, 8192, 2048, 8192},
        {2048, 9000, 2048, 8192}, // stops at the end of the image
        {100, 50, 0, 0},          // to below from: nothing
        {100, 100, 0, 0},         // empty range
        {100, 101, 100, 101},
        {0, 8192, 0, 8192},
        {8191, 8192, 8191, 8192},
        {8192, 9000, 0, 0},
        {-5, 3, 0, 3}, // addresses below 0 are not in the image
        {-10, -5, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh zeroed buffer for each case keeps one case's erasure from hiding another's.
        std::vector<uint8_t> bytes(8192, 0x00);
        EEbuffer ee(bytes.data());
        ee.EraseRange(c.from, c.to);
        for (int a = 0; a < 8192; ++a)
            ASSERT_EQ(bytes[a], (a >= c.firstErased && a < c.endErased) ? 0xFF : 0x00)
                << "EraseRange(" << c.from << ", " << c.to << ") at " << a;
    }
}

// ---- Name filter -------------------------------------------------------------

TEST(NameFilter, EachByte)
{
    struct Case {
        uint8_t in;
        char out;
    };
    // Upper-case letters, digits, space, '*', '+', '-' and '.' pass through. Lower-case letters
    // become upper case, and every other byte (control, punctuation, 0x7F and above) becomes a
    // space.
    const Case cases[] = {
        {'A', 'A'}, {'Z', 'Z'}, {'a', 'A'}, {'m', 'M'}, {'z', 'Z'}, {'0', '0'}, {'9', '9'},
        {' ', ' '}, {'*', '*'}, {'+', '+'}, {'-', '-'}, {'.', '.'},
        {0x00, ' '}, {0xFF, ' '}, {'/', ' '}, {',', ' '}, {'#', ' '}, {'_', ' '}, {'@', ' '}, {'[', ' '},
        {'`', ' '}, {'{', ' '}, {0x7F, ' '}, {0x80, ' '}, {0xC9, ' '}, {0xE9, ' '}, {'\t', ' '},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameFilter(c.in), c.out) << int(c.in);
}

TEST(NameFilter, WholeName)
{
    const uint8_t stored[11] = {'r', 'p', 't', '-', '2', 0x00, 0xFF, 'x', '.', '!', '*'};
    // Each byte is filtered on its own, so the 0x00 does not end the name: 'x' after it still
    // shows as 'X', while 0x00, 0xFF and '!' each become a space.
    EXPECT_EQ(NameFilter(stored, 11), QStringLiteral("RPT-2  X. *"));
    // A length of zero gives a null QString.
    EXPECT_EQ(NameFilter(stored, 0), QString());
}

// ---- The image document ------------------------------------------------------

TEST(PmrImage, StartsAsZerosInTheShortLayout)
{
    // Before any load FileSize is 0, and Buffer() is a view on the same storage as Data(), so a
    // write through one is seen by the other.
    PmrImage image;
    EXPECT_EQ(Bytes(image), QByteArray(8192, '\0'));
    EXPECT_FALSE(image.V3Features());
    EXPECT_EQ(image.LayoutSize(), 2048);
    EXPECT_EQ(image.FileSize(), 0);
    EXPECT_TRUE(image.CurrentFile().isEmpty());
    EXPECT_EQ(image.Buffer().Data(), image.Data());
    EXPECT_EQ(image.Buffer().Size(), 8192);
    image.Buffer().SetByte(8191, 0x42);
    EXPECT_EQ(image.Data()[8191], 0x42);
}

// A file image in which the short-layout load has something to normalise:
// hidden channel records with flag A bit 0 set, name slots with bytes after
// an end 0x00.
QByteArray FileImage(int size)
{
    QByteArray b = Pattern(size, 11);
    // 25 hidden channel records of 8 bytes start at 545, with flag A at offset 6. The value sets
    // bit 0 and puts k in bits 1..5, so each record is distinct: k = 3 gives 0x17. The bound skips
    // records past the end of short files.
    for (int k = 0; k < 25 && 545 + 8 * k + 6 < size; ++k)
        b[545 + 8 * k + 6] = static_cast<char>(0x11 | (k << 1));
    // 100 name slots of 5 bytes start at 745. The four patterns cycle through a zero in the
    // middle, a zero first, no zero, and a zero among 0xFF bytes. Slot 99 is 1240..1244.
    for (int slot = 0; slot < 100 && 745 + 5 * slot + 5 <= size; ++slot) {
        const int s = 745 + 5 * slot;
        switch (slot % 4) {
        case 0: b.replace(s, 5, QByteArray("AB\0CD", 5)); break;
        case 1: b.replace(s, 5, QByteArray("\0XYZW", 5)); break;
        case 2: b.replace(s, 5, QByteArray("HELLO", 5)); break;
        default: b.replace(s, 5, QByteArray("\xFF\xFF\0\xFF\x01", 5)); break;
        }
    }
    return b;
}

// What the short-layout load leaves of FileImage(2048): the hidden channels
// lose flag A bit 0; every other byte, the name slots with what follows a
// zero included, stays as the file has it.
QByteArray NormalisedShortImage()
{
    QByteArray b = FileImage(2048);
    // Same values as FileImage with bit 0 cleared: k = 3 gives 0x16.
    for (int k = 0; k < 25; ++k)
        b[545 + 8 * k + 6] = static_cast<char>(0x10 | (k << 1));
    // A short load fills the extension with 0xFF.
    return b + QByteArray(8192 - 2048, '\xFF');
}

TEST(PmrImage, LoadByFileSize)
{
    struct Case {
        int fileSize;
        bool startExtended;
        bool loaded;
        bool extendedAfter;
        int fileSizeAfter;
    };
    // Only exactly 2048 bytes loads as short. 8192 or more loads as extended, and a 9000-byte file
    // counts as 8192. Any other size fails and keeps the layout it had, yet FileSize still reports
    // the rejected file's size.
    const Case cases[] = {
        {2048, true, true, false, 2048},   {2048, false, true, false, 2048},
        {8192, false, true, true, 8192},   {8192, true, true, true, 8192},
        {9000, false, true, true, 8192},   {5000, false, false, false, 5000},
        {5000, true, false, true, 5000},   {2047, false, false, false, 2047},
        {2049, true, false, true, 2049},   {8191, false, false, false, 8191},
        {100, true, false, true, 100},     {0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fileSize << " bytes, extended before: " << c.startExtended);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("radio.mem"));
        const QByteArray file = FileImage(c.fileSize);
        ASSERT_TRUE(WriteFile(path, file));

        PmrImage image;
        SetLayout(image, c.startExtended);
        // A name that can be told apart from the new path, to show that a failed load keeps it.
        image.SetCurrentFile(QStringLiteral("/old/name.mem"));
        ScriptedFrontEnd fe;
        EXPECT_EQ(image.Load(path, fe), c.loaded);
        EXPECT_EQ(image.V3Features(), c.extendedAfter);
        EXPECT_EQ(image.FileSize(), c.fileSizeAfter);
        EXPECT_EQ(image.CurrentFile(), c.loaded ? path : QStringLiteral("/old/name.mem"));
        // Every load first shows an empty status text and then the result. The single label clear
        // comes after that empty text.
        EXPECT_EQ(fe.status, (QStringList{QString(), c.loaded ? QStringLiteral("File loaded: ") + path
                                                              : QStringLiteral("No file loaded.")}));
        EXPECT_EQ(fe.labelClears, QList<qsizetype>{1}); // after emptying the status panel
        // The layout is shown only when the load succeeds.
        if (c.loaded)
            EXPECT_EQ(fe.layouts, QList<bool>{c.extendedAfter});
        else
            EXPECT_TRUE(fe.layouts.isEmpty());
        EXPECT_TRUE(fe.asked.isEmpty());
        EXPECT_EQ(fe.writeErrors, 0);

        if (c.fileSize == 2048) {
            EXPECT_EQ(Bytes(image), NormalisedShortImage());
        } else {
            // The file's bytes (at most 8192, unchanged), then 0xFF.
            const int n = std::min(c.fileSize, 8192);
            EXPECT_EQ(Bytes(image), file.left(n) + QByteArray(8192 - n, '\xFF'));
        }
    }
}

TEST(PmrImage, ShortLoadKeepsTheCbBitMapsThatShareNameSlot99)
{
    // Bytes 1240..1246 are CB quiet-memory bit maps of CB channels 41..80;
    // 1240..1244 are also the name slot of hidden channel 100. A zero among
    // them ends that name but not the bit map.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cb.mem"));
    QByteArray file(2048, '\x00');
    // The 12 bytes span name slot 98 (1235..1239), slot 99 (1240..1244) and 1245..1246. The zeros
    // inside must not blank the bytes after them.
    file.replace(1235, 12, QByteArray("\x01\x00\x07\x08\x09"
                                      "\x81\x00\x33\x44\x55"
                                      "\x66\x77",
                                      12));
    ASSERT_TRUE(WriteFile(path, file));
    PmrImage image;
    ScriptedFrontEnd fe;
    ASSERT_TRUE(image.Load(path, fe));
    EXPECT_EQ(Bytes(image).mid(1235, 12), file.mid(1235, 12));
}

TEST(PmrImage, AShortFileSurvivesLoadAndSaveByteForByte)
{
    // Every byte value at every place, the name slots and CB maps included:
    // only flag A bit 0 of the 25 hidden channel records may change.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.mem"));
    QByteArray file(2048, '\0');
    // The odd multiplier puts all 256 values in each 256-byte block, and i / 256 shifts the block
    // by one, so each value appears at many offsets.
    for (int i = 0; i < 2048; ++i)
        file[i] = static_cast<char>((i * 37 + i / 256) & 0xFF);
    ASSERT_TRUE(WriteFile(path, file));
    QByteArray expected = file;
    // Only bit 0 of each flag A is cleared; the rest of the byte is kept.
    for (int k = 0; k < 25; ++k)
        expected[545 + 8 * k + 6] = static_cast<char>(expected[545 + 8 * k + 6] & ~0x01);

    PmrImage image;
    ScriptedFrontEnd fe;
    ASSERT_TRUE(image.Load(path, fe));
    EXPECT_EQ(Bytes(image).left(2048), expected);
    const QString saved = dir.filePath(QStringLiteral("saved.mem"));
    // A short-layout save writes just the 2048 bytes, which must equal what the load left.
    ASSERT_TRUE(image.Save(saved, fe));
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected);
}

TEST(PmrImage, LoadOfAFileThatCannotBeOpenedChangesNothing)
{
    QTemporaryDir dir;
    // A missing file, a folder and an empty name all fail to open. Unlike a rejected size, this
    // leaves the bytes, the layout and the current file unchanged.
    for (const QString& name : {dir.filePath(QStringLiteral("missing.mem")), dir.path(), QString()}) {
        SCOPED_TRACE(name.toStdString());
        PmrImage image;
        Fill(image, Pattern(8192, 4));
        SetLayout(image, true);
        image.SetCurrentFile(QStringLiteral("keep.mem"));
        ScriptedFrontEnd fe;
        EXPECT_FALSE(image.Load(name, fe));
        EXPECT_EQ(Bytes(image), Pattern(8192, 4));
        EXPECT_TRUE(image.V3Features());
        // FileSize stays at the fresh image's 0.
        EXPECT_EQ(image.FileSize(), 0);
        EXPECT_EQ(image.CurrentFile(), QStringLiteral("keep.mem"));
        EXPECT_EQ(fe.status, (QStringList{QString(), QStringLiteral("No file loaded.")}));
        EXPECT_EQ(fe.labelClears.size(), 1);
    }
}

TEST(PmrImage, SaveWritesTheLayoutsSize)
{
    struct Case {
        bool extended;
        int size;
    };
    for (const Case c : {Case{false, 2048}, Case{true, 8192}}) {
        SCOPED_TRACE(c.size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.mem"));
        // An existing file longer than the image must come out at exactly the layout's size.
        ASSERT_TRUE(WriteFile(path, Pattern(9000, 2))); // truncated by the save
        PmrImage image;
        Fill(image, Pattern(8192, 8)); // not 0xFF above 2047
        SetLayout(image, c.extended);
        ScriptedFrontEnd fe;
        EXPECT_TRUE(image.Save(path, fe));
        EXPECT_EQ(ReadFile(path), Pattern(8192, 8).left(c.size));
        EXPECT_EQ(image.FileSize(), c.size);
        EXPECT_EQ(image.CurrentFile(), path);
        // A successful save reports itself with the same text as a load.
        EXPECT_EQ(fe.status, QStringList{QStringLiteral("File loaded: ") + path});
        EXPECT_EQ(fe.writeErrors, 0);
        // The extension bytes stay in memory even when the short layout does not write them.
        EXPECT_EQ(Bytes(image), Pattern(8192, 8)); // saving changes no byte
        EXPECT_EQ(image.V3Features(), c.extended);
    }
}

TEST(PmrImage, ExtendedSaveAndLoadGiveBackTheSameImage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("round.mem"));
    PmrImage out;
    Fill(out, FileImage(8192));
    SetLayout(out, true);
    ScriptedFrontEnd fe;
    // The extended layout writes all 8192 bytes, so loading them gives every byte back and turns
    // the extended layout back on.
    ASSERT_TRUE(out.Save(path, fe));
    PmrImage in;
    ASSERT_TRUE(in.Load(path, fe));
    EXPECT_EQ(Bytes(in), Bytes(out));
    EXPECT_TRUE(in.V3Features());
}

TEST(PmrImage, SaveThatCannotCreateItsFileSaysSo)
{
    QTemporaryDir dir;
    // A path in a folder that does not exist, a path that is itself a folder, and an empty name.
    const QString names[] = {
        dir.filePath(QStringLiteral("no/such/folder.mem")),
        dir.path(), // a folder
        QString(),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        PmrImage image;
        SetLayout(image, true);
        image.SetCurrentFile(QStringLiteral("keep.mem"));
        ScriptedFrontEnd fe;
        EXPECT_FALSE(image.Save(name, fe));
        // Failure shows one write error and no status text, and leaves FileSize and CurrentFile as
        // they were.
        EXPECT_EQ(fe.writeErrors, 1);
        EXPECT_TRUE(fe.status.isEmpty());
        EXPECT_EQ(image.FileSize(), 0);
        EXPECT_EQ(image.CurrentFile(), QStringLiteral("keep.mem"));
    }
    // The save must not create the missing folders.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("no"))));
}

TEST(PmrImage, SaveThatFailsWhileWritingShowsTheErrorAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.mem"));
    const QByteArray old = Pattern(2048, 5);
    ASSERT_TRUE(WriteFile(path, old));
    PmrImage image;
    SetLayout(image, true);
    image.SetCurrentFile(QStringLiteral("keep.mem"));
    ScriptedFrontEnd fe;

    // Limit the file size below one image, so the write fails part-way as on
    // a full disk. Root is bound by this limit too.
    bool ok = true;
    {
        // 4000 is below the 8192 bytes an extended save writes, so the write fails part-way.
        testfiles::FileSizeLimit limit(4000);
        ASSERT_TRUE(limit.IsSet());
        ok = image.Save(path, fe);
    }

    EXPECT_FALSE(ok);
    EXPECT_EQ(fe.writeErrors, 1);
    EXPECT_TRUE(fe.status.isEmpty());
    // The old file keeps its bytes, and the folder holds no other file afterwards, so no partial
    // output is left behind.
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("full.mem")});
    EXPECT_EQ(image.CurrentFile(), QStringLiteral("keep.mem"));
    // A save that failed leaves the size of the last file that worked.
    EXPECT_EQ(image.FileSize(), 0);
}

TEST(PmrImage, SwitchLayout)
{
    struct Case {
        bool startExtended;
        bool answer;
        const char* asked;
        bool extendedAfter;
        bool extensionErased;
    };
    // OK toggles the layout. Disabling erases 2048..8191 to 0xFF, while enabling keeps the bytes
    // that are already there. Cancel keeps the layout and every byte.
    const Case cases[] = {
        {true, true, "disable", false, true},
        {true, false, "disable", true, false},
        {false, true, "enable", true, false},
        {false, false, "enable", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked << " answered " << (c.answer ? "OK" : "Cancel"));
        PmrImage image;
        Fill(image, Pattern(8192, 6));
        SetLayout(image, c.startExtended);
        ScriptedFrontEnd fe;
        fe.answers.push_back(c.answer);
        EXPECT_EQ(image.SwitchLayout(fe), c.answer);
        EXPECT_EQ(fe.asked, QStringList{QString::fromLatin1(c.asked)});
        EXPECT_EQ(image.V3Features(), c.extendedAfter);
        // The layout is shown once whatever the answer, and its value reflects the result.
        EXPECT_EQ(fe.layouts, QList<bool>{c.extendedAfter});
        const QByteArray expected = c.extensionErased
                                        ? Pattern(8192, 6).left(2048) + QByteArray(8192 - 2048, '\xFF')
                                        : Pattern(8192, 6);
        EXPECT_EQ(Bytes(image), expected);
        EXPECT_TRUE(fe.status.isEmpty());
    }
}

TEST(PmrImage, NormaliseOnlyInTheShortLayout)
{
    PmrImage image;
    Fill(image, FileImage(8192));
    SetLayout(image, true);
    // In the extended layout normalising changes nothing.
    image.NormaliseShortImage();
    EXPECT_EQ(Bytes(image), FileImage(8192));

    SetLayout(image, false);
    image.NormaliseShortImage();
    // In the short layout only the first 2048 bytes are normalised.
    EXPECT_EQ(Bytes(image).left(2048), NormalisedShortImage().left(2048));
    EXPECT_EQ(Bytes(image).mid(2048), FileImage(8192).mid(2048)); // the extension is not touched
}

TEST(PmrImage, SetV3FeaturesShowsTheFlag)
{
    PmrImage image;
    ScriptedFrontEnd fe;
    // Setting the flag changes only the flag and LayoutSize, and each call is shown through
    // ShowLayout.
    image.SetV3Features(true, fe);
    EXPECT_TRUE(image.V3Features());
    EXPECT_EQ(image.LayoutSize(), 8192);
    image.SetV3Features(false, fe);
    EXPECT_EQ(image.LayoutSize(), 2048);
    EXPECT_EQ(fe.layouts, (QList<bool>{true, false}));
    EXPECT_EQ(Bytes(image), QByteArray(8192, '\0')); // no byte changes
}

// ---- The message boxes of the main window --------------------------------------

TEST(PmrImageDialogs, QuestionsAndNotices)
{
    const QString disable = QStringLiteral(
        "Disabling radio v3 firmware v3 features will result in less channels, selcall memories, less alphas.\n"
        "Do you wish to continue?");
    const QString enable = QStringLiteral(
        "Enabling features from radio v3 firmware only be available on QL4120/QL4320 radios.\n"
        "Do you wish to continue?");
    struct Case {
        const char* what;
        Dialogs::Answer answer;
        bool result;
        QString text;
        QString caption;
        Dialogs::Icon icon;
    };
    // Each question uses OK/Cancel buttons with a warning icon and returns true only for Ok. The
    // two file errors use the same buttons with no icon, and their answer is ignored.
    const Case cases[] = {
        {"disable", Dialogs::Answer::Ok, true, disable, QStringLiteral("Disable firmware v3 features"),
         Dialogs::Icon::Warning},
        {"disable", Dialogs::Answer::Cancel, false, disable, QStringLiteral("Disable firmware v3 features"),
         Dialogs::Icon::Warning},
        {"enable", Dialogs::Answer::Ok, true, enable, QStringLiteral("Enable firmware v3 features"),
         Dialogs::Icon::Warning},
        {"enable", Dialogs::Answer::Cancel, false, enable, QStringLiteral("Enable firmware v3 features"),
         Dialogs::Icon::Warning},
        {"write", Dialogs::Answer::Cancel, false, QStringLiteral("There is a problem writing the file"),
         QStringLiteral("File Error"), Dialogs::Icon::None},
        {"read", Dialogs::Answer::Ok, false, QStringLiteral("There is a problem reading the file"),
         QStringLiteral("File Error"), Dialogs::Icon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        dialogs.AnswerNext(c.answer);
        PmrImageDialogs fe(dialogs, nullptr);
        const QString what = QString::fromLatin1(c.what);
        if (what == QLatin1String("disable"))
            EXPECT_EQ(fe.AskDisableV3Features(), c.result);
        else if (what == QLatin1String("enable"))
            EXPECT_EQ(fe.AskEnableV3Features(), c.result);
        else if (what == QLatin1String("write"))
            fe.ShowWriteError();
        else
            fe.ShowReadError();
        // Each call shows exactly one message box.
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, c.text);
        EXPECT_EQ(dialogs.messages[0].caption, c.caption);
        EXPECT_EQ(dialogs.messages[0].buttons, Dialogs::Buttons::OkCancel);
        EXPECT_EQ(dialogs.messages[0].icon, c.icon);
    }
}

TEST(PmrImageDialogs, DisablingThroughMessageBoxes)
{
    ScriptedDialogs dialogs;
    PmrImageDialogs fe(dialogs, nullptr);
    PmrImage image;
    Fill(image, Pattern(8192, 1));
    // SetV3Features shows no message box: after the two switches below, only two messages exist.
    image.SetV3Features(true, fe);

    dialogs.AnswerNext(Dialogs::Answer::Cancel);
    EXPECT_FALSE(image.SwitchLayout(fe));
    EXPECT_TRUE(image.V3Features());
    EXPECT_EQ(Bytes(image), Pattern(8192, 1));

    dialogs.AnswerNext(Dialogs::Answer::Ok);
    EXPECT_TRUE(image.SwitchLayout(fe));
    EXPECT_FALSE(image.V3Features());
    // 6144 is 8192 - 2048, the erased extension.
    EXPECT_EQ(Bytes(image), Pattern(8192, 1).left(2048) + QByteArray(6144, '\xFF'));

    ASSERT_EQ(dialogs.messages.size(), 2);
    for (const auto& m : dialogs.messages)
        EXPECT_EQ(m.caption, QStringLiteral("Disable firmware v3 features"));
}
