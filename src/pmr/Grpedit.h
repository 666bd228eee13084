#pragma once

#include "pmr/Chdata.h"

#include <QDialog>
#include <memory>

class Dialogs;
class QTableWidget;

namespace Ui {
class TfrmGrpEdit;
}

namespace pmr {

// "Add Group Channel" / "Edit Group Channel": one vote group of the PMR
// channel table: its members (6 or 8), voting, transmit and receive options
// and name. In add mode the number is chosen from the free channels. OK
// hands the edited group (and, when adding, the chosen number) back to the
// caller, which stores it; Cancel hands back nothing.
class TfrmGrpEdit : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add = 0, Edit = 1 };

    explicit TfrmGrpEdit(Dialogs& dialogs, QWidget* parent = nullptr);
    ~TfrmGrpEdit() override;

    Ui::TfrmGrpEdit& Form() { return *ui_; }

    // channel: the group's number (edit), or the number to offer first when
    // free (add); cbOn keeps the CB channels' records out of the free list.
    void Prepare(int channel, const ChData& table, Mode mode, const CH_GROUP_STRUCT& group, bool cbOn);
    int Channel() const { return channel_; }
    const CH_GROUP_STRUCT& Group() const { return group_; }
    const std::array<int32_t, kGroupPlaces>& Members() const { return members_; }

public slots:
    void FormShow();
    void OKBtnClick();
    void btnAddClick();
    void btnRemoveClick();
    void sgMACListDblClick();
    void rbMACClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool EightMembers() const;
    int Capacity() const { return EightMembers() ? 8 : 6; }
    void FillGrid(QTableWidget* grid, const QList<int>& channels);
    void FillMembers();
    void FillAvailable();
    void SetButtons();

    Dialogs& dialogs_;
    std::unique_ptr<Ui::TfrmGrpEdit> ui_;
    const ChData* table_ = nullptr;
    Mode mode_ = Mode::Add;
    bool cbOn_ = false;
    int channel_ = 0;
    CH_GROUP_STRUCT group_;
    std::array<int32_t, kGroupPlaces> members_{};
};

} // namespace pmr
