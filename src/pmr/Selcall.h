#pragma once

#include "pmr/SelcallFields.h"
#include "radio/ImageSnapshot.h"

#include <QDialog>
#include <memory>

class Dialogs;
class HelpPanel;
class PmrImage;

namespace Ui {
class TfrmSelcall;
}

namespace pmr {

class TfrmPageAlarm;
class TfrmSelcallIdents;

// "Selcall Options": the 5-tone selcall receiver and transmitter, tone set,
// period and counts, timings, group calls, ANI and alerts. Shown modally by
// the main window; it opens "Selcall Idents". The whole image is copied at
// every show: OK keeps every change made meanwhile (the idents' included),
// any other close puts the copy back.
class TfrmSelcall : public QDialog {
    Q_OBJECT
public:
    TfrmSelcall(Dialogs& dialogs, PmrImage& image, QWidget* parent = nullptr);
    ~TfrmSelcall() override;

    Ui::TfrmSelcall& Form() { return *ui_; }
    TfrmSelcallIdents& IdentsWindow() { return *idents_; }
    TfrmPageAlarm& PageAlarmWindow() { return *pageAlarm_; }
    QString HelpLine() const;
    // Set when the user moved the predictive tone count since the show.
    bool ToneCountChanged() const { return toneCountChanged_; }

public slots:
    void FormShow();
    void OKBtnClick();
    void btnSelcallMemClick();
    void hsbTonesPredChange();
    void hsbToneNonPredChange();
    void hsbTonesDisplayChange();
    void chkLeadInDelayEnabledClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormCreate();
    void SetHelpLines();
    void LoadControls(const SelcallSettings& s);
    SelcallSettings Controls() const;
    void ApplyEnabling();
    void UpdateLabels();

    Dialogs& dialogs_;
    PmrImage& image_;
    std::unique_ptr<Ui::TfrmSelcall> ui_;
    std::unique_ptr<TfrmSelcallIdents> idents_;
    std::unique_ptr<TfrmPageAlarm> pageAlarm_;
    HelpPanel* help_ = nullptr;
    ImageSnapshot snapshot_;
    bool loading_ = false;
    bool toneCountChanged_ = false;
};

} // namespace pmr
