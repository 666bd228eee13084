/*
 * A dialog that edits a data radio's modem, serial port, power save and timer settings; a separate
 * page object handles its Telemetry tab. FormCreate finds each port's controls by object name and
 * connects their clicks. Each time the dialog is shown, it reads the image into loaded_ and into
 * the Telemetry page, fills the controls, and recomputes which controls are enabled and visible.
 * The enabled and visible state then follows the modem type, port type, raw bytes mode, power save
 * and high speed choices. On OK, every editable field is checked, the controls are gathered over a
 * copy of loaded_, and both settings sets are written to the image before the dialog is accepted.
 */
#include "Data_edit.h"

#include "telemetry/Data_tele.h"
#include "telemetry/DataTelemetryFields.h"
#include "telemetry/DottedAddress.h"
#include "telemetry/Io_route.h"
#include "telemetry/Rawbytes.h"
#include "ui/Dialogs.h"
#include "ui/HelpPanel.h"
#include "ui/KeyFilter.h"
#include "ui/LeaveWatch.h"
#include "ui_Data_edit.h"

#include <QShowEvent>


using namespace DataField;

namespace {

// This returns the value as hexadecimal text with the given number of digits.
QString Hex(int value, int digits)
{
    return HexNumber::Text(value, digits);
}

// Reads a hexadecimal field; -1 when it holds no number.
int ParseHex(const QString& text)
{
    return HexNumber::Value(text.trimmed(), 8);
}

const char* const kInvalidCaption = "Invalid value";

} // namespace

// The image, Dialogs and both sub-windows are held by reference, so they must outlive this dialog.
// FormCreate runs after setupUi because it looks up the widgets that setupUi creates.
TfrmData::TfrmData(EEPROM& image, Dialogs& dialogs, TfrmInputRoute& inputRoute, TfrmRawBytes& rawBytes,
                   QWidget* parent)
    : QDialog(parent), image_(image), dialogs_(dialogs), inputRoute_(inputRoute), rawBytesWindow_(rawBytes),
      ui_(std::make_unique<Ui::TfrmData>())
{
    ui_->setupUi(this);
    // The help panel and the Telemetry page are given Qt parents, so Qt deletes them together with
    // the dialog.
    help_ = new HelpPanel(ui_->HelpText, this);
    telemetry_ = new TDataTelemetryPage(ui_->tabTelemetry);
    ui_->telemetryLayout->addWidget(telemetry_);
    telemetry_->SetInputRouteWindow(&inputRoute_);
    FormCreate();
}

TfrmData::~TfrmData() = default;

