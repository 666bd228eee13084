/*
 * Drives the repeater setup window directly on the shared EEPROM image. FormShow copies the whole
 * image into a snapshot and loads a RepeaterSettings into the controls. The click handlers then
 * keep enable states, page visibility and the value labels in step with the boxes. OK gathers
 * every control into a RepeaterSettings and stores it. done() drops the snapshot on accept and
 * restores it on any other close, which also undoes what chkTeleEnabledClick and the telemetry
 * editor wrote meanwhile. The input and output pages share two image bytes, so rbRptInputClick
 * copies bar values across when the radio's type changes.
 */
#include "Repeater.h"

#include "telemetry/Tele_edit.h"
#include "ui/HelpPanel.h"
#include "ui/KeyFilter.h"
#include "ui_Repeater.h"

#include <QGroupBox>
#include <QShowEvent>
#include <QValidator>
#include <algorithm>
#include <utility>

using namespace RepeaterField;

namespace {

// A pasted call sign is taken in capitals, and only when every character
// can be sent: letters, digits, spaces and the full stops a stored call
// sign shows.
class CallSignValidator : public QValidator {
public:
    using QValidator::QValidator;

    // Lower-case letters become capitals in place before the test, so a pasted "vk2abc" goes in as
    // "VK2ABC". A single other character, such as "-", refuses the whole paste.
    State validate(QString& input, int&) const override
    {
        for (QChar& c : input) {
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - u'a' + u'A');
            const bool sendable = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ' || c == u'.';
            if (!sendable)
                return Invalid;
        }
        return Acceptable;
    }
};

} // namespace

TfrmRepeater::TfrmRepeater(EEPROM& image, TfrmTelemetry& telemetry, QWidget* parent)
    : QDialog(parent), image_(image), telemetry_(telemetry), ui_(std::make_unique<Ui::TfrmRepeater>())
{
    ui_->setupUi(this);
    help_ = new HelpPanel(ui_->HelpText, this);
    FormCreate();
}

TfrmRepeater::~TfrmRepeater() = default;

void TfrmRepeater::FormCreate()
{
    // Opens on the options page; rbRptInputClick later makes only one of the input and output
    // pages visible.
    ui_->PageControl->setCurrentWidget(ui_->tabOptions);
    // Key 1's list starts with "Accept all" and the others with "Off", followed by the tones. A
    // combo index is therefore the key item as RepeaterKeys reads and stores it.
    for (int key = 1; key <= kKeys; ++key)
        findChild<QComboBox*>(QStringLiteral("cmbRxCtcss%1").arg(key))->addItems(RepeaterKeys::Items(key));

    // Call sign: capitals, digits and spaces; other keys are dropped.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    ui_->txtMorseCode->installEventFilter(new KeyFilter(letters + letters.toLower() + KeyFilter::Digits() +
                                                            QStringLiteral(" "),
                                                        KeyFilter::Case::Upper, false, this));
    // Typed keys go through the filter. The validator handles text put in any other way, and it
    // also admits the full stop that the filter leaves out.
    ui_->txtMorseCode->setValidator(new CallSignValidator(this));

    // Both buttons' toggled signals reach the same handler, so one switch can call it more than
    // once. shownType_ limits the copying of bar values to once per change of type.
    connect(ui_->rbRptInput, &QRadioButton::toggled, this, &TfrmRepeater::rbRptInputClick);
    connect(ui_->rbRptOutput, &QRadioButton::toggled, this, &TfrmRepeater::rbRptInputClick);
    connect(ui_->chkTeleEnabled, &QCheckBox::clicked, this, &TfrmRepeater::chkTeleEnabledClick);
    connect(ui_->btnTelemetryEdit, &QPushButton::clicked, this, &TfrmRepeater::btnTelemetryEditClick);
    connect(ui_->chkEnableSquelch, &QCheckBox::clicked, this, &TfrmRepeater::chkEnableSquelchClick);
    connect(ui_->chkStationID, &QCheckBox::clicked, this, &TfrmRepeater::chkStationIDClick);
    connect(ui_->chkVoiceID, &QCheckBox::clicked, this, &TfrmRepeater::chkVoiceIDClick);
    connect(ui_->chkTot, &QCheckBox::clicked, this, &TfrmRepeater::chkTotClick);
    // Every key's combo is connected, but only key 1's index decides what the handler enables.
    for (int key = 1; key <= kKeys; ++key)
        connect(findChild<QComboBox*>(QStringLiteral("cmbRxCtcss%1").arg(key)), &QComboBox::currentIndexChanged, this,
                &TfrmRepeater::cmbRxCtcss1Change);
    for (QScrollBar* bar : {ui_->hsbHeartbeatTransmitInterval, ui_->hsbRICarrierLength, ui_->hsbSqlTail,
                            ui_->hsbStationTimer, ui_->hsbROCarrierLength, ui_->hsbMorseLevel, ui_->hsbTot})
        connect(bar, &QScrollBar::valueChanged, this, &TfrmRepeater::UpdateLabels);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmRepeater::OKBtnClick);
    // reject ends in done(), which puts the snapshot back into the image.
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    AlignLabels();
    SetHelpLines();
}

