/*
 * Edits the radio option settings held in the PMR image buffer. Each non-spontaneous show
 * snapshots the whole buffer, loads a RadioOptions from it and spreads it over check boxes, scroll
 * bars and the emergency tone list, with the loading flag keeping the power-save warning quiet
 * meanwhile. Toggling a gating box re-enables its dependent controls, and moving a scroll bar
 * refreshes its value label. OK gathers the controls into a RadioOptions and stores it in the
 * buffer before accepting. Every close then passes through done, which settles the snapshot with
 * whether the dialog was accepted.
 */
#include "Options.h"

#include "pmr/Eeprom.h"
#include "ui/Dialogs.h"
#include "ui/HelpPanel.h"
#include "ui/KeyFilter.h"
#include "ui_Options.h"

#include <QShowEvent>

namespace pmr {

namespace {

// The check boxes and the settings they show, in field-map order.
std::vector<std::pair<QCheckBox*, bool RadioOptions::*>> Boxes(Ui::TfrmOptions& f)
{
    // FormShow and OKBtnClick both walk this one table through the member pointers, so a box added
    // here is loaded and stored with no other change, and a box left out is neither.
    return {
        {f.chkScanPdMem, &RadioOptions::clearScan},
        {f.chkQuietPdMem, &RadioOptions::clearQuiet},
        {f.chkChannelPdMem, &RadioOptions::recallMemory1},
        {f.chkSqlPdMem, &RadioOptions::squelchClosed},
        {f.chkTotEnabled, &RadioOptions::timeOut},
        {f.chkPowerSave, &RadioOptions::powerSave},
        {f.chkSMeterEnabled, &RadioOptions::sMeter},
        {f.chkSExtend, &RadioOptions::sMeterDb},
        {f.chkButtonBeeps, &RadioOptions::keyBeeps},
        {f.chkExtControlEnabled, &RadioOptions::externalControl},
        {f.chkAuxPttEnable, &RadioOptions::auxPtt},
        {f.chkAuxPttHigh, &RadioOptions::auxPttHigh},
        {f.chkAuxBusyEnable, &RadioOptions::auxBusy},
        {f.chkAuxBusyHigh, &RadioOptions::auxBusyHigh},
        {f.chkCtcssEnabled, &RadioOptions::ctcss},
        {f.chkCtcssRpkEnabled, &RadioOptions::rpk},
        {f.chkBlSubtoneSilentTail, &RadioOptions::silentTail},
        {f.chkCtcssNb, &RadioOptions::ctcssNarrow},
        {f.chkBLOverrideWithSubtone, &RadioOptions::busyOverride},
        {f.chkCtcssHangIn, &RadioOptions::ctcssHangIn},
    };
}

} // namespace

TfrmOptions::TfrmOptions(Dialogs& dialogs, PmrImage& image, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), image_(image), ui_(std::make_unique<Ui::TfrmOptions>())
{
    ui_->setupUi(this);
    help_ = new HelpPanel(ui_->HelpText, this);
    // A typed text would select no tone; only the list chooses.
    ui_->cbEmergencyCTCSS->installEventFilter(new KeyFilter(QString(), KeyFilter::Case::AsTyped, false, this));
    // Only these five boxes gate other controls. Their toggles keep the dependent labels, bars and
    // boxes enabled in step with them.
    for (QCheckBox* box : {ui_->chkTotEnabled, ui_->chkSMeterEnabled, ui_->chkCtcssEnabled, ui_->chkAuxPttEnable,
                           ui_->chkAuxBusyEnable})
        connect(box, &QCheckBox::toggled, this, &TfrmOptions::ApplyEnabling);
    // The power-save box has its own handler because it also warns, and that handler runs
    // ApplyEnabling itself.
    connect(ui_->chkPowerSave, &QCheckBox::toggled, this, &TfrmOptions::chkPowerSaveClick);
    for (QScrollBar* bar : {ui_->hsbTot, ui_->hsbPowerSaveDelay, ui_->hsbCtcssLevel})
        connect(bar, &QScrollBar::valueChanged, this, &TfrmOptions::UpdateLabels);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmOptions::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    SetHelpLines();
}

TfrmOptions::~TfrmOptions() = default;

void TfrmOptions::SetHelpLines()
{
    // Each entry gives one help line to a group of controls, so a label, its scroll bar and its
    // value text all show the same line.
    const std::pair<QList<QWidget*>, const char*> lines[] = {
        {{ui_->OKBtn}, "The OK button exits the screen and saves any changes."},
        {{ui_->CancelBtn}, "The Cancel button exits the screen and discards any changes."},
        {{ui_->chkScanPdMem}, "Clear Scan mode at switch on if it was active when the Radio was switched off."},
        {{ui_->chkQuietPdMem}, "Clear Quiet mode at switch on if it was active when the Radio was switched off."},
        {{ui_->chkChannelPdMem}, "Enables the Radio to start up on the priority (M1) channel at switch on."},
        {{ui_->chkSqlPdMem}, "Sets Squelch to close (muted) at switch on, regardless of switch off state."},
        {{ui_->chkTotEnabled}, "Enable transmit time out timer operation."},
        {{ui_->lblTot, ui_->hsbTot, ui_->lblTotValue}, "Set amount of time for maximum transmit session."},
        {{ui_->chkPowerSave}, "Enable power save mode."},
        {{ui_->lblPowerSave, ui_->hsbPowerSaveDelay, ui_->lblPowerSaveDelay},
         "Set time before power save mode starts after the last operation."},
        {{ui_->chkCtcssEnabled}, "Enable CTCSS operation."},
        {{ui_->chkCtcssRpkEnabled}, "Enable RPK at the end of a transmission."},
        {{ui_->chkCtcssHangIn}, "Increase the de-response time of the CTCSS decoder. Used for situations where the "
                                "subtone part of the received signal is noisy or may include sudden phase jumps."},
        {{ui_->chkBlSubtoneSilentTail}, "Enable brief period of carrier-only at end of TX when CTCSS is active."},
        {{ui_->chkBLOverrideWithSubtone}, "Enable busy lockout override when subtone matches."},
        {{ui_->chkCtcssNb}, "Enable narrow band CTCSS for tones above 151.4Hz.\nUse this option only if non-standard "
                            "CTCSS tones are used. This option increases the CTCSS delay but effectively also double "
                            "decode time."},
        {{ui_->chkSMeterEnabled}, "Enable S-meter to be displayed."},
        {{ui_->chkSExtend}, "S-meter display is dB-linear, showing the fade margin. A display of '20' corresponds to a "
                            "signal which is 20dB above the 12dB SINAD point."},
        {{ui_->chkButtonBeeps}, "Enable beeps when a button is pressed."},
        {{ui_->chkExtControlEnabled}, "Enable external radio control through J801.\nDO6: busy out, DO7: speaker mute "
                                      "in (active low), DO8: ext ptt in (active low)."},
        {{ui_->chkAuxPttEnable}, "Enable Aux PTT input for use.\nPin 4 of J801: RTS IN/Aux PTT"},
        {{ui_->chkAuxPttHigh}, "Set Aux PTT level as active high (else it is active low)."},
        {{ui_->chkAuxBusyEnable}, "Enable Aux Busy output for use.\nPin 5 of J801: CTS OUT/Aux Busy"},
        {{ui_->chkAuxBusyHigh}, "Set Aux Busy output level as active high (else it is active low)."},
        {{ui_->hsbCtcssLevel, ui_->lblCtcssLevelValue, ui_->gbCtcssLevel},
         "CTCSS level as a % of nominal. Nominal for wideband radio is 300Hz deviation, and narrowband radio is 150Hz "
         "Deviation."},
        {{ui_->lblEmergencyCTCSS, ui_->cbEmergencyCTCSS}, "Select which CTCSS tone to use for emergency call."},
    };
    for (const auto& [controls, line] : lines)
        help_->SetLines(controls, QString::fromUtf8(line));
    help_->ClearOthers(this);
    // Placeholder text shown until a control with a help line is reached.
    ui_->HelpText->setPlainText(QStringLiteral("Help messages..."));
}

QString TfrmOptions::HelpLine() const
{
    return help_->Text();
}

void TfrmOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimized window, skip the reload, so edits in
    // progress are not overwritten and the snapshot is not retaken.
    if (!event->spontaneous())
        FormShow();
}