void TfrmData::FormCreate()
{
    // Because advanced_ is false, the raw bytes group is shown only while a raw bytes mode other
    // than off is chosen (see ApplyModemType).
    advanced_ = false;
    ui_->PageControl->setCurrentIndex(0);

    // Controls are found by object name with the port number filled in; for example, port 1's
    // delay box is "chkP1DelayTx".
    for (int n = 0; n < kPortCount; ++n) {
        PortControls& p = ports_[static_cast<size_t>(n)];
        // The pointer argument serves only to select the widget type T. findChild returns null
        // when no child has that name.
        auto find = [this, n](auto* type, const char* pattern) {
            using T = std::remove_pointer_t<decltype(type)>;
            return findChild<T*>(QString::fromLatin1(pattern).arg(n));
        };
        // Only port 0's type buttons carry an extra "1" suffix, as in "rbP0Text1"; the buttons of
        // ports 1 and 2 have no suffix.
        const QString suffix = n == 0 ? QStringLiteral("1") : QString();
        const char* typeNames[] = {"rbP%1PassThrough", "rbP%1PassThroughAck", "rbP%1Text", "rbP%1ZynHead",
                                   "rbP%1GpsListen"};
        // The five buttons are stored in PortType order, so index t stands for
        // static_cast<PortType>(t). CurrentPortType, LoadControls and ApplyModemType depend on
        // this order.
        for (int t = 0; t < 5; ++t)
            p.types[static_cast<size_t>(t)] =
                findChild<QRadioButton*>(QString::fromLatin1(typeNames[t]).arg(n) + suffix);
        p.typeGroup = find(static_cast<QGroupBox*>(nullptr), "gbP%1Type");
        p.triggerGroup = find(static_cast<QGroupBox*>(nullptr), "gbP%1Trigger");
        p.addressGroup = find(static_cast<QGroupBox*>(nullptr), "gbP%1Address");
        p.delayTx = find(static_cast<QCheckBox*>(nullptr), "chkP%1DelayTx");
        p.resetDelay = find(static_cast<QCheckBox*>(nullptr), "chkP%1DlyrstTx");
        p.termCharEnabled = find(static_cast<QCheckBox*>(nullptr), "chkP%1TermChar");
        p.echo = find(static_cast<QCheckBox*>(nullptr), "chkP%1EchoOn");
        p.xon = find(static_cast<QCheckBox*>(nullptr), "chkP%1XonHandshake");
        p.addChannel = find(static_cast<QCheckBox*>(nullptr), "chkP%1AddChToAddr");
        p.fromAddress = find(static_cast<QCheckBox*>(nullptr), "chkP%1FrmAddbefore");
        p.addressFirst = find(static_cast<QCheckBox*>(nullptr), "chkP%1AddressFirst");
        p.delay = find(static_cast<QLineEdit*>(nullptr), "txtP%1DelayTx");
        p.termChar = find(static_cast<QLineEdit*>(nullptr), "txtP%1TermChar");
        p.termCharLabel = find(static_cast<QLabel*>(nullptr), "lblP%1TermChar");
        p.charCount = find(static_cast<QLineEdit*>(nullptr), "txtP%1NumCharKeyup");
        p.xonMargin = find(static_cast<QLineEdit*>(nullptr), "txtP%1XonMargin");
        p.xoffMargin = find(static_cast<QLineEdit*>(nullptr), "txtP%1XoffMargin");
        p.xoffTimeout = find(static_cast<QLineEdit*>(nullptr), "txtP%1XoffTimeout");
        p.xonLabels = {find(static_cast<QLabel*>(nullptr), "lblP%1XonMargin"),
                       find(static_cast<QLabel*>(nullptr), "lblP%1XoffMargin"),
                       find(static_cast<QLabel*>(nullptr), "lblP%1XoffTimeout")};
        p.address = find(static_cast<QLineEdit*>(nullptr), "meditP%1HiAddress");
        p.defaultTo = find(static_cast<QLineEdit*>(nullptr), "meditP%1DefToAddress");
        // Only ports 1 and 2 have hardware combos. Every later use of p.hardware is guarded by n >
        // 0.
        if (n > 0) {
            p.hardware = {find(static_cast<QComboBox*>(nullptr), "cmbP%1PortModeBaud"),
                          find(static_cast<QComboBox*>(nullptr), "cmbP%1PortModeParity"),
                          find(static_cast<QComboBox*>(nullptr), "cmbP%1PortModeBits"),
                          find(static_cast<QComboBox*>(nullptr), "cmbP%1PortModeStopBits")};
            // The combo positions are fixed: 0 is baud, 1 is parity, 2 is data bits and 3 is stop
            // bits. LoadControls and Controls use the same positions.
            p.hardware[0]->addItems(PortHardware::BaudTexts());
            p.hardware[1]->addItems(PortHardware::ParityTexts());
            p.hardware[2]->addItems(PortHardware::DataBitsTexts());
            p.hardware[3]->addItems(PortHardware::StopBitsTexts());
        }
        // A click on any type button, trigger box, address box or the Xon box recomputes that
        // port's enabled state.
        for (QRadioButton* type : p.types)
            connect(type, &QRadioButton::clicked, this, [this, n] { PortTypeClick(n); });
        for (QCheckBox* box : {p.delayTx, p.resetDelay, p.termCharEnabled, p.addChannel, p.fromAddress,
                               p.addressFirst, p.xon})
            connect(box, &QCheckBox::clicked, this, [this, n] { PortTypeClick(n); });
    }

    // Keys: digits in the number fields, hexadecimal digits in the others.
    auto* digits = new KeyFilter(KeyFilter::Digits(), KeyFilter::Case::AsTyped, true, this);
    auto* hex = new KeyFilter(KeyFilter::HexDigits(), KeyFilter::Case::AsTyped, true, this);
    // Number fields are checked when left, addresses written in full.
    auto* leave = new LeaveWatch(this);
    // Each number-rule field accepts only digits, up to 5 characters, which is enough for the
    // largest range (30000). It is checked when left, but only while the dialog is visible and the
    // field is enabled, so hiding the dialog or tabbing past a disabled field raises no message.
    for (const NumberRule& rule : DataNumberRules()) {
        auto* field = findChild<QLineEdit*>(QString::fromLatin1(rule.control));
        field->installEventFilter(digits);
        field->setMaxLength(5);
        leave->Watch(field, [this, field] {
            if (isVisible() && field->isEnabled())
                ValueCheck(field);
        });
    }
    for (QLineEdit* field : {ui_->txtSyncValue, ui_->txtP0TermChar, ui_->txtP1TermChar, ui_->txtP2TermChar,
                             ui_->txtDelayTriggerChar})
        field->installEventFilter(hex);
    // Each address field is rewritten to its normalised dotted form when the user leaves it.
    for (QLineEdit* field : {ui_->meditRadioAddress, ui_->meditP0HiAddress, ui_->meditP0DefToAddress,
                             ui_->meditP1HiAddress, ui_->meditP1DefToAddress, ui_->meditP2HiAddress,
                             ui_->meditP2DefToAddress})
        leave->Watch(field, [this, field] { meditAddr1Exit(field); });
    // The power save times step in 10 ms and are not typed.
    auto* noTyping = new KeyFilter(QString(), KeyFilter::Case::AsTyped, true, this);
    // The filter is built with an empty key set, so no typed key is passed on and these spinners
    // change only by stepping.
    ui_->sePSHoldOnTime->installEventFilter(noTyping);
    ui_->sePSOffTime->installEventFilter(noTyping);
    // Enter in the rate spinner does not press OK.
    ui_->seHighSpeedBaud->installEventFilter(new SwallowEnter(this));

    // A click on a modem type button or the multi-mode box reapplies the modem type with switched
    // = true, so the ports take their forced types.
    for (QRadioButton* type : {ui_->rbBasicByte, ui_->rbAsync, ui_->rbPacket})
        connect(type, &QRadioButton::clicked, this, &TfrmData::ModemTypeClick);
    connect(ui_->chkMultiMode, &QCheckBox::clicked, this, &TfrmData::ModemTypeClick);
    // Every format button runs rb9600Click, because only the last format shows the high speed
    // controls.
    for (QRadioButton* format :
         {ui_->rb1200, ui_->rbv23, ui_->rbB202, ui_->rb2400, ui_->rb4800, ui_->rb9600})
        connect(format, &QRadioButton::clicked, this, &TfrmData::rb9600Click);
    connect(ui_->chkHighSpeedEnable, &QCheckBox::clicked, this, &TfrmData::chkHighSpeedEnableClick);
    connect(ui_->chkPsEnable, &QCheckBox::clicked, this, &TfrmData::chkPsEnableClick);
    connect(ui_->chkExtraDelay, &QCheckBox::clicked, this, &TfrmData::chkExtraDelayClick);
    for (QRadioButton* mode : {ui_->rbRawBytesOff, ui_->rbRawBytesPacket, ui_->rbRawBytesVerbatim})
        connect(mode, &QRadioButton::clicked, this, &TfrmData::RawBytesModeClick);
    connect(ui_->btnRawBytes, &QPushButton::clicked, this, &TfrmData::btnRawBytesClick);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmData::OKBtnClick);
    // Cancel closes the dialog without writing anything, so the image keeps what it held.
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    SetHelpLines();
}

