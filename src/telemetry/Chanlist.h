#pragma once

#include "radio/ImageSnapshot.h"
#include "telemetry/Eeprom.h"

#include <QDialog>
#include <QList>
#include <memory>

class Dialogs;
class HelpPanel;
class TfrmChannelSelect;
class TfrmEditChannel;

namespace Ui {
class TfrmChannelData;
}

// "Channel Data": the channels in use, with commands to add, edit and
// delete one. Every channel edit goes into the image at once; the whole
// image is copied when the list is shown and put back on any close but OK.
// The main window hands in the chassis band (VHF flag) before showing the
// list and takes it back after OK: the channel editor's frequency warning
// can flip it, and the list then shows every channel by the new band.
class TfrmChannelData : public QDialog {
    Q_OBJECT
public:
    TfrmChannelData(EEPROM& image, Dialogs& dialogs, TfrmChannelSelect& select, TfrmEditChannel& editor,
                    QWidget* parent = nullptr);
    ~TfrmChannelData() override;

    Ui::TfrmChannelData& Form() { return *ui_; }
    QString HelpLine() const;
    HelpPanel& Help() { return *help_; }

    void SetVhf(bool vhf) { vhf_ = vhf; }
    // The band after the list closed with OK; after any other close the
    // band it was shown with.
    bool Vhf() const { return vhf_; }
    int CurrentChannel() const { return current_; }

    // The list as shown: the channel number of each row (0 for an empty
    // row) and a cell's text.
    QList<int> ListedChannels() const;
    QString ListText(int row, int column) const;

public slots:
    void FormShow();
    void btnNewChannelClick();
    void btnEditChannelClick();
    void btnDeleteChannelClick();
    void listChannelClick();
    void OKBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void SetHelpLines();
    void FillList();
    // The channel of the selected row; 0 when no row with a number is.
    int SelectedChannel() const;
    // The selected row's channel, else one the user picks from the channels
    // in use (none in use: the message with this text); 0 when none.
    int ChooseInUse(const QString& noneText);
    // Shows the select window with the channels; 0 on Cancel.
    int Choose(const QList<int>& channels);
    void EditChannel(int channel);
    void NoChannels(const QString& text, const QString& caption);

    EEPROM& image_;
    Dialogs& dialogs_;
    TfrmChannelSelect& select_;
    TfrmEditChannel& editor_;
    std::unique_ptr<Ui::TfrmChannelData> ui_;
    HelpPanel* help_ = nullptr;
    ImageSnapshot snapshot_;
    int current_ = 0;
    bool vhf_ = false;
    bool shownVhf_ = false;
};
