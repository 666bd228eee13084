/*
 * Edits the hardware settings held in the configuration image for either program, and hosts the
 * firmware upgrade page and the way into radio alignment. Each show by the program snapshots the
 * image, loads the telemetry or PMR hardware record into the controls and resets the upgrade page.
 * OK stores the controls back through the same record type, and done settles the snapshot, keeping
 * edits only on Accepted. Align Radio copies calibration read from the radio into the image before
 * opening the alignment window. While an upgrade runs, the rest of the window is locked and
 * closing is refused.
 */
#include "Adv_edit.h"

#include "firmware/Flash.h"
#include "firmware/Upgrade.h"
#include "pmr/OptionsFields.h"
#include "service/HardwareFields.h"
#include "radio/Radio.h"
#include "service/Calibration.h"
#include "service/Tune_radio.h"
#include "ui/Dialogs.h"
#include "ui/HelpPanel.h"
#include "ui/KeyFilter.h"
#include "ui_Adv_edit.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QShowEvent>
#include <QVBoxLayout>

// The help panel, left alone while an upgrade writes its progress there.
class TfrmAdvanced::Help : public HelpPanel {
public:
    using HelpPanel::HelpPanel;
    // Set and cleared by UpgradeRunning. While it is set, the panel's own event handling is
    // skipped.
    bool frozen = false;

protected:
    // While frozen, events go straight to QObject's default filter and bypass HelpPanel's
    // handling, so the text the upgrade writes into the shared panel is not replaced.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (frozen)
            return QObject::eventFilter(watched, event);
        return HelpPanel::eventFilter(watched, event);
    }
};

TfrmAdvanced::TfrmAdvanced(Deliverable deliverable, Dialogs& dialogs, ImageBlocks& image, int imageSize,
                           Win32Port& port, TRadio& radio, QWidget* parent)
    : QDialog(parent), deliverable_(deliverable), dialogs_(dialogs), image_(image), imageSize_(imageSize),
      radio_(radio), ui_(std::make_unique<Ui::TfrmAdvanced>())
{
    ui_->setupUi(this);
    const bool pmr = deliverable_ == Deliverable::Pmr;
    // The help panel is built on HelpText, which the upgrade page is also given below; this is why
    // the panel is frozen while an upgrade runs.
    help_ = new Help(ui_->HelpText, this);

    upgrade_ = new TUpgradePage(deliverable_, port, dialogs_, ui_->HelpText, ui_->tsUpgrade);
    auto* upgradeLayout = static_cast<QVBoxLayout*>(ui_->tsUpgrade->layout());
    upgradeLayout->addWidget(upgrade_);
    upgradeLayout->addStretch();
    // Each change in the upgrade's running state locks or unlocks the rest of the window.
    connect(upgrade_, &TUpgradePage::RunningChanged, this, &TfrmAdvanced::UpgradeRunning);

    // Each program has its own options on the second tab.
    ui_->wMiscTelemetry->setVisible(!pmr);
    ui_->wMiscPmr->setVisible(pmr);
    // The mute-on debounce controls belong to the telemetry program only. For PMR their value is
    // neither loaded nor stored.
    for (QWidget* w : {static_cast<QWidget*>(ui_->lblMuteOnDebounce), static_cast<QWidget*>(ui_->hsbMuteOnDebounce),
                       static_cast<QWidget*>(ui_->lblMuteOnDebounceValue)})
        w->setVisible(!pmr);
    if (pmr)
        ui_->lblAlignNote->setText(QStringLiteral("To adjust the alignment of the radio external test equipment is "
                                                  "required. Refer to the service manual for futher details."));
    ui_->cbP1BaudRate->addItems(SerialRateItems());
    ui_->cbP2BaudRate->addItems(SerialRateItems());
    // The key filter limits typing to digits, and the validator refuses any text holding another
    // character, pasted text included. Empty text passes here, because the value itself is checked
    // only at OK.
    ui_->txtDtmfTonePeriod->installEventFilter(new KeyFilter(KeyFilter::Digits(), KeyFilter::Case::AsTyped, false, this));
    ui_->txtDtmfTonePeriod->setValidator(new RuleValidator(
        [](const QString& text) -> std::optional<QString> {
            for (QChar c : text)
                if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                    return std::nullopt;
            return text;
        },
        this));

    // When any of these sliders moves, every value label is refreshed, not just its own.
    for (QScrollBar* bar : {ui_->hsbMuteOffDebounce, ui_->hsbMuteOnDebounce, ui_->hsbMuteIgnore, ui_->hsbCtcssLevel,
                            ui_->hsbAudioIcPd, ui_->hsbBeepDelay})
        connect(bar, &QScrollBar::valueChanged, this, &TfrmAdvanced::UpdateLabels);
    // Each of these boxes reruns the whole enabling pass, so dependent controls follow any toggle,
    // whether it comes from a click or from loading.
    for (QCheckBox* box : {ui_->chkAuxPttEnable, ui_->chkEnableAuxBusyOutput, ui_->chkCtcssEnabled, ui_->chkAudioIcPd})
        connect(box, &QCheckBox::toggled, this, &TfrmAdvanced::ApplyEnabling);
    // Connected after ApplyEnabling, so on a toggle the enabling pass runs before the CTCSS
    // warning appears.
    connect(ui_->chkCtcssEnabled, &QCheckBox::toggled, this, &TfrmAdvanced::CtcssToggled);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmAdvanced::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->btnAlignRadio, &QPushButton::clicked, this, &TfrmAdvanced::btnAlignRadioClick);

    SetHelpLines();
    // The alignment window's own controls keep their own help panel.
    tune_ = std::make_unique<TfrmTuneRadio>(deliverable_, image_, radio_, this);
    // Sets the first tab on construction; FormShow chooses the tab again on each show.
    ui_->pcHardware->setCurrentWidget(pmr ? ui_->tsSquelch : ui_->tsAlign);
}

