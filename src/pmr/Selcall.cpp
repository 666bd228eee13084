/*
 * Edits the selcall options in the image and owns two dialogs opened from it: the idents dialog,
 * and the page/alarm dialog, which reads this dialog's Alarm In and Page boxes by reference. Each
 * programmatic show snapshots the whole image and loads SelcallSettings into the controls with
 * loading_ set. While it is set, the change handlers neither recompute enabling nor mark the tone
 * count as changed, and ApplyEnabling runs once afterwards. The scroll bar handlers keep the
 * non-predictive and display counts within the predictive count. OK may offer the idents dialog,
 * stores Controls into the image and accepts; done then keeps or restores the snapshot.
 */
#include "Selcall.h"

#include "pmr/Eeprom.h"
#include "pmr/Page.h"
#include "pmr/Selc_mem.h"
#include "ui/Dialogs.h"
#include "ui/HelpPanel.h"
#include "ui/KeyFilter.h"
#include "ui_Selcall.h"

#include <QShowEvent>
#include <algorithm>

namespace pmr {

TfrmSelcall::TfrmSelcall(Dialogs& dialogs, PmrImage& image, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), image_(image), ui_(std::make_unique<Ui::TfrmSelcall>())
{
    ui_->setupUi(this);
    // Both sub-dialogs are built once and reused for every showing. Because done settles a
    // whole-image snapshot taken at show, cancelling here also undoes what they stored with their
    // own OK.
    idents_ = std::make_unique<TfrmSelcallIdents>(dialogs, image, this);
    pageAlarm_ = std::make_unique<TfrmPageAlarm>(image, *ui_->chkAlarmInEnable, *ui_->chkPageEnabled, this);
    help_ = new HelpPanel(ui_->HelpText, this);
    FormCreate();
}

TfrmSelcall::~TfrmSelcall() = default;

void TfrmSelcall::FormCreate()
{
    // The lists are filled before any load, so LoadControls' setCurrentIndex calls have items to
    // select.
    ui_->cmbRxGroup->addItems(RxGroupItems());
    ui_->cmbTxGroup->addItems(TxGroupItems());
    ui_->cmbPttAni->addItems(PttAniItems());
    ui_->cmbSelcallToneset->addItems(ToneSetItems());
    ui_->cmbSelcallTonePeriod->addItems(TonePeriodItems());

    // These boxes and the PTT ANI list change what ApplyEnabling enables. During loading their
    // signals fire for each setChecked, so the guard leaves the single ApplyEnabling call to
    // FormShow.
    for (QCheckBox* box : {ui_->chkSelcallDecEnabled, ui_->chkSelcallEncEnabled, ui_->chkPausePredNonPred})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!loading_)
                ApplyEnabling();
        });
    connect(ui_->cmbPttAni, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            ApplyEnabling();
    });
    // The lead-in box also enables its delay and tone controls, and its handler may show the power
    // save note.
    connect(ui_->chkLeadInDelayEnabled, &QCheckBox::toggled, this, &TfrmSelcall::chkLeadInDelayEnabledClick);
    // Each count bar has its own handler, which clamps the related bars before refreshing the
    // labels.
    connect(ui_->hsbTonesPred, &QScrollBar::valueChanged, this, &TfrmSelcall::hsbTonesPredChange);
    connect(ui_->hsbToneNonPred, &QScrollBar::valueChanged, this, &TfrmSelcall::hsbToneNonPredChange);
    connect(ui_->hsbTonesDisplay, &QScrollBar::valueChanged, this, &TfrmSelcall::hsbTonesDisplayChange);
    for (QScrollBar* bar : {ui_->hsbBeepDuration, ui_->hsbLeadInDelay, ui_->hsbPttLeadin, ui_->hsbPausePredNonPred})
        connect(bar, &QScrollBar::valueChanged, this, &TfrmSelcall::UpdateLabels);
    connect(ui_->btnSelcallMem, &QPushButton::clicked, this, &TfrmSelcall::btnSelcallMemClick);
    // The page/alarm dialog opens modally with nothing passed in; it reads the two checkboxes
    // handed to it at construction.
    connect(ui_->btnPageAlarm, &QPushButton::clicked, this, [this] { pageAlarm_->exec(); });
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmSelcall::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    SetHelpLines();
}

