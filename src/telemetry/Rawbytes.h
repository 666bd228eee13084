#pragma once

#include "telemetry/RawBytesRecord.h"

#include <QDialog>
#include <memory>

class HelpPanel;
class QShowEvent;

namespace Ui {
class TfrmRawBytes;
}

// "Raw Bytes on Port 2 Options": the over-air framing of raw bytes on port
// 2 (bit sync, frame sync, PN scrambling, end of packet, the trigger count).
// Works on the record the data radio editor hands over with Load before
// showing it; Record() gives it back, changed only by Ok. The image itself
// is never touched here.
class TfrmRawBytes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRawBytes(QWidget* parent = nullptr);
    ~TfrmRawBytes() override;

    // Puts the record into the controls; called before showing.
    void Load(const RawBytesRecord& record);
    // The record as last loaded or stored by Ok.
    RawBytesRecord Record() const { return record_; }

    Ui::TfrmRawBytes& Form() { return *ui_; }
    // The text the help box shows.
    QString HelpLine() const;

    // On every show: the enable rule, then the focus on Ok.
    void FormShow();
    // Stores every control into the record and closes with OK.
    void btnOkClick();
    // Closes with Cancel; the record stays as loaded.
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetHelpLines();

    std::unique_ptr<Ui::TfrmRawBytes> ui_;
    HelpPanel* help_ = nullptr;
    RawBytesRecord record_{};
};