void TfrmData::SetHelpLines()
{
    // Each pair lists the controls that share one help line.
    const std::pair<QList<QWidget*>, const char*> lines[] = {
        {{ui_->OKBtn}, "The OK button exits the screen and saves any changes."},
        {{ui_->CancelBtn}, "The Cancel button exits the screen and discards any changes."},
        {{ui_->txtACKdelayTime, ui_->lblACKdelayTime}, "Delay time between receiving a valid packet and sending a response."},
        {{ui_->txtDTP, ui_->lblDTP},
         "Maximum amount of time the radio will attempt sending one packet if the channel is busy."},
        {{ui_->txtDelayTriggerChar, ui_->lblDelayTriggerChar}, "Specify the extra delay trigger character."},
        {{ui_->chkExtraDelay, ui_->txtExtraDelayTime, ui_->lblExtraDelayTime},
         "After receiving the trigger character, insert an extra idle time to the output data stream."},
        {{ui_->chkChecksum}, "Appends CRC on TX, ignore received frames containing CRC errors"},
        {{ui_->chkPsEnable}, "Enable Power Save Mode"},
        {{ui_->chkMultiMode}, "Allow processing of advanced addressable packets in Basic Byte Transparent Mode"},
        {{ui_->txtLetTime, ui_->lblLetTime}, "Time in ms of clean carrier before data modulation starts"},
        {{ui_->txtSyncValue, ui_->lblSyncValue}, "16 bit word used as over air frame sync"},
        {{ui_->edTOT, ui_->lblTOT}, "Set Timeout Timer value in seconds. Set to '0' to disable TOT."},
        {{ui_->txtRetryNumber, ui_->lblRetryNumber}, "Number of times a packet sent if no ACK"},
        {{ui_->txtRetryDelay, ui_->lblRetryDelay}, "Time in ms before next retry packet is sent if no ACK."},
        {{ui_->meditRadioAddress, ui_->lblRadioAddress},
         "Used to access radio status, telemetry, GPS, and configuration data. Must be unique across the network."},
        {{ui_->rbBasicByte},
         "Radio modem is in minimal overhead byte transparent mode. Each byte entering Port2 appears on Port2 of all "
         "other radios in the network. The radio layer provides framing only, with optional checksum. Select the TX "
         "conditions from 'Port2' tab."},
        {{ui_->rbAsync}, "Use Port2 for Asynchronous tx/rx (max: 2400bps)."},
        {{ui_->txtDmute, ui_->lblDmute}, "Digital mute treshold: if data level is too low, RS232 output is idle."},
        {{ui_->rbPacket}, "Enable logical resource addressing, multiple packet types and advanced configuration options"},
        {{ui_->gbFormat}, "Set the over air modulation format and baud rate"},
        {{ui_->rb1200}, "FFSK 1200/1800Hz, 1200bps"},
        {{ui_->rbv23}, "AFSK 1300/2100Hz, 1200bps"},
        {{ui_->rbB202}, "AFSK 1200/2200Hz, 1200bps"},
        {{ui_->rb2400}, "FFSK 1200/2400Hz, 2400bps"},
        {{ui_->rb4800}, "GMSK, 4800bps"},
        {{ui_->rb9600}, "GMSK, 7200bps (note: firmware v2.13g or later)"},
        {{ui_->chkSupressAudio}, "Mute speaker during a data packet reception"},
        {{ui_->chkResync},
         "Resynchronise data edges during Asynchronous transmit / receive. Reduces jitter on receive. Transmit bytes "
         "should be closely packed in a packet without random gaps between them."},
        {{ui_->chkP2FrmAddbefore},
         "If enabled, insert the 'From' address of the incoming data packet before the transparent data bytes"},
        {{ui_->seWDTimeout, ui_->lblWDTimeout},
         "If a receive or transmit packet transaction is not completed during the specified number of seconds the "
         "radio will be cold-start. Set to '0' to disable the watchdog timer. Suggested value: 60 seconds or more."},
        {{ui_->seDataTimer, ui_->lblDataTimer},
         "Specify the Alarm Out pulse length, in seconds, if a packet can not be delivered"},
    };
    for (const auto& [controls, line] : lines)
        for (QWidget* control : controls)
            help_->SetLine(control, QString::fromUtf8(line));
    // These texts are in PortType order, matching the index of p.types.
    const char* const typeLines[] = {
        "Minimal overhead, send bytes with optional checksum", "Radio layer ensures delivery of transparent bytes",
        "Communicate with the radio in plain ASCII text", "Connect a ZYN remote head and/or a PC programmer software",
        "Listen to a NMEA compatible talker device."};
    for (const PortControls& p : ports_) {
        for (size_t t = 0; t < p.types.size(); ++t)
            help_->SetLine(p.types[t], QString::fromUtf8(typeLines[t]));
        const std::pair<QList<QWidget*>, const char*> portLines[] = {
            {{p.delayTx}, "Start TX with the specified delay after the first character received"},
            {{p.delay}, "Specify time delay in ms"},
            {{p.resetDelay}, "Start TX with the specified delay after the last character received"},
            {{p.termCharEnabled, p.termChar, p.termCharLabel}, "Start TX if a specified character is received."},
            {{p.charCount}, "Start TX after a number of characters received"},
            {{p.addressFirst},
             "Remove the first two bytes of the data stream in Advanced Byte Transparent mode and use them as the "
             "'To' address in the over-air protocol instead of the 'Default To Address'"},
            {{p.addChannel},
             "Add the current Chanel Number to all outbound and inbound Addresses. Effectively creates logical "
             "'sub-channels' selectable by the chanel selector if all radio channels are programmed with the same "
             "RF frequency."},
            {{p.defaultTo},
             "Use as 'To' address in Advanced Byte Transparent mode if first two bytes from data stream are not used "
             "as address"},
            {{p.address},
             "Address range of the serial port of the radio. All traffic directed to addresses within this range "
             "(inclusive) will appear on the port."},
            {{p.echo}, "Character echo on port"},
            {{p.xon}, "Enable xon / xoff software handshaking"},
            {{p.xonMargin, p.xonLabels[0]}, "Send 'xon' to host if free space in input buffer raises above threshold"},
            {{p.xoffMargin, p.xonLabels[1]}, "Send 'xoff' to host if free space in input buffer drops below threshold"},
            {{p.xoffTimeout, p.xonLabels[2]}, "Restart communication to host after a timeout"},
        };
        for (const auto& [controls, line] : portLines)
            for (QWidget* control : controls)
                help_->SetLine(control, QString::fromUtf8(line));
    }
    telemetry_->SetHelpPanel(help_);
    // The other controls clear the panel.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (telemetry_->isAncestorOf(control) || control == telemetry_ || control == ui_->HelpText)
            continue;
        QWidget* parent = control->parentWidget();
        const bool placed = parent == this || qobject_cast<QGroupBox*>(parent) ||
                            ui_->PageControl->indexOf(parent) >= 0;
        if (placed && !help_->HasLine(control))
            help_->SetLine(control, QString());
    }
}

