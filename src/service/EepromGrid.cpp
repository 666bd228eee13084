/*
 * Converts between an image's bytes or words and the texts of an editing grid. Free functions
 * format a value in binary, decimal or hexadecimal, parse a cell back, map data cells to image
 * addresses, and write a hex dump. EepromGrid keeps a fixed RowCount() × kMaxColumns array of
 * strings: Layout sets headers and addresses and empties the data cells, Fill formats every data
 * value from an EEPROM, and Take parses every data cell before storing any of them.
 */
#include "EepromGrid.h"

#include "telemetry/Eeprom.h"

#include <QSaveFile>
#include <algorithm>

namespace EeCells {

namespace {

int Digits(Base base, DataSize size)
{
    // The digit count is fixed for binary and hex and 0 for decimal, which has no padding. This
    // gives 8 or 16 binary digits and 2 or 4 hex digits.
    const int bytes = size == DataSize::Byte ? 1 : 2;
    switch (base) {
    case Base::Bin:
        return 8 * bytes;
    case Base::Hex:
        return 2 * bytes;
    case Base::Dec:
        break;
    }
    return 0;
}

unsigned Maximum(DataSize size)
{
    return size == DataSize::Byte ? 0xFFu : 0xFFFFu;
}

QString NotANumber(const QString& shown)
{
    // The caller passes the cell's original text (with "x" in front in hex), so the message quotes
    // what the user typed.
    return QStringLiteral("'%1' is not a valid integer value").arg(shown);
}

QString DoesNotFit(const QString& text, DataSize size)
{
    return QStringLiteral("'%1' is not a valid %2 value")
        .arg(text, size == DataSize::Byte ? QStringLiteral("8-bit") : QStringLiteral("16-bit"));
}

bool IsHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

} // namespace

int ColumnCount(DataSize size)
{
    // Byte mode shows the even and odd byte in two Data columns; word mode shows one Data column.
    // Column 4 still exists in the cell array but is outside ColumnCount.
    return size == DataSize::Byte ? 5 : 4;
}

QString HeaderText(int column, DataSize size)
{
    switch (column) {
    case kAddrColumn:
        return QStringLiteral("Addr");
    case kVariableLoColumn:
        return QStringLiteral("Variable (Lo)");
    case kVariableHiColumn:
        return QStringLiteral("Variable (Hi)");
    case kDataColumn:
        return size == DataSize::Byte ? QStringLiteral("Data (Lo)") : QStringLiteral("Data (16-bit)");
    case kDataHiColumn:
        return size == DataSize::Byte ? QStringLiteral("Data (Hi)") : QString();
    default:
        return QString();
    }
}

int CellAddress(int row, int column, DataSize size)
{
    if (row < 1)
        return -1;
    // Data row r starts at address 2(r-1). For example, row 3 with column 3 gives 4, and in byte
    // mode column 4 gives 5. In word mode column 4 gives -1.
    const int even = 2 * (row - 1);
    if (column == kDataColumn)
        return even;
    if (column == kDataHiColumn && size == DataSize::Byte)
        return even + 1;
    return -1;
}

Cell CellOf(int address, DataSize size)
{
    // Address 5 gives row 3: column 4 in byte mode, or column 3 (the word at 4) in word mode.
    const int row = address / 2 + 1;
    if (size == DataSize::Byte && address % 2 == 1)
        return {row, kDataHiColumn};
    return {row, kDataColumn};
}

QString BinaryText(uint32_t value, int digits)
{
    if (digits <= 0)
        return QString();
    digits = std::min(digits, 32);
    QString text(digits, QLatin1Char('0'));
    // Bits above the requested digits are ignored: the value 5 with 4 digits gives "0101".
    // Limiting digits to 32 keeps the shift within 31.
    for (int i = 0; i < digits; ++i)
        if (value & (1u << (digits - 1 - i)))
            text[i] = QLatin1Char('1');
    return text;
}

QString CellText(unsigned value, Base base, DataSize size)
{
    // Masking means an out-of-range value is shown as its low byte or word, for example 0x1FF as a
    // byte shows FF.
    value &= Maximum(size);
    switch (base) {
    case Base::Bin:
        return BinaryText(value, Digits(base, size));
    case Base::Hex:
        // Zero-padded to the fixed width and upper case: 10 as a byte gives "0A", and 0xABC as a
        // word gives "0ABC".
        return QStringLiteral("%1").arg(value, Digits(base, size), 16, QLatin1Char('0')).toUpper();
    case Base::Dec:
        break;
    }
    return QString::number(value);
}

Parsed ParseCell(const QString& cell, Base base, DataSize size)
{
    // Surrounding spaces are ignored, but messages quote the untrimmed cell.
    const QString text = cell.trimmed();
    switch (base) {
    case Base::Bin: {
        if (text.isEmpty())
            return {0u, QString()};
        unsigned value = 0;
        for (QChar c : text) {
            if (c != QLatin1Char('0') && c != QLatin1Char('1'))
                return {std::nullopt, NotANumber(cell)};
        }
        // Length is checked after the characters, so "012" is reported as not a number rather than
        // too long. Leading zeros count toward the length: nine digits are refused in byte mode
        // even when their value is 1.
        if (text.size() > Digits(base, size))
            return {std::nullopt, DoesNotFit(cell, size)};
        for (QChar c : text)
            value = value * 2 + (c == QLatin1Char('1') ? 1 : 0);
        return {value, QString()};
    }
    case Base::Dec: {
        if (text.isEmpty())
            return {0u, QString()};
        bool ok = false;
        // A signed number such as "-1" parses here and is then refused as not fitting the size,
        // not as not a number.
        const qlonglong value = text.toLongLong(&ok, 10);
        if (!ok)
            return {std::nullopt, NotANumber(cell)};
        if (value < 0 || value > static_cast<qlonglong>(Maximum(size)))
            return {std::nullopt, DoesNotFit(cell, size)};
        return {static_cast<unsigned>(value), QString()};
    }
    case Base::Hex: {
        // The conversion error names the text as the hexadecimal number it
        // was taken for.
        if (text.isEmpty())
            return {std::nullopt, NotANumber(QStringLiteral("x") + cell)};
        for (QChar c : text)
            if (!IsHexDigit(c))
                return {std::nullopt, NotANumber(QStringLiteral("x") + cell)};
        QString digits = text;
        // Leading zeros do not count toward the hex length, but at least one digit is kept:
        // "000FF" becomes "FF" and fits a byte, and "0000" becomes "0".
        while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
            digits.remove(0, 1);
        if (digits.size() > Digits(base, size))
            return {std::nullopt, DoesNotFit(cell, size)};
        const unsigned value = digits.toUInt(nullptr, 16);
        if (value > Maximum(size))
            return {std::nullopt, DoesNotFit(cell, size)};
        return {value, QString()};
    }
    }
    // Reached only for a Base value outside the three enumerators.
    return {std::nullopt, NotANumber(cell)};
}

QStringList HexDumpLines(const uint8_t* bytes, int size)
{
    constexpr int kPerLine = 16;
    // The width is the digit count of the last address, so addresses line up: 2048 bytes gives the
    // width of "2047", which is 4. A size of 0 gives no lines.
    const int width = QString::number(std::max(0, size - 1)).size();
    QStringList lines;
    for (int address = 0; address < size; address += kPerLine) {
        QString line = QStringLiteral("%1").arg(address, width);
        for (int i = address; i < std::min(size, address + kPerLine); ++i)
            line += QLatin1Char(' ') + CellText(bytes[i], Base::Hex, DataSize::Byte);
        lines << line;
    }
    return lines;
}

bool WriteHexDump(const uint8_t* bytes, int size, const QString& fileName, QString* errorText)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit; an early return
    // discards the partial output.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    // Text mode lets the platform translate the line endings; every line, including the last, ends
    // in a newline.
    const QByteArray text = (HexDumpLines(bytes, size).join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1();
    if (file.write(text) != text.size() || !file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    return true;
}

} // namespace EeCells

using namespace EeCells;

EepromGrid::EepromGrid(int imageSize)
    : imageSize_(imageSize), cells_(static_cast<size_t>(RowCount()) * kMaxColumns)
{
    Layout(DataSize::Byte);
}

QString& EepromGrid::At(int row, int column)
{
    // There is no bounds check; rows are stored with the fixed stride kMaxColumns whatever the
    // current layout.
    return cells_[static_cast<size_t>(row) * kMaxColumns + static_cast<size_t>(column)];
}

const QString& EepromGrid::At(int row, int column) const
{
    return cells_[static_cast<size_t>(row) * kMaxColumns + static_cast<size_t>(column)];
}

void EepromGrid::Layout(DataSize size)
{
    size_ = size;
    // All five headers are written, so column 4's header is emptied in word mode.
    for (int column = 0; column < kMaxColumns; ++column)
        At(0, column) = HeaderText(column, size);
    // Only the address and Data cells are rewritten, so the Variable notes in columns 1 and 2
    // survive a change of layout.
    for (int row = 1; row < RowCount(); ++row) {
        At(row, kAddrColumn) = QString::number(2 * (row - 1));
        At(row, kDataColumn).clear();
        At(row, kDataHiColumn).clear();
    }
}

QString EepromGrid::Cell(int row, int column) const
{
    // The check is against the current ColumnCount, so column 4 reads as empty in word mode even
    // though its cells are stored.
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
        return QString();
    return At(row, column);
}

void EepromGrid::SetCell(int row, int column, const QString& text)
{
    // Writes to the header row, the address column or anything out of range are silently ignored.
    if (row < 1 || row >= RowCount() || column <= kAddrColumn || column >= ColumnCount())
        return;
    At(row, column) = text;
}

void EepromGrid::Fill(const EEPROM& working, Base base)
{
    if (size_ == DataSize::Byte) {
        for (int address = 0; address < imageSize_; ++address) {
            const EeCells::Cell c = CellOf(address, size_);
            At(c.row, c.column) = CellText(static_cast<unsigned>(working.GetByte(address)), base, size_);
        }
    } else {
        // Word mode visits only even addresses, and each word goes to its row's single Data
        // column.
        for (int address = 0; address < imageSize_; address += 2)
            At(address / 2 + 1, kDataColumn) = CellText(working.GetWord(address), base, size_);
    }
}

std::optional<EepromGrid::Refusal> EepromGrid::Take(EEPROM& working, Base base) const
{
    const int step = size_ == DataSize::Byte ? 1 : 2;
    std::vector<unsigned> values;
    values.reserve(static_cast<size_t>(imageSize_ / step));
    // Pass one only parses and collects values, so a refusal leaves working untouched.
    for (int address = 0; address < imageSize_; address += step) {
        const EeCells::Cell c = CellOf(address, size_);
        const Parsed parsed = ParseCell(At(c.row, c.column), base, size_);
        if (!parsed.value)
            return Refusal{c.row, c.column, parsed.message};
        values.push_back(*parsed.value);
    }
    // Pass two runs only when every cell parsed. The index i follows the address step by step, in
    // the same order as pass one.
    for (int address = 0, i = 0; address < imageSize_; address += step, ++i) {
        if (size_ == DataSize::Byte)
            working.SetByte(address, static_cast<int>(values[static_cast<size_t>(i)]));
        else
            working.SetWord(address, values[static_cast<size_t>(i)]);
    }
    return std::nullopt;
}
