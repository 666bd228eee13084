/*
 * Sorts a key press for the frequency field: Enter, Up and Down by key code, then every other key
 * by the first character it types.
 */
#include "FrequencyKeys.h"

#include <QKeyEvent>

FrequencyKey ClassifyFrequencyKey(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return FrequencyKey::Enter;
    case Qt::Key_Up:
        return FrequencyKey::Up;
    case Qt::Key_Down:
        return FrequencyKey::Down;
    default:
        break;
    }
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return FrequencyKey::Pass; // backspace and the other editing keys, shortcuts
    const QChar c = text.at(0);
    // Only ASCII digits pass, because isDigit also accepts digits of other scripts.
    return (c.isDigit() && c.unicode() < 128) || c == QLatin1Char('.') ? FrequencyKey::Pass : FrequencyKey::Drop;
}
