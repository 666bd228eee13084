#pragma once

#include "platform/Deliverable.h"
#include "telemetry/FieldTable.h"

#include <QString>
#include <optional>
#include <vector>

class ImageBlocks;

// The engineering options of both programs' images: power-on, transmit and
// power-save timing, test switches, auxiliary line polarity (ql4100p), the
// IF offset and option bits (ql4100), and the bits of the hardware byte.
// The engineering window, the printouts and the text export decode them
// here and nowhere else.
namespace Engineering {

constexpr int kHardware = 40; // the radio's hardware (radio type) byte
constexpr int kIfOffset = 1245; // ql4100: word, low byte first

// How a field is held: a scroll bar's position, one bit of a byte (a check
// box), or a 16-bit word (ql4100's IF offset).
enum class Kind { Scroll, Bit, Word };
// How a scroll bar's value label reads: position x factor as tenths of a
// second ("2.5 Seconds"), as seconds or as milliseconds ("40 mSec").
enum class Shown { Tenths, Seconds, MilliSeconds };

struct Field {
    const char* name;       // stable lower-case name
    const char* control;    // the control that edits it
    Kind kind;
    int address;
    int mask = 0xFF;        // Bit: the bit
    bool inverted = false;  // Bit: the box is checked when the bit is clear
    int maximum = 255;      // Scroll: the bar's last position
    int storeFactor = 1;    // Scroll: stored byte = position x factor
    Shown shown = Shown::MilliSeconds;
    int shownFactor = 1;    // Scroll: the label's number = position x factor
    const char* valueLabel = nullptr; // Scroll: the label beside the bar
};

// Every field of the program's engineering window, the eight Radio Type
// bits of the hardware byte last: the order OK stores them in.
const std::vector<Field>& Fields(Deliverable deliverable);
const Field* FindField(Deliverable deliverable, const QString& name);
// The table of stable names, controls and owned bits.
const FieldTable& EngineeringFieldTable(Deliverable deliverable);

// A scroll bar's value label for a position.
QString ValueText(const Field& field, int position);

// The caption of a Radio Type bit (0..7).
QString RadioTypeBitCaption(Deliverable deliverable, int bit);
// The check box of a Radio Type bit: chkRadioType0 in ql4100p,
// chkRadioTypeBit0 in ql4100.
QString RadioTypeBitControl(Deliverable deliverable, int bit);

// ql4100's IF offset word w, shown as w x 0.0125 MHz ("21.4000").
QString IfOffsetText(int word);
// The word for a typed offset in MHz: trunc(MHz x 80). None when the text
// is not a plain decimal number or its word would not fit 0..65535.
std::optional<int> ParseIfOffset(const QString& text);
// What refuses an offset that ParseIfOffset does not take.
QString IfOffsetRangeText();

} // namespace Engineering

// The engineering options as the window shows them: each field's value in
// the order of Engineering::Fields() (a scroll position, 0/1 for a check box as it
// shows, or the word).
class EngineeringSettings {
public:
    explicit EngineeringSettings(Deliverable deliverable);

    // A stored byte beyond a scroll bar's range comes in at its last
    // position; the hold-on time of ql4100p shows the stored byte / 5.
    static EngineeringSettings Load(const ImageBlocks& image, Deliverable deliverable);
    // Writes every field in order: single bits without touching the rest
    // of their byte, the hardware byte last.
    void Store(ImageBlocks& image) const;

    Deliverable GetDeliverable() const { return deliverable_; }
    // The value of the named field; -1 for a name the program has not.
    int Get(const QString& name) const;
    void Set(const QString& name, int value);
    int At(size_t index) const { return values_[index]; }
    void SetAt(size_t index, int value) { values_[index] = value; }
    // The byte the Radio Type bits make.
    int Hardware() const;

private:
    Deliverable deliverable_;
    std::vector<int> values_;
};
