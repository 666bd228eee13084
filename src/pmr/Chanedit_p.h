#pragma once

#include "pmr/Chdata.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class Dialogs;
class QKeyEvent;
class QLineEdit;

namespace Ui {
class TfrmEditChannel2;
}

namespace pmr {

// "Edit Channel": one normal channel of the PMR channel table. The list
// prepares it with the channel's number, the table, whether the Australian
// CB channels are on and the channel's values; OK checks the number and
// both frequencies, asks before overwriting another channel or storing a
// frequency of the other band (and then turns the table's band flag), and
// stores the channel in the table under the number shown. Cancel stores
// nothing.
class TfrmEditChannel2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditChannel2(Dialogs& dialogs, QWidget* parent = nullptr);
    ~TfrmEditChannel2() override;

    Ui::TfrmEditChannel2& Form() { return *ui_; }

    void Prepare(int channel, ChData& table, bool cbOn, const CH_NORMAL_STRUCT& values);
    // The number the channel was stored under (after OK), or the one shown.
    int Channel() const { return channel_; }
    uint32_t Step() const { return step_; }

public slots:
    void FormShow();
    void OKBtnClick();
    void udChnlChangingEx(bool up);
    void udTxFreqChangingEx(bool up);
    void udRxFreqChangingEx(bool up);
    void chkNarrowBandClick();
    void chkTxDisableClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    // Checks a typed number and takes it; false (after saying why) when it
    // cannot be used, the number shown before coming back.
    bool TakeNumber(const QString& text);
    void ApplyNumberRules();
    bool FrequencyKeyPress(QLineEdit* field, QKeyEvent* key, bool tx);
    void StepFrequency(QLineEdit* field, bool up);
    void Refuse(const QString& text, QWidget* field);
    ChLayout Layout() const;

    Dialogs& dialogs_;
    std::unique_ptr<Ui::TfrmEditChannel2> ui_;
    ChData* table_ = nullptr;
    bool cbOn_ = false;
    CH_NORMAL_STRUCT values_;
    int handedIn_ = 1;
    int channel_ = 1;
    uint32_t step_ = 25000;
    // The stored record the values came from: a frequency left as shown
    // keeps its code, which need not be what encoding the shown value gives.
    std::optional<CH_DATA_STRUCT> source_;
    QString shownTx_;
    QString shownRx_;
    bool shownTxDisabled_ = false;
};

} // namespace pmr
