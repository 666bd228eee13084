#pragma once

#include "pmr/UserButtonFields.h"
#include "radio/ImageSnapshot.h"
#include "ui/Dialogs.h"

#include <QDialog>
#include <array>
#include <memory>

class HelpPanel;
class PmrImage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace Ui {
class TfrmUserButtons;
}

namespace pmr {

// "User Defined Buttons": the function of each programmable key, the
// recall channels, DTMF strings and selcall speed-dial memories those
// functions use, the scan options, the microphone hook actions and the
// user-permission flags. Every show reads the image again; only OK writes
// it, and any other close puts back the whole image as it was at the show.
class TfrmUserButtons : public QDialog {
    Q_OBJECT
public:
    TfrmUserButtons(Dialogs& dialogs, PmrImage& image, QWidget* parent = nullptr);
    ~TfrmUserButtons() override;

    Ui::TfrmUserButtons& Form() { return *ui_; }
    HelpPanel& Help() { return *help_; }
    QString HelpLine() const;

    QComboBox* KeyList(UserKey key) const;
    QComboBox* SelcallList(UserKey key) const;
    // Memory 1..4.
    QComboBox* RecallList(int memory) const;
    QLineEdit* DtmfBox(int memory) const;
    // Bit 0..7 of the hook actions.
    QCheckBox* HookBox(int bit) const;
    // What the controls hold; a list without a selection is none.
    UserButtonSettings Controls() const;
    // The controls the enabling rules last enabled (with the Scan-key and
    // toggle-key flags).
    const UserButtonEnables& Enables() const { return enables_; }

public slots:
    void FormShow();
    void OKBtnClick();
    // Shared by the seven key lists.
    void cmbButtonAChange();
    void rbOsModeClick();
    void rbGsModeClick();
    // The hook action "Monitor".
    void chkOffHook_0Click();
    void hsbPriCheckRateChange();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormCreate();
    void SetHelpLines();
    void LoadControls(const UserButtonSettings& s);
    void ApplyEnablingRules();
    void FocusField(const char* field);

    Dialogs& dialogs_; // the window has no message boxes of its own
    PmrImage& image_;
    std::unique_ptr<Ui::TfrmUserButtons> ui_;
    HelpPanel* help_ = nullptr;
    ImageSnapshot snapshot_;
    ::RecallList recallEntries_;
    UserButtonEnables enables_;

    std::array<QComboBox*, kUserKeys.size()> keyLists_{};
    std::array<QLabel*, kUserKeys.size()> keyLabels_{};
    std::array<QComboBox*, kUserKeys.size()> selcallLists_{};
    std::array<QLabel*, kUserKeys.size()> selcallLabels_{};
    std::array<QComboBox*, UserButtonField::kRecallMemories> recallLists_{};
    std::array<QLabel*, UserButtonField::kRecallMemories> recallLabels_{};
    std::array<QLineEdit*, UserButtonField::kRecallMemories> dtmfBoxes_{};
    std::array<QLabel*, UserButtonField::kRecallMemories> dtmfLabels_{};
    std::array<QCheckBox*, 8> hookBoxes_{};
};

} // namespace pmr