void TfrmRepeater::AlignLabels()
{
    // The output page's bars start in one column across its groups.
    int width = 0;
    // Takes the widest size hint among the first-column widgets. For example, labels of 90 and 120
    // pixels give every first column at least 120 pixels.
    for (QWidget* w : {static_cast<QWidget*>(ui_->lblSqlTail), static_cast<QWidget*>(ui_->lblStationTimer),
                       static_cast<QWidget*>(ui_->lblROCarrierLength), static_cast<QWidget*>(ui_->lblMorseCode),
                       static_cast<QWidget*>(ui_->lblMorseLevel), static_cast<QWidget*>(ui_->chkTot)})
        width = std::max(width, w->sizeHint().width());
    for (QGridLayout* grid : {ui_->squelchTailLayout, ui_->stationIdLayout, ui_->timeOutLayout})
        grid->setColumnMinimumWidth(0, width);
}

void TfrmRepeater::SetHelpLines()
{
    const std::pair<QList<QWidget*>, QString> lines[] = {
        {{ui_->OKBtn}, QStringLiteral("The OK button exits the screen and saves any changes.")},
        {{ui_->CancelBtn}, QStringLiteral("The Cancel button exits the screen and discards any changes.")},
        {{ui_->rbRptInput}, QStringLiteral("Set radio as the repeater input unit.")},
        {{ui_->rbRptOutput}, QStringLiteral("Set radio as the repeater output unit.")},
        {{ui_->chkTeleEnabled}, QStringLiteral("Enable radio to be interrogated via Telemetry Vantix software.")},
        {{ui_->chkAllowFiveTone},
         QStringLiteral("Allow short 5-tone selcall messages to control the repeater. First three digits must match "
                        "System ID, last two digits are the command: '11'-on, '21'-off key 1, '12'-on, '22'-off key 2, "
                        "etc.")},
        {{ui_->btnTelemetryEdit}, QStringLiteral("Edit Telemetry settings of the radio.")},
        {{ui_->chkRemoteSwitching}, QStringLiteral("Enable the repeater to be switched on / off via Telemetry.")},
        {{ui_->hsbStationTimer, ui_->lblStationTimer, ui_->lblStationTimerValue},
         QStringLiteral("Set the time period that the repeater station will transmit its ID or a blank carrier.")},
        {{ui_->chkStationID},
         QStringLiteral("Set the station to transmit the ID in morse, voice, or a blank carrier at a preset interval.")},
        {{ui_->chkVoiceID},
         QStringLiteral("Enable Voice ID Transmit (audio must be separately programmed into Flash).")},
        {{ui_->txtMorseCode, ui_->lblMorseCode},
         QStringLiteral("Enter the station ID that will be transmitted in Morse Code.")},
        {{ui_->hsbROCarrierLength, ui_->lblROCarrierLength, ui_->lblROCarrierLengthValue},
         QStringLiteral("Set the length of the carrier that will be sent at the preset interval.")},
        {{ui_->chkTot, ui_->hsbTot, ui_->lblTotValue},
         QStringLiteral("Enable timeout timer operation on the transmitter")},
        {{ui_->chkEnableSquelch, ui_->hsbSqlTail, ui_->lblSqlTail, ui_->lblSqlTailValue},
         QStringLiteral("Enable and set the length of the squelch tail that is transmitted after each repeater "
                        "action.")},
        {{ui_->hsbMorseLevel, ui_->lblMorseLevel, ui_->lblMorseLevelValue},
         QStringLiteral("Set the level of the morse code as a percentage of full deviation.")},
        {{ui_->cbEnablePowerSave}, QStringLiteral("Enable power save mode.")},
        {{ui_->cbReportChannel}, QStringLiteral("Send channel control command via serial link.")},
        {{ui_->cbTxNetwork},
         QStringLiteral("Key up repeater activating the 'busy out' line instead of transmitting on local radio if PTT "
                        "received.")},
        {{ui_->hsbHeartbeatTransmitInterval, ui_->lblHeartbeatTransmitInterval,
          ui_->lblHeartbeatTransmitIntervalValue},
         QStringLiteral("Set the time period of heartbeat transmission.")},
        {{ui_->hsbRICarrierLength, ui_->lblRICarrierLength, ui_->lblRICarrierLengthValue},
         QStringLiteral("Set the time period that the repeater station will transmit carrier.")},
    };
    for (const auto& [controls, line] : lines)
        for (QWidget* control : controls)
            help_->SetLine(control, line);
    // Each key's combo and label share one help line.
    for (int key = 1; key <= kKeys; ++key)
        for (const QString& name : {QStringLiteral("cmbRxCtcss%1"), QStringLiteral("lblRxCtcss%1")})
            help_->SetLine(findChild<QWidget*>(name.arg(key)), QStringLiteral("Set the Key to allow repeater action."));
    // The window's other controls clear the panel.
    for (QWidget* control : findChildren<QWidget*>()) {
        QWidget* parent = control->parentWidget();
        const bool placed =
            parent == this || qobject_cast<QGroupBox*>(parent) || ui_->PageControl->indexOf(parent) >= 0;
        if (placed && control != ui_->HelpText && !help_->HasLine(control))
            help_->SetLine(control, QString());
    }
}

