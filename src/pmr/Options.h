#pragma once

#include "pmr/OptionsFields.h"
#include "radio/ImageSnapshot.h"

#include <QDialog>
#include <memory>

class Dialogs;
class HelpPanel;
class PmrImage;

namespace Ui {
class TfrmOptions;
}

namespace pmr {

// "Radio Options": switch-on behaviour, the transmit time-out, battery
// power save, the general options and the subtone options. Shown modally
// by the main window; the whole image is copied at show and put back on
// any close but OK.
class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    TfrmOptions(Dialogs& dialogs, PmrImage& image, QWidget* parent = nullptr);
    ~TfrmOptions() override;

    Ui::TfrmOptions& Form() { return *ui_; }
    QString HelpLine() const;

public slots:
    void FormShow();
    void OKBtnClick();
    void chkPowerSaveClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void SetHelpLines();
    void ApplyEnabling();
    void UpdateLabels();

    Dialogs& dialogs_;
    PmrImage& image_;
    std::unique_ptr<Ui::TfrmOptions> ui_;
    HelpPanel* help_ = nullptr;
    ImageSnapshot snapshot_;
    bool loading_ = false;
};

} // namespace pmr