TfrmAdvanced::~TfrmAdvanced() = default;

// Pairs each control with its help line: the shared lines come first and the program's own lines
// after. The squelch, alignment and upgrade lines are worded differently for each program.
void TfrmAdvanced::SetHelpLines()
{
    const bool pmr = deliverable_ == Deliverable::Pmr;
    const QString squelch =
        pmr ? QStringLiteral("Set Squelch level for the radio to use. Can be changed at the radio by holding the F1 "
                             "and F4 keys down while switching the radio on.")
            : QStringLiteral("Set Squelch level for the radio to use.");
    // Appended to both baud rate lines.
    const QString baud = QStringLiteral("\nNOTE: Supported only on radios with firmware v3.01e or later.");
    // Upgrade page controls are looked up by object name, because the page owns them.
    auto UpgradeControl = [this](const char* name) {
        return upgrade_->findChild<QWidget*>(QString::fromLatin1(name));
    };
    struct Line {
        std::vector<QWidget*> controls;
        QString line;
    };
    std::vector<Line> lines = {
        {{ui_->OKBtn}, QStringLiteral("The OK button exits the screen and saves any changes.")},
        {{ui_->CancelBtn}, QStringLiteral("The Cancel button exits the screen and discards any changes.")},
        {{ui_->gbSquelchSetting, ui_->rbUseSql1, ui_->rbUseSql2, ui_->rbUseSql3}, squelch},
        {{ui_->lblMuteOffDebounce, ui_->hsbMuteOffDebounce, ui_->lblMuteOffDebounceValue},
         QStringLiteral("Two valid samples are required in this time to unmute the radio.")},
        {{ui_->lblMuteIgnore, ui_->hsbMuteIgnore, ui_->lblMuteIgnoreValue},
         QStringLiteral("Minimum time delay between mute off and mute on.")},
        {{ui_->btnAlignRadio},
         pmr ? QStringLiteral("Read the current calibration from the radio and re-tune online.")
             : QStringLiteral("Read the current calibration configuration from the radio and re-tune online.")},
        {{UpgradeControl("btnNext")},
         pmr ? QStringLiteral("Used to upgrade the radio's firmware.") : QStringLiteral("Initiate upgrade sequence.")},
    };
    if (pmr) {
        lines.insert(lines.end(), {
            {{ui_->chkMacDisplay}, QStringLiteral("Displays testing information for a multi access channel.")},
            {{ui_->lblDtmfTonePeriod, ui_->txtDtmfTonePeriod}, QStringLiteral("Set DTMF tone period in ms (0..4095).")},
            {{ui_->chkAudioIcPd, ui_->lblAudioIcPd, ui_->hsbAudioIcPd, ui_->lblAudioIcPdValue, ui_->lblBeepDelay,
              ui_->hsbBeepDelay, ui_->lblBeepDelayValue},
             QStringLiteral("Enable and set timer values for audio IC power down mode.")},
            {{ui_->chkDisableMutedAudioIC}, QStringLiteral("When muting the audio, power-down the audio IC as well.")},
            {{ui_->chkMax202}, QStringLiteral("Set serial port hardware configuration.")},
            {{ui_->lblP1BaudRate, ui_->cbP1BaudRate},
             QStringLiteral("Sets the baud rate for the serial port on the P1 (J802) interface.") + baud},
            {{ui_->lblP2BaudRate, ui_->cbP2BaudRate},
             QStringLiteral("Sets the baud rate for the serial port on the P2 (J801) interface.") + baud},
        });
    } else {
        lines.insert(lines.end(), {
            {{ui_->lblMuteOnDebounce, ui_->hsbMuteOnDebounce, ui_->lblMuteOnDebounceValue},
             QStringLiteral("Two valid samples are required in this time to mute the radio.")},
            {{ui_->chkAuxPttEnable}, QStringLiteral("Enable Aux PTT input for use.")},
            {{ui_->chkAuxPttHigh}, QStringLiteral("Set Aux PTT level as active high or active low.")},
            {{ui_->chkEnableAuxBusyOutput}, QStringLiteral("Enable Aux Busy output")},
            {{ui_->chkAuxBusyActiveHigh}, QStringLiteral("Set Aux Busy output level as active high or active low.")},
            {{ui_->chkAuxBusyOutAudio}, QStringLiteral("If selected, BUSY out will become active on voice traffic "
                                                       "only (normally active on carrier)")},
            {{ui_->chkRepeaterFanOn}, QStringLiteral("Override the AlarmOut input to continuously run the fan.")},
            {{ui_->chkCtcssEnabled}, QStringLiteral("Enable CTCSS operation.")},
            {{ui_->chkCtcssRpkEnabled}, QStringLiteral("Enable RPK at the end of a transmission.")},
            {{ui_->chkBlOverideEnable}, QStringLiteral("Enable busy lockout override if the CTCSS tone is matched.")},
            {{ui_->chkBusyLockout}, QStringLiteral("Enable busy lockout: do not allow TX on a busy channel.\n"
                                                   "Busy lockout must be enabled per-channel as well.")},
            {{ui_->chkCtcssNb}, QStringLiteral("Enable narrow band CTCSS for tones above 151.4Hz.")},
            {{ui_->lblCtcssLevel, ui_->hsbCtcssLevel, ui_->lblCtcssLevelValue},
             QStringLiteral("CTCSS level as a % of nominal. Nominal for wideband radio is 300Hz deviation, and "
                            "narrowband radio is 150Hz Deviation.")},
            {{ui_->chkDisableAudio}, QStringLiteral("Disable speaker audio amplifier.\nCheck this option to reduce "
                                                    "power consumption if received audio not required.")},
            {{UpgradeControl("BtnFileVoice")}, QStringLiteral("Select and load a voice ID .wav file.")},
            {{UpgradeControl("chkVerify")}, QStringLiteral("Verify radio flash contents after programming is complete.")},
        });
    }
    for (const Line& l : lines)
        for (QWidget* control : l.controls)
            help_->SetLine(control, l.line);
    // Every other control of this window empties the panel.
    for (QWidget* w : findChildren<QWidget*>()) {
        // Labels, group boxes, text edits and the progress bar all count as controls here.
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w) ||
                             qobject_cast<QGroupBox*>(w) || qobject_cast<QTextEdit*>(w) ||
                             qobject_cast<QProgressBar*>(w);
        // window() == this leaves out widgets of any separate window parented here. HasLine keeps
        // the lines set above, and the help panel itself is skipped.
        if (control && w != ui_->HelpText && w->window() == this && !help_->HasLine(w))
            help_->SetLine(w, QString());
    }
}