QString TfrmData::HelpLine() const
{
    return help_->Text();
}

void TfrmData::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show caused by the program, such as show() or exec(), reloads the dialog; a
    // spontaneous show from the window system does not. Each opening therefore starts again from
    // the image.
    if (!event->spontaneous())
        FormShow();
}

void TfrmData::FormShow()
{
    ui_->PageControl->setCurrentIndex(0);
    telemetry_->PrepareAddressFields();
    for (QLineEdit* field : {ui_->meditRadioAddress, ui_->meditP0HiAddress, ui_->meditP0DefToAddress,
                             ui_->meditP1HiAddress, ui_->meditP1DefToAddress, ui_->meditP2HiAddress,
                             ui_->meditP2DefToAddress})
        field->setInputMask(QString::fromLatin1(DottedAddress::kInputMask));

    // loaded_ is kept because Controls starts from it, so bits the dialog does not edit, and
    // fields left disabled, are written back as read.
    loaded_ = DataSettings::Load(image_);
    telemetry_->Load(DataTelemetrySettings::Load(image_));
    LoadControls(loaded_);
    // With switched false, only port 0 is forced here; Load has already given the other ports a
    // type their modem type offers.
    ApplyModemType(false);
}

void TfrmData::LoadControls(const DataSettings& s)
{
    ui_->seWDTimeout->setValue(s.watchdog);
    ui_->seDataTimer->setValue(s.alarmPulse);
    ui_->chkExtraDelay->setChecked(s.extraDelay);
    ui_->txtExtraDelayTime->setText(QString::number(s.extraDelayMs));
    ui_->txtDelayTriggerChar->setText(Hex(s.extraDelayChar, 2));
    // setChecked does not emit clicked, so each dependent enabling handler is called here
    // directly.
    chkExtraDelayClick();
    ui_->txtACKdelayTime->setText(QString::number(s.ackDelay));
    ui_->txtDTP->setText(QString::number(s.persistence));
    ui_->txtDmute->setValue(s.dmute);
    ui_->rbBasicByte->setChecked(s.modemType == ModemType::BasicByte);
    ui_->rbAsync->setChecked(s.modemType == ModemType::Async);
    ui_->rbPacket->setChecked(s.modemType == ModemType::Packet);
    QRadioButton* formats[] = {ui_->rb1200, ui_->rbv23, ui_->rbB202, ui_->rb2400, ui_->rb4800, ui_->rb9600};
    // The format's enum value is the index of its button.
    formats[static_cast<int>(s.format)]->setChecked(true);
    // storedHighSpeed_ is 0 when high speed is off. chkHighSpeedEnableClick uses it to restore the
    // rate when the box is checked again.
    storedHighSpeed_ = s.highSpeed ? static_cast<unsigned>(s.highSpeedRate) : 0u;
    ui_->chkHighSpeedEnable->setChecked(s.highSpeed);
    ui_->seHighSpeedBaud->setValue(s.highSpeedRate);
    // ApplyHighSpeed runs after the rate is set, and it resets the spinner to 7200 when the box is
    // unchecked.
    ApplyHighSpeed();
    rb9600Click();
    ui_->chkPsEnable->setChecked(s.powerSave);
    ui_->chkChecksum->setChecked(s.checksum);
    ui_->chkMultiMode->setChecked(s.multiMode);
    ui_->chkFullDuplex->setChecked(s.fullDuplex);
    ui_->chkSupressAudio->setChecked(s.suppressAudio);
    ui_->chkResync->setChecked(s.resync);
    ui_->txtLetTime->setText(QString::number(s.linkEstablish));
    ui_->txtSyncValue->setText(Hex(s.syncWord, 4));
    ui_->txtRetryNumber->setText(QString::number(s.retryNumber));
    ui_->txtRetryDelay->setText(QString::number(s.retryDelayMs));
    ui_->meditRadioAddress->setText(DottedAddress::Text(s.radioAddress));
    for (int n = 0; n < kPortCount; ++n) {
        const DataPortSettings& d = s.ports[static_cast<size_t>(n)];
        PortControls& p = ports_[static_cast<size_t>(n)];
        p.types[static_cast<size_t>(d.type)]->setChecked(true);
        p.address->setText(DottedAddress::Text(d.address));
        p.defaultTo->setText(DottedAddress::Text(d.defaultTo));
        p.delayTx->setChecked(d.delayTx);
        p.resetDelay->setChecked(d.resetDelay);
        p.termCharEnabled->setChecked(d.termCharEnabled);
        p.echo->setChecked(d.echo);
        p.xon->setChecked(d.xon);
        p.addChannel->setChecked(d.addChannel);
        p.fromAddress->setChecked(d.fromAddress);
        p.addressFirst->setChecked(d.addressFirst);
        p.delay->setText(QString::number(d.delayMs));
        p.termChar->setText(Hex(d.termChar, 2));
        p.charCount->setText(QString::number(d.charCount));
        p.xonMargin->setText(QString::number(d.xonMargin));
        p.xoffMargin->setText(QString::number(d.xoffMargin));
        p.xoffTimeout->setText(QString::number(d.xoffTimeoutMs));
        if (n > 0) {
            // baud is an index into BaudTexts; parity, data bits and stop bits use their combos'
            // item order.
            p.hardware[0]->setCurrentIndex(d.hardware.baud);
            p.hardware[1]->setCurrentIndex(static_cast<int>(d.hardware.parity));
            p.hardware[2]->setCurrentIndex(d.hardware.sevenBits ? 1 : 0);
            p.hardware[3]->setCurrentIndex(d.hardware.twoStopBits ? 1 : 0);
        }
    }
    ui_->edTOT->setValue(s.timeOutSeconds);
    // The raw bytes record is kept apart from the controls and changes only through the raw bytes
    // window.
    rawBytes_ = s.rawBytes;
    ui_->rbRawBytesOff->setChecked(s.rawBytesMode == RawBytesMode::kOff);
    ui_->rbRawBytesPacket->setChecked(s.rawBytesMode == RawBytesMode::kPacket);
    ui_->rbRawBytesVerbatim->setChecked(s.rawBytesMode == RawBytesMode::kVerbatim);
    ui_->sePSHoldOnTime->setValue(s.powerSaveHoldOnMs);
    ui_->sePSOffTime->setValue(s.powerSaveOffMs);
}

