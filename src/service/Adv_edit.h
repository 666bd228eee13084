#pragma once

#include "platform/Deliverable.h"
#include "radio/ImageSnapshot.h"
#include "service/HardwareFields.h"

#include <QDialog>
#include <memory>

class Dialogs;
class HelpPanel;
class ImageBlocks;
class TRadio;
class TUpgradePage;
class TfrmTuneRadio;
class Win32Port;

namespace Ui {
class TfrmAdvanced;
}

// The hardware options window ("Hardware Edit Screen") of both programs:
// mute timing and squelch preset, the program's own hardware options, the
// entry to radio alignment and the firmware upgrade tab. Shown modally by
// the main window's Hardware command. OK stores the options in the image;
// any other close puts back what the visit changed, except the calibration
// bytes read from the radio or set by the alignment, which the radio holds
// as well.
class TfrmAdvanced : public QDialog {
    Q_OBJECT
public:
    // image: the program's configuration image of imageSize bytes.
    TfrmAdvanced(Deliverable deliverable, Dialogs& dialogs, ImageBlocks& image, int imageSize, Win32Port& port,
                 TRadio& radio, QWidget* parent = nullptr);
    ~TfrmAdvanced() override;

    // The main window's maximum upgrade line speed and verify setting,
    // handed in before each showing. What the window holds is for the main
    // window to take back after OK only.
    void SetSettings(int maxRate, bool verify);
    void GetSettings(int& maxRate, bool& verify) const;

    Ui::TfrmAdvanced& Form() { return *ui_; }
    TUpgradePage& UpgradePage() { return *upgrade_; }
    TfrmTuneRadio& TuneWindow() { return *tune_; }
    QString HelpLine() const;
    // Message 2025, for the alignment window.
    void StatusReportArrived();

public slots:
    void FormShow();
    void OKBtnClick();
    void btnAlignRadioClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    class Help;

    void SetHelpLines();
    void LoadTelemetry();
    void LoadPmr();
    void ApplyEnabling();
    void UpdateLabels();
    void CtcssToggled(bool checked);
    void UpgradeRunning(bool running);
    int SquelchPreset() const;

    const Deliverable deliverable_;
    Dialogs& dialogs_;
    ImageBlocks& image_;
    const int imageSize_;
    TRadio& radio_;
    std::unique_ptr<Ui::TfrmAdvanced> ui_;
    Help* help_ = nullptr;
    TUpgradePage* upgrade_ = nullptr;
    std::unique_ptr<TfrmTuneRadio> tune_;
    ImageSnapshot snapshot_;
    TelemetryHardware telemetry_;
    int maxRate_ = 9600;
    bool verify_ = false;
    bool shown_ = false;
    bool upgradeRan_ = false; // the radio has been in its boot loader this visit
};