void TfrmSelcall::SetHelpLines()
{
    const std::pair<QList<QWidget*>, const char*> lines[] = {
        {{ui_->OKBtn}, "The OK button exits the screen and saves any changes."},
        {{ui_->CancelBtn}, "The Cancel button exits the screen and discards any changes."},
        {{ui_->chkSelcallDecEnabled}, "Enable the radio to receive incoming Selcalls."},
        {{ui_->chkEdgeAniDecode}, "Enabled the receiver to decode caller identification. The transmiting radio needs to "
                                  "have leading or trailing edge ANI enabled."},
        {{ui_->chkBeepAckEnabled}, "Enables the transmit beep acknowledge tones."},
        {{ui_->chkRingAlert}, "Use Telephone Ring Tones as Selcall Alert."},
        {{ui_->chkBeepAlarms}, "Generate an alert tone if an individal call has been received."},
        {{ui_->chkGrpBeepAlarms}, "Generate an alert tone if a group call has been received."},
        {{ui_->chkSlowBeeps}, "Enable the slow beep alert tones if a call is not answered."},
        {{ui_->chkUnmuteOnSelcall}, "The radio will clear Quiet mode if active on receipt of a Selcall."},
        {{ui_->chkReenterQuiet}, "If the user does not respond to the Selcall within 10 seconds, the radio will stop "
                                 "the beep alert and return to Quiet mode."},
        {{ui_->chk3rdToneReset}, "If after the 3rd tone of an incoming Selcall is receieved and the following tones do "
                                 "not match, the radio will be switched to Quiet mode automatically."},
        {{ui_->chkCtcssSelcall}, "The radio must match both a correct incoming Selcall and correct Subtone for a "
                                 "Selcall to be acknowledged."},
        {{ui_->cmbRxGroup}, "Enable the group Selcall receive options."},
        {{ui_->chkEnaCallLogging}, "Generate a message on the P1 (J802) serial port interface containing caller ID, GPS "
                                   "location and UTC timestamp.\nNOTE: Supported only on radios with firmware v3.01e "
                                   "or later."},
        {{ui_->chkSelcallEncEnabled}, "Enable the radio to make out going Selcalls."},
        {{ui_->chkAppendAni}, "This enables the RX Ident of the radio to be attached to every out going Selcall for "
                              "caller identification at the receiving end."},
        {{ui_->chkLeadOutEnabled}, "Enable a lead out delay of clear carrier after the Selcall has been sent (100ms)."},
        {{ui_->chkLeadInDelayEnabled}, "Enable a lead in carrier prior to the start of the Selcall."},
        {{ui_->hsbLeadInDelay, ui_->lblLeadInDelay}, "Set the Lead in carrier length."},
        {{ui_->chkLeadInToneEnabled}, "Enable the 1st tone of the Selcall transmission to be sent during the lead in "
                                      "delay."},
        {{ui_->cmbTxGroup}, ""},
        {{ui_->cmbPttAni, ui_->lblPttAni}, "Send the 'Own ID' string as identification at the beginning or end of "
                                           "every transmission."},
        {{ui_->cmbSelcallToneset, ui_->lblSelcallToneset}, "Select the Selcall Toneset to use."},
        {{ui_->lblSelcallTonePeriod, ui_->cmbSelcallTonePeriod}, "Set the Selcall tone period."},
        {{ui_->chkAlarmInEnable}, "If the Alarm In port is activated, switch to a preset channel and send a preset "
                                  "selcall string as 'Alarm'. Edit call memory 39 to set the actual selcall string to "
                                  "send."},
        {{ui_->chkPageEnabled}, "If a received call matches the Radio Own ID, switch to a preset channel and send a "
                                "preset selcall string as 'Page'. Edit call memory 39 to set the actual selcall string "
                                "to send, ie. the pager ID."},
        {{ui_->btnPageAlarm}, "Set options for Page and Alarm modes."},
        {{ui_->btnSelcallMem}, "Set up the Selcall Ident of the radio and the user call memories."},
        {{ui_->lblNumPredTones, ui_->hsbTonesPred, ui_->lblTonePred},
         "The number of tones to be sent in the first part of a call ('Call To' Ident). This number is also the "
         "length of the radio 'Own ID'."},
        {{ui_->lblNumNonPredTones, ui_->hsbToneNonPred, ui_->lblToneNonPred},
         "The number of tones from the Radio 'Own ID' to be appended to a call as Automatic Number Identification "
         "(ANI), if enabled. This part identifies the caller radio. If shorter than the Radio 'Own ID', the leftmost "
         "digits are discarded."},
        {{ui_->lblNumTonesDisplay, ui_->hsbTonesDisplay, ui_->lblTonesDisplay},
         "Set the number of tones to display on the screen in 'Call To' and 'Call From' modes. The rightmost digits "
         "of an ID are displayed."},
        {{ui_->hsbBeepDuration, ui_->lblBeepDuration, ui_->lblBeepDurationValue},
         "Set the duration of Selcall Beep Alerts."},
        {{ui_->gbVehicleTracking, ui_->chkEnaVehicleTracking},
         "Enable vehicle tracking.  This requires digital selcall to be enabled on the channel with leading or trailing "
         "edge ANI encode/decode.\nNOTE: Supported only on radios with firmware v3.01e or later."},
    };
    for (const auto& [controls, line] : lines)
        help_->SetLines(controls, QString::fromUtf8(line));
    help_->ClearOthers(this);
}