// Packet is returned when neither of the other two buttons is checked.
ModemType TfrmData::CurrentModemType() const
{
    if (ui_->rbBasicByte->isChecked())
        return ModemType::BasicByte;
    if (ui_->rbAsync->isChecked())
        return ModemType::Async;
    return ModemType::Packet;
}

OverAirFormat TfrmData::CurrentFormat() const
{
    const QRadioButton* formats[] = {ui_->rb1200, ui_->rbv23, ui_->rbB202, ui_->rb2400, ui_->rb4800, ui_->rb9600};
    for (int f = 0; f < 6; ++f)
        if (formats[f]->isChecked())
            return static_cast<OverAirFormat>(f);
    return OverAirFormat::Ffsk1200;
}

PortType TfrmData::CurrentPortType(int port) const
{
    const PortControls& p = ports_[static_cast<size_t>(port)];
    for (size_t t = 0; t < p.types.size(); ++t)
        if (p.types[t]->isChecked())
            return static_cast<PortType>(t);
    return PortType::TextMode;
}

int TfrmData::CurrentRawBytesMode() const
{
    if (ui_->rbRawBytesPacket->isChecked())
        return RawBytesMode::kPacket;
    if (ui_->rbRawBytesVerbatim->isChecked())
        return RawBytesMode::kVerbatim;
    return RawBytesMode::kOff;
}

void TfrmData::ModemTypeClick()
{
    ApplyModemType(true);
}