void TfrmOptions::FormShow()
{
    // The snapshot spans the full image, from 0 to kImageSize - 1, not just the options fields.
    snapshot_.Take(image_.Buffer(), {{0, EEbuffer::kImageSize - 1}});
    // setChecked on the power-save box fires chkPowerSaveClick. This flag stops that handler's
    // selcall warning from appearing while values are only being loaded.
    loading_ = true;
    const RadioOptions s = RadioOptions::Load(image_.Buffer());
    for (const auto& [box, member] : Boxes(*ui_))
        box->setChecked(s.*member);
    ui_->hsbTot->setValue(s.timeOutSeconds);
    ui_->hsbPowerSaveDelay->setValue(s.powerSaveSeconds);
    ui_->hsbCtcssLevel->setValue(s.ctcssLevel);
    // Clearing first stops a repeated show from appending the tone list a second time. The index
    // is set only after the items exist.
    ui_->cbEmergencyCTCSS->clear();
    ui_->cbEmergencyCTCSS->addItems(EmergencyToneItems());
    ui_->cbEmergencyCTCSS->setCurrentIndex(s.emergencyPosition);
    // setChecked and setValue emit signals only when the value actually changes. These explicit
    // calls make sure the enabled states and labels match even when the loaded values equal the
    // previous ones.
    ApplyEnabling();
    UpdateLabels();
    loading_ = false;
}

