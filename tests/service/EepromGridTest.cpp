// The EEPROM editor's cells without the window: where each byte and word is
// shown, how a value is written in each base, which cell texts are taken,
// and the hex dump written in the same cells.
#include "service/EepromGrid.h"

#include "telemetry/Eeprom.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace EeCells;

namespace {

// Trace label for a data size, used only in failure messages.
const char* Name(DataSize size)
{
    return size == DataSize::Byte ? "8-bit" : "16-bit";
}

// Trace label for a base. It indexes the array by the enum's integer value, so the array follows
// the order Bin, Dec, Hex as written here.
const char* Name(Base base)
{
    static const char* names[] = {"Bin", "Dec", "Hex"};
    return names[static_cast<int>(base)];
}

// An image of size bytes whose byte a is a * 7 + 3.
struct Image {
    // bytes is declared before eeprom, so it is built first and bytes.data() is valid when eeprom
    // receives it. Byte a holds a * 7 + 3 cut to 8 bits: byte 4 is 31, byte 5 is 38, and byte 40
    // is 283 - 256 = 27.
    explicit Image(int size) : bytes(static_cast<size_t>(size)), eeprom(bytes.data(), size)
    {
        for (int a = 0; a < size; ++a)
            bytes[static_cast<size_t>(a)] = static_cast<uint8_t>(a * 7 + 3);
    }
    std::vector<uint8_t> bytes;
    EEPROM eeprom;
};

// The 8-bit layout shows a row's two bytes in separate Data columns, five columns in all. The
// 16-bit layout merges them into one data column, leaving four.
TEST(EepromCells, HeadersOfBothLayouts)
{
    EXPECT_EQ(ColumnCount(DataSize::Byte), 5);
    EXPECT_EQ(ColumnCount(DataSize::Word), 4);
    const QStringList byteHeaders = {"Addr", "Variable (Lo)", "Variable (Hi)", "Data (Lo)", "Data (Hi)"};
    const QStringList wordHeaders = {"Addr", "Variable (Lo)", "Variable (Hi)", "Data (16-bit)"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(HeaderText(c, DataSize::Byte), byteHeaders[c]) << c;
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(HeaderText(c, DataSize::Word), wordHeaders[c]) << c;
}

// Row 0 is the header, so an address falls on row address / 2 + 1: address 5 gives row 3, 2047
// gives row 1024, and 8190 gives row 4096. In the 8-bit layout the even byte goes to kDataColumn
// and the odd byte to kDataHiColumn. In the 16-bit layout every word sits in kDataColumn.
TEST(EepromCells, EveryAddressHasItsCellAndBack)
{
    struct Case {
        int address;
        DataSize size;
        int row;
        int column;
    };
    const Case cases[] = {
        {0, DataSize::Byte, 1, kDataColumn},    {1, DataSize::Byte, 1, kDataHiColumn},
        {5, DataSize::Byte, 3, kDataHiColumn},  {4, DataSize::Byte, 3, kDataColumn},
        {2047, DataSize::Byte, 1024, kDataHiColumn}, {8190, DataSize::Byte, 4096, kDataColumn},
        {4, DataSize::Word, 3, kDataColumn},    {0, DataSize::Word, 1, kDataColumn},
        {8190, DataSize::Word, 4096, kDataColumn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.address << ' ' << Name(c.size));
        const Cell cell = CellOf(c.address, c.size);
        EXPECT_EQ(cell.row, c.row);
        EXPECT_EQ(cell.column, c.column);
        // The reverse mapping starts from the expected cell, not from the cell CellOf returned, so
        // the case passes only if both directions agree.
        EXPECT_EQ(CellAddress(c.row, c.column, c.size), c.address);
    }
    // The odd byte of a word has no cell of its own.
    EXPECT_EQ(CellOf(5, DataSize::Word).column, kDataColumn);
    EXPECT_EQ(CellOf(5, DataSize::Word).row, 3);
    // Header row, address and Variable columns, and column 4 of the
    // 16-bit layout hold no data.
    for (DataSize size : {DataSize::Byte, DataSize::Word}) {
        // -1 marks a cell with no address. The header row gets it even in the data column.
        EXPECT_EQ(CellAddress(0, kDataColumn, size), -1);
        for (int column : {kAddrColumn, kVariableLoColumn, kVariableHiColumn})
            EXPECT_EQ(CellAddress(3, column, size), -1) << column;
    }
    EXPECT_EQ(CellAddress(3, kDataHiColumn, DataSize::Word), -1);
    // A negative row and column also give -1 rather than an address.
    EXPECT_EQ(CellAddress(-1, -1, DataSize::Byte), -1);
}

// Bin and Hex are zero-padded to the full width of the size: 8 or 16 binary digits, and 2 or 4
// upper-case hex digits. Dec has no padding. So 10 as a byte is "00001010", "10" or "0A", and
// 0x00A0 as a word is "00A0".
TEST(EepromCells, ValuesInEachBase)
{
    struct Case {
        unsigned value;
        Base base;
        DataSize size;
        const char* text;
    };
    const Case cases[] = {
        {10, Base::Bin, DataSize::Byte, "00001010"},
        {10, Base::Dec, DataSize::Byte, "10"},
        {10, Base::Hex, DataSize::Byte, "0A"},
        {0, Base::Dec, DataSize::Byte, "0"},
        {255, Base::Bin, DataSize::Byte, "11111111"},
        {255, Base::Hex, DataSize::Byte, "FF"},
        {5, Base::Bin, DataSize::Word, "0000000000000101"},
        {0xABCD, Base::Hex, DataSize::Word, "ABCD"},
        {0x00A0, Base::Hex, DataSize::Word, "00A0"},
        {65535, Base::Dec, DataSize::Word, "65535"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellText(c.value, c.base, c.size), QString::fromLatin1(c.text))
            << c.value << ' ' << Name(c.base) << ' ' << Name(c.size);
}

// A zero or negative digit count gives an empty string. A count wider than the value adds no extra
// leading zeros: 0x80000001 with 40 digits asked for starts at its top set bit.
TEST(EepromCells, BinaryDigitCountIsLimited)
{
    EXPECT_EQ(BinaryText(10, 0), QString());
    EXPECT_EQ(BinaryText(10, -3), QString());
    EXPECT_EQ(BinaryText(10, 4), QStringLiteral("1010"));
    EXPECT_EQ(BinaryText(0x80000001u, 40), QStringLiteral("10000000000000000000000000000001"));
}

// A case with value -1 must be refused with exactly its message; any other case must parse to its
// value. Dec text is trimmed, so "  17 " gives 17. Empty Dec or Bin text reads as 0. Leading zeros
// are allowed while the value fits the size ("00FF" as a byte is 255), and hex digits may be
// either case.
TEST(EepromCells, CellTextsTakenOrRefused)
{
    struct Case {
        const char* text;
        Base base;
        DataSize size;
        int value; // -1: refused
        const char* message;
    };
    // Values out of range for the size give the size message ("8-bit" or "16-bit"). Text that is
    // not a number in the base at all, including a digit 2 in binary, gives the integer message.
    // Hex messages quote the text with an x in front, so empty hex text, unlike empty Dec or Bin
    // text, is refused as 'x'.
    const Case cases[] = {
        {"255", Base::Dec, DataSize::Byte, 255, ""},
        {"  17 ", Base::Dec, DataSize::Byte, 17, ""},
        {"", Base::Dec, DataSize::Byte, 0, ""},
        {"", Base::Bin, DataSize::Byte, 0, ""},
        {"101", Base::Bin, DataSize::Byte, 5, ""},
        {"11111111", Base::Bin, DataSize::Byte, 255, ""},
        {"ff", Base::Hex, DataSize::Byte, 255, ""},
        {"0A", Base::Hex, DataSize::Byte, 10, ""},
        {"00FF", Base::Hex, DataSize::Byte, 255, ""},
        {"65535", Base::Dec, DataSize::Word, 65535, ""},
        {"1111111111111111", Base::Bin, DataSize::Word, 65535, ""},
        {"abCD", Base::Hex, DataSize::Word, 0xABCD, ""},
        // Not stored cut or as 0: refused.
        {"300", Base::Dec, DataSize::Byte, -1, "'300' is not a valid 8-bit value"},
        {"-1", Base::Dec, DataSize::Byte, -1, "'-1' is not a valid 8-bit value"},
        {"65536", Base::Dec, DataSize::Word, -1, "'65536' is not a valid 16-bit value"},
        {"abc", Base::Dec, DataSize::Byte, -1, "'abc' is not a valid integer value"},
        {"12x", Base::Dec, DataSize::Word, -1, "'12x' is not a valid integer value"},
        {"111111111", Base::Bin, DataSize::Byte, -1, "'111111111' is not a valid 8-bit value"},
        {"1x1", Base::Bin, DataSize::Byte, -1, "'1x1' is not a valid integer value"},
        {"12", Base::Bin, DataSize::Byte, -1, "'12' is not a valid integer value"},
        {"1FF", Base::Hex, DataSize::Byte, -1, "'1FF' is not a valid 8-bit value"},
        {"10000", Base::Hex, DataSize::Word, -1, "'10000' is not a valid 16-bit value"},
        // The conversion error of a hexadecimal cell.
        {"", Base::Hex, DataSize::Byte, -1, "'x' is not a valid integer value"},
        {"G1", Base::Hex, DataSize::Byte, -1, "'xG1' is not a valid integer value"},
        {"0x1F", Base::Hex, DataSize::Word, -1, "'x0x1F' is not a valid integer value"},
        {"-1", Base::Hex, DataSize::Byte, -1, "'x-1' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << Name(c.base) << ' ' << Name(c.size));
        const Parsed p = ParseCell(QString::fromLatin1(c.text), c.base, c.size);
        if (c.value < 0) {
            EXPECT_FALSE(p.value.has_value());
            EXPECT_EQ(p.message, QString::fromLatin1(c.message));
        } else {
            // ASSERT keeps *p.value from being read when no value came back, and prints the
            // refusal message instead.
            ASSERT_TRUE(p.value.has_value()) << p.message.toStdString();
            EXPECT_EQ(*p.value, static_cast<unsigned>(c.value));
        }
    }
}

// A grid has size / 2 data rows plus the header: 1025 rows for 2048 bytes and 4097 for 8192. The
// address column shows the row's first address in decimal, so row 1024 shows 2046. Row 3 covers
// addresses 4 and 5 and shows 31 and 38 in Dec.
TEST(EepromGrid, FillShowsBytesAndWordsWhereTheyBelong)
{
    Image image(2048);
    EepromGrid grid(2048);
    EXPECT_EQ(grid.RowCount(), 1025);
    EXPECT_EQ(EepromGrid(8192).RowCount(), 4097);

    grid.Fill(image.eeprom, Base::Dec);
    EXPECT_EQ(grid.Cell(0, kDataHiColumn), QStringLiteral("Data (Hi)"));
    EXPECT_EQ(grid.Cell(3, kAddrColumn), QStringLiteral("4"));
    EXPECT_EQ(grid.Cell(3, kDataColumn), QString::number(image.bytes[4]));
    EXPECT_EQ(grid.Cell(3, kDataHiColumn), QString::number(image.bytes[5]));
    EXPECT_EQ(grid.Cell(1024, kAddrColumn), QStringLiteral("2046"));

    // Layout only changes the columns; Fill runs again to rewrite the cells. In the 16-bit layout
    // the word is read low byte first: 31 + 256 * 38 = 9759 in row 3.
    grid.Layout(DataSize::Word);
    grid.Fill(image.eeprom, Base::Dec);
    EXPECT_EQ(grid.ColumnCount(), 4);
    EXPECT_EQ(grid.Cell(0, kDataColumn), QStringLiteral("Data (16-bit)"));
    EXPECT_EQ(grid.Cell(3, kDataColumn), QString::number(image.bytes[4] + 256 * image.bytes[5]));
    // Reading a column past ColumnCount gives an empty string, not the text left over from the
    // 8-bit layout.
    EXPECT_EQ(grid.Cell(3, kDataHiColumn), QString()); // not a column of this layout
}

// Fill followed by Take in the same base and layout must give back every byte. The target starts
// all 0xFF rather than the source pattern, so a byte that Take skipped would show as a difference.
TEST(EepromGrid, TakeStoresEveryCellInEachBaseAndSize)
{
    for (DataSize size : {DataSize::Byte, DataSize::Word}) {
        for (Base base : {Base::Bin, Base::Dec, Base::Hex}) {
            SCOPED_TRACE(testing::Message() << Name(base) << ' ' << Name(size));
            Image source(2048);
            EepromGrid grid(2048);
            grid.Layout(size);
            grid.Fill(source.eeprom, base);
            Image target(2048);
            std::fill(target.bytes.begin(), target.bytes.end(), 0xFF);
            // Take returns a value only for a refusal. An empty optional means every cell was
            // taken.
            EXPECT_FALSE(grid.Take(target.eeprom, base).has_value());
            EXPECT_EQ(target.bytes, source.bytes);
        }
    }
}

// Take writes nothing unless every cell parses. A bad cell in row 10 (addresses 18 and 19) leaves
// even the valid edit in row 2 unstored. The refusal names the bad cell and carries the hex form
// of the integer message.
TEST(EepromGrid, ACellThatCannotBeTakenStopsTheWholeTake)
{
    Image image(2048);
    const std::vector<uint8_t> before = image.bytes;
    EepromGrid grid(2048);
    grid.Fill(image.eeprom, Base::Hex);
    grid.SetCell(2, kDataColumn, QStringLiteral("7E"));  // an edit before the bad cell
    grid.SetCell(10, kDataHiColumn, QStringLiteral("ZZ"));
    const auto refusal = grid.Take(image.eeprom, Base::Hex);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->row, 10);
    EXPECT_EQ(refusal->column, kDataHiColumn);
    EXPECT_EQ(refusal->message, QStringLiteral("'xZZ' is not a valid integer value"));
    EXPECT_EQ(image.bytes, before); // nothing half-stored
    // The cells keep what was typed.
    EXPECT_EQ(grid.Cell(2, kDataColumn), QStringLiteral("7E"));
    EXPECT_EQ(grid.Cell(10, kDataHiColumn), QStringLiteral("ZZ"));
}

// Variable columns hold free text set with SetCell. Fill and a layout change leave that text in
// place, and Take ignores it, so "not a number" does not refuse the take.
TEST(EepromGrid, VariableCellsAreTheTechniciansOwn)
{
    Image image(2048);
    EepromGrid grid(2048);
    grid.SetCell(7, kVariableLoColumn, QStringLiteral("squelch"));
    grid.SetCell(7, kVariableHiColumn, QStringLiteral("not a number"));
    grid.Fill(image.eeprom, Base::Dec);
    EXPECT_FALSE(grid.Take(image.eeprom, Base::Dec).has_value());
    grid.Layout(DataSize::Word);
    grid.Fill(image.eeprom, Base::Hex);
    EXPECT_EQ(grid.Cell(7, kVariableLoColumn), QStringLiteral("squelch"));
    EXPECT_EQ(grid.Cell(7, kVariableHiColumn), QStringLiteral("not a number"));
    // Headers and addresses are not typed over.
    grid.SetCell(0, kDataColumn, QStringLiteral("x"));
    grid.SetCell(7, kAddrColumn, QStringLiteral("x"));
    EXPECT_EQ(grid.Cell(0, kDataColumn), QStringLiteral("Data (16-bit)"));
    // SetCell on the header row or on the address column is ignored. Row 7 keeps its address 12,
    // which is 2 * (7 - 1).
    EXPECT_EQ(grid.Cell(7, kAddrColumn), QStringLiteral("12"));
}

// Byte i is i * 11 cut to 8 bits, so byte 23 is 253 (FD) and byte 24 wraps to 8 (08). Each line
// holds up to 16 upper-case hex bytes after the offset of its first byte, written in decimal and
// right-aligned to two places. 40 bytes therefore make lines at 0, 16 and 32, and the last line
// has 8 bytes.
TEST(EepromCells, HexDumpInTheEditorsHexCells)
{
    std::vector<uint8_t> bytes(40);
    for (int i = 0; i < 40; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 11);
    const QStringList lines = HexDumpLines(bytes.data(), 40);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral(" 0 00 0B 16 21 2C 37 42 4D 58 63 6E 79 84 8F 9A A5"));
    EXPECT_EQ(lines[1], QStringLiteral("16 B0 BB C6 D1 DC E7 F2 FD 08 13 1E 29 34 3F 4A 55"));
    EXPECT_EQ(lines[2], QStringLiteral("32 60 6B 76 81 8C 97 A2 AD"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dump.txt"));
    // The file holds the same lines, each one ending in a newline, including the last.
    ASSERT_TRUE(WriteHexDump(bytes.data(), 40, path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    QString reason;
    // When the file cannot be created, here because the folder does not exist, the optional reason
    // argument is filled in as well as false returned.
    EXPECT_FALSE(WriteHexDump(bytes.data(), 40, dir.filePath(QStringLiteral("no/such/folder/dump.txt")), &reason));
    EXPECT_FALSE(reason.isEmpty());
}

} // namespace