void TfrmData::ApplyModemType(bool switched)
{
    const ModemType type = CurrentModemType();
    const bool basic = type == ModemType::BasicByte;
    const bool async = type == ModemType::Async;
    const bool packet = type == ModemType::Packet;
    const bool multiMode = ui_->chkMultiMode->isChecked();

    // The ACK delay fields, the Telemetry tab and the radio address are available only in packet
    // mode or in Basic Byte with multi-mode.
    const bool ack = packet || (basic && multiMode);
    for (QWidget* w : {static_cast<QWidget*>(ui_->txtACKdelayTime), static_cast<QWidget*>(ui_->lblACKdelayTime),
                       static_cast<QWidget*>(ui_->lblACKdelayUnit)})
        w->setEnabled(ack);
    const int telemetryPage = ui_->PageControl->indexOf(ui_->tabTelemetry);
    // The Telemetry tab is both hidden and disabled, so it can be neither seen nor reached.
    ui_->PageControl->setTabVisible(telemetryPage, ack);
    ui_->PageControl->setTabEnabled(telemetryPage, ack);
    for (QWidget* w : {static_cast<QWidget*>(ui_->txtDTP), static_cast<QWidget*>(ui_->lblDTP),
                       static_cast<QWidget*>(ui_->lblDTPUnit)})
        w->setEnabled(!async);
    // In asynchronous mode the modem takes port 2, so port 2's hardware settings are disabled.
    ui_->gbP2Hardware->setEnabled(!async);

    ui_->txtDmute->setVisible(async);
    ui_->lblDmute->setVisible(async);
    // The 4800 and 7200 buttons are disabled in asynchronous mode. A format that is already
    // checked stays checked.
    ui_->rb4800->setEnabled(!async);
    ui_->rb9600->setEnabled(!async);
    ui_->chkHighSpeedEnable->setEnabled(!async);
    // The rate spinner is enabled only outside asynchronous mode, and only while the high speed
    // box is checked.
    ui_->seHighSpeedBaud->setEnabled(!async && ui_->chkHighSpeedEnable->isChecked());

    auto enable = [](std::initializer_list<QWidget*> widgets, bool on) {
        for (QWidget* w : widgets)
            w->setEnabled(on);
    };
    enable({ui_->chkFullDuplex}, packet);
    enable({ui_->txtRetryNumber, ui_->lblRetryNumber, ui_->txtRetryDelay, ui_->lblRetryDelay, ui_->lblRetryDelayUnit},
           packet);
    enable({ui_->chkResync}, async);
    enable({ui_->meditRadioAddress, ui_->lblRadioAddress}, packet || (basic && multiMode));
    enable({ui_->chkMultiMode, ui_->chkChecksum}, basic);
    enable({ui_->chkPsEnable, ui_->chkSupressAudio, ui_->txtSyncValue, ui_->lblSyncValue}, !async);

    for (int n = 0; n < kPortCount; ++n) {
        PortControls& p = ports_[static_cast<size_t>(n)];
        for (size_t t = 0; t < p.types.size(); ++t) {
            const auto portType = static_cast<PortType>(t);
            // Each type button's availability and caption depend on both the modem type and the
            // port.
            p.types[t]->setEnabled(PortChoices::Enabled(type, n, portType));
            p.types[t]->setText(PortChoices::Caption(type, n, portType));
        }
        // A port takes the type the modem type gives it when the user
        // switches; at show the settings have done so where the stored type
        // is not offered.
        if (const std::optional<PortType> forced = PortChoices::Forced(type, n)) {
            if (switched || n == 0)
                p.types[static_cast<size_t>(*forced)]->setChecked(true);
        }
    }

    // In asynchronous mode the raw bytes group is never visible.
    ui_->gbRawBytes->setVisible((advanced_ || CurrentRawBytesMode() != RawBytesMode::kOff) && !async);
    // Port states are recomputed after the modem type and raw bytes state are settled because they
    // read both. Power save comes last because it reads chkPsEnable's enabled state, which was set
    // above.
    for (int n = 0; n < kPortCount; ++n)
        ApplyPortType(n);
    ApplyPowerSave();
}

void TfrmData::PortTypeClick(int port)
{
    ApplyPortType(port);
}

void TfrmData::ApplyPortType(int port)
{
    PortControls& p = ports_[static_cast<size_t>(port)];
    // Every port's handshaking margins follow its Xon box.
    const bool xon = p.xon->isChecked();
    // This happens before the raw bytes early return, so port 2's Xon fields still follow its Xon
    // box in raw bytes mode.
    for (QWidget* w : {static_cast<QWidget*>(p.xonMargin), static_cast<QWidget*>(p.xoffMargin),
                       static_cast<QWidget*>(p.xoffTimeout)})
        w->setEnabled(xon);
    for (QLabel* label : p.xonLabels)
        label->setEnabled(xon);

    // While port 2 sends raw bytes, its type buttons are hidden, a label is shown in their place,
    // and its trigger and address groups are disabled.
    if (port == 2) {
        const bool raw = CurrentRawBytesMode() != RawBytesMode::kOff;
        for (QRadioButton* type : p.types)
            type->setVisible(!raw);
        ui_->lblP2RawBytes->setVisible(raw);
        if (raw) {
            p.triggerGroup->setEnabled(false);
            p.addressGroup->setEnabled(false);
            return;
        }
    }
    const ModemType modem = CurrentModemType();
    const PortType type = CurrentPortType(port);
    const bool transparent = type == PortType::ByteTransparent || type == PortType::ByteTransparentAck;
    // Only the two byte-transparent types have trigger conditions, and those are unavailable in
    // asynchronous mode; only packet mode has address settings.
    p.triggerGroup->setEnabled(transparent && modem != ModemType::Async);
    p.termChar->setEnabled(p.termCharEnabled->isChecked());
    p.termCharLabel->setEnabled(p.termCharEnabled->isChecked());
    p.addressGroup->setEnabled(transparent && modem == ModemType::Packet);
}

void TfrmData::ApplyPowerSave()
{
    // The box has to be both enabled and checked, so in asynchronous mode (box disabled) the times
    // are disabled even when the box is still checked.
    const bool on = ui_->chkPsEnable->isEnabled() && ui_->chkPsEnable->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ui_->sePSHoldOnTime), static_cast<QWidget*>(ui_->lblPSHoldOnTime),
                       static_cast<QWidget*>(ui_->lblPSHoldOnUnit), static_cast<QWidget*>(ui_->sePSOffTime),
                       static_cast<QWidget*>(ui_->lblPSOffTime), static_cast<QWidget*>(ui_->lblPSOffUnit)})
        w->setEnabled(on);
}

