#pragma once

#include "pmr/Ctcss.h"
#include "pmr/Eeprom.h"
#include "telemetry/FieldTable.h"

#include <QString>
#include <array>
#include <bitset>
#include <optional>
#include <span>
#include <vector>

// The Australian CB settings of a PMR image: the subtone the radio uses on
// CB channels, four option flags, and the five CB channel memories (one bit
// per CB channel). The CB options window, the printout and the text export
// decode them here and nowhere else.
namespace CbField {

constexpr int kFlags = 79;      // bits 0, 2, 3, 4 below; the other bits are not the CB options'
constexpr int kRxSubtone = 93;  // subtone code (Ctcss.h)
constexpr int kTxSubtone = 94;

constexpr int kClearSilentBit = 0x01;    // clear silent on priority recall
constexpr int kSubtoneOnRepeaterBit = 0x04;
constexpr int kDigitalSelcallBit = 0x08; // digital selcall on CB channels
constexpr int kBusyLockoutBit = 0x10;

constexpr int kChannels = 80; // CB channels 1..80

} // namespace CbField

// The radio's CB channel memories. Duplex (repeater) memory holds only the
// channels that have a repeater pair: 1..8 and 41..48.
enum class CbMemory { OpenScan, GroupScan, Quiet, Subtone, Duplex };
inline constexpr std::array<CbMemory, 5> kCbMemories = {CbMemory::OpenScan, CbMemory::GroupScan, CbMemory::Quiet,
                                                        CbMemory::Subtone, CbMemory::Duplex};

// Channels firstChannel..lastChannel of a memory, one bit each, upwards
// from bit 0 of the byte at address.
struct CbRun {
    int firstChannel;
    int lastChannel;
    int address;
};

// The runs that make up a memory's bit map, lowest channels first.
std::span<const CbRun> CbRuns(CbMemory memory);
// The channels a memory holds, in order.
std::vector<int> CbChannels(CbMemory memory);
bool HasCbChannel(CbMemory memory, int channel);
// The image byte and bit of a channel of a memory; none for a channel the
// memory does not hold.
std::optional<FieldBits> CbChannelBit(CbMemory memory, int channel);

// The field name ("cb_open_scan_12") and the check box ("chkOs12") of a
// channel of a memory.
QString CbChannelFieldName(CbMemory memory, int channel);
QString CbChannelControlName(CbMemory memory, int channel);

// The CB options as the window shows them.
struct CbOptions {
    int txSubtone = kSubtoneOff; // subtone codes 0..154
    int rxSubtone = kSubtoneOff;
    bool clearSilentOnPriority = false;
    bool subtoneOnRepeater = false;
    bool digitalSelcall = false;
    bool busyLockout = false;
    // Bit c - 1 of a memory's set: CB channel c is in it. Bits of channels
    // the memory does not hold are neither loaded nor stored.
    std::array<std::bitset<CbField::kChannels>, kCbMemories.size()> memories{};

    bool InMemory(CbMemory memory, int channel) const;
    void SetInMemory(CbMemory memory, int channel, bool on);

    // A subtone code above 154 reads as no subtone (50).
    static CbOptions Load(const EEbuffer& image);
    // Writes the TX and RX subtones, the four flags (the other bits of 79
    // kept) and every byte of every memory's runs.
    void Store(EEbuffer& image) const;
};

// Every field the CB options window writes: its stable lower-case name,
// its control and the bits it owns.
const FieldTable& CbOptionsFieldTable();
const FieldInfo* FindCbOptionsField(const QString& name);