QString TfrmAdvanced::HelpLine() const
{
    return help_->Text();
}

// The values are only stored here. FormShow hands them to the upgrade page, and GetSettings reads
// them back from the page, so the caller gets whatever was changed there.
void TfrmAdvanced::SetSettings(int maxRate, bool verify)
{
    maxRate_ = maxRate;
    verify_ = verify;
}

void TfrmAdvanced::GetSettings(int& maxRate, bool& verify) const
{
    upgrade_->GetSettings(maxRate, verify);
}

// Spontaneous shows come from the window system, for example when a minimised window is restored.
// Only a show by the program reloads the controls and retakes the snapshot.
void TfrmAdvanced::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmAdvanced::FormShow()
{
    const bool pmr = deliverable_ == Deliverable::Pmr;
    // Any close but OK puts back all but the calibration: bytes 0-47 are
    // what the radio holds once "Align Radio" has read them, and ql4100p's
    // serial port bytes 41 and 42 among them are the image's own.
    std::vector<ImageSnapshot::Range> ranges;
    if (pmr)
        ranges.push_back({41, 42});
    ranges.push_back({Calibration::kSize, imageSize_ - 1});
    // Taken before the controls are loaded and before any alignment, so the snapshot holds the
    // image as it was when the window opened.
    snapshot_.Take(image_, ranges);
    // Cleared for each show, so a new show offers Align Radio again after an earlier show's
    // upgrade.
    upgradeRan_ = false;

    if (pmr)
        LoadPmr();
    else
        LoadTelemetry();
    // Run after loading as well as from the signals, because a control set to the value it already
    // had emits nothing. Without this, its dependents and labels would keep an older state.
    ApplyEnabling();
    UpdateLabels();

    upgrade_->SetSettings(maxRate_, verify_);
    upgrade_->Reset();
    // The upgrade page is refilled on each show: settings first, then Reset, then the radio type
    // and ID code.
    upgrade_->SetRadioType(HardwareField::Byte(image_, 50));
    upgrade_->SetIdCode(ReadFlashIdCode(deliverable_));
    // UpgradeRunning leaves Align Radio disabled after an upgrade. With upgradeRan_ cleared, it is
    // enabled again here.
    for (int i = 0; i < ui_->pcHardware->count(); ++i)
        ui_->pcHardware->setTabEnabled(i, true);
    ui_->OKBtn->setEnabled(true);
    ui_->CancelBtn->setEnabled(true);
    ui_->btnAlignRadio->setEnabled(true);
    help_->frozen = false;
    // Telemetry always opens on the alignment tab. PMR opens on the squelch tab the first time
    // only and afterwards keeps the tab last used.
    if (!pmr)
        ui_->pcHardware->setCurrentWidget(ui_->tsAlign);
    else if (!shown_)
        ui_->pcHardware->setCurrentWidget(ui_->tsSquelch);
    shown_ = true;
    ui_->HelpText->setPlainText(QStringLiteral("Help messages..."));
}

