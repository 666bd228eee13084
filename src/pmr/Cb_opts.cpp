/*
 * Edits the CB options held in the EEPROM image. Each non-spontaneous show reads them with
 * CbOptions::Load and spreads them over check boxes and two subtone lists; OK gathers every
 * control back into a CbOptions and stores it. The channel check boxes are found by name once, at
 * construction, and kept in boxes_ by memory and channel, so loading, saving and the select
 * buttons share one lookup. The Enable Subtone check box only enables or disables a set of
 * controls and is never read from or written to the image. Help lines are bound to controls once,
 * after the form is built.
 */
#include "Cb_opts.h"

#include "pmr/Ctcss.h"
#include "ui/HelpPanel.h"
#include "ui/KeyFilter.h"
#include "ui_Cb_opts.h"

#include <QGroupBox>
#include <QShowEvent>
#include <utility>

namespace {

// The pages with Select All and Deselect All, and the memory each edits.
struct SelectButtons {
    QPushButton* select;
    QPushButton* deselect;
    CbMemory memory;
};

// Built from the form's widgets on each call. The silent and duplex pages are not in this list, so
// the select buttons never touch those two memories.
std::array<SelectButtons, 4> PageButtons(const Ui::TfrmCbOptions& f)
{
    return {{
        {f.btnOsSelectAll, f.btnOsDeselectAll, CbMemory::OpenScan},
        {f.btnGsSelectAll, f.btnGsDeselectAll, CbMemory::GroupScan},
        {f.btnQSelectAll, f.btnQDeselectAll, CbMemory::Quiet},
        {f.btnCtcssSelectAll, f.btnCtcssDeselectAll, CbMemory::Subtone},
    }};
}

// "OFF", the CTCSS tones, then the DCS codes: list position p is subtone
// code PositionToSubtone(p).
const QStringList& SubtoneItems()
{
    // Built once, on first use, and shared by both lists. A list index is the position that
    // SubtoneToPosition and PositionToSubtone convert, so a combo box's current index maps
    // straight to a subtone code and back.
    static const QStringList items = [] {
        QStringList list;
        for (int position = 0; position <= kSubtoneLastDcs; ++position)
            list << SubtoneText(PositionToSubtone(position));
        return list;
    }();
    return items;
}

} // namespace

TfrmCbOptions::TfrmCbOptions(EEbuffer& image, QWidget* parent)
    : QDialog(parent), image_(image), ui_(std::make_unique<Ui::TfrmCbOptions>())
{
    ui_->setupUi(this);
    // help_ must exist before FormCreate runs, because SetHelpLines, called at its end, writes
    // through it.
    help_ = new HelpPanel(ui_->HelpText, this);
    FormCreate();
}

TfrmCbOptions::~TfrmCbOptions() = default;

void TfrmCbOptions::FormCreate()
{
    // Channel numbers index each row of boxes_ directly. Slot 0, and any channel a memory does not
    // hold, stay null.
    for (CbMemory memory : kCbMemories)
        for (int channel : CbChannels(memory))
            boxes_[static_cast<size_t>(memory)][static_cast<size_t>(channel)] =
                findChild<QCheckBox*>(CbChannelControlName(memory, channel));

    // The lists are picked from, never typed into.
    auto* noTyping = new KeyFilter(QString(), KeyFilter::Case::AsTyped, false, this);
    ui_->cmbTxCtcss->installEventFilter(noTyping);
    ui_->cmbRxCtcss->installEventFilter(noTyping);

    connect(ui_->chkEnableCbCtcss, &QCheckBox::toggled, this, &TfrmCbOptions::chkEnableCbCtcssClick);
    // Both buttons of every page go to one slot, which tells them apart by sender().
    for (const SelectButtons& page : PageButtons(*ui_))
        for (QPushButton* button : {page.select, page.deselect})
            connect(button, &QPushButton::clicked, this, &TfrmCbOptions::btnOsSelectAllClick);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmCbOptions::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    SetHelpLines();
}

