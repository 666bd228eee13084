/*
 * Converts the CB options of an EEPROM image into a CbOptions value and back, and lists every
 * field those options own. Each CB memory is a list of CbRun entries chosen through Info.
 * CbChannelBit turns a channel into a byte address and bit mask through those runs, and Load,
 * Store and the field table all go through it, so the addresses live only in the run tables.
 * Subtone codes pass through ListedSubtone in both directions, and the four flags go through
 * TestBits and SetBits on byte kFlags.
 */
#include "CbOptionsFields.h"

using namespace CbField;

namespace {

// Channels 1..40 of every map lie together at 95..115. The maps of
// channels 41..80, which came with the 80-channel band, are spread over
// bytes that were still free: 127..131, 1240..1246 (1240..1244 is also the
// short layout's name slot 99) and the last bytes of the short image,
// 2039..2047. The image ends after 41..72 of group scan, so 73..80 is 1246.
constexpr CbRun kOpenScanRuns[] = {{1, 40, 96}, {41, 80, 2039}};
constexpr CbRun kGroupScanRuns[] = {{1, 40, 101}, {41, 72, 2044}, {73, 80, 1246}};
constexpr CbRun kQuietRuns[] = {{1, 40, 106}, {41, 80, 1240}};
constexpr CbRun kSubtoneRuns[] = {{1, 40, 111}, {41, 80, 127}};
// Only the repeater outputs (their inputs are 30 channels up).
constexpr CbRun kDuplexRuns[] = {{1, 8, 95}, {41, 48, 1245}};

struct MemoryInfo {
    std::span<const CbRun> runs;
    const char* field;   // field name stem
    const char* control; // check box name stem
};

const MemoryInfo& Info(CbMemory memory)
{
    // The entries follow the order of CbMemory, because Info indexes this array by the enum's
    // value. A new memory must go into both at the same position.
    static const MemoryInfo info[] = {
        {kOpenScanRuns, "cb_open_scan_", "chkOs"}, {kGroupScanRuns, "cb_group_scan_", "chkGs"},
        {kQuietRuns, "cb_quiet_", "chkQ"},         {kSubtoneRuns, "cb_subtone_", "chkCtcss"},
        {kDuplexRuns, "cb_duplex_", "chkDup"},
    };
    return info[static_cast<int>(memory)];
}

int RunBytes(const CbRun& run)
{
    // Gives the bytes a run spans, rounded up. Run 1..40 gives (39 + 8) / 8 = 5, 41..72 gives 4,
    // and 73..80 gives 1; every run here fills whole bytes.
    return (run.lastChannel - run.firstChannel + 8) / 8;
}

bool TestBits(const EEbuffer& image, int address, int mask)
{
    return (image.GetByte(address) & mask) != 0;
}

void SetBits(EEbuffer& image, int address, int mask, bool on)
{
    const int byte = image.GetByte(address);
    // Only the bits in the mask change; the rest of the byte is written back as read.
    image.SetByte(address, on ? (byte | mask) : (byte & ~mask));
}

// The code as the subtone lists can show it: an unknown code is no subtone.
int ListedSubtone(int code)
{
    // Load and Store both apply this, so a CbOptions value and the image hold only codes that
    // survive this round trip.
    return PositionToSubtone(SubtoneToPosition(code));
}

} // namespace

// ---------------------------------------------------------------- memories

std::span<const CbRun> CbRuns(CbMemory memory)
{
    return Info(memory).runs;
}

std::vector<int> CbChannels(CbMemory memory)
{
    std::vector<int> channels;
    for (const CbRun& run : CbRuns(memory))
        for (int c = run.firstChannel; c <= run.lastChannel; ++c)
            channels.push_back(c);
    return channels;
}

bool HasCbChannel(CbMemory memory, int channel)
{
    return CbChannelBit(memory, channel).has_value();
}

std::optional<FieldBits> CbChannelBit(CbMemory memory, int channel)
{
    for (const CbRun& run : CbRuns(memory)) {
        if (channel < run.firstChannel || channel > run.lastChannel)
            continue;
        const int k = channel - run.firstChannel;
        // The channel's offset in its run picks the byte and the bit. Open scan channel 12 is
        // offset 11, giving byte 96 + 1 = 97 and mask 1 << 3 = 8. Channel 45 is offset 4 in the
        // second run, giving byte 2039 and mask 16.
        return FieldBits{run.address + k / 8, 1 << (k % 8)};
    }
    return std::nullopt;
}

QString CbChannelFieldName(CbMemory memory, int channel)
{
    return QLatin1String(Info(memory).field) + QString::number(channel);
}

