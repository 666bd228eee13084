/*
 * Keeps a callback for each watched field and runs it after a FocusOut caused by the user.
 */
#include "LeaveWatch.h"

#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

void LeaveWatch::Watch(QWidget* field, std::function<void()> left)
{
    if (!calls_.contains(field)) {
        field->installEventFilter(this);
        connect(field, &QObject::destroyed, this, [this, field] { calls_.remove(field); });
    }
    calls_.insert(field, std::move(left));
}

bool LeaveWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Losing the focus to another window or to a popup does not count as leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            const auto call = calls_.value(watched);
            if (call)
                QTimer::singleShot(0, watched, call);
        }
    }
    return QObject::eventFilter(watched, event);
}