void TfrmData::chkPsEnableClick()
{
    ApplyPowerSave();
}

void TfrmData::chkExtraDelayClick()
{
    const bool on = ui_->chkExtraDelay->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ui_->txtExtraDelayTime), static_cast<QWidget*>(ui_->lblExtraDelayTime),
                       static_cast<QWidget*>(ui_->txtDelayTriggerChar),
                       static_cast<QWidget*>(ui_->lblDelayTriggerChar)})
        w->setEnabled(on);
}

void TfrmData::rb9600Click()
{
    // The high speed box and rate appear only while the last format button is checked.
    const bool fast = ui_->rb9600->isChecked();
    ui_->chkHighSpeedEnable->setVisible(fast);
    ui_->seHighSpeedBaud->setVisible(fast);
}

void TfrmData::chkHighSpeedEnableClick()
{
    // Checking the box restores the stored rate if it lies within 3600..8000 and otherwise
    // proposes 7200. For example, a stored 0 gives 7200 and a stored 5000 gives 5000.
    if (ui_->chkHighSpeedEnable->isChecked())
        ui_->seHighSpeedBaud->setValue(HighSpeed::IsOn(storedHighSpeed_) ? static_cast<int>(storedHighSpeed_)
                                                                          : HighSpeed::kProposed);
    ApplyHighSpeed();
}

void TfrmData::ApplyHighSpeed()
{
    const bool on = ui_->chkHighSpeedEnable->isChecked();
    // When the box is unchecked, the spinner is reset to 7200, so Controls collects highSpeed
    // false together with a rate of 7200.
    if (!on)
        ui_->seHighSpeedBaud->setValue(HighSpeed::kProposed);
    ui_->seHighSpeedBaud->setEnabled(on && ui_->chkHighSpeedEnable->isEnabled());
    // The last format button's caption shows whether high speed is on.
    ui_->rb9600->setText(on ? QStringLiteral("Hi-Speed") : QStringLiteral("7200"));
}

void TfrmData::RawBytesModeClick()
{
    // The raw bytes mode affects only port 2's controls.
    ApplyPortType(2);
}

void TfrmData::btnRawBytesClick()
{
    // The raw bytes window is loaded with a copy that reflects the current mode, sync word and
    // format; on Cancel, rawBytes_ and the sync field stay unchanged.
    RawBytesRecord record = rawBytes_;
    record.mode = RawBytesMode::WithMode(record.mode, CurrentRawBytesMode());
    // An unreadable sync field, for which ParseHex returns −1, is passed on as 0.
    record.fsync2 = std::max(0, ParseHex(ui_->txtSyncValue->text()));
    record.slowFormat = ModemFlags::IsSlowFormat(CurrentFormat());
    rawBytesWindow_.Load(record);
    if (rawBytesWindow_.exec() != QDialog::Accepted)
        return;
    rawBytes_ = rawBytesWindow_.Record();
    // The window may change the sync word, so the field is refreshed with the low 16 bits as four
    // hexadecimal digits.
    ui_->txtSyncValue->setText(Hex(rawBytes_.fsync2 & 0xFFFF, 4));
}

// The match is made on object name. A field without a rule gives null, which ValueCheck accepts.
const NumberRule* TfrmData::RuleFor(const QLineEdit* field) const
{
    for (const NumberRule& rule : DataNumberRules())
        if (field->objectName() == QLatin1String(rule.control))
            return &rule;
    return nullptr;
}

void TfrmData::ShowFieldProblem(QWidget* field, const QString& text)
{
    // The message is shown first; then the page that contains the field is brought forward and the
    // field receives focus.
    dialogs_.Message(this, text, QString::fromUtf8(kInvalidCaption), Dialogs::Buttons::Ok, Dialogs::Icon::Error);
    for (int page = 0; page < ui_->PageControl->count(); ++page) {
        if (ui_->PageControl->widget(page)->isAncestorOf(field)) {
            ui_->PageControl->setCurrentIndex(page);
            break;
        }
    }
    field->setFocus(Qt::OtherFocusReason);
}

bool TfrmData::ValueCheck(QLineEdit* field)
{
    const NumberRule* rule = RuleFor(field);
    if (!rule)
        return true;
    // An empty field is first filled with the rule's text and then checked like any other value.
    if (field->text().isEmpty())
        field->setText(QString::fromLatin1(rule->emptyText));
    bool ok = false;
    const int value = field->text().toInt(&ok);
    // For example, with a rule of 0..255, "300" and "12a" both fail, and the range message
    // appears.
    if (ok && value >= rule->minimum && value <= rule->maximum)
        return true;
    ShowFieldProblem(field, RangeMessage(*rule));
    return false;
}

void TfrmData::meditAddr1Exit(QLineEdit* field)
{
    field->setText(DottedAddress::Normalise(field->text()));
}

