#pragma once

#include <QHash>
#include <QObject>
#include <functional>

class QWidget;

// Calls back when the user moves the focus out of a watched field (Tab, a
// click elsewhere, a shortcut), once the focus has settled, so a message
// box the call-back shows does not fight the focus change. A message box or
// another window taking the focus is not the user leaving the field. A
// half-typed masked field ends no edit, so this is how such a field learns
// that it was left.
class LeaveWatch : public QObject {
public:
    explicit LeaveWatch(QObject* parent) : QObject(parent) {}

    void Watch(QWidget* field, std::function<void()> left);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QObject*, std::function<void()>> calls_;
};