void TfrmAdvanced::LoadTelemetry()
{
    // The loaded record is kept. OKBtnClick starts from it, so any field this window does not edit
    // is stored back unchanged, and CtcssToggled asks it whether to warn.
    telemetry_ = TelemetryHardware::Load(image_);
    const TelemetryHardware& s = telemetry_;
    ui_->hsbMuteOffDebounce->setValue(s.muteOpenDebounce);
    ui_->hsbMuteOnDebounce->setValue(s.muteCloseDebounce);
    ui_->hsbMuteIgnore->setValue(s.minUnmute);
    QRadioButton* const presets[] = {ui_->rbUseSql1, ui_->rbUseSql2, ui_->rbUseSql3};
    // squelchPreset indexes the three buttons, so it must be 0, 1 or 2.
    presets[s.squelchPreset]->setChecked(true);
    const std::pair<QCheckBox*, bool> boxes[] = {
        {ui_->chkInvertCom2, s.invertCom2},       {ui_->chkRepeaterFanOn, s.fanOn},
        {ui_->chkAuxBusyOutAudio, s.auxBusyOnAudio}, {ui_->chkAuxPttEnable, s.auxPtt},
        {ui_->chkAuxPttHigh, s.auxPttHigh},       {ui_->chkEnableAuxBusyOutput, s.auxBusy},
        {ui_->chkAuxBusyActiveHigh, s.auxBusyHigh}, {ui_->chkCtcssRpkEnabled, s.rpk},
        {ui_->chkBlOverideEnable, s.busyOverride}, {ui_->chkBusyLockout, s.busyLockout},
        {ui_->chkCtcssNb, s.ctcssNarrow},         {ui_->chkDisableAudio, s.audioOff},
        // Last: a box that becomes checked here warns as a click would.
        {ui_->chkCtcssEnabled, s.ctcss},
    };
    ui_->hsbCtcssLevel->setValue(s.ctcssLevel);
    // The fan and busy-on-audio boxes are shown only when the record says they apply. Hidden boxes
    // are still loaded and stored.
    ui_->chkRepeaterFanOn->setVisible(s.FanShown());
    ui_->chkAuxBusyOutAudio->setVisible(s.BusyOnAudioShown());
    // telemetry_ is already assigned at this point, so a CTCSS toggle here warns according to the
    // new record.
    for (const auto& [box, on] : boxes)
        box->setChecked(on);
}

