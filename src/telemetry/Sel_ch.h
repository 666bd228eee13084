#pragma once

#include <QDialog>
#include <QList>
#include <memory>

namespace Ui {
class TfrmChannelSelect;
}

// "Select Channel Number...": picks one channel number from those the
// caller offers. The "Normal Channel" and "Group Channel" buttons belong to
// the PMR program's use of the window and are hidden here.
class TfrmChannelSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChannelSelect(QWidget* parent = nullptr);
    ~TfrmChannelSelect() override;

    Ui::TfrmChannelSelect& Form() { return *ui_; }

    // Fills the list with the numbers, the first one chosen.
    void SetChannels(const QList<int>& channels);
    // The chosen number; 0 when the list is empty.
    int Channel() const;

private:
    std::unique_ptr<Ui::TfrmChannelSelect> ui_;
};
