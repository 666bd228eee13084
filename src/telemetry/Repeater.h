#pragma once

#include "radio/ImageSnapshot.h"
#include "telemetry/Eeprom.h"
#include "telemetry/RepeaterFields.h"

#include <QDialog>
#include <memory>
#include <optional>

class HelpPanel;
class TfrmTelemetry;

namespace Ui {
class TfrmRepeater;
}

// "Repeater Radio Setup": whether this radio is a repeater's input or
// output, the keys that open the repeater, heartbeat, carrier and squelch
// tail timing, station identification, the transmit time-out and the
// telemetry options. Shown modally by the main window for a repeater
// image. A copy of the whole image is taken at every show: OK keeps every
// change made while the window was open (the telemetry editor's, and the
// telemetry inputs the window clears, included); any other close puts the
// whole image back.
class TfrmRepeater : public QDialog {
    Q_OBJECT
public:
    // dialogs: the program's, as every editor is given them; this window
    // shows no message of its own (the telemetry editor has its own).
    TfrmRepeater(EEPROM& image, TfrmTelemetry& telemetry, QWidget* parent = nullptr);
    ~TfrmRepeater() override;

    Ui::TfrmRepeater& Form() { return *ui_; }
    QString HelpLine() const;
    HelpPanel& Help() { return *help_; }

public slots:
    void FormShow();
    void OKBtnClick();
    void rbRptInputClick();
    void chkTeleEnabledClick();
    void btnTelemetryEditClick();
    void chkEnableSquelchClick();
    void chkStationIDClick();
    void chkVoiceIDClick();
    void chkTotClick();
    void cmbRxCtcss1Change();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormCreate();
    void SetHelpLines();
    void AlignLabels();
    void LoadControls(const RepeaterSettings& s);
    RepeaterSettings Controls() const;
    void ApplyStationIdRule();
    void ShowPage(QWidget* page, bool shown);
    void UpdateLabels();

    EEPROM& image_;
    TfrmTelemetry& telemetry_;
    std::unique_ptr<Ui::TfrmRepeater> ui_;
    HelpPanel* help_ = nullptr;
    ImageSnapshot snapshot_;
    // The type whose page is shown (true: input): the interval and carrier
    // length are carried over only when it changes.
    std::optional<bool> shownType_;
};
