#pragma once

#include "telemetry/ChannelFields.h"
#include "telemetry/Eeprom.h"

#include <QDialog>
#include <cstdint>
#include <memory>

class Dialogs;
class HelpPanel;
class QKeyEvent;
class QLineEdit;
class TUpDown;

namespace Ui {
class TfrmEditChannel;
}

// "Edit Channel Data": one channel's transmit and receive frequency, CTCSS
// tones and options. The caller sets the channel and the chassis band
// before each modal showing; OK checks both frequencies, asks before a
// frequency of the other band (and then takes the other band), and writes
// the record straight into the image. Cancel stores nothing.
class TfrmEditChannel : public QDialog {
    Q_OBJECT
public:
    TfrmEditChannel(EEPROM& image, Dialogs& dialogs, QWidget* parent = nullptr);
    ~TfrmEditChannel() override;

    Ui::TfrmEditChannel& Form() { return *ui_; }
    QString HelpLine() const;
    HelpPanel& Help() { return *help_; }

    // 1..99, or 100 for the record the list shows but nothing creates.
    void SetChannel(int channel) { channel_ = channel; }
    int Channel() const { return channel_; }
    // The chassis band: set = VHF. OK on the frequency warning flips it.
    void SetVhf(bool vhf) { vhf_ = vhf; }
    bool Vhf() const { return vhf_; }

    uint32_t TxStep() const { return txStep_; }
    uint32_t RxStep() const { return rxStep_; }
    uint32_t UpperLimit() const { return upperLimit_; }

public slots:
    void FormShow();
    void OKBtnClick();
    void udTxFreqChangingEx(bool up);
    void udRxFreqChangingEx(bool up);
    void chkNarrowBandClick();

public:
    // A key in a frequency field: true when it is taken here (Enter, the
    // arrows, characters the field does not take).
    bool editTxFreqKeyPress(QKeyEvent* key);
    bool editRxFreqKeyPress(QKeyEvent* key);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void SetHelpLines();
    bool FrequencyKeyPress(QLineEdit* field, QKeyEvent* key, bool tx);
    void StepFrequency(QLineEdit* field, bool up, uint32_t step);
    // The code OK stores for a field: the loaded one when the channel was
    // in use and the text is as shown, else the frequency encoded.
    FrequencyCodeBits CodeFor(const QString& text, const QString& shown, FrequencyCodeBits loaded, uint32_t hz) const;
    void Invalid(QLineEdit* field, const QString& text);

    EEPROM& image_;
    Dialogs& dialogs_;
    std::unique_ptr<Ui::TfrmEditChannel> ui_;
    HelpPanel* help_ = nullptr;

    int channel_ = ChannelField::kFirstChannel;
    bool vhf_ = false;
    // The band of the previous showing; the texts of a new window are UHF.
    bool shownVhf_ = false;
    uint32_t txStep_ = ChannelFrequency::kNarrowStep;
    uint32_t rxStep_ = ChannelFrequency::kNarrowStep;
    uint32_t upperLimit_ = ChannelFrequency::kUhfTop;
    // The record as shown, and the texts its frequencies showed.
    ChannelRecord loaded_;
    QString shownTx_;
    QString shownRx_;
};
