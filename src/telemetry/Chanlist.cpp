/*
 * Lists the channels in use and runs new, edit and delete through the shared select and editor
 * dialogs. Each showing started by code copies the whole image and records the band. Every edit or
 * delete then writes straight into the image and refills the table, and done() either drops the
 * copy on accept or restores the image and the band on any other close. current_ follows the
 * user's selection and decides which row a refill selects again. The band is passed to the editor
 * before each edit and taken back after it, so a flip made there redraws every listed frequency.
 */
#include "Chanlist.h"

#include "telemetry/ChannelFields.h"
#include "telemetry/Chanedit.h"
#include "telemetry/Sel_ch.h"
#include "ui/Dialogs.h"
#include "ui/HelpPanel.h"
#include "ui_Chanlist.h"

#include <QHeaderView>
#include <QShowEvent>
#include <QSignalBlocker>
#include <algorithm>

using namespace ChannelField;

namespace {

// The order must match both the header labels set in FormShow and the cells built in FillList.
// kColumns is the count.
enum Column { kNumberColumn, kTxColumn, kRxColumn, kNarrowColumn, kLowPowerColumn, kColumns };

QString YesNo(bool on)
{
    return on ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

TfrmChannelData::TfrmChannelData(EEPROM& image, Dialogs& dialogs, TfrmChannelSelect& select,
                                 TfrmEditChannel& editor, QWidget* parent)
    : QDialog(parent), image_(image), dialogs_(dialogs), select_(select), editor_(editor),
      ui_(std::make_unique<Ui::TfrmChannelData>())
{
    ui_->setupUi(this);
    help_ = new HelpPanel(ui_->HelpText, this);

    QTableWidget* list = ui_->listChannel;
    // Columns wide enough for their heading and a frequency.
    const QFontMetrics metrics(list->horizontalHeader()->font());
    // A sample in the shape Text produces (three whole and five fractional digits), used to
    // measure a frequency cell.
    const int frequencyWidth = metrics.horizontalAdvance(QStringLiteral("000.00000"));
    for (int column = 0; column < kColumns; ++column) {
        const QString heading = list->horizontalHeaderItem(column)->text();
        // Each column is as wide as the wider of its heading and a frequency, plus a 24-pixel
        // margin.
        list->setColumnWidth(column, std::max(metrics.horizontalAdvance(heading), frequencyWidth) + 24);
    }
    list->horizontalHeader()->setStretchLastSection(true);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height: the header font's height plus 8 pixels.
    list->verticalHeader()->setDefaultSectionSize(metrics.height() + 8);

    connect(ui_->btnNewChannel, &QPushButton::clicked, this, &TfrmChannelData::btnNewChannelClick);
    connect(ui_->btnEditChannel, &QPushButton::clicked, this, &TfrmChannelData::btnEditChannelClick);
    connect(ui_->btnDeleteChannel, &QPushButton::clicked, this, &TfrmChannelData::btnDeleteChannelClick);
    connect(list, &QTableWidget::itemSelectionChanged, this, &TfrmChannelData::listChannelClick);
    // A double-click selects the row first, so the edit path takes that row's channel without
    // asking.
    connect(list, &QTableWidget::cellDoubleClicked, this, [this] { btnEditChannelClick(); });
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmChannelData::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &TfrmChannelData::CancelBtnClick);

    SetHelpLines();
}

TfrmChannelData::~TfrmChannelData() = default;

void TfrmChannelData::SetHelpLines()
{
    const QString list = QStringLiteral("List of channels in the radio.");
    const std::pair<QList<QWidget*>, QString> lines[] = {
        {{ui_->OKBtn}, QStringLiteral("The OK button exits the screen and saves any changes.")},
        {{ui_->CancelBtn}, QStringLiteral("The Cancel button exits the screen and discards any changes.")},
        {{ui_->btnNewChannel}, QStringLiteral("Add a new channel.")},
        {{ui_->btnEditChannel}, QStringLiteral("Edit the selected channel.")},
        {{ui_->btnDeleteChannel}, QStringLiteral("Delete the selected channel.")},
        {{ui_->listChannel, ui_->listChannel->viewport(), ui_->listChannel->horizontalHeader()}, list},
    };
    for (const auto& [controls, line] : lines)
        for (QWidget* control : controls)
            help_->SetLine(control, line);
}

QString TfrmChannelData::HelpLine() const
{
    return help_->Text();
}

void TfrmChannelData::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a showing started by code takes a new snapshot. Taking one on a spontaneous showing
    // would make Cancel keep earlier edits.
    if (!event->spontaneous())
        FormShow();
}

void TfrmChannelData::FormShow()
{
    // The range covers every address, so Restore undoes all edits and deletes made while the list
    // was open.
    snapshot_.Take(image_, {{0, image_.Size() - 1}});
    // Kept so that a close other than OK can also undo a band flip made in the editor.
    shownVhf_ = vhf_;
    ui_->listChannel->setHorizontalHeaderLabels({QStringLiteral("Channel Number"), QStringLiteral("TX Frequency"),
                                                 QStringLiteral("RX Frequency"), QStringLiteral("Narrow Band"),
                                                 QStringLiteral("TX low power")});
    FillList();
}

