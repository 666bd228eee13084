#include "FrequencyCode.h"

using namespace FrequencyCode;

uint32_t UhfDecode(uint16_t code, bool flag)
{
    return code * kStep + (flag ? kHalfStep : 0);
}

void UhfEncode(uint32_t hz, uint16_t& code, bool& flag)
{
    code = static_cast<uint16_t>((hz / kStep) & 0xFFFF);
    flag = hz % kStep != 0;
}

uint32_t VhfDecode(uint16_t code, bool flag)
{
    const uint32_t v = code | (flag ? 0x10000u : 0u);
    const uint32_t steps = v & kVhfStepMask;
    const uint32_t selector = v >> kVhfSelectorShift; // 0..7
    uint32_t offset = 0;
    if (selector <= 3)
        offset = selector * kFineStep;
    else if (selector == 4)
        offset = kHalfStep;
    else if (selector == 7)
        offset = 4 * kFineStep;
    return steps * kStep + offset;
}

void VhfEncode(uint32_t hz, uint16_t& code, bool& flag)
{
    uint32_t steps = 0;
    uint32_t selector = 0;
    if (hz % kFineStep == 0) {
        // Even count of 12.5 kHz steps (a 25 kHz multiple) plus 0..20 kHz.
        steps = (hz / kStep) & ~1u;
        const uint32_t fives = (hz / kFineStep) % 5;
        selector = fives <= 3 ? fives : 7;
    } else {
        steps = hz / kStep;
        selector = hz % kStep != 0 ? 4 : 0;
    }
    // A step count above 14 bits runs into the selector, as the radio's
    // arithmetic does; only 17 bits are kept.
    const uint32_t v = (selector << kVhfSelectorShift) + steps;
    code = static_cast<uint16_t>(v & 0xFFFF);
    flag = ((v >> 16) & 1) != 0;
}
