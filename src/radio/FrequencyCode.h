#pragma once

#include <cstdint>

// Frequency codes of the radios' channel records: a 16-bit code plus one
// flag bit kept elsewhere in the record (the extension bit). The telemetry
// and PMR programs store channel frequencies this way.
namespace FrequencyCode {
constexpr uint32_t kStep = 12500;    // channel raster
constexpr uint32_t kHalfStep = 6250;
constexpr uint32_t kFineStep = 5000; // VHF 5 kHz raster
constexpr uint32_t kVhfStepMask = 0x3FFF;
constexpr int kVhfSelectorShift = 14;
} // namespace FrequencyCode

// A code that does not fit in 16 bits keeps its low 16.

// UHF: code * 12.5 kHz, plus 6.25 kHz with the flag set.
uint32_t UhfDecode(uint16_t code, bool flag);
void UhfEncode(uint32_t hz, uint16_t& code, bool& flag);

// VHF: code and flag form a 17-bit value, bits 0..13 a count of 12.5 kHz
// steps, bits 14..16 an offset selector (0..3: 0, 5, 10, 15 kHz; 4: 6.25 kHz;
// 7: 20 kHz; 5 and 6: none).
uint32_t VhfDecode(uint16_t code, bool flag);
void VhfEncode(uint32_t hz, uint16_t& code, bool& flag);
