/*
 * Converts between a 16-bit address word and its dotted text; Normalise round-trips text through
 * Parse and Text.
 */
#include "DottedAddress.h"

#include <QStringList>
#include <algorithm>

namespace {

int Group(QString group)
{
    // Blanks are the places a group was not typed into.
    group.remove(QLatin1Char(' '));
    group.remove(QLatin1Char('_'));
    // Only the first three characters count, so "1234" is read as 123.
    group = group.left(3);
    int value = 0;
    for (QChar c : group)
        value = value * 10 + (c.isDigit() ? c.digitValue() : 0);
    // A value such as "999" is capped at 255.
    return std::min(value, 255);
}

} // namespace

QString DottedAddress::Text(unsigned word)
{
    return QStringLiteral("%1.%2")
        .arg((word >> 8) & 0xFF, 3, 10, QLatin1Char('0'))
        .arg(word & 0xFF, 3, 10, QLatin1Char('0'));
}

unsigned DottedAddress::Parse(const QString& text)
{
    const QStringList groups = text.split(QLatin1Char('.'));
    const int high = Group(groups.value(0));
    const int low = Group(groups.value(1));
    // For example, "192.168" gives 192*256+168 = 49320.
    return static_cast<unsigned>(high * 256 + low);
}

QString DottedAddress::Normalise(const QString& text)
{
    return Text(Parse(text));
}
