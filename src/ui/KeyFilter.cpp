/*
 * Three input guards for line edits. KeyFilter filters key presses against a set of allowed
 * characters and can retype lower-case letters as capitals. SwallowEnter eats Return and Enter.
 * RuleValidator turns a rule function into a QValidator.
 */
#include "KeyFilter.h"

#include <QApplication>
#include <QKeyEvent>

KeyFilter::KeyFilter(QString allowed, Case letters, bool beep, QObject* parent)
    : QObject(parent), allowed_(std::move(allowed)), letters_(letters), beep_(beep)
{
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Returning false leaves the key to the field.
    if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false; // editing keys, shortcuts
    // Only the first typed character is checked.
    if (!allowed_.contains(text.at(0))) {
        if (beep_)
            QApplication::beep();
        return true;
    }
    if (letters_ == Case::Upper && text.at(0).isLower()) {
        // Typed again as its capital.
        QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), text.toUpper(), key->isAutoRepeat(),
                        static_cast<ushort>(key->count()));
        QCoreApplication::sendEvent(watched, &upper);
        return true;
    }
    return false;
}

bool SwallowEnter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

QValidator::State RuleValidator::validate(QString& input, int& pos) const
{
    (void)pos;
    // There is no Intermediate state: a text the rule refuses is rejected outright, and pos is
    // left unchanged.
    const std::optional<QString> accepted = rule_(input);
    if (!accepted)
        return Invalid;
    // Writing input back is how the rule's rewritten form appears in the field.
    input = *accepted;
    return Acceptable;
}