QString TfrmSelcall::HelpLine() const
{
    return help_->Text();
}

void TfrmSelcall::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmSelcall::FormShow()
{
    // Set before anything loads, so the handlers fired by LoadControls skip enabling, the power
    // save note and tone-count tracking.
    loading_ = true;
    snapshot_.Take(image_.Buffer(), {{0, EEbuffer::kImageSize - 1}});
    LoadControls(SelcallSettings::Load(image_.Buffer()));
    ApplyEnabling();
    // Nothing else resets this flag, so a value left from an earlier showing is cleared here.
    toneCountChanged_ = false;
    loading_ = false;
}

void TfrmSelcall::LoadControls(const SelcallSettings& s)
{
    const std::pair<QCheckBox*, bool> boxes[] = {
        {ui_->chkSelcallDecEnabled, s.receiver},      {ui_->chkSelcallEncEnabled, s.transmitter},
        {ui_->chkLeadInDelayEnabled, s.leadInDelay},  {ui_->chkLeadInToneEnabled, s.leadInTone},
        {ui_->chkBeepAlarms, s.beepAlarms},           {ui_->chkLeadOutEnabled, s.leadOut},
        {ui_->chkAppendAni, s.appendAni},             {ui_->chkBeepAckEnabled, s.beepAck},
        {ui_->chkEdgeAniDecode, s.edgeAniDecode},     {ui_->chkPageEnabled, s.page},
        {ui_->chkCtcssSelcall, s.ctcssSelcall},       {ui_->chkRingAlert, s.ringAlert},
        {ui_->chkSlowBeeps, s.slowBeeps},             {ui_->chkUnmuteOnSelcall, s.unmuteOnSelcall},
        {ui_->chkReenterQuiet, s.reenterQuiet},       {ui_->chkMuteAudioRxSelcall, s.muteAudio},
        {ui_->chk3rdToneReset, s.thirdToneReset},     {ui_->chkAlarmInEnable, s.alarmIn},
        {ui_->chkGrpBeepAlarms, s.groupBeepAlarms},   {ui_->chkEnaCallLogging, s.callLogging},
        {ui_->chkEnaVehicleTracking, s.vehicleTracking}, {ui_->chkPausePredNonPred, s.pauseOn},
    };
    for (const auto& [box, ticked] : boxes)
        box->setChecked(ticked);
    ui_->cmbRxGroup->setCurrentIndex(s.rxGroup);
    ui_->cmbTxGroup->setCurrentIndex(s.txGroup);
    ui_->cmbPttAni->setCurrentIndex(s.pttAni);
    ui_->cmbSelcallToneset->setCurrentIndex(s.toneSet);
    ui_->cmbSelcallTonePeriod->setCurrentIndex(s.tonePeriodItem);
    // Predictive is set before non-predictive and display because their handlers clamp to it. With
    // an old predictive of 4 and stored values of 7 and 6, setting non-predictive first would cut
    // 6 to 4.
    ui_->hsbTonesPred->setValue(s.predictive);
    ui_->hsbToneNonPred->setValue(s.nonPredictive);
    ui_->hsbTonesDisplay->setValue(s.display);
    ui_->hsbLeadInDelay->setValue(s.leadInDelayTens);
    ui_->hsbPttLeadin->setValue(s.pttLeadInTens);
    ui_->hsbPausePredNonPred->setValue(s.pause);
    ui_->hsbBeepDuration->setValue(s.beepDuration);
    // setValue emits only on a change, so the labels are refreshed here even when every bar
    // already held its value.
    UpdateLabels();
}

