/*
 * Keeps a hash from control to help line and filters each registered control's focus, enter and
 * mouse-move events to write that line into a read-only text edit. SetLine hooks a control only
 * once, so later calls just replace its line. ClearOthers registers the remaining controls of a
 * window with empty lines, so moving onto them empties the panel.
 */
#include "HelpPanel.h"

#include <QEvent>
#include <QTextEdit>
#include <QWidget>

HelpPanel::HelpPanel(QTextEdit* panel, QObject* parent) : QObject(parent), panel_(panel)
{
    panel_->setReadOnly(true);
}

void HelpPanel::SetLine(QWidget* control, const QString& line)
{
    if (!lines_.contains(control)) {
        control->installEventFilter(this);
        // Mouse tracking makes MouseMove arrive without a button held.
        control->setMouseTracking(true);
        // The entry is removed when its control is destroyed, so no dangling pointer stays as a
        // key.
        connect(control, &QObject::destroyed, this, [this, control] { lines_.remove(control); });
    }
    lines_.insert(control, line);
}

void HelpPanel::SetLines(const QList<QWidget*>& controls, const QString& line)
{
    for (QWidget* control : controls)
        SetLine(control, line);
}

void HelpPanel::ClearOthers(QWidget* window)
{
    // The controls given lines before, not the empty ones given here.
    const QHash<QObject*, QString> given = lines_;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control == panel_ || given.contains(control))
            continue;
        bool inside = false;
        // The walk stops at the window. A control under an ancestor that has a non-empty line, or
        // under the panel itself, is left unregistered, so its events never reach this filter and
        // the panel keeps the ancestor's line.
        for (QWidget* up = control->parentWidget(); up && up != window && !inside; up = up->parentWidget())
            inside = (given.contains(up) && !given.value(up).isEmpty()) || up == panel_;
        if (!inside)
            SetLine(control, QString());
    }
}

void HelpPanel::Show(QWidget* control)
{
    panel_->clear();
    // A control without an entry gives an empty string, so the panel stays cleared.
    const QString line = lines_.value(control);
    if (!line.isEmpty())
        panel_->setPlainText(line);
}

QString HelpPanel::Text() const
{
    return panel_->toPlainText();
}

bool HelpPanel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::Enter:
    case QEvent::MouseMove:
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            // Moving the mouse across one control rewrites the same line;
            // skip the redraw when nothing changes.
            const QString line = lines_.value(w);
            if (panel_->toPlainText() != line)
                Show(w);
        }
        break;
    default:
        break;
    }
    // Events are only watched, never consumed.
    return QObject::eventFilter(watched, event);
}