QString TfrmRepeater::HelpLine() const
{
    return help_->Text();
}

void TfrmRepeater::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows asked for by the program reload. A spontaneous show would otherwise take a new
    // snapshot and overwrite unsaved control values from the image.
    if (!event->spontaneous())
        FormShow();
}

void TfrmRepeater::FormShow()
{
    // Covers every byte, 0 to Size() - 1. Cancel must undo OK's store, the telemetry inputs
    // cleared on load and the telemetry editor's changes.
    snapshot_.Take(image_, {{0, image_.Size() - 1}});
    // Runs after the snapshot because loading itself writes to the image: chkTeleEnabledClick
    // clears the telemetry inputs.
    LoadControls(RepeaterSettings::Load(image_));
}

void TfrmRepeater::LoadControls(const RepeaterSettings& s)
{
    ui_->hsbSqlTail->setValue(s.squelchTailLength);
    ui_->hsbStationTimer->setValue(s.stationTimer);
    ui_->hsbHeartbeatTransmitInterval->setValue(s.heartbeatInterval);
    ui_->hsbROCarrierLength->setValue(s.outputCarrierLength);
    ui_->hsbRICarrierLength->setValue(s.inputCarrierLength);
    // setChecked does not emit clicked, so each handler that a click would run is called
    // explicitly once its boxes are set.
    ui_->chkStationID->setChecked(s.stationId);
    ui_->chkVoiceID->setChecked(s.voiceId);
    ApplyStationIdRule();
    ui_->txtMorseCode->setText(s.callSign);
    // Cleared so that the following rbRptInputClick always counts as a change of type. The copying
    // it then does changes nothing, because Load filled both bars of each pair from the same byte.
    shownType_.reset();
    (s.input ? ui_->rbRptInput : ui_->rbRptOutput)->setChecked(true);
    rbRptInputClick();
    ui_->chkTeleEnabled->setChecked(s.telemetryEnabled);
    // Clears the telemetry input bytes in the image on every load, not only when the box is
    // clicked.
    chkTeleEnabledClick();
    ui_->chkAllowFiveTone->setChecked(s.allowFiveTone);
    ui_->cbEnablePowerSave->setChecked(s.powerSave);
    ui_->chkEnableSquelch->setChecked(s.squelchTail);
    chkEnableSquelchClick();
    for (int key = 1; key <= kKeys; ++key)
        findChild<QComboBox*>(QStringLiteral("cmbRxCtcss%1").arg(key))->setCurrentIndex(s.keys[key - 1]);
    cmbRxCtcss1Change();
    ui_->chkRemoteSwitching->setChecked(s.remoteSwitching);
    ui_->chkTot->setChecked(s.timeOut);
    ui_->hsbTot->setValue(s.timeOutSeconds);
    chkTotClick();
    ui_->hsbMorseLevel->setValue(s.morseLevel);
    ui_->cbReportChannel->setChecked(s.reportChannel);
    ui_->cbTxNetwork->setChecked(s.keyUpOnPtt);
    // valueChanged fires only when a bar's value changes, so the labels of bars that kept their
    // value are set here.
    UpdateLabels();
}

