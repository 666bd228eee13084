/*
 * Maps the repeater settings to and from image bytes. Load reads every setting, clamps the timings
 * to their limits and fills both members of each shared interval and carrier length pair from one
 * byte. Store writes the settings back in a fixed order and picks the pair member of the radio's
 * type. The call sign is stored as one code per character, and each key as an enable bit plus a
 * tone byte; helpers convert these to and from the window's text and combo items.
 * RepeaterFieldTable lists, under stable names, the image bits behind each control, including
 * bytes that two controls share.
 */
#include "RepeaterFields.h"

#include "telemetry/ToneList.h"

#include <algorithm>

using namespace RepeaterField;

namespace {

int KeyBit(int key)
{
    // Key 1 is bit 0 (0x01) and key 3 is bit 2 (0x04), all in the kKeyEnables byte.
    return 1 << (key - 1);
}

std::vector<FieldBits> Bytes(int first, int count)
{
    // One whole-byte entry per address; for example, Bytes(100, 3) covers 100, 101 and 102.
    std::vector<FieldBits> bits;
    for (int i = 0; i < count; ++i)
        bits.push_back({first + i, 0xFF});
    return bits;
}

} // namespace

// ---------------------------------------------------------------- call sign

int CallSign::Code(QChar c)
{
    // Digits code as 0..9 and capitals as 10..35. Anything else, space and lower case included, is
    // stored as kFullStop, so "AB 1" becomes 10, 11, kFullStop, 1.
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'Z')
        return u - u'A' + 10;
    return kFullStop;
}

QString CallSign::Text(const EEPROM& image)
{
    QString text;
    // Reads at most kLength codes and stops at the first code that is not a digit, letter or full
    // stop. For example, codes 3, 10 and 11 followed by an unknown code give "3AB".
    for (int i = 0; i < kLength; ++i) {
        const int code = image.GetByte(RepeaterField::kCallSign + i);
        if (code < 10)
            text += QChar(u'0' + code);
        else if (code < 36)
            text += QChar(u'A' + code - 10);
        else if (code == kFullStop)
            text += QLatin1Char('.');
        else
            break;
    }
    return text;
}

void CallSign::Store(EEPROM& image, const QString& text)
{
    // Padding with spaces fills every unused position with the full-stop code; characters past
    // kLength are dropped.
    const QString padded = text + QString(kLength, QLatin1Char(' '));
    for (int i = 0; i < kLength; ++i)
        image.SetByte(RepeaterField::kCallSign + i, Code(padded.at(i)));
}

// ---------------------------------------------------------------- keys

QString RepeaterKeys::FirstItem(int key)
{
    return key == 1 ? QStringLiteral("Accept all") : QStringLiteral("Off");
}

QStringList RepeaterKeys::Items(int key)
{
    // The tones follow the first item, so tone t is item t + 1.
    return QStringList{FirstItem(key)} + ToneList::Texts();
}

int RepeaterKeys::Item(const EEPROM& image, int key)
{
    // Key k's tone byte sits at kKeyTone + k. The item is 0 when the key's enable bit is clear or
    // the tone is past the list; an enabled key with tone 4 gives item 5.
    const int tone = image.GetByte(kKeyTone + key);
    if (!image.TestBits(kKeyEnables, KeyBit(key)) || tone >= ToneList::kTones)
        return 0;
    return tone + 1;
}

void RepeaterKeys::Store(EEPROM& image, int key, int item)
{
    // Item 0 and any out-of-range item store kNoTone and clear the enable bit.
    if (item >= 1 && item <= ToneList::kTones) {
        image.SetByte(kKeyTone + key, item - 1);
        image.SetBits(kKeyEnables, KeyBit(key), true);
    } else {
        image.SetByte(kKeyTone + key, kNoTone);
        image.SetBits(kKeyEnables, KeyBit(key), false);
    }
}

// ---------------------------------------------------------------- labels

QString RepeaterLabel::Minutes(int minutes)
{
    return QStringLiteral("%1 Minutes").arg(minutes);
}

QString RepeaterLabel::TenthsOfSeconds(int tenths)
{
    return QStringLiteral("%1.%2 Seconds").arg(tenths / 10).arg(tenths % 10);
}

QString RepeaterLabel::MorseLevel(int level)
{
    // Scales 0..255 to a percentage with integer division: 255 gives 100% and 128 gives 50%.
    return QStringLiteral("%1%").arg(level * 100 / 255);
}

