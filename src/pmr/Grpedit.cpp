/*
 * Edits one group channel's members, flags and name in a dialog, working on copies until OK.
 * Prepare stores the channel table, mode and group, and the next non-spontaneous show runs
 * FormShow, which fills every control from group_ and both grids from members_. Add, Remove,
 * double-click and the 6/8 choice change only members_ and then refill the grids and buttons.
 * OKBtnClick writes members_, the flags, the name and, when adding, the chosen number back into
 * group_ and channel_ before accepting, so a caller reads Channel(), Group() and Members() only
 * after an accepted run.
 */
#include "Grpedit.h"

#include "pmr/ChannelRules.h"
#include "ui/Dialogs.h"
#include "ui/KeyFilter.h"
#include "ui_Grpedit.h"

#include <QHeaderView>
#include <QShowEvent>

namespace pmr {

TfrmGrpEdit::TfrmGrpEdit(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), ui_(std::make_unique<Ui::TfrmGrpEdit>())
{
    ui_->setupUi(this);
    // Both grids stretch their last column so the rows fill the dialog's width.
    for (QTableWidget* grid : {ui_->sgGroupList, ui_->sgMACList}) {
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    // The validator reads group_ and table_ each time it runs, so it follows whatever Prepare last
    // stored; before any Prepare it checks against the short layout.
    ui_->txtChannelAlpha->setValidator(new RuleValidator(
        [this](const QString& text) -> std::optional<QString> {
            // A stored name is shown as it is; a typed one must be one the
            // radio shows.
            if (text == group_.name)
                return text;
            return ChannelRules::AcceptName(text, table_ ? table_->Layout() : ChLayout::Short);
        },
        this));
    connect(ui_->btnAdd, &QPushButton::clicked, this, &TfrmGrpEdit::btnAddClick);
    connect(ui_->btnRemove, &QPushButton::clicked, this, &TfrmGrpEdit::btnRemoveClick);
    connect(ui_->sgMACList, &QTableWidget::cellDoubleClicked, this, &TfrmGrpEdit::sgMACListDblClick);
    connect(ui_->rbMAC_6, &QRadioButton::clicked, this, &TfrmGrpEdit::rbMACClick);
    connect(ui_->rbMAC_8, &QRadioButton::clicked, this, &TfrmGrpEdit::rbMACClick);
    // Selection changes in either grid re-evaluate the buttons, although SetButtons looks only at
    // the member count and the candidate row count.
    connect(ui_->sgGroupList, &QTableWidget::itemSelectionChanged, this, &TfrmGrpEdit::SetButtons);
    connect(ui_->sgMACList, &QTableWidget::itemSelectionChanged, this, &TfrmGrpEdit::SetButtons);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmGrpEdit::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmGrpEdit::~TfrmGrpEdit() = default;

// Nothing is shown here; the controls are filled later by FormShow. The table is held by pointer,
// so the caller's table must outlive the dialog's use of it.
void TfrmGrpEdit::Prepare(int channel, const ChData& table, Mode mode, const CH_GROUP_STRUCT& group, bool cbOn)
{
    table_ = &table;
    channel_ = channel;
    mode_ = mode;
    group_ = group;
    cbOn_ = cbOn;
}

// Spontaneous shows, such as a restore by the window system, skip FormShow so edits made in the
// open dialog are not replaced by the stored group.
void TfrmGrpEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Capacity and the candidate list follow this radio button, not group_'s flag, so they change as
// soon as the user switches.
bool TfrmGrpEdit::EightMembers() const
{
    return ui_->rbMAC_8->isChecked();
}

void TfrmGrpEdit::FormShow()
{
    // Without Prepare there is no table to read, so the controls are left as they are.
    if (!table_)
        return;
    const bool adding = mode_ == Mode::Add;
    setWindowTitle(adding ? QStringLiteral("Add Group Channel") : QStringLiteral("Edit Group Channel"));
    ui_->cbChannel->setVisible(adding);
    ui_->editChannel->setVisible(!adding);
    // The label's shortcut moves focus to whichever channel control is visible.
    ui_->lblChannel->setBuddy(adding ? static_cast<QWidget*>(ui_->cbChannel) : ui_->editChannel);
    if (adding) {
        ui_->cbChannel->clear();
        const QList<int> free = ChannelRules::FreeChannels(*table_, cbOn_,
                                                           ChannelRules::HighestNormalChannel(table_->Layout()));
        for (int n : free)
            ui_->cbChannel->addItem(QString::number(n), n);
        // The first free channel, or the one the user asked for.
        const int asked = ui_->cbChannel->findData(channel_);
        // With free channels 3, 5 and 9 and channel_ 5, index 1 is picked; with channel_ 4 it is
        // index 0; with no free channel it is -1, which OKBtnClick then refuses.
        ui_->cbChannel->setCurrentIndex(asked >= 0 ? asked : (free.isEmpty() ? -1 : 0));
    } else {
        ui_->editChannel->setText(QString::number(channel_));
    }

    members_ = group_.members;
    // One flag drives both voting buttons, so exactly one of them ends up checked.
    ui_->rbSignalVoting->setChecked((group_.flagsA & ChFlagA::kSignalVote) != 0);
    ui_->rbBusyVoting->setChecked((group_.flagsA & ChFlagA::kSignalVote) == 0);
    ui_->chkBlEnabled->setChecked((group_.flagsA & ChFlagA::kBusyLockout) != 0);
    ui_->chkTxLowPower->setChecked((group_.flagsA & ChFlagA::kLowPower) != 0);
    ui_->chkQMem->setChecked((group_.flagsB & ChFlagB::kQuiet) != 0);
    ui_->chkSqlSwEnabled->setChecked((group_.flagsB & ChFlagB::kSquelchSwitch) != 0);
    ui_->txtChannelAlpha->setMaxLength(ChannelRules::NameLength(table_->Layout()));
    ui_->txtChannelAlpha->setText(group_.name);
    ui_->chkAlphaTagEnabled->setChecked(!group_.name.isEmpty());
    const bool eight = (group_.flagsA & ChFlagA::kEightMembers) != 0;
    ui_->rbMAC_8->setChecked(eight);
    ui_->rbMAC_6->setChecked(!eight);
    // The members are cleaned for the group's own 6/8 setting and the table's layout before any
    // grid shows them.
    members_ = ChannelRules::CleanMembers(members_, eight, table_->Layout());
    FillMembers();
    FillAvailable();
    SetButtons();
}

void TfrmGrpEdit::FillGrid(QTableWidget* grid, const QList<int>& channels)
{
    // clearContents keeps the header labels; the row count is then set to the new list's size.
    grid->clearContents();
    grid->setRowCount(static_cast<int>(channels.size()));
    int row = 0;
    for (int n : channels) {
        CH_NORMAL_STRUCT c;
        table_->GetNormal(n, c);
        // The four columns are the channel number, its label and the list text of its transmit and
        // receive frequencies from the normal-channel record.
        const QString cells[] = {QString::number(n), ChannelRules::Label(*table_, n),
                                 ChannelRules::ListText(c.txFrequency), ChannelRules::ListText(c.rxFrequency)};
        for (int column = 0; column < 4; ++column)
            grid->setItem(row, column, new QTableWidgetItem(cells[column]));
        ++row;
    }
    grid->resizeColumnsToContents();
    // Selecting the first row gives Add and Remove a current row to work on without a click.
    if (!channels.isEmpty())
        grid->selectRow(0);
}

// A zero place is empty and is not shown; because Remove keeps members packed at the front, grid
// row i is members_ place i.
void TfrmGrpEdit::FillMembers()
{
    QList<int> members;
    for (int32_t m : members_)
        if (m != 0)
            members << m;
    FillGrid(ui_->sgGroupList, members);
}

void TfrmGrpEdit::FillAvailable()
{
    FillGrid(ui_->sgMACList, ChannelRules::MemberCandidates(*table_, EightMembers()));
}

// Add needs a candidate and a free place: with six members and six places it is disabled. Remove
// needs any member.
void TfrmGrpEdit::SetButtons()
{
    const int count = ChannelRules::MemberCount(members_);
    ui_->btnAdd->setEnabled(ui_->sgMACList->rowCount() > 0 && count < Capacity());
    ui_->btnRemove->setEnabled(count > 0);
}

void TfrmGrpEdit::btnAddClick()
{
    // The channel number is read back from the text of column 0 of the current candidate row.
    const QTableWidgetItem* item = ui_->sgMACList->item(ui_->sgMACList->currentRow(), 0);
    if (!item)
        return;
    // The number goes into the first empty place within the current capacity; when none is empty
    // nothing is stored.
    for (int i = 0; i < Capacity(); ++i) {
        if (members_[static_cast<size_t>(i)] == 0) {
            members_[static_cast<size_t>(i)] = item->text().toInt();
            break;
        }
    }
    FillMembers();
    SetButtons();
}

// The double-clicked cell is not used; Add takes the current row, which the double-click has
// already selected.
void TfrmGrpEdit::sgMACListDblClick()
{
    if (ChannelRules::MemberCount(members_) < Capacity()) {
        btnAddClick();
        return;
    }
    dialogs_.Message(this, QStringLiteral("Group Channel already has %1 channel members").arg(Capacity()),
                     QStringLiteral("Add"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

void TfrmGrpEdit::btnRemoveClick()
{
    const int row = ui_->sgGroupList->currentRow();
    // Rows beyond the member count have no member to remove.
    if (row < 0 || row >= ChannelRules::MemberCount(members_))
        return;
    // Members sit at the front; the following ones move up.
    for (int i = row; i + 1 < kGroupPlaces; ++i)
        members_[static_cast<size_t>(i)] = members_[static_cast<size_t>(i + 1)];
    // After the shift the last place is emptied: members 4, 7, 9 with row 1 removed become 4, 9,
    // 0.
    members_[kGroupPlaces - 1] = 0;
    FillMembers();
    SetButtons();
}

void TfrmGrpEdit::rbMACClick()
{
    // The candidates depend on the 6/8 setting, so the members are cleaned again and both grids
    // refilled.
    members_ = ChannelRules::CleanMembers(members_, EightMembers(), table_->Layout());
    FillMembers();
    FillAvailable();
    SetButtons();
}

void TfrmGrpEdit::OKBtnClick()
{
    if (mode_ == Mode::Add) {
        // Adding with no free channel selected leaves the dialog open and changes nothing.
        if (ui_->cbChannel->currentIndex() < 0)
            return;
        // The number comes from the item's data, stored as an int when the list was filled.
        channel_ = ui_->cbChannel->currentData().toInt();
    }
    group_.members = members_;
    auto set = [](uint8_t& flags, uint8_t bit, bool on) {
        // ~bit promotes to int, so the result is cast back to a byte; flags 0x05 with bit 0x04 off
        // become 0x01.
        flags = static_cast<uint8_t>(on ? (flags | bit) : (flags & ~bit));
    };
    set(group_.flagsA, ChFlagA::kEightMembers, EightMembers());
    set(group_.flagsA, ChFlagA::kSignalVote, ui_->rbSignalVoting->isChecked());
    set(group_.flagsA, ChFlagA::kBusyLockout, ui_->chkBlEnabled->isChecked());
    set(group_.flagsA, ChFlagA::kLowPower, ui_->chkTxLowPower->isChecked());
    set(group_.flagsB, ChFlagB::kQuiet, ui_->chkQMem->isChecked());
    set(group_.flagsB, ChFlagB::kSquelchSwitch, ui_->chkSqlSwEnabled->isChecked());
    // An unchecked tag stores an empty name, which the next FormShow shows as an unchecked tag.
    group_.name = ui_->chkAlphaTagEnabled->isChecked() ? ui_->txtChannelAlpha->text() : QString();
    accept();
}

} // namespace pmr