RepeaterSettings TfrmRepeater::Controls() const
{
    RepeaterSettings s;
    s.input = ui_->rbRptInput->isChecked();
    s.telemetryEnabled = ui_->chkTeleEnabled->isChecked();
    s.allowFiveTone = ui_->chkAllowFiveTone->isChecked();
    s.powerSave = ui_->cbEnablePowerSave->isChecked();
    for (int key = 1; key <= kKeys; ++key)
        s.keys[key - 1] = std::max(0, findChild<QComboBox*>(QStringLiteral("cmbRxCtcss%1").arg(key))->currentIndex());
    // Both bars of each shared pair are read; RepeaterSettings::Store writes only the one of the
    // chosen type.
    s.heartbeatInterval = ui_->hsbHeartbeatTransmitInterval->value();
    s.inputCarrierLength = ui_->hsbRICarrierLength->value();
    s.remoteSwitching = ui_->chkRemoteSwitching->isChecked();
    s.reportChannel = ui_->cbReportChannel->isChecked();
    s.keyUpOnPtt = ui_->cbTxNetwork->isChecked();
    s.squelchTail = ui_->chkEnableSquelch->isChecked();
    s.squelchTailLength = ui_->hsbSqlTail->value();
    s.stationId = ui_->chkStationID->isChecked();
    s.voiceId = ui_->chkVoiceID->isChecked();
    s.stationTimer = ui_->hsbStationTimer->value();
    s.outputCarrierLength = ui_->hsbROCarrierLength->value();
    s.callSign = ui_->txtMorseCode->text();
    s.morseLevel = ui_->hsbMorseLevel->value();
    s.timeOut = ui_->chkTot->isChecked();
    s.timeOutSeconds = ui_->hsbTot->value();
    return s;
}

void TfrmRepeater::rbRptInputClick()
{
    const bool input = ui_->rbRptInput->isChecked();
    QTabWidget* pages = ui_->PageControl;
    QWidget* shown = input ? ui_->tabInput : ui_->tabOutput;
    QWidget* hidden = input ? ui_->tabOutput : ui_->tabInput;
    // Checked before the pages change, so the options page is chosen only when the page going away
    // was the one on view.
    const bool hidingCurrent = pages->currentWidget() == hidden;
    ShowPage(shown, true);
    ShowPage(hidden, false);
    if (hidingCurrent)
        pages->setCurrentWidget(ui_->tabOptions);
    // Returns here when the type is unchanged, so repeated calls do not copy values back and
    // forth.
    if (shownType_ == input)
        return;
    shownType_ = input;
    // 131 and 132 hold the interval and carrier length of this radio's type:
    // the new type takes over what the other one had.
    if (input) {
        // For example, switching from output to input with station timer 10 and output carrier 25
        // gives heartbeat 10 and input carrier 25.
        ui_->hsbHeartbeatTransmitInterval->setValue(ui_->hsbStationTimer->value());
        ui_->hsbRICarrierLength->setValue(ui_->hsbROCarrierLength->value());
    } else {
        ui_->hsbStationTimer->setValue(ui_->hsbHeartbeatTransmitInterval->value());
        ui_->hsbROCarrierLength->setValue(ui_->hsbRICarrierLength->value());
    }
}

void TfrmRepeater::ShowPage(QWidget* page, bool shown)
{
    // A hidden page is disabled too, so Ctrl+Tab passes it by.
    const int index = ui_->PageControl->indexOf(page);
    ui_->PageControl->setTabVisible(index, shown);
    ui_->PageControl->setTabEnabled(index, shown);
}

void TfrmRepeater::chkTeleEnabledClick()
{
    // A repeater uses none of the telemetry inputs.
    ClearRepeaterInputSettings(image_);
    // Telemetry editing and short five-tone commands are usable only while telemetry is on.
    const bool on = ui_->chkTeleEnabled->isChecked();
    ui_->btnTelemetryEdit->setEnabled(on);
    ui_->chkAllowFiveTone->setEnabled(on);
}

void TfrmRepeater::btnTelemetryEditClick()
{
    // The telemetry editor opens in its repeater form on a repeater image.
    image_.SetByte(kMode, image_.GetByte(kMode) | kRepeaterRadioBit);
    // The repeater bit set above stays in the image whatever the editor returns; only this
    // window's Cancel takes it back, through the snapshot.
    if (telemetry_.exec() != QDialog::Accepted)
        return;
    // Both windows edit power save, and the telemetry editor's OK may have
    // switched it off: this window's box follows the image so that its own
    // OK does not write back what the editor changed.
    ui_->cbEnablePowerSave->setChecked(RepeaterSettings::Load(image_).powerSave);
}