bool TfrmData::CheckFields()
{
    // Only what the user can put right is checked: a disabled field keeps
    // the value it was loaded with.
    for (const NumberRule& rule : DataNumberRules()) {
        auto* field = findChild<QLineEdit*>(QString::fromLatin1(rule.control));
        if (field->isEnabled() && !ValueCheck(field))
            return false;
    }
    const std::pair<QLineEdit*, int> hexFields[] = {
        {ui_->txtSyncValue, 4},  {ui_->txtP0TermChar, 2}, {ui_->txtP1TermChar, 2},
        {ui_->txtP2TermChar, 2}, {ui_->txtDelayTriggerChar, 2},
    };
    for (const auto& [field, digits] : hexFields) {
        // An empty field, or one holding anything that is not a hexadecimal number, fails this
        // check.
        if (field->isEnabled() && ParseHex(field->text()) < 0) {
            ShowFieldProblem(field, HexMessage(digits));
            return false;
        }
    }
    return true;
}

DataSettings TfrmData::Controls() const
{
    // Members this method never sets, such as the raw flag bytes and the modem flag word, keep
    // their loaded values.
    DataSettings s = loaded_;
    // A field the user could not edit keeps its loaded value.
    auto number = [](const QLineEdit* field, int loaded) {
        bool ok = false;
        const int value = field->text().toInt(&ok);
        // A text field counts only when it is enabled and holds a number. Spinners, check boxes
        // and addresses are read whatever their enabled state.
        return ok && field->isEnabled() ? value : loaded;
    };
    auto hex = [](const QLineEdit* field, int loaded) {
        const int value = ParseHex(field->text());
        return value >= 0 && field->isEnabled() ? value : loaded;
    };
    s.watchdog = ui_->seWDTimeout->value();
    s.alarmPulse = ui_->seDataTimer->value();
    s.extraDelay = ui_->chkExtraDelay->isChecked();
    s.extraDelayMs = number(ui_->txtExtraDelayTime, loaded_.extraDelayMs);
    s.extraDelayChar = hex(ui_->txtDelayTriggerChar, loaded_.extraDelayChar);
    s.ackDelay = number(ui_->txtACKdelayTime, loaded_.ackDelay);
    s.persistence = number(ui_->txtDTP, loaded_.persistence);
    s.modemType = CurrentModemType();
    s.format = CurrentFormat();
    s.dmute = ui_->txtDmute->value();
    s.highSpeed = ui_->chkHighSpeedEnable->isChecked();
    s.highSpeedRate = ui_->seHighSpeedBaud->value();
    s.powerSave = ui_->chkPsEnable->isChecked();
    s.checksum = ui_->chkChecksum->isChecked();
    s.multiMode = ui_->chkMultiMode->isChecked();
    s.fullDuplex = ui_->chkFullDuplex->isChecked();
    s.suppressAudio = ui_->chkSupressAudio->isChecked();
    s.resync = ui_->chkResync->isChecked();
    s.linkEstablish = number(ui_->txtLetTime, loaded_.linkEstablish);
    s.syncWord = hex(ui_->txtSyncValue, loaded_.syncWord);
    s.retryNumber = number(ui_->txtRetryNumber, loaded_.retryNumber);
    s.retryDelayMs = number(ui_->txtRetryDelay, loaded_.retryDelayMs);
    s.radioAddress = DottedAddress::Parse(ui_->meditRadioAddress->text());
    for (int n = 0; n < kPortCount; ++n) {
        const PortControls& p = ports_[static_cast<size_t>(n)];
        const DataPortSettings& was = loaded_.ports[static_cast<size_t>(n)];
        DataPortSettings& d = s.ports[static_cast<size_t>(n)];
        d.type = CurrentPortType(n);
        d.address = DottedAddress::Parse(p.address->text());
        d.defaultTo = DottedAddress::Parse(p.defaultTo->text());
        d.delayTx = p.delayTx->isChecked();
        d.resetDelay = p.resetDelay->isChecked();
        d.termCharEnabled = p.termCharEnabled->isChecked();
        d.echo = p.echo->isChecked();
        d.xon = p.xon->isChecked();
        d.addChannel = p.addChannel->isChecked();
        d.fromAddress = p.fromAddress->isChecked();
        d.addressFirst = p.addressFirst->isChecked();
        d.delayMs = number(p.delay, was.delayMs);
        d.termChar = hex(p.termChar, was.termChar);
        d.charCount = number(p.charCount, was.charCount);
        d.xonMargin = number(p.xonMargin, was.xonMargin);
        d.xoffMargin = number(p.xoffMargin, was.xoffMargin);
        d.xoffTimeoutMs = number(p.xoffTimeout, was.xoffTimeoutMs);
        if (n > 0) {
            // max(0, …) turns the −1 that an empty combo reports into the first item.
            d.hardware.baud = std::max(0, p.hardware[0]->currentIndex());
            d.hardware.parity = static_cast<PortHardware::Parity>(std::max(0, p.hardware[1]->currentIndex()));
            d.hardware.sevenBits = p.hardware[2]->currentIndex() == 1;
            d.hardware.twoStopBits = p.hardware[3]->currentIndex() == 1;
        }
    }
    s.timeOutSeconds = ui_->edTOT->value();
    s.rawBytes = rawBytes_;
    s.rawBytesMode = CurrentRawBytesMode();
    s.powerSaveHoldOnMs = ui_->sePSHoldOnTime->value();
    s.powerSaveOffMs = ui_->sePSOffTime->value();
    return s;
}

void TfrmData::OKBtnClick()
{
    // Every field is checked before anything is stored.
    if (!CheckFields())
        return;
    // Controls runs only after every enabled field has passed its check.
    const DataSettings s = Controls();
    // The Telemetry page's bytes are apart from the others.
    s.Store(image_);
    telemetry_->Settings().Store(image_);
    // The dialog is accepted only after both settings sets have been written to the image.
    accept();
}