SelcallSettings TfrmSelcall::Controls() const
{
    SelcallSettings s;
    // Member pointers pair each settings flag with its box, using the same pairs as LoadControls.
    // A box added to one table must be added to the other.
    const std::pair<bool SelcallSettings::*, QCheckBox*> boxes[] = {
        {&SelcallSettings::receiver, ui_->chkSelcallDecEnabled},
        {&SelcallSettings::transmitter, ui_->chkSelcallEncEnabled},
        {&SelcallSettings::leadInDelay, ui_->chkLeadInDelayEnabled},
        {&SelcallSettings::leadInTone, ui_->chkLeadInToneEnabled},
        {&SelcallSettings::beepAlarms, ui_->chkBeepAlarms},
        {&SelcallSettings::leadOut, ui_->chkLeadOutEnabled},
        {&SelcallSettings::appendAni, ui_->chkAppendAni},
        {&SelcallSettings::beepAck, ui_->chkBeepAckEnabled},
        {&SelcallSettings::edgeAniDecode, ui_->chkEdgeAniDecode},
        {&SelcallSettings::page, ui_->chkPageEnabled},
        {&SelcallSettings::ctcssSelcall, ui_->chkCtcssSelcall},
        {&SelcallSettings::ringAlert, ui_->chkRingAlert},
        {&SelcallSettings::slowBeeps, ui_->chkSlowBeeps},
        {&SelcallSettings::unmuteOnSelcall, ui_->chkUnmuteOnSelcall},
        {&SelcallSettings::reenterQuiet, ui_->chkReenterQuiet},
        {&SelcallSettings::muteAudio, ui_->chkMuteAudioRxSelcall},
        {&SelcallSettings::thirdToneReset, ui_->chk3rdToneReset},
        {&SelcallSettings::alarmIn, ui_->chkAlarmInEnable},
        {&SelcallSettings::groupBeepAlarms, ui_->chkGrpBeepAlarms},
        {&SelcallSettings::callLogging, ui_->chkEnaCallLogging},
        {&SelcallSettings::vehicleTracking, ui_->chkEnaVehicleTracking},
        {&SelcallSettings::pauseOn, ui_->chkPausePredNonPred},
    };
    for (const auto& [member, box] : boxes)
        s.*member = box->isChecked();
    s.rxGroup = ui_->cmbRxGroup->currentIndex();
    s.txGroup = ui_->cmbTxGroup->currentIndex();
    s.pttAni = ui_->cmbPttAni->currentIndex();
    s.toneSet = ui_->cmbSelcallToneset->currentIndex();
    s.tonePeriodItem = ui_->cmbSelcallTonePeriod->currentIndex();
    s.predictive = ui_->hsbTonesPred->value();
    s.nonPredictive = ui_->hsbToneNonPred->value();
    s.display = ui_->hsbTonesDisplay->value();
    s.leadInDelayTens = ui_->hsbLeadInDelay->value();
    s.pttLeadInTens = ui_->hsbPttLeadin->value();
    s.pause = ui_->hsbPausePredNonPred->value();
    s.beepDuration = ui_->hsbBeepDuration->value();
    return s;
}