void TfrmRepeater::chkEnableSquelchClick()
{
    const bool on = ui_->chkEnableSquelch->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ui_->lblSqlTail), static_cast<QWidget*>(ui_->hsbSqlTail),
                       static_cast<QWidget*>(ui_->lblSqlTailValue)})
        w->setEnabled(on);
}

void TfrmRepeater::chkStationIDClick()
{
    // Unchecking station ID also unchecks voice ID, and the next handler checks station ID when
    // voice ID is checked. setChecked emits no clicked signal, so the two handlers never call each
    // other.
    if (!ui_->chkStationID->isChecked())
        ui_->chkVoiceID->setChecked(false);
    ApplyStationIdRule();
}

void TfrmRepeater::chkVoiceIDClick()
{
    if (ui_->chkVoiceID->isChecked())
        ui_->chkStationID->setChecked(true);
    ApplyStationIdRule();
}

void TfrmRepeater::ApplyStationIdRule()
{
    // A Morse ID needs the call sign and its level; a carrier (no station
    // ID) its length. A voice ID needs neither.
    const bool station = ui_->chkStationID->isChecked();
    // No station ID enables only the carrier length. Station ID alone enables only the Morse
    // controls. Station ID with voice ID enables neither group.
    const bool morse = station && !ui_->chkVoiceID->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ui_->lblMorseCode), static_cast<QWidget*>(ui_->txtMorseCode),
                       static_cast<QWidget*>(ui_->lblMorseLevel), static_cast<QWidget*>(ui_->hsbMorseLevel),
                       static_cast<QWidget*>(ui_->lblMorseLevelValue)})
        w->setEnabled(morse);
    for (QWidget* w : {static_cast<QWidget*>(ui_->lblROCarrierLength), static_cast<QWidget*>(ui_->hsbROCarrierLength),
                       static_cast<QWidget*>(ui_->lblROCarrierLengthValue)})
        w->setEnabled(!station);
}

void TfrmRepeater::chkTotClick()
{
    const bool on = ui_->chkTot->isChecked();
    ui_->hsbTot->setEnabled(on);
    ui_->lblTotValue->setEnabled(on);
}

void TfrmRepeater::cmbRxCtcss1Change()
{
    // With key 1 accepting all, the other keys have nothing to add.
    const bool on = ui_->cmbRxCtcss1->currentIndex() > 0;
    for (int key = 2; key <= kKeys; ++key) {
        findChild<QWidget*>(QStringLiteral("cmbRxCtcss%1").arg(key))->setEnabled(on);
        findChild<QWidget*>(QStringLiteral("lblRxCtcss%1").arg(key))->setEnabled(on);
    }
}

void TfrmRepeater::UpdateLabels()
{
    ui_->lblHeartbeatTransmitIntervalValue->setText(RepeaterLabel::Minutes(ui_->hsbHeartbeatTransmitInterval->value()));
    // For example, 25 tenths shows "2.5 Seconds"; Morse level 128 shows 128·100/255 = 50, that is
    // "50%".
    ui_->lblRICarrierLengthValue->setText(RepeaterLabel::TenthsOfSeconds(ui_->hsbRICarrierLength->value()));
    ui_->lblSqlTailValue->setText(RepeaterLabel::TenthsOfSeconds(ui_->hsbSqlTail->value()));
    ui_->lblStationTimerValue->setText(RepeaterLabel::Minutes(ui_->hsbStationTimer->value()));
    ui_->lblROCarrierLengthValue->setText(RepeaterLabel::TenthsOfSeconds(ui_->hsbROCarrierLength->value()));
    ui_->lblMorseLevelValue->setText(RepeaterLabel::MorseLevel(ui_->hsbMorseLevel->value()));
    ui_->lblTotValue->setText(RepeaterLabel::Seconds(ui_->hsbTot->value()));
}

void TfrmRepeater::OKBtnClick()
{
    // Store writes into the live image; accept then reaches done(), which keeps the changes by
    // dropping the snapshot.
    Controls().Store(image_);
    accept();
}

void TfrmRepeater::done(int result)
{
    // Every close passes through here: OK's accept, Cancel's reject, the Escape key and the title
    // bar close. The image is therefore restored on every close except OK.
    if (result == QDialog::Accepted)
        snapshot_.Drop();
    else
        snapshot_.Restore(image_);
    QDialog::done(result);
}
