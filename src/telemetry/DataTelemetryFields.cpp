/*
 * Converts the data radio's input and output settings between the EEPROM image and the structure
 * its Telemetry page edits, and builds the table that names the image bits each page control owns.
 * Load runs seven read steps and Store runs four write steps; each step covers its own address
 * range and only its own members. Each remote action byte packs a remote output and an action, and
 * each resend time is a word of seconds × 100. Loading caps the reset and resend times at their
 * maxima, and storing limits levels and averages to a byte.
 */
#include "DataTelemetryFields.h"

#include "telemetry/Eeprom.h"

#include <algorithm>

using namespace DataTelemetryField;

namespace {

// Bits 0..2 hold the remote output minus 1 (0..7 for outputs 1..8), and bits 3..4 hold the action.
constexpr int kOutputBits = 0x07;
constexpr int kActionBits = 0x18;
constexpr int kActionShift = 3;
constexpr int kSpareBits = 0xE0; // of the remote action byte, written 0

} // namespace

// Both inputs are clamped before shifting, so an out-of-range value cannot spill into the
// neighbouring bits, and the masks keep bits 5..7 at 0. Example: output 3 with Copy (2) gives (2
// << 3) | (3 − 1) = 16 | 2 = 18, which is 0x12.
int RemoteAction::Encode(int output, int action)
{
    return ((std::clamp(action, 0, kActions - 1) << kActionShift) & kActionBits) |
           ((std::clamp(output, 1, kOutputs) - 1) & kOutputBits);
}

// Any byte decodes to 1..8 because only the three low bits are read before 1 is added; the spare
// bits are ignored.
int RemoteAction::Output(int value)
{
    return (value & kOutputBits) + 1;
}

int RemoteAction::Action(int value)
{
    return (value & kActionBits) >> kActionShift;
}

// The list index equals the action value, so a button or combo index can be used as the action
// directly.
const QStringList& RemoteAction::Texts()
{
    static const QStringList texts = {QStringLiteral("Set"), QStringLiteral("Clear"), QStringLiteral("Copy"),
                                      QStringLiteral("Invert")};
    return texts;
}

// Example: 5 s becomes 500. The largest value, 600 s, becomes 60000, which still fits in a word.
int ResendTime::ToWord(int seconds)
{
    return std::clamp(seconds, 0, kMaxResendSeconds) * 100;
}

// Integer division truncates, so a word of 250 reads as 2 s. LoadResendTimes then caps the result,
// so 65535 reads as 655 and is brought down to 600.
int ResendTime::FromWord(unsigned word)
{
    return static_cast<int>(word / 100);
}

// ---------------------------------------------------------------- settings

DataTelemetrySettings DataTelemetrySettings::Load(const EEPROM& image)
{
    DataTelemetrySettings s;
    // The raw settings byte is kept so that StoreEdgesAndLevels can write bits 0..5 back as they
    // were read.
    s.LoadEdges(image);
    s.LoadLevelsAndAverages(image);
    s.LoadAddresses(image);
    s.LoadOutputsAndActions(image);
    s.LoadResetTimers(image);
    s.LoadResendTimes(image);
    s.LoadRouteTable(image);
    return s;
}

void DataTelemetrySettings::Store(EEPROM& image) const
{
    StoreEdgesAndLevels(image);
    StoreAddressesAndOutputs(image);
    StoreResetTimers(image);
    StoreResendTimesAndRoute(image);
}

void DataTelemetrySettings::LoadEdges(const EEPROM& image)
{
    // Inputs are numbered from 1, so input n's byte is kInputSettings + n: bytes 80..87 for inputs
    // 1..8.
    for (int n = 1; n <= kInputs; ++n) {
        Input& in = inputs[n - 1];
        in.settings = image.GetByte(kInputSettings + n);
        in.rising = (in.settings & kRisingBit) != 0;
        in.falling = (in.settings & kFallingBit) != 0;
    }
}

void DataTelemetrySettings::LoadLevelsAndAverages(const EEPROM& image)
{
    for (int n = 1; n <= kInputs; ++n) {
        inputs[n - 1].level = image.GetByte(kLevel + n);
        inputs[n - 1].average = image.GetByte(kAverage + n);
    }
}

void DataTelemetrySettings::LoadAddresses(const EEPROM& image)
{
    // Each word sits at kAddress + 2n: 190, 192, …, 204.
    for (int n = 1; n <= kInputs; ++n)
        inputs[n - 1].address = image.GetWord(kAddress + 2 * n);
}

void DataTelemetrySettings::LoadOutputsAndActions(const EEPROM& image)
{
    for (int n = 1; n <= kInputs; ++n) {
        const int value = image.GetByte(kRemoteAction + n);
        inputs[n - 1].output = RemoteAction::Output(value);
        inputs[n - 1].action = RemoteAction::Action(value);
    }
}

void DataTelemetrySettings::LoadResetTimers(const EEPROM& image)
{
    // A stored time above the reset maximum comes in at the maximum, which keeps it within the
    // control's range.
    for (int n = 1; n <= kOutputs; ++n)
        resetSeconds[n - 1] =
            std::min(ResetTime::FromWord(image.GetWord(kResetTime + 2 * n)), TelemetryField::kMaxResetSeconds);
}

void DataTelemetrySettings::LoadResendTimes(const EEPROM& image)
{
    for (int n = 1; n <= kInputs; ++n)
        inputs[n - 1].resendSeconds =
            std::min(ResendTime::FromWord(image.GetWord(kResendTime + 2 * n)), kMaxResendSeconds);
}

