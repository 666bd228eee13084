#pragma once

#include "radio/ImageSnapshot.h"

#include <QDialog>
#include <memory>

class HelpPanel;
class PmrImage;
class QCheckBox;

namespace Ui {
class TfrmPageAlarm;
}

namespace pmr {

// "Page/Alarm settings": the page and alarm-in channel, repeats and lead
// delay, and the alarm-out pulse timing. Opened from the selcall window,
// whose "Enable Alarm In" and "Enable Page" boxes (ticked or not, stored or
// not) decide what can be changed here. The whole image is copied at show
// and put back on any close but OK.
class TfrmPageAlarm : public QDialog {
    Q_OBJECT
public:
    TfrmPageAlarm(PmrImage& image, const QCheckBox& alarmIn, const QCheckBox& page, QWidget* parent = nullptr);
    ~TfrmPageAlarm() override;

    Ui::TfrmPageAlarm& Form() { return *ui_; }
    QString HelpLine() const;
    // The value OK stores for the page channel shown.
    int PageChannelValue() const;

public slots:
    void FormShow();
    void OKBtnClick();
    void rbAlarmClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void SetHelpLines();
    void UpdateLabels();

    PmrImage& image_;
    const QCheckBox& alarmIn_;
    const QCheckBox& page_;
    std::unique_ptr<Ui::TfrmPageAlarm> ui_;
    HelpPanel* help_ = nullptr;
    ImageSnapshot snapshot_;
};

} // namespace pmr
