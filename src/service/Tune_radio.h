#pragma once

#include "platform/Deliverable.h"
#include "radio/Radiotype.h"
#include "service/Calibration.h"

#include <QDialog>
#include <QTimer>
#include <memory>
#include <vector>

class HelpPanel;
class ImageBlocks;
class QLineEdit;
class QPushButton;
class TRadio;
class TUpDown;

namespace Ui {
class TfrmTuneRadio;
}

// The alignment window ("Align Radio" in ql4100, "Tune Radio" in
// ql4100p): the radio's factory calibration, one up-down and edit box per
// byte. Every change is stored in the image and, online, written to the
// radio at once. Online it also works the radio's front-panel keys,
// transmitter and test tone, reads its levels and mirrors its display from
// the status reports (message 2025) the main window hands on.
class TfrmTuneRadio : public QDialog {
    Q_OBJECT
public:
    TfrmTuneRadio(Deliverable deliverable, ImageBlocks& image, TRadio& radio, QWidget* parent = nullptr);
    ~TfrmTuneRadio() override;

    // Decided before the window is shown: online after the calibration was
    // read from the radio. Closing the window leaves online mode.
    void SetOnline(bool online);
    bool Online() const { return online_; }
    bool Transmitting() const { return transmitting_; }

    Ui::TfrmTuneRadio& Form() { return *ui_; }
    QString HelpLine() const;
    // The up-down and edit box of a calibration address (null for none).
    TUpDown* UpDownAt(int address) const;
    QLineEdit* EditAt(int address) const;
    // The key number a front-panel button sends (-1 for none).
    int KeyOf(const QPushButton* button) const;

public slots:
    void FormShow();
    // Message 2025: a status report has arrived.
    void StatusReportArrived();
    void btnTxOnClick();
    void btnTxOffClick();
    void csbChUpDnClick(bool up);
    void rgTestToneClick();
    void chk_rssi_pollClick();
    void PollTimerTimer();
    void btnSetS0Click();
    void btnSetS10Click();
    void chkTrackModClick();
    void btnResetRadioClick();
    // A front-panel button's mouse down and mouse up.
    void PanelKeyDown(int key);
    void PanelKeyUp(int key);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Box {
        int address;
        QLineEdit* edit;
        TUpDown* upDown;
    };

    void NameControls();
    void SetHelpLines();
    void ShowModel();
    void LoadBoxes();
    void ShowValue(int address);
    // Stores a value through the one calibration path, shows what is then
    // held and reports a live write that failed.
    CalibrationWriter::Result WriteCalibration(int address, int value);
    void ReportError(const QString& text);
    void UpDownClick(int address, bool up);
    // ql4100p: each change of the text the user types is taken at once.
    void BoxEdited(int address, const QString& text);
    // ql4100: Enter, or leaving the box, takes its text.
    void BoxTaken(int address);
    void ModulationChanged();
    void TestFlagClick();
    void SetPoint(int address);
    void SetModulationEnabled(bool enabled);
    void ClearDisplay();
    void SendKey(int key, int action);
    const Box* BoxOf(const QObject* control) const;

    const Deliverable deliverable_;
    ImageBlocks& image_;
    TRadio& radio_;
    std::unique_ptr<Ui::TfrmTuneRadio> ui_;
    HelpPanel* help_ = nullptr;
    CalibrationWriter writer_;
    LevelMeter meter_;
    std::vector<Box> boxes_;
    std::vector<std::pair<QPushButton*, int>> keys_;
    ModelRecord model_;
    bool online_ = false;
    bool transmitting_ = false;
    bool modulationLive_ = false;
    int trackMod_ = 0; // m0
    int trackBal_ = 0; // b0
    int heldKey_ = -1;
    bool closing_ = false;
    int squelchTab_ = -1;
    int lastTab_ = 0;
    QTimer holdTimer_;
    QTimer pollTimer_;
};
