#include "NumberEntry.h"

NumberEntry::NumberEntry(QWidget* parent) : QSpinBox(parent)
{
    // The value changes when the text is put right, not at each key.
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int NumberEntry::Interpret(const QString& text) const
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    // Digits only: a sign or a fraction is not a whole number here.
    for (QChar c : trimmed)
        if (!c.isDigit())
            return fallback_;
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok) // empty, or more digits than a number holds
        return trimmed.isEmpty() ? fallback_ : maximum();
    if (value > maximum())
        return maximum();
    if (value < minimum())
        return minimum();
    return static_cast<int>(value);
}

QValidator::State NumberEntry::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    for (QChar c : input)
        if (!c.isDigit() && !extraKeys_.contains(c))
            return QValidator::Invalid;
    bool ok = false;
    const int value = input.toInt(&ok);
    if (ok && value >= minimum() && value <= maximum())
        return QValidator::Acceptable;
    return QValidator::Intermediate;
}

void NumberEntry::fixup(QString& input) const
{
    input = QString::number(Interpret(input));
}

int NumberEntry::valueFromText(const QString& text) const
{
    return Interpret(text);
}