QString RepeaterLabel::Seconds(int seconds)
{
    return QStringLiteral("%1 Seconds").arg(seconds);
}

// ---------------------------------------------------------------- settings

RepeaterSettings RepeaterSettings::Load(const EEPROM& image)
{
    RepeaterSettings s;
    // Bytes above the limits are brought down to them, so the controls can take every value read.
    s.squelchTailLength = std::min(image.GetByte(kSquelchTail), kMaxTenths);
    s.stationTimer = std::min(image.GetByte(kInterval), kMaxMinutes);
    // Both members of each pair come from the same byte; Store writes back only the member of the
    // radio's type.
    s.heartbeatInterval = s.stationTimer;
    s.outputCarrierLength = std::min(image.GetByte(kCarrierLength), kMaxTenths);
    s.inputCarrierLength = s.outputCarrierLength;
    // Checking Voice ID checks Send Station ID.
    s.voiceId = image.TestBits(kFlags, kVoiceIdBit);
    // A set voice ID bit alone is enough to check station ID as well.
    s.stationId = image.TestBits(kFlags, kStationIdBit) || s.voiceId;
    s.callSign = CallSign::Text(image);
    s.input = image.TestBits(kMode, kInputBit);
    s.telemetryEnabled = image.TestBits(kTelemetryEnable, kTelemetryBit);
    s.allowFiveTone = image.TestBits(kFlags, kFiveToneBit);
    s.powerSave = image.TestBits(kOptions, kPowerSaveBit);
    s.squelchTail = image.TestBits(kSquelchTailEnable, kSquelchTailBit);
    for (int key = 1; key <= kKeys; ++key)
        s.keys[key - 1] = RepeaterKeys::Item(image, key);
    s.remoteSwitching = image.TestBits(kFlags, kRemoteSwitchingBit);
    s.timeOut = image.TestBits(kOptions, kTimeOutBit);
    // Clamped on both sides, so a zero byte reads as kMinTimeOut.
    s.timeOutSeconds = std::clamp(image.GetByte(kTimeOut), kMinTimeOut, kMaxTimeOut);
    s.morseLevel = std::clamp(image.GetByte(kMorseLevel), kMinMorseLevel, kMaxMorseLevel);
    s.reportChannel = image.TestBits(kMode, kReportChannelBit);
    s.keyUpOnPtt = image.TestBits(kMode, kKeyUpOnPttBit);
    return s;
}

void RepeaterSettings::Store(EEPROM& image) const
{
    // 1. A repeater radio; squelch tail length.
    image.SetBits(kMode, kRepeaterRadioBit, true);
    image.SetByte(kSquelchTail, squelchTailLength);

    // 2. The shared interval and carrier length, of this radio's type.
    image.SetByte(kInterval, input ? heartbeatInterval : stationTimer);
    // For example, an output radio writes stationTimer and outputCarrierLength; its heartbeat and
    // input carrier values are not written.
    image.SetByte(kCarrierLength, input ? inputCarrierLength : outputCarrierLength);

    // 3. Flags.
    if (stationId)
        image.SetBits(kFlags, kStationIdBit, true);
    else
        image.SetBits(kFlags, kStationIdBit | kVoiceIdBit, false);
    // The voice ID bit always ends up equal to voiceId.
    image.SetBits(kFlags, kVoiceIdBit, voiceId);
    image.SetBits(kMode, kInputBit, input);
    image.SetBits(kTelemetryEnable, kTelemetryBit, telemetryEnabled);
    image.SetBits(kFlags, kFiveToneBit, allowFiveTone);
    image.SetBits(kOptions, kPowerSaveBit, powerSave);
    image.SetBits(kSquelchTailEnable, kSquelchTailBit, squelchTail);

    // 4. Call sign.
    CallSign::Store(image, callSign);

    // 5. Keys, each from its own list whether or not key 1 lets it be
    // chosen.
    for (int key = 1; key <= kKeys; ++key)
        RepeaterKeys::Store(image, key, keys[key - 1]);

    // 6. Remote switching, time-out, Morse level, serial link and PTT.
    image.SetBits(kFlags, kRemoteSwitchingBit, remoteSwitching);
    image.SetBits(kOptions, kTimeOutBit, timeOut);
    image.SetByte(kTimeOut, timeOutSeconds);
    image.SetByte(kMorseLevel, morseLevel);
    image.SetBits(kMode, kReportChannelBit, reportChannel);
    image.SetBits(kMode, kKeyUpOnPttBit, keyUpOnPtt);
}

