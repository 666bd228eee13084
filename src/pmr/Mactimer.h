#pragma once

#include "radio/ImageSnapshot.h"

#include <QDialog>
#include <memory>

class PmrImage;

namespace Ui {
class TfrmMacTimers;
}

namespace pmr {

// "Group Channel Timers": the ignore and hold timers of group channels and
// the signal-strength voting timers. Opened from the channel list; the
// whole image is copied at show and put back on any close but OK.
class TfrmMacTimers : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMacTimers(PmrImage& image, QWidget* parent = nullptr);
    ~TfrmMacTimers() override;

    Ui::TfrmMacTimers& Form() { return *ui_; }

public slots:
    void FormShow();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void UpdateLabels();

    PmrImage& image_;
    std::unique_ptr<Ui::TfrmMacTimers> ui_;
    ImageSnapshot snapshot_;
};

} // namespace pmr
