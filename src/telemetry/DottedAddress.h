#pragma once

#include <QString>

// A data radio address written as two numbers 0..255 of three digits each
// joined by a full stop ("192.168"), kept as a word whose high byte is the
// first number.
namespace DottedAddress {
// "192.168" for 0xC0A8.
QString Text(unsigned word);
// The word the text stands for: within each group a character that is not
// a digit counts as 0 (blanks of a half-typed group are dropped first, so
// "3" is 3), a group above 255 is 255, a missing group is 0.
unsigned Parse(const QString& text);
// The text rewritten in full, "3.5" as "003.005".
QString Normalise(const QString& text);
// The edit mask of the address fields: three digits, a full stop, three
// digits.
inline constexpr const char* kInputMask = "999.999;_";
} // namespace DottedAddress