void TfrmChannelData::FillList()
{
    QTableWidget* list = ui_->listChannel;
    // Refilling is not the user choosing a row.
    const QSignalBlocker quiet(list);
    list->clearContents();
    // Only channels up to kListedChannels appear in the table, even though Channels scans up to
    // kLastChannel.
    const QList<int> channels = ChannelField::ListedChannels(image_);
    // An empty list still shows one empty row.
    list->setRowCount(std::max<int>(1, static_cast<int>(channels.size())));
    int currentRow = -1;
    for (int row = 0; row < channels.size(); ++row) {
        const int channel = channels[row];
        const ChannelRecord r = ChannelRecord::Load(image_, channel);
        const QString cells[kColumns] = {QString::number(channel), ChannelFrequency::CodeText(r.tx, vhf_),
                                         ChannelFrequency::CodeText(r.rx, vhf_), YesNo(r.narrowBand),
                                         YesNo(r.lowPower)};
        for (int column = 0; column < kColumns; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // Cells can be selected but not edited in place.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            list->setItem(row, column, item);
        }
        if (channel == current_)
            currentRow = row;
    }
    list->clearSelection();
    // The row of current_ is selected again when it is still listed. Otherwise there is no current
    // cell and nothing is selected.
    if (currentRow >= 0) {
        list->setCurrentCell(currentRow, kNumberColumn);
        list->selectRow(currentRow);
    } else {
        list->setCurrentCell(-1, -1);
    }
}

QList<int> TfrmChannelData::ListedChannels() const
{
    QList<int> channels;
    for (int row = 0; row < ui_->listChannel->rowCount(); ++row)
        channels << ListText(row, kNumberColumn).toInt();
    return channels;
}

QString TfrmChannelData::ListText(int row, int column) const
{
    const QTableWidgetItem* item = ui_->listChannel->item(row, column);
    return item ? item->text() : QString();
}

int TfrmChannelData::SelectedChannel() const
{
    const QList<QTableWidgetSelectionRange> ranges = ui_->listChannel->selectedRanges();
    // 0 means no channel is selected. Every caller treats 0 as none.
    if (ranges.isEmpty())
        return 0;
    const int channel = ListText(ranges.first().topRow(), kNumberColumn).toInt();
    // IsChannel rejects the 0 of the empty row.
    return IsChannel(channel) ? channel : 0;
}

void TfrmChannelData::listChannelClick()
{
    // An empty selection leaves current_ as it was.
    if (const int channel = SelectedChannel())
        current_ = channel;
}

void TfrmChannelData::NoChannels(const QString& text, const QString& caption)
{
    dialogs_.Message(this, text, caption, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

int TfrmChannelData::Choose(const QList<int>& channels)
{
    select_.SetChannels(channels);
    // Runs the select dialog modally. Cancel, or any close other than accept, returns 0.
    if (select_.exec() != QDialog::Accepted)
        return 0;
    return select_.Channel();
}

int TfrmChannelData::ChooseInUse(const QString& noneText)
{
    // A selected row is used without asking.
    if (const int channel = SelectedChannel())
        return channel;
    // This scans the full channel range, so it can offer channels that the table does not list.
    const QList<int> inUse = Channels(image_, true);
    if (inUse.isEmpty()) {
        NoChannels(noneText, QStringLiteral("No Channels."));
        return 0;
    }
    return Choose(inUse);
}

void TfrmChannelData::EditChannel(int channel)
{
    // current_ is set before the editor runs, so the refill below selects this channel's row.
    current_ = channel;
    editor_.SetChannel(channel);
    editor_.SetVhf(vhf_);
    editor_.exec();
    // Taken back after every close. The editor changes its band only on OK after the frequency
    // warning.
    vhf_ = editor_.Vhf();
    // Refilled even after Cancel, so a band flip redraws every frequency by the new band.
    FillList();
}

void TfrmChannelData::btnNewChannelClick()
{
    // The spare channels are every channel up to kLastChannel that is not in use.
    const QList<int> spare = Channels(image_, false);
    if (spare.isEmpty()) {
        NoChannels(QStringLiteral("There are no more\nspare channels."), QStringLiteral("No Spare Channels."));
        return;
    }
    if (const int channel = Choose(spare))
        EditChannel(channel);
}

void TfrmChannelData::btnEditChannelClick()
{
    if (const int channel = ChooseInUse(QStringLiteral("There are no\nchannels to edit.")))
        EditChannel(channel);
}

void TfrmChannelData::btnDeleteChannelClick()
{
    const int channel = ChooseInUse(QStringLiteral("There are no\nchannels to delete."));
    if (!channel)
        return;
    // Cancel is the default button, so pressing Enter does not delete the channel.
    if (dialogs_.Message(this, QStringLiteral("Do you really want to\ndelete the channel?"),
                         QStringLiteral("Delete site?"), Dialogs::Buttons::OkCancel, Dialogs::Icon::Question,
                         Dialogs::DefaultButton::Cancel) != Dialogs::Answer::Ok)
        return;
    // Zeroing the whole record clears its in-use bit, so the channel leaves the list. Closing the
    // list without OK brings the channel back.
    Clear(image_, channel);
    FillList();
}

void TfrmChannelData::OKBtnClick()
{
    accept();
}

void TfrmChannelData::CancelBtnClick()
{
    reject();
}

void TfrmChannelData::done(int result)
{
    // Cancel, Escape and the close box all put the image back as it was
    // shown, with the band it was shown with.
    if (result == QDialog::Accepted) {
        // OK keeps every edit and discards the copy.
        snapshot_.Drop();
    } else {
        // The image and the band go back to what they were at show time, whatever the editor did.
        snapshot_.Restore(image_);
        vhf_ = shownVhf_;
    }
    QDialog::done(result);
}