void TfrmAdvanced::LoadPmr()
{
    // Unlike the telemetry path, no copy is kept; OK builds a new PmrHardware from the controls.
    const PmrHardware s = PmrHardware::Load(image_);
    ui_->hsbMuteOffDebounce->setValue(s.muteOpenDebounce);
    ui_->hsbMuteIgnore->setValue(s.minUnmute);
    ui_->hsbAudioIcPd->setValue(s.audioPowerDownDelay);
    ui_->hsbBeepDelay->setValue(s.beepDelay);
    QRadioButton* const presets[] = {ui_->rbUseSql1, ui_->rbUseSql2, ui_->rbUseSql3};
    presets[s.squelchPreset]->setChecked(true);
    ui_->chkAudioIcPd->setChecked(s.audioPowerDown);
    ui_->chkMax202->setChecked(s.max202);
    ui_->chkMacDisplay->setChecked(s.macDisplay);
    ui_->chkDisableMutedAudioIC->setChecked(s.powerDownMuted);
    ui_->txtDtmfTonePeriod->setText(QString::number(s.dtmfTonePeriod));
    // Baud rates are kept as indexes into the SerialRateItems order.
    ui_->cbP1BaudRate->setCurrentIndex(s.p1Baud);
    ui_->cbP2BaudRate->setCurrentIndex(s.p2Baud);
}

// Dependent controls are enabled only while their box is checked; for example, the CTCSS options
// and level are enabled only while CTCSS is enabled.
void TfrmAdvanced::ApplyEnabling()
{
    ui_->chkAuxPttHigh->setEnabled(ui_->chkAuxPttEnable->isChecked());
    ui_->chkAuxBusyActiveHigh->setEnabled(ui_->chkEnableAuxBusyOutput->isChecked());
    const bool ctcss = ui_->chkCtcssEnabled->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ui_->chkCtcssRpkEnabled), static_cast<QWidget*>(ui_->chkBlOverideEnable),
                       static_cast<QWidget*>(ui_->chkCtcssNb), static_cast<QWidget*>(ui_->hsbCtcssLevel),
                       static_cast<QWidget*>(ui_->lblCtcssLevel), static_cast<QWidget*>(ui_->lblCtcssLevelValue)})
        w->setEnabled(ctcss);
    const bool audio = ui_->chkAudioIcPd->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ui_->hsbAudioIcPd), static_cast<QWidget*>(ui_->hsbBeepDelay),
                       static_cast<QWidget*>(ui_->lblAudioIcPd), static_cast<QWidget*>(ui_->lblBeepDelay),
                       static_cast<QWidget*>(ui_->lblAudioIcPdValue), static_cast<QWidget*>(ui_->lblBeepDelayValue)})
        w->setEnabled(audio);
}

