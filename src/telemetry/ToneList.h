#pragma once

#include <QString>
#include <QStringList>

// The 50 CTCSS tones as the telemetry, data and repeater radios' windows and
// printout write them: "67.0Hz" for tone index 0 .. "254.1Hz" for 49.
namespace ToneList {
constexpr int kTones = 50;
// Empty text outside 0..49.
QString Text(int index);
const QStringList& Texts();
} // namespace ToneList
