#pragma once

#include "platform/Deliverable.h"
#include "telemetry/FieldTable.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// What the configuration text says of an image: every setting a window
// edits, by a stable name, in the units and texts the window shows. Each
// setting knows the bits it owns, how to show them and how to store a text
// back under the window's rules.
namespace ConfigText {

// The image as its programming file holds it (2048 or 8192 bytes).
using Image = std::vector<uint8_t>;

// How one setting is shown and read back. show gives none when the bits
// hold something no window shows: the setting is then left out and its
// bytes go with the raw blocks, so nothing is lost. store writes only the
// setting's own bits and gives the reason when it refuses the text (then
// it writes nothing).
struct Codec {
    std::function<std::optional<QString>(const Image&)> show;
    std::function<std::optional<QString>(Image&, const QString&)> store;
};

struct Setting {
    QString key; // lower case with underscores; unique in its group
    std::vector<FieldBits> bits;
    Codec codec;
    bool plain = false; // the codec is BitsCodec(bits)
    QString control;    // the window's control that edits it, if known
};

// The settings of one window, or of one page of a window.
struct Group {
    QString window;
    QString page; // empty: the settings sit directly under the window
    std::vector<Setting> settings;
};

// Numbered records (channels): a list of items, each a number and the
// record's settings.
struct RecordList {
    QString key;       // "channels"
    QString numberKey; // "channel"
    // The numbers the export lists for the image, in order.
    std::function<std::vector<int>(const Image&)> listed;
    // Why an item of that number cannot be imported into the image; none
    // when it can.
    std::function<std::optional<QString>(const Image&, int)> refuse;
    // Record n's settings.
    std::function<std::vector<Setting>(const Image&, int)> settings;
    // A setting the others follow (a channel's kind): an import stores it
    // first and makes the record's settings again after it.
    QString leadKey;
};

// What the header says: whose image, which radio type, which layout.
struct Kind {
    Deliverable program = Deliverable::Telemetry;
    QString radioType; // "telemetry", "repeater", "data", "pmr"
    int size = 2048;   // 2048, or 8192 for the PMR extended layout
};

struct Schema {
    std::vector<Group> groups;
    std::vector<RecordList> lists;
    // Bits the header's keys set, which no setting owns.
    std::vector<FieldBits> headerBits;
};

// The kind an image is: none (with the reason) for one neither program
// takes.
std::optional<Kind> KindOf(Deliverable program, const Image& image, QString* reason = nullptr);
// Writes what the header says into the image (radio type, repeater bit).
void StoreKind(const Kind& kind, Image& image);
Schema SchemaFor(const Kind& kind);

// ---- pieces the schemas are made of ---------------------------------------

// Byte access that never leaves the image; words low byte first.
int ByteAt(const Image& image, int address);
void SetByteAt(Image& image, int address, int value);
int WordAt(const Image& image, int address);
void SetWordAt(Image& image, int address, int value);
// The bits of a mask as a number (lowest mask bit = bit 0), and back.
int MaskedValue(int byte, int mask);
int WithMasked(int byte, int mask, int value);

// The owned bits as they are: one bit as true or false, up to 16 bits as
// a number made of them in order (the first entry's bits are the lowest),
// more as hexadecimal bytes ("4a 41 ff"), each under its mask.
Codec BitsCodec(const std::vector<FieldBits>& bits);
// One bit: true or false.
Codec FlagCodec(int address, int mask, bool inverted = false);
// A number held in one byte (under mask) or a word, low byte first, that
// the window shows as offset + raw * mul / div, in units of 10^-decimals
// of unit ("2.5 s" is 25 with one decimal). It shows only when that is
// whole and in minimum..maximum (in shown units), and when the zero bits
// are clear; store clears them.
struct NumberRule {
    int address;
    int bytes = 1;
    int mask = 0xFF;
    int zero = 0;
    long long mul = 1;
    long long div = 1;
    long long offset = 0;
    int decimals = 0;
    QString unit = {}; // "" for a plain number
    long long minimum = 0;
    long long maximum = 255;
};
Codec NumberCodec(const NumberRule& rule);
// Stored values under a mask and the captions they show.
Codec ChoiceCodec(int address, int mask, std::vector<std::pair<int, QString>> choices);
// Choices from a list: item i is stored as i.
std::vector<std::pair<int, QString>> Listed(const QStringList& items, int first = 0);
// Characters in a fixed number of bytes, padded with pad. A stored text
// shows when every byte is one accept takes (and the padding is pad only);
// typed text is upper-cased when upper is set and must fit.
struct TextRule {
    int address;
    int length;
    char pad = ' ';
    bool upper = true;
    std::function<bool(char)> accept;
};
Codec TextCodec(const TextRule& rule);

// A setting for each field of a table; fields named in presented get that
// codec, the others show their bits as a number (BitsCodec). A prefix is
// taken off the field names to make the keys.
struct Presented {
    QString field;
    Codec codec;
};
Group GroupFromTable(const QString& window, const QString& page, const FieldTable& table,
                     const std::vector<Presented>& presented = {}, const QString& prefix = QString());

// The pages of a window's form (":/windows/<folder>/<Name>.ui") in tab
// order, each tab's title as a key ("Port 0" is port_0), and the page
// that holds each control; controls outside a tab are not listed.
struct FormPages {
    QStringList order;
    std::map<QString, QString> pageOf;
};
FormPages PagesOfForm(const QString& form);
// "Squelch and S-Meter" is squelch_and_s_meter.
QString PageKey(const QString& title);

// The hardware window's fields of both programs (each program's table
// takes those it has) as the window shows them.
std::vector<Presented> HardwarePresented();
// The engineering window's fields as it shows them: each scroll bar as its
// label reads (only positions the bar can take), an inverted box as its
// check, the IF offset in MHz.
std::vector<Presented> EngineeringPresented(Deliverable program);

// Parses a whole decimal number, with an optional unit after it.
std::optional<long long> ParseNumber(const QString& text, const QString& unit);
// A number in units of 10^-decimals as text ("2.5 s"), and back: none for
// text that is not one or has finer digits.
QString ScaledText(long long units, int decimals, const QString& unit);
std::optional<long long> ParseScaled(const QString& text, int decimals, const QString& unit);
bool ParseFlag(const QString& text, bool* value);

} // namespace ConfigText
