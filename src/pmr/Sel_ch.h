#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmChannelSelect;
}

namespace pmr {

// "Select Channel Type": whether a new channel is a normal channel or a
// group channel. Every showing starts at "Normal Channel".
class TfrmChannelSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChannelSelect(QWidget* parent = nullptr);
    ~TfrmChannelSelect() override;

    Ui::TfrmChannelSelect& Form() { return *ui_; }
    // True when "Group Channel" was chosen.
    bool GroupChosen() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmChannelSelect> ui_;
};

} // namespace pmr
