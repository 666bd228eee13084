#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class EEPROM;

// The EEPROM editor's grid without its widget: the cell texts of a whole
// image shown as bytes or little-endian words in binary, decimal or
// hexadecimal, and the conversions between the cells and the editor's
// working copy of the image. Row 0 is the header row and column 0 the
// address column; data row r shows the bytes at 2(r-1) and 2(r-1)+1.
namespace EeCells {

enum class Base { Bin = 0, Dec = 1, Hex = 2 };
enum class DataSize { Byte = 0, Word = 1 };

constexpr int kAddrColumn = 0;
constexpr int kVariableLoColumn = 1;
constexpr int kVariableHiColumn = 2;
constexpr int kDataColumn = 3;   // the byte at the even address, or the word
constexpr int kDataHiColumn = 4; // the byte at the odd address (8-bit only)
constexpr int kMaxColumns = 5;

int ColumnCount(DataSize size);
QString HeaderText(int column, DataSize size);

// The image address a data cell shows, or -1 for any other cell.
int CellAddress(int row, int column, DataSize size);
// The data cell that shows an address; in 16-bit mode an odd address is
// shown by its word's cell.
struct Cell {
    int row;
    int column;
};
Cell CellOf(int address, DataSize size);

// Exactly digits binary digits, most significant first; digits is limited
// to 32, and 0 or less gives an empty text.
QString BinaryText(uint32_t value, int digits);
// A byte (8-bit) or word (16-bit) as its cell shows it: 8 or 16 binary
// digits, decimal without leading zeros, 2 or 4 upper-case hex digits.
QString CellText(unsigned value, Base base, DataSize size);

// A cell's value, or the message that refuses it. A cell is taken only
// whole: binary digits only, a decimal number, or hexadecimal digits
// without prefix, whose value fits the data size. An empty cell is 0 in
// binary and decimal; in hexadecimal it is no number.
struct Parsed {
    std::optional<unsigned> value;
    QString message; // when refused
};
Parsed ParseCell(const QString& text, Base base, DataSize size);

// One line per 16 bytes: the decimal address of its first byte, then each
// byte as the editor's hexadecimal 8-bit cell shows it.
QStringList HexDumpLines(const uint8_t* bytes, int size);
// Writes the lines to a text file, replacing it only when all were written.
bool WriteHexDump(const uint8_t* bytes, int size, const QString& fileName, QString* errorText = nullptr);

} // namespace EeCells

// The cell texts of the grid for an image of a given size, laid out for one
// data size. The Variable columns are the technician's own notes: nothing
// fills or reads them, and a change of layout keeps them.
class EepromGrid {
public:
    explicit EepromGrid(int imageSize);

    int ImageSize() const { return imageSize_; }
    int RowCount() const { return imageSize_ / 2 + 1; } // the header row included
    int ColumnCount() const { return EeCells::ColumnCount(size_); }
    EeCells::DataSize Size() const { return size_; }

    // Headers and addresses for the data size; the data cells are emptied.
    void Layout(EeCells::DataSize size);
    QString Cell(int row, int column) const;
    // A cell as typed; the header row and the address column do not change.
    void SetCell(int row, int column, const QString& text);

    // Every data cell from the working copy.
    void Fill(const EEPROM& working, EeCells::Base base);

    // Stores every data cell into the working copy, or nothing at all: the
    // first cell in address order that cannot be taken is named instead.
    struct Refusal {
        int row;
        int column;
        QString message;
    };
    std::optional<Refusal> Take(EEPROM& working, EeCells::Base base) const;

private:
    QString& At(int row, int column);
    const QString& At(int row, int column) const;

    const int imageSize_;
    EeCells::DataSize size_ = EeCells::DataSize::Byte;
    std::vector<QString> cells_; // RowCount() x kMaxColumns
};
