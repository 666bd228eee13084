/*
 * Runs the PMR channel list. Each non-spontaneous show copies the whole image into a snapshot,
 * builds a ChData table from it plus a second copy as read, and fills the grid from the table.
 * Every add, edit, delete, cut, paste and CSV import changes only the table, then calls Refresh to
 * rebuild the grid and reselect near remembered_. OK writes the CB and busy lockout bits and the
 * table's changes into the image. done then settles the snapshot, keeping the image on accept and
 * restoring it otherwise, and drops both tables, so handlers that test table_ do nothing until the
 * next show.
 */
#include "Chandata.h"

#include "pmr/Cb_opts.h"
#include "pmr/ChannelCsv.h"
#include "pmr/ChannelRules.h"
#include "pmr/Chanedit_p.h"
#include "pmr/Ctcss.h"
#include "pmr/Eeprom.h"
#include "pmr/Grpedit.h"
#include "pmr/Mactimer.h"
#include "pmr/Sel_ch.h"
#include "radio/Radiotype.h"
#include "ui/Dialogs.h"
#include "ui_Chandata.h"

#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QSaveFile>
#include <QShowEvent>

namespace pmr {

namespace {

// Image switches the list owns.
constexpr int kCbAddress = 71; // bit 3: Australian CB channels on
constexpr int kBusyLockoutAddress = 73; // bit 3: global busy lockout
// Both switches use this same bit of their own byte.
constexpr int kSwitchBit = 0x08;

QString YesNo(bool set)
{
    return set ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

TfrmChannelData::TfrmChannelData(Dialogs& dialogs, PmrImage& image, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), image_(image), ui_(std::make_unique<Ui::TfrmChannelData>())
{
    ui_->setupUi(this);
    // Template for a new normal channel: both subtones off and the enabled flag set. Its
    // frequencies are set for the band at each show.
    newChannel_.txSubtone = newChannel_.rxSubtone = kSubtoneOff;
    newChannel_.flagsA = ChFlagA::kEnabled;
    // Template for a new group. EditGroup starts from it when adding and replaces it with each
    // group stored.
    newGroup_.flagsA = ChFlagA::kEnabled | ChFlagA::kGroup;
    // The child windows are made once and reused for every show of the list.
    select_ = std::make_unique<TfrmChannelSelect>(this);
    editor_ = std::make_unique<TfrmEditChannel2>(dialogs, this);
    groupEditor_ = std::make_unique<TfrmGrpEdit>(dialogs, this);
    cbOptions_ = std::make_unique<TfrmCbOptions>(image.Buffer(), this);
    macTimers_ = std::make_unique<TfrmMacTimers>(image, this);

    QHeaderView* header = ui_->sgChannels->horizontalHeader();
    header->setStretchLastSection(false);
    ui_->sgChannels->setContextMenuPolicy(Qt::CustomContextMenu);

    popup_ = new QMenu(this);
    // Adds a menu command. With keys, the action is also added to the grid as a widget shortcut,
    // so those keys act only while the grid has focus. Edit has no key and is reached by
    // double-click or its button.
    auto action = [this](const QString& text, const QKeySequence& keys, void (TfrmChannelData::*handler)()) {
        QAction* a = popup_->addAction(text, this, handler);
        if (!keys.isEmpty()) {
            // The list's own keys for the menu's commands.
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WidgetShortcut);
            ui_->sgChannels->addAction(a);
        }
        return a;
    };
    action(QStringLiteral("Add"), QKeySequence(Qt::Key_Insert), &TfrmChannelData::btnNewChannelClick);
    action(QStringLiteral("Edit"), QKeySequence(), &TfrmChannelData::btnEditChannelClick);
    popup_->addSeparator();
    action(QStringLiteral("Copy"), QKeySequence::Copy, &TfrmChannelData::mnuCopyClick);
    action(QStringLiteral("Cut"), QKeySequence::Cut, &TfrmChannelData::mnuCutClick);
    mnuPaste_ = action(QStringLiteral("Paste"), QKeySequence::Paste, &TfrmChannelData::mnuPasteClick);
    // Paste stays off until Copy or Cut fills the clipboard, and each show turns it off again.
    mnuPaste_->setEnabled(false);
    connect(ui_->sgChannels, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(ui_->sgChannels->viewport()->mapToGlobal(at)); });
    connect(ui_->sgChannels, &QTableWidget::cellDoubleClicked, this, &TfrmChannelData::btnEditChannelClick);