void ClearRepeaterInputSettings(EEPROM& image)
{
    // Zeroes kInputSettingsCount bytes starting at kInputSettings. The repeater window calls it on
    // every load and every click of its telemetry box.
    for (int i = 0; i < kInputSettingsCount; ++i)
        image.SetByte(kInputSettings + i, 0);
}

// ---------------------------------------------------------------- field table

const FieldTable& RepeaterFieldTable()
{
    // Built once, on the first call, as a static local, so the returned reference stays valid
    // afterwards.
    static const FieldTable table = [] {
        // repeater_radio has no control; RepeaterSettings::Store and the telemetry edit button set
        // that bit.
        FieldTable t = {
            {QStringLiteral("repeater_radio"), QString(), {{kMode, kRepeaterRadioBit}}},
            {QStringLiteral("repeater_input"), QStringLiteral("rbRptInput"), {{kMode, kInputBit}}},
            {QStringLiteral("telemetry_enabled"), QStringLiteral("chkTeleEnabled"),
             {{kTelemetryEnable, kTelemetryBit}}},
            {QStringLiteral("short_five_tone_commands"), QStringLiteral("chkAllowFiveTone"),
             {{kFlags, kFiveToneBit}}},
            {QStringLiteral("power_save"), QStringLiteral("cbEnablePowerSave"), {{kOptions, kPowerSaveBit}}},
        };
        // Each key owns its enable bit and its whole tone byte.
        for (int key = 1; key <= kKeys; ++key)
            t.push_back({QStringLiteral("key%1_tone").arg(key), QStringLiteral("cmbRxCtcss%1").arg(key),
                         {{kKeyEnables, KeyBit(key)}, {kKeyTone + key, 0xFF}}});
        // kInterval and kCarrierLength each appear twice, under an input control and an output
        // control, because both types share those bytes. input_settings_cleared gives
        // chkTeleEnabled the bytes that its handler zeroes.
        const FieldTable rest = {
            {QStringLiteral("heartbeat_interval"), QStringLiteral("hsbHeartbeatTransmitInterval"),
             {{kInterval, 0xFF}}},
            {QStringLiteral("input_carrier_length"), QStringLiteral("hsbRICarrierLength"),
             {{kCarrierLength, 0xFF}}},
            {QStringLiteral("remote_switching"), QStringLiteral("chkRemoteSwitching"),
             {{kFlags, kRemoteSwitchingBit}}},
            {QStringLiteral("report_channel"), QStringLiteral("cbReportChannel"), {{kMode, kReportChannelBit}}},
            {QStringLiteral("key_up_on_ptt"), QStringLiteral("cbTxNetwork"), {{kMode, kKeyUpOnPttBit}}},
            {QStringLiteral("squelch_tail"), QStringLiteral("chkEnableSquelch"),
             {{kSquelchTailEnable, kSquelchTailBit}}},
            {QStringLiteral("squelch_tail_length"), QStringLiteral("hsbSqlTail"), {{kSquelchTail, 0xFF}}},
            {QStringLiteral("station_id"), QStringLiteral("chkStationID"), {{kFlags, kStationIdBit}}},
            {QStringLiteral("voice_id"), QStringLiteral("chkVoiceID"), {{kFlags, kVoiceIdBit}}},
            {QStringLiteral("station_id_interval"), QStringLiteral("hsbStationTimer"), {{kInterval, 0xFF}}},
            {QStringLiteral("output_carrier_length"), QStringLiteral("hsbROCarrierLength"),
             {{kCarrierLength, 0xFF}}},
            {QStringLiteral("call_sign"), QStringLiteral("txtMorseCode"), Bytes(kCallSign, CallSign::kLength)},
            {QStringLiteral("morse_level"), QStringLiteral("hsbMorseLevel"), {{kMorseLevel, 0xFF}}},
            {QStringLiteral("time_out"), QStringLiteral("chkTot"), {{kOptions, kTimeOutBit}}},
            {QStringLiteral("time_out_seconds"), QStringLiteral("hsbTot"), {{kTimeOut, 0xFF}}},
            {QStringLiteral("input_settings_cleared"), QStringLiteral("chkTeleEnabled"),
             Bytes(kInputSettings, kInputSettingsCount)},
        };
        // Entries keep the order: first group, keys, then the rest.
        t.insert(t.end(), rest.begin(), rest.end());
        return t;
    }();
    return table;
}

const FieldInfo* FindRepeaterField(const QString& name)
{
    // Looks the name up in the same table through FindField.
    return FindField(RepeaterFieldTable(), name);
}