void DataTelemetrySettings::LoadRouteTable(const EEPROM& image)
{
    route = InputRoute::Read(image);
}

void DataTelemetrySettings::StoreEdgesAndLevels(EEPROM& image) const
{
    for (int n = 1; n <= kInputs; ++n) {
        const Input& in = inputs[n - 1];
        // Bits 6 and 7 are cleared and then set again from the two booleans, so clearing a box
        // clears its bit while bits 0..5 keep their loaded value.
        int value = in.settings & kKeptSettingsBits;
        if (in.rising)
            value |= kRisingBit;
        if (in.falling)
            value |= kFallingBit;
        image.SetByte(kInputSettings + n, value);
    }
    // The level and average are clamped to 0..255 because each occupies one byte.
    for (int n = 1; n <= kInputs; ++n)
        image.SetByte(kLevel + n, std::clamp(inputs[n - 1].level, 0, kMaxLevel));
    for (int n = 1; n <= kInputs; ++n)
        image.SetByte(kAverage + n, std::clamp(inputs[n - 1].average, 0, kMaxAverage));
}

void DataTelemetrySettings::StoreAddressesAndOutputs(EEPROM& image) const
{
    for (int n = 1; n <= kInputs; ++n) {
        const Input& in = inputs[n - 1];
        // The address is masked to 16 bits so that only the two bytes of its word are written.
        image.SetWord(kAddress + 2 * n, in.address & 0xFFFF);
        image.SetByte(kRemoteAction + n, RemoteAction::Encode(in.output, in.action));
    }
}

void DataTelemetrySettings::StoreResetTimers(EEPROM& image) const
{
    for (int n = 1; n <= kOutputs; ++n)
        image.SetWord(kResetTime + 2 * n, ResetTime::ToWord(resetSeconds[n - 1]));
}

void DataTelemetrySettings::StoreResendTimesAndRoute(EEPROM& image) const
{
    for (int n = 1; n <= kInputs; ++n)
        image.SetWord(kResendTime + 2 * n, ResendTime::ToWord(inputs[n - 1].resendSeconds));
    // The route table is written last, after the resend words, and covers 232..239.
    InputRoute::Write(image, route);
}

// ---------------------------------------------------------------- field table

const FieldTable& DataTelemetryFieldTable()
{
    // The table is built once, on the first call, and every later call returns that same object.
    static const FieldTable table = [] {
        FieldTable t;
        // A word field owns all bits of both of its bytes.
        auto word = [](int address) { return std::vector<FieldBits>{{address, 0xFF}, {address + 1, 0xFF}}; };
        for (int n = 1; n <= kInputs; ++n) {
            // This produces names such as "input1_level" with the matching control "seLevel1".
            const QString input = QStringLiteral("input%1_").arg(n);
            const QString number = QString::number(n);
            t.push_back({input + QStringLiteral("rising_edge"), QStringLiteral("chkEdgePos") + number,
                         {{kInputSettings + n, kRisingBit}}});
            t.push_back({input + QStringLiteral("falling_edge"), QStringLiteral("chkEdgeNeg") + number,
                         {{kInputSettings + n, kFallingBit}}});
            t.push_back({input + QStringLiteral("level"), QStringLiteral("seLevel") + number, {{kLevel + n, 0xFF}}});
            t.push_back(
                {input + QStringLiteral("average"), QStringLiteral("seAverage") + number, {{kAverage + n, 0xFF}}});
            t.push_back({input + QStringLiteral("address"), QStringLiteral("meditAddr") + number, word(kAddress + 2 * n)});
            // The remote output and the action share byte 205 + n, and each entry owns only its
            // own bits of that byte.
            t.push_back({input + QStringLiteral("remote_output"), QStringLiteral("seOut") + number,
                         {{kRemoteAction + n, kOutputBits}}});
            t.push_back({input + QStringLiteral("action"), QStringLiteral("rdgAction") + number,
                         {{kRemoteAction + n, kActionBits}}});
            t.push_back({input + QStringLiteral("resend_time"), QStringLiteral("seRfrsh") + number,
                         word(kResendTime + 2 * n)});
        }
        for (int n = 1; n <= kOutputs; ++n)
            t.push_back({QStringLiteral("output%1_reset_time").arg(n), QStringLiteral("seOut%1RstTimer").arg(n),
                         word(kResetTime + 2 * n)});
        // The route entry owns kEntries consecutive bytes, starting at InputRoute::kAddress.
        std::vector<FieldBits> route;
        for (int n = 0; n < InputRoute::kEntries; ++n)
            route.push_back({InputRoute::kAddress + n, 0xFF});
        t.push_back({QStringLiteral("input_route"), QStringLiteral("btnInputRoute"), route});
        // The remote action bytes are written whole: their spare bits become 0.
        std::vector<FieldBits> spare;
        for (int n = 1; n <= kInputs; ++n)
            spare.push_back({kRemoteAction + n, kSpareBits});
        // This entry has no control; it records the bits that Encode always writes as 0.
        t.push_back({QStringLiteral("fixed_values"), QString(), spare});
        return t;
    }();
    return table;
}

const FieldInfo* FindDataTelemetryField(const QString& name)
{
    // The lookup runs over the same static table that DataTelemetryFieldTable returns.
    return FindField(DataTelemetryFieldTable(), name);
}
