#pragma once

#include <QWidget>

class QToolButton;

// A pair of small arrow buttons beside a field, as Windows' up-down
// control: each press reports up or down (held, it repeats); it has no
// position of its own. It takes no focus: the field's Up and Down keys are
// its keyboard.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    void changing(bool up);

private:
    QToolButton* up_;
    QToolButton* down_;
};