QString CbChannelControlName(CbMemory memory, int channel)
{
    return QLatin1String(Info(memory).control) + QString::number(channel);
}

// ---------------------------------------------------------------- settings

bool CbOptions::InMemory(CbMemory memory, int channel) const
{
    // Channels outside 1..80 read as not in the memory rather than indexing past the bitset.
    return channel >= 1 && channel <= kChannels && memories[static_cast<size_t>(memory)].test(channel - 1);
}

void CbOptions::SetInMemory(CbMemory memory, int channel, bool on)
{
    // Out-of-range channels are ignored.
    if (channel >= 1 && channel <= kChannels)
        memories[static_cast<size_t>(memory)].set(channel - 1, on);
}

CbOptions CbOptions::Load(const EEbuffer& image)
{
    CbOptions s;
    s.txSubtone = ListedSubtone(image.GetByte(kTxSubtone));
    s.rxSubtone = ListedSubtone(image.GetByte(kRxSubtone));
    s.clearSilentOnPriority = TestBits(image, kFlags, kClearSilentBit);
    s.subtoneOnRepeater = TestBits(image, kFlags, kSubtoneOnRepeaterBit);
    s.digitalSelcall = TestBits(image, kFlags, kDigitalSelcallBit);
    s.busyLockout = TestBits(image, kFlags, kBusyLockoutBit);
    for (CbMemory memory : kCbMemories)
        for (int channel : CbChannels(memory)) {
            // The dereference always has a value here, because the channel comes from CbChannels
            // of the same memory.
            const FieldBits bit = *CbChannelBit(memory, channel);
            s.SetInMemory(memory, channel, TestBits(image, bit.address, bit.mask));
        }
    return s;
}

void CbOptions::Store(EEbuffer& image) const
{
    image.SetByte(kTxSubtone, ListedSubtone(txSubtone));
    image.SetByte(kRxSubtone, ListedSubtone(rxSubtone));
    SetBits(image, kFlags, kClearSilentBit, clearSilentOnPriority);
    SetBits(image, kFlags, kSubtoneOnRepeaterBit, subtoneOnRepeater);
    SetBits(image, kFlags, kDigitalSelcallBit, digitalSelcall);
    SetBits(image, kFlags, kBusyLockoutBit, busyLockout);
    for (CbMemory memory : kCbMemories) {
        // Every bit of a run is a channel: the runs are rewritten whole.
        for (const CbRun& run : CbRuns(memory))
            for (int i = 0; i < RunBytes(run); ++i)
                image.SetByte(run.address + i, 0);
        // Only set bits are written after the clearing, so a channel removed in the options ends
        // up clear in the image.
        for (int channel : CbChannels(memory)) {
            const FieldBits bit = *CbChannelBit(memory, channel);
            if (InMemory(memory, channel))
                SetBits(image, bit.address, bit.mask, true);
        }
    }
}

// ---------------------------------------------------------------- field table

const FieldTable& CbOptionsFieldTable()
{
    // Built once, on the first call. The six option fields come first, then every channel of each
    // memory in kCbMemories order: 6 + 4 × 80 + 16 = 342 entries.
    static const FieldTable table = [] {
        FieldTable t = {
            {QStringLiteral("cb_tx_subtone"), QStringLiteral("cmbTxCtcss"), {{kTxSubtone, 0xFF}}},
            {QStringLiteral("cb_rx_subtone"), QStringLiteral("cmbRxCtcss"), {{kRxSubtone, 0xFF}}},
            {QStringLiteral("cb_clear_silent_on_priority"), QStringLiteral("chkClearPrivOnPri"),
             {{kFlags, kClearSilentBit}}},
            {QStringLiteral("cb_subtone_on_repeater"), QStringLiteral("chkCtcssOnDup"),
             {{kFlags, kSubtoneOnRepeaterBit}}},
            {QStringLiteral("cb_digital_selcall"), QStringLiteral("chkDigitalSelcallCBEnable"),
             {{kFlags, kDigitalSelcallBit}}},
            {QStringLiteral("cb_busy_lockout"), QStringLiteral("chkCbBusyLockout"), {{kFlags, kBusyLockoutBit}}},
        };
        for (CbMemory memory : kCbMemories)
            for (int channel : CbChannels(memory))
                t.push_back({CbChannelFieldName(memory, channel), CbChannelControlName(memory, channel),
                             {*CbChannelBit(memory, channel)}});
        return t;
    }();
    return table;
}

const FieldInfo* FindCbOptionsField(const QString& name)
{
    // Looks a field up by its stable name in the table above, through FindField.
    return FindField(CbOptionsFieldTable(), name);
}
