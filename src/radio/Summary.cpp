/*
 * Asks a radio about itself and scans ports for one. Query reads the identity and, only for a
 * supported radio, reads three bytes one at a time through ReadByte outside any session.
 * ProbeForRadio leaves the port open only when a supported identity came back.
 */
#include "Summary.h"

#include "link/Win32port.h"
#include "platform/Event.h"
#include "radio/Radio.h"

void RadioSummary::Query(Deliverable deliverable, TRadio& radio)
{
    using namespace RadioIdent;
    // For PMR the hardware byte falls back to 0 when its read fails; telemetry keeps the earlier
    // value.
    if (deliverable == Deliverable::Pmr)
        hardware = 0;
    unanswered.clear();
    answered = radio.GetIdent(ident);
    if (!answered) {
        supported = false;
        ident.clear();
        radioType = -1;
        repeaterFlags = 0;
        model = ModelRecord();
        return;
    }
    supported = IsSupportedIdent(ident);
    // An unsupported radio keeps its identity, while type, flags, hardware and model stay as they
    // were.
    if (!supported)
        return;
    const auto read = [&](int address, int& value) {
        if (!radio.ReadByte(address, value))
            unanswered << address;
    };
    read(kRadioTypeAddress, radioType);
    read(kModeAddress, repeaterFlags);
    read(kHardwareAddress, hardware);
    model = DecodeHardware(deliverable, hardware);
}

QString RadioSummary::TypeText(Deliverable deliverable) const
{
    return RadioSummaryTypeName(deliverable, radioType, repeaterFlags);
}

QString RadioSummary::ModelText(Deliverable deliverable) const
{
    return HardwareSummaryText(deliverable, hardware);
}

QString HardwareSummaryText(Deliverable deliverable, int hardwareByte)
{
    const ModelRecord model = DecodeHardware(deliverable, hardwareByte);
    if (deliverable == Deliverable::Pmr)
        return model.text;
    QString text = model.text + (IsVhf(model) ? QStringLiteral(" VHF") : QStringLiteral(" UHF"));
    // Example: hardware byte 0x04 has a bit of 0x0C set, so LOWBAND follows the band.
    if ((hardwareByte & 0x0C) != 0)
        text += QStringLiteral(" LOWBAND");
    return text;
}

namespace {
constexpr int kPmrSettleMs = 100;
constexpr int kTelemetrySettleMs = 150;
constexpr int kTelemetryAfterProbeMs = 50;
} // namespace

bool ProbeForRadio(Deliverable deliverable, Win32Port& port, TRadio& radio, const QString& devicePath,
                   QString& ident)
{
    port.Close();
    if (devicePath.isEmpty() || !port.OpenDevice(devicePath))
        return false;

    const Event pause; // never set: its timed waits are the pauses
    bool answered;
    if (deliverable == Deliverable::Pmr) {
        pause.Wait(kPmrSettleMs);
        answered = radio.GetIdent(ident);
    } else {
        pause.Wait(kTelemetrySettleMs);
        // The probe's own result is ignored; only the GetIdent that follows decides.
        radio.ProbeIdent();
        pause.Wait(kTelemetryAfterProbeMs);
        answered = radio.GetIdent(ident);
    }
    if (answered && IsSupportedIdent(ident))
        return true;

    // Bytes still waiting on the port are dropped before it closes.
    port.FlushReceive();
    port.Close();
    return false;
}