void TfrmOptions::ApplyEnabling()
{
    // Each listed control is enabled exactly while its gating box is checked. Unchecking does not
    // clear the dependent values, so they are still stored on OK.
    auto follow = [](std::initializer_list<QWidget*> controls, const QCheckBox* box) {
        for (QWidget* c : controls)
            c->setEnabled(box->isChecked());
    };
    follow({ui_->lblTot, ui_->hsbTot, ui_->lblTotValue}, ui_->chkTotEnabled);
    follow({ui_->lblPowerSave, ui_->hsbPowerSaveDelay, ui_->lblPowerSaveDelay}, ui_->chkPowerSave);
    follow({ui_->chkSExtend}, ui_->chkSMeterEnabled);
    // With CTCSS off, the level group box and the four CTCSS sub-options are all disabled
    // together.
    follow({ui_->chkCtcssRpkEnabled, ui_->chkCtcssHangIn, ui_->chkBlSubtoneSilentTail, ui_->chkCtcssNb,
            ui_->gbCtcssLevel},
           ui_->chkCtcssEnabled);
    follow({ui_->chkAuxPttHigh}, ui_->chkAuxPttEnable);
    follow({ui_->chkAuxBusyHigh}, ui_->chkAuxBusyEnable);
}

void TfrmOptions::UpdateLabels()
{
    // A bar value of 30 reads "30 Seconds". The CTCSS level text comes from CtcssLevelText
    // instead.
    ui_->lblTotValue->setText(QStringLiteral("%1 Seconds").arg(ui_->hsbTot->value()));
    ui_->lblPowerSaveDelay->setText(QStringLiteral("%1 Seconds").arg(ui_->hsbPowerSaveDelay->value()));
    ui_->lblCtcssLevelValue->setText(CtcssLevelText(ui_->hsbCtcssLevel->value()));
}

void TfrmOptions::chkPowerSaveClick()
{
    ApplyEnabling();
    // With selcall transmitting and no lead in, a sleeping receiver misses
    // the first tones of a call.
    const int selcall = image_.Buffer().GetByte(OptionsField::kSelcallOptions);
    // Bit 0x02 set with bit 0x04 clear triggers the warning. For example, a byte of 0x03 warns and
    // 0x07 does not. The message only informs: the box stays checked.
    if (!loading_ && ui_->chkPowerSave->isChecked() && (selcall & 0x02) && !(selcall & 0x04))
        dialogs_.Message(this, QStringLiteral("Selcall lead in tone must\nbe used with power save mode."),
                         QStringLiteral("Power Save"), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

void TfrmOptions::OKBtnClick()
{
    // Built from the controls alone rather than from the buffer's current values, so everything
    // the table and the lines below set comes from the dialog.
    RadioOptions s;
    for (const auto& [box, member] : Boxes(*ui_))
        s.*member = box->isChecked();
    s.timeOutSeconds = ui_->hsbTot->value();
    s.powerSaveSeconds = ui_->hsbPowerSaveDelay->value();
    s.ctcssLevel = ui_->hsbCtcssLevel->value();
    // currentIndex gives -1 if the list has no current item. FormShow fills the list and sets an
    // index before the user can press OK.
    s.emergencyPosition = ui_->cbEmergencyCTCSS->currentIndex();
    // Stored before accept, so the buffer already holds the new values when done settles the
    // snapshot.
    s.Store(image_.Buffer());
    accept();
}

void TfrmOptions::done(int result)
{
    // OK, Cancel and closing the window all end here. Only the accept in OKBtnClick yields
    // Accepted, so only that path settles with true.
    snapshot_.Settle(image_.Buffer(), result == QDialog::Accepted);
    QDialog::done(result);
}

} // namespace pmr