void TfrmCbOptions::SetHelpLines()
{
    const std::pair<QList<QWidget*>, QString> lines[] = {
        {{ui_->OKBtn}, QStringLiteral("The OK button exits the screen and saves any changes.")},
        {{ui_->CancelBtn}, QStringLiteral("The Cancel button exits the screen and discards any changes.")},
        {{ui_->chkEnableCbCtcss}, QStringLiteral("Enable Subtone operation on CB channels")},
        {{ui_->chkCbBusyLockout}, QStringLiteral("Enable Busy lock out operation on CB channels")},
        {{ui_->chkClearPrivOnPri}, QStringLiteral("Clear Silent mode on channel recall")},
        {{ui_->cmbTxCtcss, ui_->lblCbCtcssTx}, QStringLiteral("Set the Subtone TX tone to use for CB channels")},
        {{ui_->cmbRxCtcss, ui_->lblCbCtcssRx}, QStringLiteral("Set the Subtone RX tone to use for CB channels")},
        {{ui_->tabOpenScan}, QStringLiteral("Select the CB channels in open scan memory")},
        {{ui_->tabGroupScan}, QStringLiteral("Select the CB channels in group scan memory")},
        {{ui_->tabQuiet}, QStringLiteral("Select the CB channels in quiet memory")},
        {{ui_->tabSilent}, QStringLiteral("Select the CB channels in silent memory")},
        {{ui_->tabDuplex}, QStringLiteral("Select the CB channels in duplex memory")},
        {{ui_->chkDigitalSelcallCBEnable}, QStringLiteral("Enable Digital Selcall for CB channels")},
    };
    for (const auto& [controls, line] : lines)
        for (QWidget* control : controls)
            help_->SetLine(control, line);
    // The window's other controls clear the panel.
    for (QWidget* control : findChildren<QWidget*>()) {
        // A control with no line gets an empty one only when it sits directly on the dialog, in a
        // group box, or as a page of pageCbMemories; deeper children are skipped. The help text
        // itself and controls given a line above are left as they are.
        QWidget* parent = control->parentWidget();
        const bool placed =
            parent == this || qobject_cast<QGroupBox*>(parent) || ui_->pageCbMemories->indexOf(parent) >= 0;
        if (placed && control != ui_->HelpText && !help_->HasLine(control))
            help_->SetLine(control, QString());
    }
}

QString TfrmCbOptions::HelpLine() const
{
    return help_->Text();
}

QCheckBox* TfrmCbOptions::ChannelBox(CbMemory memory, int channel) const
{
    // Channels run from 1 to CbField::kChannels. Anything outside that range returns null before
    // it can index a row of boxes_.
    if (channel < 1 || channel > CbField::kChannels)
        return nullptr;
    return boxes_[static_cast<size_t>(memory)][static_cast<size_t>(channel)];
}

void TfrmCbOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Reloading then would throw away edits not yet stored with OK.
    if (!event->spontaneous())
        FormShow();
}

void TfrmCbOptions::FormShow()
{
    LoadControls(CbOptions::Load(image_));
    // Each show opens on the Open Scan page, whichever page was viewed last.
    ui_->pageCbMemories->setCurrentWidget(ui_->tabOpenScan);
}

void TfrmCbOptions::LoadControls(const CbOptions& s)
{
    ui_->chkClearPrivOnPri->setChecked(s.clearSilentOnPriority);
    ui_->chkCtcssOnDup->setChecked(s.subtoneOnRepeater);
    ui_->chkDigitalSelcallCBEnable->setChecked(s.digitalSelcall);
    ui_->chkCbBusyLockout->setChecked(s.busyLockout);
    for (auto [list, code] : {std::pair{ui_->cmbTxCtcss, s.txSubtone}, std::pair{ui_->cmbRxCtcss, s.rxSubtone}}) {
        // Cleared before refilling, so repeated shows do not append the items a second time.
        list->clear();
        list->addItems(SubtoneItems());
        list->setCurrentIndex(SubtoneToPosition(code));
    }
    // The gate is the user's choice for the run: it is applied, not loaded.
    chkEnableCbCtcssClick();
    for (CbMemory memory : kCbMemories)
        for (int channel : CbChannels(memory))
            ChannelBox(memory, channel)->setChecked(s.InMemory(memory, channel));
}

CbOptions TfrmCbOptions::Controls() const
{
    CbOptions s;
    s.txSubtone = PositionToSubtone(ui_->cmbTxCtcss->currentIndex());
    s.rxSubtone = PositionToSubtone(ui_->cmbRxCtcss->currentIndex());
    s.clearSilentOnPriority = ui_->chkClearPrivOnPri->isChecked();
    s.subtoneOnRepeater = ui_->chkCtcssOnDup->isChecked();
    s.digitalSelcall = ui_->chkDigitalSelcallCBEnable->isChecked();
    s.busyLockout = ui_->chkCbBusyLockout->isChecked();
    for (CbMemory memory : kCbMemories)
        for (int channel : CbChannels(memory))
            s.SetInMemory(memory, channel, ChannelBox(memory, channel)->isChecked());
    return s;
}

void TfrmCbOptions::chkEnableCbCtcssClick()
{
    const bool on = ui_->chkEnableCbCtcss->isChecked();
    const QList<QWidget*> gated = {ui_->chkCbBusyLockout, ui_->chkCtcssOnDup, ui_->lblCbCtcssTx, ui_->lblCbCtcssRx,
                                   ui_->cmbTxCtcss,       ui_->cmbRxCtcss,    ui_->chkClearPrivOnPri};
    for (QWidget* w : gated)
        w->setEnabled(on);
}

void TfrmCbOptions::btnOsSelectAllClick()
{
    // sender() is the button that emitted clicked. A Select button checks, and a Deselect button
    // unchecks, each box of that page's memory; a sender that matches no page changes nothing.
    const QObject* button = sender();
    for (const SelectButtons& page : PageButtons(*ui_))
        if (button == page.select || button == page.deselect)
            for (int channel : CbChannels(page.memory))
                ChannelBox(page.memory, channel)->setChecked(button == page.select);
}

void TfrmCbOptions::OKBtnClick()
{
    // Every control is stored as it shows, the ones the gate disables too.
    Controls().Store(image_);
    accept();
}