void TfrmAdvanced::UpdateLabels()
{
    ui_->lblMuteOffDebounceValue->setText(MilliSecondsText(ui_->hsbMuteOffDebounce->value()));
    ui_->lblMuteOnDebounceValue->setText(MilliSecondsText(ui_->hsbMuteOnDebounce->value()));
    ui_->lblMuteIgnoreValue->setText(MilliSecondsText(ui_->hsbMuteIgnore->value()));
    ui_->lblAudioIcPdValue->setText(MilliSecondsText(ui_->hsbAudioIcPd->value()));
    ui_->lblBeepDelayValue->setText(MilliSecondsText(ui_->hsbBeepDelay->value()));
    ui_->lblCtcssLevelValue->setText(CtcssLevelText(ui_->hsbCtcssLevel->value()));
}

// Runs for user clicks and for loading alike, but only when the state actually changes. Unchecking
// never warns.
void TfrmAdvanced::CtcssToggled(bool checked)
{
    // CTCSS timing would upset a plain telemetry radio's telemetry; the box
    // stays checked.
    if (checked && deliverable_ == Deliverable::Telemetry && telemetry_.CtcssWarns())
        dialogs_.Message(this,
                         QStringLiteral("CTCSS should NOT be used for\ntelemetry operation as timing\nparameters "
                                        "will be effected."),
                         QStringLiteral("Warning!"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

// Falls back to the third preset when neither of the first two is checked.
int TfrmAdvanced::SquelchPreset() const
{
    if (ui_->rbUseSql1->isChecked())
        return 0;
    if (ui_->rbUseSql2->isChecked())
        return 1;
    return 2;
}

void TfrmAdvanced::OKBtnClick()
{
    if (deliverable_ == Deliverable::Pmr) {
        // Checked before anything is stored: nothing is half-stored.
        const std::optional<int> period = ParseDtmfTonePeriod(ui_->txtDtmfTonePeriod->text());
        if (!period) {
            // The tab holding the period is brought forward so the selected text is visible, and
            // the window stays open.
            ui_->pcHardware->setCurrentWidget(ui_->tsMisc);
            dialogs_.Message(this, QString::fromLatin1(kDtmfTonePeriodRefused), QStringLiteral("Error"),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
            ui_->txtDtmfTonePeriod->setFocus();
            ui_->txtDtmfTonePeriod->selectAll();
            return;
        }
        PmrHardware s;
        s.muteOpenDebounce = ui_->hsbMuteOffDebounce->value();
        s.minUnmute = ui_->hsbMuteIgnore->value();
        s.audioPowerDownDelay = ui_->hsbAudioIcPd->value();
        s.beepDelay = ui_->hsbBeepDelay->value();
        s.squelchPreset = SquelchPreset();
        s.audioPowerDown = ui_->chkAudioIcPd->isChecked();
        s.max202 = ui_->chkMax202->isChecked();
        s.macDisplay = ui_->chkMacDisplay->isChecked();
        s.powerDownMuted = ui_->chkDisableMutedAudioIC->isChecked();
        s.dtmfTonePeriod = *period;
        s.p1Baud = ui_->cbP1BaudRate->currentIndex();
        s.p2Baud = ui_->cbP2BaudRate->currentIndex();
        s.Store(image_);
    } else {
        TelemetryHardware s = telemetry_;
        s.muteOpenDebounce = ui_->hsbMuteOffDebounce->value();
        s.muteCloseDebounce = ui_->hsbMuteOnDebounce->value();
        s.minUnmute = ui_->hsbMuteIgnore->value();
        s.squelchPreset = SquelchPreset();
        s.invertCom2 = ui_->chkInvertCom2->isChecked();
        s.fanOn = ui_->chkRepeaterFanOn->isChecked();
        s.auxBusyOnAudio = ui_->chkAuxBusyOutAudio->isChecked();
        s.auxPtt = ui_->chkAuxPttEnable->isChecked();
        s.auxPttHigh = ui_->chkAuxPttHigh->isChecked();
        s.auxBusy = ui_->chkEnableAuxBusyOutput->isChecked();
        s.auxBusyHigh = ui_->chkAuxBusyActiveHigh->isChecked();
        s.ctcss = ui_->chkCtcssEnabled->isChecked();
        s.rpk = ui_->chkCtcssRpkEnabled->isChecked();
        s.busyOverride = ui_->chkBlOverideEnable->isChecked();
        s.busyLockout = ui_->chkBusyLockout->isChecked();
        s.ctcssNarrow = ui_->chkCtcssNb->isChecked();
        s.audioOff = ui_->chkDisableAudio->isChecked();
        s.ctcssLevel = ui_->hsbCtcssLevel->value();
        s.Store(image_);
    }
    // accept goes through done, which settles the snapshot and keeps these edits.
    accept();
}

// Reads the calibration area from the radio into the image, then opens the alignment window. It
// opens online, or offline if the user agrees to that after a failed read.
void TfrmAdvanced::btnAlignRadioClick()
{
    // After an upgrade the radio stays in its boot loader until switched
    // off and on; alignment frames are not for it.
    if (upgrade_->Running() || upgradeRan_)
        return;
    uint8_t calibration[Calibration::kSize] = {};
    // ReadRange opens and closes its own session. On false, the buffer may be partly filled, but
    // nothing is copied to the image.
    bool online = radio_.ReadRange(0, Calibration::kSize, calibration);
    if (online) {
        for (int a = 0; a < Calibration::kSize; ++a) {
            // ql4100p keeps its own serial port settings there.
            if (deliverable_ == Deliverable::Pmr && (a == HardwareField::kP1Baud || a == HardwareField::kP2Baud))
                continue;
            HardwareField::SetByte(image_, a, calibration[a]);
        }
    } else if (dialogs_.Message(this, QStringLiteral("Unable to read calibration.\nContinue in offline mode?"),
                                QStringLiteral("Error"), Dialogs::Buttons::OkCancel,
                                Dialogs::Icon::Warning) != Dialogs::Answer::Ok) {
        // Cancel leaves both the image and the radio as they were.
        return;
    }
    // By this point the image holds what the radio gave (online) or what it already had (offline).
    tune_->SetOnline(online);
    tune_->exec();
}

// Passes the status report notice on to the alignment window.
void TfrmAdvanced::StatusReportArrived()
{
    tune_->StatusReportArrived();
}

// Once any upgrade has started, upgradeRan_ stays set until the next FormShow. Align Radio
// therefore stays disabled after the upgrade ends, while the other controls come back.
void TfrmAdvanced::UpgradeRunning(bool running)
{
    if (running)
        upgradeRan_ = true;
    help_->frozen = running;
    ui_->OKBtn->setEnabled(!running);
    ui_->CancelBtn->setEnabled(!running);
    ui_->btnAlignRadio->setEnabled(!running && !upgradeRan_);
    const int upgradeTab = ui_->pcHardware->indexOf(ui_->tsUpgrade);
    // The upgrade tab itself stays enabled, so its progress and controls remain reachable.
    for (int i = 0; i < ui_->pcHardware->count(); ++i)
        if (i != upgradeTab)
            ui_->pcHardware->setTabEnabled(i, !running);
}

void TfrmAdvanced::closeEvent(QCloseEvent* event)
{
    // The close box waits for the upgrade, as OK and Cancel do.
    if (upgrade_->Running()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Every way out ends here: OK, Cancel, Escape, and the close box through QDialog. While an upgrade
// runs, the call is dropped and the window stays open. Settle keeps the edits on Accepted and
// otherwise puts the snapshot ranges back.
void TfrmAdvanced::done(int result)
{
    if (upgrade_->Running())
        return;
    snapshot_.Settle(image_, result == QDialog::Accepted);
    QDialog::done(result);
}
