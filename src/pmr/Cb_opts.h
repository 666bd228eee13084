#pragma once

#include "pmr/CbOptionsFields.h"
#include "pmr/Eeprom.h"

#include <QDialog>
#include <array>
#include <memory>

class HelpPanel;
class QCheckBox;

namespace Ui {
class TfrmCbOptions;
}

// "Australian CB Options": the subtone used on CB channels, the CB option
// flags and the five CB channel memories. One window lives for the whole
// run; every show loads the image again and nothing is written before OK,
// so any other close leaves the image as it was.
class TfrmCbOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCbOptions(EEbuffer& image, QWidget* parent = nullptr);
    ~TfrmCbOptions() override;

    Ui::TfrmCbOptions& Form() { return *ui_; }
    QString HelpLine() const;
    HelpPanel& Help() { return *help_; }
    // The check box of a channel of a memory; null for a channel the memory
    // does not hold.
    QCheckBox* ChannelBox(CbMemory memory, int channel) const;

public slots:
    void FormShow();
    void OKBtnClick();
    void chkEnableCbCtcssClick();
    // Shared by the Select All and Deselect All buttons of the four
    // 80-channel pages: checks or unchecks every box of the button's page.
    void btnOsSelectAllClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void SetHelpLines();
    void LoadControls(const CbOptions& s);
    CbOptions Controls() const;

    EEbuffer& image_;
    std::unique_ptr<Ui::TfrmCbOptions> ui_;
    HelpPanel* help_ = nullptr;
    // The check boxes by memory and channel (null where the memory has no
    // such channel).
    std::array<std::array<QCheckBox*, CbField::kChannels + 1>, kCbMemories.size()> boxes_{};
};
