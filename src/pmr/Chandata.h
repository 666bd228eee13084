#pragma once

#include "pmr/Chdata.h"
#include "radio/ImageSnapshot.h"
#include "ui/Dialogs.h"

#include <QDialog>
#include <memory>
#include <optional>

class PmrImage;
class QAction;
class QMenu;
class TfrmCbOptions;

namespace Ui {
class TfrmChannelData;
}

namespace pmr {

class TfrmChannelSelect;
class TfrmEditChannel2;
class TfrmGrpEdit;
class TfrmMacTimers;

// "Channel Data": the PMR radio's channels and group channels in a list, to
// add, edit, copy, move and delete, with the CB and global busy lockout
// switches. The channels are edited in a table built from the image when
// the list is shown and written back only at OK. The list keeps a copy of
// the whole image from its showing: any close but OK puts it back, so what
// the windows opened from here stored (CB options, group timers) goes too.
class TfrmChannelData : public QDialog {
    Q_OBJECT
public:
    TfrmChannelData(Dialogs& dialogs, PmrImage& image, QWidget* parent = nullptr);
    ~TfrmChannelData() override;

    Ui::TfrmChannelData& Form() { return *ui_; }
    TfrmChannelSelect& TypeWindow() { return *select_; }
    TfrmEditChannel2& ChannelEditor() { return *editor_; }
    TfrmGrpEdit& GroupEditor() { return *groupEditor_; }
    TfrmCbOptions& CbOptionsWindow() { return *cbOptions_; }
    TfrmMacTimers& MacTimersWindow() { return *macTimers_; }

    // The band flag, 0 = UHF, 1 = VHF: handed in before showing, taken back
    // after OK (the channel editor may turn it).
    void SetBand(int band);
    int Band() const;
    // The table while the list is open.
    const ChData* Table() const { return table_.get(); }
    // The channel number of the selected row; 0 when its first cell holds
    // no number.
    int SelectedChannel() const;
    // Selects the row of channel n; false when it is not listed.
    bool SelectChannel(int n);
    bool PasteEnabled() const;
    QMenu& PopupMenu() { return *popup_; }

public slots:
    void FormShow();
    void OKBtnClick();
    void btnNewChannelClick();
    void btnEditChannelClick();
    void btnDeleteChannelClick();
    void mnuCopyClick();
    void mnuCutClick();
    void mnuPasteClick();
    void chkShowAllClick();
    void chkEnableCbClick();
    void btnCbEditClick();
    void btnExportClick();
    void btnImportClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void Refresh();
    bool CbOn() const;
    // Add or edit of a record not in use: asks the kind, then opens its
    // editor for n (0: the first free channel).
    void AddChannel(int n);
    void EditGroup(int n, bool adding);
    void EditNormal(int n);
    bool NoSpareChannels();
    bool Warn(const QString& text, const QString& caption);
    bool Ask(const QString& text, const QString& caption, bool question);
    Dialogs::FileRequest CsvRequest(const QString& title) const;

    Dialogs& dialogs_;
    PmrImage& image_;
    std::unique_ptr<Ui::TfrmChannelData> ui_;
    std::unique_ptr<TfrmChannelSelect> select_;
    std::unique_ptr<TfrmEditChannel2> editor_;
    std::unique_ptr<TfrmGrpEdit> groupEditor_;
    std::unique_ptr<TfrmCbOptions> cbOptions_;
    std::unique_ptr<TfrmMacTimers> macTimers_;
    QMenu* popup_ = nullptr;
    QAction* mnuPaste_ = nullptr;

    ChBand band_ = ChBand::Uhf;
    int maxch_ = 99;
    std::unique_ptr<ChData> table_;
    std::unique_ptr<ChData> loaded_; // the table as read, to write only changed names
    ImageSnapshot snapshot_;
    int remembered_ = 0;
    std::optional<CH_DATA_STRUCT> clipboard_;
    CH_NORMAL_STRUCT newChannel_;
    CH_GROUP_STRUCT newGroup_;
};

} // namespace pmr
