#pragma once

#include "pmr/Eeprom.h"
#include "radio/ReportEngine.h"

#include <QStringList>

// The configuration report of ql4100p: the chosen sections of a PMR
// radio's channels, selcall, options and user defined buttons.
namespace PmrReport {
inline constexpr const char* kTitle = "QL4100/4300 PMR - Setup";

struct Sections {
    bool channels = true;
    bool selcall = false; // printed only when selcall receive and transmit are both on
    bool options = false;
    bool buttons = false;
};

// Selcall receive and transmit on (75 bits 0 and 1): the selcall section
// can be chosen.
bool SelcallOffered(const EEbuffer& image);

// Everything after the customer lines: radio type, code word, an empty
// line, then the chosen sections in order.
QStringList Content(const EEbuffer& image, bool extended, const Sections& sections);
QStringList Lines(const EEbuffer& image, bool extended, const CustomerDetails& customer, const Sections& sections);
} // namespace PmrReport
