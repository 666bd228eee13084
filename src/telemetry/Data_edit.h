#pragma once

#include "telemetry/DataFields.h"
#include "telemetry/Eeprom.h"

#include <QDialog>
#include <array>
#include <memory>

class Dialogs;
class HelpPanel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TDataTelemetryPage;
class TfrmInputRoute;
class TfrmRawBytes;

namespace Ui {
class TfrmData;
}

// "Data Radio Setup": the radio modem, the three serial ports and their
// hardware, power save, time-out, watchdog and raw bytes of a data radio,
// with the data radio's inputs and outputs on its Telemetry page. Every
// showing loads the controls from the image; OK checks every field and
// only then stores; any other close leaves the image as it was.
class TfrmData : public QDialog {
    Q_OBJECT
public:
    TfrmData(EEPROM& image, Dialogs& dialogs, TfrmInputRoute& inputRoute, TfrmRawBytes& rawBytes,
             QWidget* parent = nullptr);
    ~TfrmData() override;

    Ui::TfrmData& Form() { return *ui_; }
    TDataTelemetryPage& TelemetryPage() { return *telemetry_; }
    QString HelpLine() const;
    HelpPanel& Help() { return *help_; }

    // The check state of the main window's Options > Advanced, handed in
    // before each showing: it offers the raw bytes interface.
    void SetAdvanced(bool advanced) { advanced_ = advanced; }
    bool Advanced() const { return advanced_; }
    // The raw bytes record as the window holds it.
    const RawBytesRecord& RawBytes() const { return rawBytes_; }

public slots:
    void FormShow();
    void OKBtnClick();
    // The three modem type buttons and "Multi-Mode Receive".
    void ModemTypeClick();
    // A port's type buttons and its trigger and address boxes.
    void PortTypeClick(int port);
    void chkPsEnableClick();
    void chkExtraDelayClick();
    void rb9600Click();
    void chkHighSpeedEnableClick();
    void RawBytesModeClick();
    void btnRawBytesClick();
    // A checked number field left: filled when empty, its range said when
    // outside it. False when the value is outside the range.
    bool ValueCheck(QLineEdit* field);
    // A dotted address field left: the text written in full.
    void meditAddr1Exit(QLineEdit* field);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct PortControls {
        std::array<QRadioButton*, 5> types{}; // in PortType order
        QGroupBox* typeGroup = nullptr;
        QGroupBox* triggerGroup = nullptr;
        QGroupBox* addressGroup = nullptr;
        QCheckBox* delayTx = nullptr;
        QCheckBox* resetDelay = nullptr;
        QCheckBox* termCharEnabled = nullptr;
        QCheckBox* echo = nullptr;
        QCheckBox* xon = nullptr;
        QCheckBox* addChannel = nullptr;
        QCheckBox* fromAddress = nullptr;
        QCheckBox* addressFirst = nullptr;
        QLineEdit* delay = nullptr;
        QLineEdit* termChar = nullptr;
        QLabel* termCharLabel = nullptr;
        QLineEdit* charCount = nullptr;
        QLineEdit* xonMargin = nullptr;
        QLineEdit* xoffMargin = nullptr;
        QLineEdit* xoffTimeout = nullptr;
        std::array<QLabel*, 3> xonLabels{};
        QLineEdit* address = nullptr;
        QLineEdit* defaultTo = nullptr;
        std::array<QComboBox*, 4> hardware{}; // baud, parity, data bits, stop bits (ports 1, 2)
    };

    void FormCreate();
    void SetHelpLines();
    void LoadControls(const DataSettings& s);
    // The controls' settings; call after CheckFields() found nothing.
    DataSettings Controls() const;
    // The first field that cannot be stored: its message shown and the
    // focus on it. True when every field is fine.
    bool CheckFields();
    void ApplyModemType(bool switched);
    void ApplyPortType(int port);
    void ApplyPowerSave();
    void ApplyHighSpeed();
    ModemType CurrentModemType() const;
    OverAirFormat CurrentFormat() const;
    PortType CurrentPortType(int port) const;
    int CurrentRawBytesMode() const;
    void ShowFieldProblem(QWidget* field, const QString& text);
    const NumberRule* RuleFor(const QLineEdit* field) const;

    EEPROM& image_;
    Dialogs& dialogs_;
    TfrmInputRoute& inputRoute_;
    TfrmRawBytes& rawBytesWindow_;
    std::unique_ptr<Ui::TfrmData> ui_;
    HelpPanel* help_ = nullptr;
    TDataTelemetryPage* telemetry_ = nullptr;
    std::array<PortControls, DataField::kPortCount> ports_;
    bool advanced_ = false;
    DataSettings loaded_;
    RawBytesRecord rawBytes_;
    unsigned storedHighSpeed_ = 0;
};
