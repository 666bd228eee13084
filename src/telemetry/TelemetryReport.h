#pragma once

#include "radio/ReportEngine.h"
#include "telemetry/Eeprom.h"

#include <QStringList>

// The configuration report of ql4100: a telemetry, repeater or data
// radio's channels and settings in English sentences.
namespace TelemetryReport {
inline constexpr const char* kTitle = "QL4100 T - Setup";
// The name the print queue shows.
inline constexpr const char* kDocumentTitle = "QL4100T - Setup";

// Everything after the customer lines: an empty line, the channels in use,
// then the radio type's section.
QStringList Content(const EEPROM& image);
QStringList Lines(const EEPROM& image, const CustomerDetails& customer);
} // namespace TelemetryReport