void TfrmSelcall::UpdateLabels()
{
    ui_->lblTonePred->setText(QString::number(ui_->hsbTonesPred->value()));
    ui_->lblToneNonPred->setText(QString::number(ui_->hsbToneNonPred->value()));
    ui_->lblTonesDisplay->setText(QString::number(ui_->hsbTonesDisplay->value()));
    // The lead-in and PTT lead-in bars count 10 ms steps, so 25 shows as 250ms. The pause bar is
    // shown as is in ms, and the beep bar in seconds.
    ui_->lblLeadInDelay->setText(QStringLiteral("%1ms").arg(ui_->hsbLeadInDelay->value() * 10));
    ui_->lblPttLeadin->setText(QStringLiteral("%1ms").arg(ui_->hsbPttLeadin->value() * 10));
    ui_->lblPausePredNonPred->setText(QStringLiteral("%1ms").arg(ui_->hsbPausePredNonPred->value()));
    ui_->lblBeepDurationValue->setText(QStringLiteral("%1s").arg(ui_->hsbBeepDuration->value()));
}

// Lowering predictive pulls the others down. Going from 6 to 3 with non-predictive at 5 and
// display at 4 sets both to 3, and each setValue also runs that bar's own handler.
void TfrmSelcall::hsbTonesPredChange()
{
    const int predictive = ui_->hsbTonesPred->value();
    if (ui_->hsbToneNonPred->value() > predictive)
        ui_->hsbToneNonPred->setValue(predictive);
    // Display is capped at the smaller of predictive and kMaxDisplay, and raising predictive never
    // raises it.
    if (ui_->hsbTonesDisplay->value() > std::min(predictive, SelcallField::kMaxDisplay))
        ui_->hsbTonesDisplay->setValue(std::min(predictive, SelcallField::kMaxDisplay));
    UpdateLabels();
    // Only user moves count, because loading keeps loading_ set.
    if (!loading_)
        toneCountChanged_ = true;
}

void TfrmSelcall::hsbToneNonPredChange()
{
    // A non-predictive value raised past predictive is pushed back to the predictive value.
    if (ui_->hsbToneNonPred->value() > ui_->hsbTonesPred->value())
        ui_->hsbToneNonPred->setValue(ui_->hsbTonesPred->value());
    UpdateLabels();
}

void TfrmSelcall::hsbTonesDisplayChange()
{
    const int highest = std::min(ui_->hsbTonesPred->value(), SelcallField::kMaxDisplay);
    if (ui_->hsbTonesDisplay->value() > highest)
        ui_->hsbTonesDisplay->setValue(highest);
    UpdateLabels();
}