    connect(ui_->btnNewChannel, &QPushButton::clicked, this, &TfrmChannelData::btnNewChannelClick);
    connect(ui_->btnEditChannel, &QPushButton::clicked, this, &TfrmChannelData::btnEditChannelClick);
    connect(ui_->btnDeleteChannel, &QPushButton::clicked, this, &TfrmChannelData::btnDeleteChannelClick);
    connect(ui_->chkShowAll, &QCheckBox::clicked, this, &TfrmChannelData::chkShowAllClick);
    connect(ui_->chkEnableCb, &QCheckBox::clicked, this, &TfrmChannelData::chkEnableCbClick);
    connect(ui_->btnCbEdit, &QPushButton::clicked, this, &TfrmChannelData::btnCbEditClick);
    connect(ui_->btnExport, &QPushButton::clicked, this, &TfrmChannelData::btnExportClick);
    connect(ui_->btnImport, &QPushButton::clicked, this, &TfrmChannelData::btnImportClick);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmChannelData::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Like the CB options, the timers go into the image at their OK and
    // this list's Cancel takes them back.
    connect(ui_->btnMacTimers, &QPushButton::clicked, this, [this] { macTimers_->exec(); });
}

TfrmChannelData::~TfrmChannelData() = default;

void TfrmChannelData::SetBand(int band)
{
    // Only 1 selects VHF; 0 or any other value gives UHF. While the list is open the table is
    // turned too, and Band reads the value back from the table.
    band_ = band == 1 ? ChBand::Vhf : ChBand::Uhf;
    if (table_)
        table_->SetBand(band_);
}

int TfrmChannelData::Band() const
{
    return static_cast<int>(table_ ? table_->Band() : band_);
}

bool TfrmChannelData::CbOn() const
{
    return ui_->chkEnableCb->isChecked();
}

void TfrmChannelData::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmChannelData::FormShow()
{
    EEbuffer& image = image_.Buffer();
    // maxch_ and the table size both follow the image's layout, which is read afresh at every
    // show.
    const ChLayout layout = image_.V3Features() ? ChLayout::Extended : ChLayout::Short;
    maxch_ = ChannelRules::HighestNormalChannel(layout);
    newChannel_.txFrequency = newChannel_.rxFrequency = ChannelRules::DefaultFrequency(band_);
    // Covers the whole image, first byte to last, so done can put back anything changed while the
    // list was open, including what the CB options and timer windows stored.
    snapshot_.Take(image, {{0, EEbuffer::kImageSize - 1}});

    table_ = std::make_unique<ChData>(ChannelRules::TableSize(layout), layout);
    table_->SetBand(band_);
    table_->LoadFromImage(image);
    if (layout == ChLayout::Short) {
        // Hidden channels are never on the knob; erased records are left
        // as they are, not made into channels.
        for (int n = FirstHiddenChannel(layout); n <= table_->Count(); ++n) {
            CH_DATA_STRUCT r;
            if (table_->IsErased(n) || table_->GetRaw(n, r) != 0)
                continue;
            r.flagsA &= static_cast<uint8_t>(~ChFlagA::kEnabled);
            table_->PutRaw(n, r);
        }
    }
    // Taken after the hidden-channel pass, so it matches the table as first shown.
    loaded_ = std::make_unique<ChData>(*table_);

    // A remembered_ of 0 matches no row in Refresh, so the first row is selected.
    remembered_ = 0;
    clipboard_.reset();
    mnuPaste_->setEnabled(false);
    // On a VHF model the CB box is disabled and unchecked whatever the image bit says, so OK then
    // clears that bit.
    const bool vhfModel = IsVhf(DecodeHardware(Deliverable::Pmr, image.GetByte(RadioIdent::kHardwareAddress)));
    ui_->chkEnableCb->setEnabled(!vhfModel);
    ui_->chkEnableCb->setChecked(!vhfModel && (image.GetByte(kCbAddress) & kSwitchBit) != 0);
    ui_->chkBlEnabled->setChecked((image.GetByte(kBusyLockoutAddress) & kSwitchBit) != 0);
    ui_->btnCbEdit->setEnabled(CbOn());
    Refresh();
    ui_->sgChannels->setFocus(Qt::OtherFocusReason);
}

void TfrmChannelData::Refresh()
{
    QTableWidget* grid = ui_->sgChannels;
    const ChData& t = *table_;
    QList<QStringList> rows;
    for (int n = 1; n <= t.Count(); ++n) {
        // Slots reserved for CB channels while CB is on are left out of the list entirely.
        if (ChannelRules::IsReservedCbSlot(t.Layout(), CbOn(), n))
            continue;
        CH_DATA_STRUCT r;
        t.GetRaw(n, r);
        // Group rows show the type in the frequency columns and "-" for the fields a group does
        // not carry.
        if (t.IsUsed(n) && t.IsGroup(n)) {
            const QString none = QStringLiteral("-");
            rows << QStringList{QString::number(n), r.name, QStringLiteral("Group"), QStringLiteral("Channel"),
                                QString(), QString(), none,
                                YesNo(r.flagsA & ChFlagA::kBusyLockout), YesNo(r.flagsA & ChFlagA::kLowPower),
                                none, none, YesNo(r.flagsB & ChFlagB::kQuiet),
                                YesNo(r.flagsB & ChFlagB::kSquelchSwitch), none, none};
        } else if (t.IsUsed(n)) {
            CH_NORMAL_STRUCT c;
            t.GetNormal(n, c);
            rows << QStringList{QString::number(n),
                                ChannelRules::Label(t, n),
                                c.txFrequency == 0 ? QStringLiteral("TX Disabled")
                                                   : ChannelRules::ListText(c.txFrequency),
                                ChannelRules::ListText(c.rxFrequency),
                                SubtoneText(c.txSubtone),
                                SubtoneText(c.rxSubtone),
                                YesNo(c.flagsA & ChFlagA::kTalkAround),
                                YesNo(c.flagsA & ChFlagA::kBusyLockout),
                                YesNo(c.flagsA & ChFlagA::kLowPower),
                                YesNo(c.flagsB & ChFlagB::kOpenScan),
                                YesNo(c.flagsB & ChFlagB::kGroupScan),
                                YesNo(c.flagsB & ChFlagB::kQuiet),
                                YesNo(c.flagsB & ChFlagB::kSquelchSwitch),
                                YesNo(c.flagsB & ChFlagB::kNarrow),
                                YesNo(c.flagsB & ChFlagB::kWarmStart)};
        } else if (ui_->chkShowAll->isChecked()) {
            // Free records are listed only with Show All, padded with "--" to the grid's column
            // count.
            QStringList row{QString::number(n), QStringLiteral("-- not in use --")};
            while (row.size() < grid->columnCount())
                row << QStringLiteral("--");
            rows << row;
        }
    }
    // An empty list still gets one blank row, so the current-cell calls below have a row.
    // SelectedChannel reads 0 from it.
    if (rows.isEmpty())
        rows << QStringList();

    grid->setUpdatesEnabled(false);
    grid->clearContents();
    grid->setRowCount(static_cast<int>(rows.size()));
    int selected = 0;
    int best = 0;
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList& cells = rows[row];
        for (int column = 0; column < cells.size(); ++column)
            grid->setItem(row, column, new QTableWidgetItem(cells[column]));
        // Picks the row with the highest channel number not above remembered_. With remembered_ 12
        // and rows for 10, 11 and 14, the row of 11 is chosen; with no match, row 0.
        const int n = cells.isEmpty() ? 0 : cells.first().toInt();
        if (n != 0 && n <= remembered_ && n > best) {
            best = n;
            selected = row;
        }
    }
    // Sized once after filling: sizing to contents while 256 rows go in
    // would measure every column again for each cell.
    grid->resizeColumnsToContents();
    grid->setUpdatesEnabled(true);
    grid->setCurrentCell(selected, 0);
    grid->selectRow(selected);

    // Edit and Delete need at least one channel in use; the handlers check this again.
    const bool any = t.FirstUsed() != 0;
    ui_->btnEditChannel->setEnabled(any);
    ui_->btnDeleteChannel->setEnabled(any);
}

int TfrmChannelData::SelectedChannel() const
{
    const QTableWidgetItem* item = ui_->sgChannels->item(ui_->sgChannels->currentRow(), 0);
    bool ok = false;
    // toInt fails on the blank placeholder row and on any non-numeric first cell. That gives 0,
    // which every handler treats as no selection.
    const int n = item ? item->text().toInt(&ok) : 0;
    return ok ? n : 0;
}

bool TfrmChannelData::SelectChannel(int n)
{
    for (int row = 0; row < ui_->sgChannels->rowCount(); ++row) {
        const QTableWidgetItem* item = ui_->sgChannels->item(row, 0);
        if (item && item->text() == QString::number(n)) {
            ui_->sgChannels->setCurrentCell(row, 0);
            ui_->sgChannels->selectRow(row);
            return true;
        }
    }
    return false;
}

bool TfrmChannelData::PasteEnabled() const
{
    return mnuPaste_->isEnabled();
}

bool TfrmChannelData::Warn(const QString& text, const QString& caption)
{
    dialogs_.Message(this, text, caption, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    // Always false, so callers can warn and return in one expression.
    return false;
}

bool TfrmChannelData::Ask(const QString& text, const QString& caption, bool question)
{
    // Cancel is the default button, so only an explicit OK confirms.
    return dialogs_.Message(this, text, caption, Dialogs::Buttons::OkCancel,
                            question ? Dialogs::Icon::Question : Dialogs::Icon::Warning,
                            Dialogs::DefaultButton::Cancel)
        == Dialogs::Answer::Ok;
}

bool TfrmChannelData::NoSpareChannels()
{
    return Warn(QStringLiteral("There are no more\nspare channels."), QStringLiteral("No Spare Channels."));
}

void TfrmChannelData::btnNewChannelClick()
{
    if (!table_)
        return;
    // 0 tells AddChannel to use the first free channel.
    AddChannel(0);
    Refresh();
}

void TfrmChannelData::AddChannel(int n)
{
    if (select_->exec() != QDialog::Accepted)
        return;
    if (select_->GroupChosen()) {
        // A group needs at least one spare channel up to maxch_. The group editor gets n, which is
        // 0 for an add from the Add button.
        if (ChannelRules::FreeChannels(*table_, CbOn(), maxch_).isEmpty()) {
            NoSpareChannels();
            return;
        }
        EditGroup(n, true);
        return;
    }
    // A number of 0 here means no free channel was found.
    const int number = n != 0 ? n : ChannelRules::NextFreeChannel(*table_, CbOn());
    if (number == 0) {
        NoSpareChannels();
        return;
    }
    editor_->Prepare(number, *table_, CbOn(), newChannel_);
    if (editor_->exec() == QDialog::Accepted) {
        // The channel just stored becomes the template for the next add, and its number is
        // remembered for the selection.
        table_->GetNormal(editor_->Channel(), newChannel_);
        remembered_ = editor_->Channel();
    }
}

void TfrmChannelData::EditGroup(int n, bool adding)
{
    // Adding starts from the last group stored; editing reads channel n.
    CH_GROUP_STRUCT group = newGroup_;
    if (!adding)
        table_->GetGroup(n, group);
    groupEditor_->Prepare(n, *table_, adding ? TfrmGrpEdit::Mode::Add : TfrmGrpEdit::Mode::Edit, group, CbOn());
    if (groupEditor_->exec() != QDialog::Accepted)
        return;
    newGroup_ = groupEditor_->Group();
    // n is 0 when adding from the Add button, so the group goes to the editor's channel number.
    table_->PutGroup(groupEditor_->Channel(), newGroup_);
    remembered_ = groupEditor_->Channel();
}

void TfrmChannelData::EditNormal(int n)
{
    CH_NORMAL_STRUCT channel;
    table_->GetNormal(n, channel);
    editor_->Prepare(n, *table_, CbOn(), channel);
    if (editor_->exec() != QDialog::Accepted)
        return;
    // As in AddChannel, the stored channel becomes the template for the next add.
    table_->GetNormal(editor_->Channel(), newChannel_);
    remembered_ = editor_->Channel();
}

void TfrmChannelData::btnEditChannelClick()
{
    if (!table_ || table_->FirstUsed() == 0)
        return;
    const int n = SelectedChannel();
    if (n == 0)
        return;
    if (ChannelRules::IsReservedCbSlot(table_->Layout(), CbOn(), n)) {
        dialogs_.Message(this, QStringLiteral("CB channels cannot be edited"), QStringLiteral("Edit Channel"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::None);
        return;
    }
    // Remembered before the editor opens, so a cancelled edit still reselects this row.
    remembered_ = n;
    // A row not in use, listed only under Show All, takes the add path and asks the kind first.
    if (table_->IsUsed(n) && table_->IsGroup(n))
        EditGroup(n, false);
    else if (table_->IsUsed(n))
        EditNormal(n);
    else
        AddChannel(n);
    Refresh();
}

void TfrmChannelData::btnDeleteChannelClick()
{
    if (!table_ || table_->FirstUsed() == 0)
        return;
    const int n = SelectedChannel();
    if (n == 0)
        return;
    // A member of a group cannot be deleted. g is the group's own channel number.
    if (const int g = table_->GroupOf(n)) {
        Warn(QStringLiteral("Channel is used in Group CH%1").arg(g), QStringLiteral("Cannot delete channel"));
        return;
    }
    if (!Ask(QStringLiteral("Do you really want to delete CH%1?").arg(n), QStringLiteral("Delete channel?"), true))
        return;
    table_->ClearRecord(n);
    remembered_ = n;
    Refresh();
}

void TfrmChannelData::mnuCopyClick()
{
    const int n = table_ ? SelectedChannel() : 0;
    if (n == 0)
        return;
    if (table_->IsFree(n)) {
        Warn(QStringLiteral("Channel is free - cannot copy"), QStringLiteral("Copy"));
        return;
    }
    CH_DATA_STRUCT r;
    table_->GetRaw(n, r);
    clipboard_ = r;
    mnuPaste_->setEnabled(true);
}

void TfrmChannelData::mnuCutClick()
{
    const int n = table_ ? SelectedChannel() : 0;
    if (n == 0)
        return;
    if (table_->IsFree(n)) {
        Warn(QStringLiteral("Channel is free"), QStringLiteral("Cut"));
        return;
    }
    // Cut clears the record, so it is refused for a group member just as Delete is.
    if (const int g = table_->GroupOf(n)) {
        Warn(QStringLiteral("Channel is used in Group CH%1").arg(g), QStringLiteral("Cannot delete channel"));
        return;
    }
    CH_DATA_STRUCT r;
    table_->GetRaw(n, r);
    clipboard_ = r;
    table_->ClearRecord(n);
    remembered_ = n;
    mnuPaste_->setEnabled(true);
    Refresh();
}

void TfrmChannelData::mnuPasteClick()
{
    const int n = table_ ? SelectedChannel() : 0;
    // A paste onto a reserved CB slot is ignored without a message.
    if (n == 0 || !clipboard_ || ChannelRules::IsReservedCbSlot(table_->Layout(), CbOn(), n))
        return;
    // The overwrite question comes first. A channel in a group is refused afterwards, even if the
    // user agreed.
    if (!table_->IsFree(n) && !Ask(QStringLiteral("Overwrite CH%1?").arg(n), QStringLiteral("Warning"), false))
        return;
    if (const int g = table_->GroupOf(n)) {
        Warn(QStringLiteral("Cannot overwrite CH%1.\nChannel used in Group CH%2.").arg(n).arg(g),
             QStringLiteral("Error"));
        return;
    }
    // Group records are refused above maxch_, the highest normal channel for this layout.
    if (n > maxch_ && (clipboard_->flagsA & ChFlagA::kGroup)) {
        Warn(QStringLiteral("Can't paste Group Channels to \nto CH%1-CH%2").arg(maxch_ + 1).arg(maxch_ + 25),
             QStringLiteral("Error"));
        return;
    }
    CH_DATA_STRUCT r = *clipboard_;
    if (ChannelRules::IsShortHidden(table_->Layout(), n)) {
        // As the channel editor stores a hidden channel: off the knob, no name.
        r.flagsA &= static_cast<uint8_t>(~ChFlagA::kEnabled);
        r.name.clear();
    }
    table_->PutRaw(n, r);
    remembered_ = n;
    Refresh();
}

void TfrmChannelData::chkShowAllClick()
{
    if (table_)
        Refresh();
}

void TfrmChannelData::chkEnableCbClick()
{
    ui_->btnCbEdit->setEnabled(CbOn());
    if (table_)
        Refresh();
}

void TfrmChannelData::btnCbEditClick()
{
    // The CB options go into the image at their OK; this list's Cancel
    // takes them back with everything else.
    cbOptions_->exec();
}

Dialogs::FileRequest TfrmChannelData::CsvRequest(const QString& title) const
{
    Dialogs::FileRequest r;
    r.title = title;
    r.filter = QStringLiteral("Comma Separated Values (*.csv)|*.csv|All Files (*.*)|*.*");
    r.defaultExtension = QStringLiteral("*.csv");
    return r;
}

void TfrmChannelData::btnExportClick()
{
    if (!table_)
        return;
    Dialogs::FileRequest request = CsvRequest(QStringLiteral("Export Channels"));
    request.confirmOverwrite = true;
    const QString fileName = dialogs_.SaveFile(this, request);
    if (fileName.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any existing file as it was.
    QSaveFile file(fileName);
    const QByteArray text = ChannelCsv::Export(*table_, CbOn()).toUtf8();
    // A short write also counts as failure, and commit is then not reached.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        Warn(QStringLiteral("There is a problem writing the file"), QStringLiteral("File Error"));
}

void TfrmChannelData::btnImportClick()
{
    if (!table_)
        return;
    Dialogs::FileRequest request = CsvRequest(QStringLiteral("Import Channels"));
    request.mustExist = true;
    const QString fileName = dialogs_.OpenFile(this, request);
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Warn(QStringLiteral("There is a problem reading the file"), QStringLiteral("File Error"));
        return;
    }
    // Into the list's table only: the image changes at OK, like any edit.
    QString error;
    ChannelCsv::ImportCounts counts;
    // On failure the importer's own error text is shown; the counts are reported only after a
    // successful import.
    if (!ChannelCsv::Import(*table_, CbOn(), file.readAll(), &error, &counts)) {
        Warn(error, QStringLiteral("Import Channels"));
        return;
    }
    Refresh();
    dialogs_.Message(this,
                     QStringLiteral("%1 channels added, %2 changed, %3 deleted, %4 unchanged.")
                         .arg(counts.added)
                         .arg(counts.changed)
                         .arg(counts.deleted)
                         .arg(counts.unchanged),
                     QStringLiteral("Import Channels"), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

void TfrmChannelData::OKBtnClick()
{
    if (!table_)
        return;
    EEbuffer& image = image_.Buffer();
    // Changes only the switch bit. With 0x41 stored, on gives 0x49; with 0x49 stored, off gives
    // 0x41.
    auto setBit = [&image](int address, bool on) {
        const int value = image.GetByte(address);
        image.SetByte(address, on ? (value | kSwitchBit) : (value & ~kSwitchBit));
    };
    setBit(kCbAddress, CbOn());
    setBit(kBusyLockoutAddress, ui_->chkBlEnabled->isChecked());
    // Compared with loaded_, the table as read at this show.
    table_->SaveChangesToImage(image, *loaded_);
    // accept leads to done, which keeps the image as now written.
    accept();
}

void TfrmChannelData::done(int result)
{
    // Every close passes through here. OK keeps the image; any other result restores the snapshot
    // taken at the show.
    snapshot_.Settle(image_.Buffer(), result == QDialog::Accepted);
    if (table_)
        band_ = result == QDialog::Accepted ? table_->Band() : band_;
    // With the tables gone, the table_ checks in the slots return early until the next show.
    table_.reset();
    loaded_.reset();
    QDialog::done(result);
}

} // namespace pmr