void TfrmSelcall::chkLeadInDelayEnabledClick()
{
    // Loading never shows the note below and never recomputes enabling.
    if (loading_)
        return;
    ApplyEnabling();
    // In power save the radio's receiver sleeps: a call needs its lead in.
    if (!ui_->chkLeadInDelayEnabled->isChecked()
        && (image_.Buffer().GetByte(SelcallField::kPowerSave) & SelcallField::kPowerSaveBit))
        dialogs_.Message(this, QStringLiteral("Selcall lead in tone must\nbe used with power save mode."),
                         QStringLiteral("Power Save"), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

void TfrmSelcall::ApplyEnabling()
{
    // Receive-only controls follow the receive box and transmit-only ones follow the transmit box.
    // The toneset, tone counts, memories, page/alarm and pause box need either one. Lead-in delay
    // and tone also need their own box, PTT lead-in needs PTT ANI item 1, and the pause bar needs
    // the pause box ticked.
    const bool rx = ui_->chkSelcallDecEnabled->isChecked();
    const bool tx = ui_->chkSelcallEncEnabled->isChecked();
    auto enable = [](std::initializer_list<QWidget*> controls, bool on) {
        for (QWidget* c : controls)
            c->setEnabled(on);
    };
    enable({ui_->chkEdgeAniDecode, ui_->chkBeepAckEnabled, ui_->chkRingAlert, ui_->chkBeepAlarms,
            ui_->chkGrpBeepAlarms, ui_->chkSlowBeeps, ui_->lblBeepDuration, ui_->hsbBeepDuration,
            ui_->lblBeepDurationValue, ui_->chkMuteAudioRxSelcall, ui_->chkUnmuteOnSelcall, ui_->chkReenterQuiet,
            ui_->chk3rdToneReset, ui_->cmbRxGroup, ui_->chkCtcssSelcall},
           rx);
    enable({ui_->chkAppendAni, ui_->chkLeadOutEnabled, ui_->chkLeadInDelayEnabled, ui_->cmbTxGroup, ui_->lblPttAni,
            ui_->cmbPttAni},
           tx);
    enable({ui_->hsbLeadInDelay, ui_->lblLeadInDelay, ui_->chkLeadInToneEnabled},
           tx && ui_->chkLeadInDelayEnabled->isChecked());
    enable({ui_->cmbSelcallToneset, ui_->lblSelcallToneset}, tx || rx);
    enable({ui_->hsbPttLeadin, ui_->lblPttLeadin, ui_->lblPttLeadinCaption}, tx && ui_->cmbPttAni->currentIndex() == 1);
    const bool any = tx || rx;
    enable({ui_->cmbSelcallTonePeriod, ui_->lblSelcallTonePeriod, ui_->btnSelcallMem, ui_->btnPageAlarm, ui_->hsbTonesPred,
            ui_->lblNumPredTones, ui_->lblTonePred, ui_->hsbToneNonPred, ui_->lblNumNonPredTones, ui_->lblToneNonPred,
            ui_->hsbTonesDisplay, ui_->lblNumTonesDisplay, ui_->lblTonesDisplay, ui_->chkAlarmInEnable,
            ui_->chkPageEnabled, ui_->chkPausePredNonPred},
           any);
    enable({ui_->hsbPausePredNonPred, ui_->lblPausePredNonPred}, any && ui_->chkPausePredNonPred->isChecked());
}

void TfrmSelcall::btnSelcallMemClick()
{
    // Passes the tone count and page tick as shown here, not as stored, so the idents are sized
    // and labelled for changes not yet saved.
    idents_->Prepare(ui_->hsbTonesPred->value(), ui_->chkPageEnabled->isChecked());
    idents_->exec();
}

void TfrmSelcall::OKBtnClick()
{
    // The question is asked only when the user moved the predictive bar during this showing. Yes
    // opens the idents dialog and returns here, and either answer, or that dialog's Cancel, still
    // goes on to store and close.
    if (toneCountChanged_
        && dialogs_.Message(this,
                            QStringLiteral("The number of Selcall Tones has changed.\nYou will need to check the "
                                           "Selcall idents.\n\nWould you like to edit them now?"),
                            QStringLiteral("Ident length changed"), Dialogs::Buttons::YesNo,
                            Dialogs::Icon::Question)
            == Dialogs::Answer::Yes)
        btnSelcallMemClick();
    // Writes every setting into the image; done then keeps them because the result is Accepted.
    Controls().Store(image_.Buffer());
    accept();
}

void TfrmSelcall::done(int result)
{
    // Every close path reaches done, so only an accepted close keeps the image as edited; any
    // other close puts back the copy taken in FormShow.
    snapshot_.Settle(image_.Buffer(), result == QDialog::Accepted);
    QDialog::done(result);
}

} // namespace pmr
