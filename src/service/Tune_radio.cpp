/*
 * A dialog that aligns a radio by editing its calibration values, driving its front panel and
 * mirroring its display. Each calibration address has an edit box and an up-down; every change
 * goes through writer_, which writes to the image and, when online, to the radio, after which the
 * box is redrawn from what writer_ holds. The Pmr deliverable writes on every keystroke, while
 * Telemetry writes only on Enter, an arrow, focus-out or close. FormShow resets everything on each
 * programmatic show, status reports arrive as a custom event, and done() releases tone, key and
 * transmit before going offline.
 */
#include "Tune_radio.h"

#include "platform/WindowMessages.h"
#include "service/HardwareFields.h"
#include "radio/Radio.h"
#include "ui/HelpPanel.h"
#include "ui/KeyFilter.h"
#include "ui/UpDown.h"
#include "ui_Tune_radio.h"

#include <QKeyEvent>
#include <QShowEvent>

using namespace Calibration;

namespace {

// SetHelpLines gives this line to the dialog itself and to every group box.
const char* const kNote =
    "Note: when radio is online any change is made directly to the radio and a suitable test set should be "
    "connected.";
const char* const kModulationHelp =
    "Adjust 'mod' for 3kHz(WB)/1.5kHz(NB) deviation with 1kHz test-tone.\nAdjust 'bal' for 3kHz(WB)/1.5kHz(NB) "
    "deviation with 50Hz test-tone.";
// Shown in the help area by WriteCalibration when writer_ reports Failed.
const char* const kWriteError = "Error writing to radio";
// Shown by SetPoint when the meter yields no average.
const char* const kReadError = "Error reading from radio";

} // namespace

TfrmTuneRadio::TfrmTuneRadio(Deliverable deliverable, ImageBlocks& image, TRadio& radio, QWidget* parent)
    : QDialog(parent), deliverable_(deliverable), image_(image), radio_(radio),
      ui_(std::make_unique<Ui::TfrmTuneRadio>()), writer_(deliverable, image, radio), meter_(radio)
{
    ui_->setupUi(this);
    const bool pmr = deliverable_ == Deliverable::Pmr;
    setWindowTitle(pmr ? QStringLiteral("Tune Radio") : QStringLiteral("Align Radio"));
    // Must run before the box loop below, because the Telemetry deliverable's Controls are looked
    // up with findChild under the names given here.
    NameControls();

    ui_->lblStep1->setText(pmr ? QStringLiteral("Step 1: Set RF signal generator to the S1 level (nominally -121dBm).")
                               : QStringLiteral("Step 1: Set RF signal generator to the S1 level (nominally -122dBm)."));
    ui_->lblStep2->setText(pmr ? QStringLiteral("Step 2: Set RF signal generator to the S9+ level (nominally -73dBm).")
                               : QStringLiteral("Step 2: Set RF signal generator to the S9+ level (nominally -85dBm)."));
    ui_->mmoWarning->setPlainText(QStringList{QStringLiteral("NOTE: Alignment "), QStringLiteral("should only "),
                                              QStringLiteral("be performed on "), QStringLiteral("simplex channels "),
                                              QStringLiteral("(1-99), and not on"), QStringLiteral("group channels.")}
                                      .join(QLatin1Char('\n')));
    // The test flags, warning text and extended alpha line exist only for Pmr; only the other
    // deliverable has the reset button.
    ui_->gbTestFlags->setVisible(pmr);
    ui_->mmoWarning->setVisible(pmr);
    ui_->lblExtAlpha->setVisible(pmr);
    ui_->btnResetRadio->setVisible(!pmr);
    QFont big = ui_->lblPanelChannel->font();
    // One and a half times the size, in integer arithmetic: 10 pt becomes 15, and 9 pt becomes 13.
    big.setPointSize(big.pointSize() * 3 / 2);
    big.setBold(true);
    for (QLabel* l : {ui_->lblPanelChannel, ui_->lblPanelLowerDisplay, ui_->lblExtAlpha})
        l->setFont(big);
    // An indicator going on or off does not move the rest of the window.
    for (QLabel* l : {ui_->lblIndScan, ui_->lblIndCall, ui_->lblIndTo, ui_->lblIndFrom, ui_->lblIndQ, ui_->lblIndM,
                      ui_->lblIndBusy, ui_->lblIndDup, ui_->lblIndTA, ui_->lblIndTx, ui_->lblIndQuiet,
                      ui_->lblIndSilent}) {
        QSizePolicy policy = l->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        l->setSizePolicy(policy);
    }

    // The calibration boxes: each up-down and edit box carries its address.
    auto* keys = new KeyFilter(TypedKeys(deliverable_), KeyFilter::Case::AsTyped, false, this);
    for (const Control& c : Controls(deliverable_)) {
        Box box{c.address, findChild<QLineEdit*>(c.edit), findChild<TUpDown*>(c.upDown)};
        // Every Control must name both an existing edit and an up-down.
        Q_ASSERT(box.edit && box.upDown);
        box.edit->setProperty("tag", c.address);
        box.upDown->setProperty("tag", c.address);
        box.edit->installEventFilter(keys);
        box.edit->installEventFilter(this);
        const int address = c.address;
        connect(box.upDown, &TUpDown::changing, this, [this, address](bool up) { UpDownClick(address, up); });
        // Only Pmr writes as text is typed. Telemetry leaves the value untaken until BoxTaken
        // runs.
        if (pmr)
            connect(box.edit, &QLineEdit::textEdited, this,
                    [this, address](const QString& text) { BoxEdited(address, text); });
        boxes_.push_back(box);
    }

    // Maps each panel button to its key code. FormShow also walks this list to enable or disable
    // the panel.
    keys_ = {{ui_->btnPanelF1, Key::F1}, {ui_->btnPanelF2, Key::F2}, {ui_->btnPanelF3, Key::F3},
             {ui_->btnPanelF4, Key::F4}, {ui_->btnPanelA, Key::A},   {ui_->btnPanelB, Key::B},
             {ui_->btnPanelCall, Key::Call}};
    for (const auto& [button, key] : keys_) {
        const int k = key;
        connect(button, &QPushButton::pressed, this, [this, k] { PanelKeyDown(k); });
        connect(button, &QPushButton::released, this, [this, k] { PanelKeyUp(k); });
    }
    // PanelKeyDown starts this timer. If the button is still down after kHoldMs, Held is sent
    // once; PanelKeyUp and done stop it.
    holdTimer_.setSingleShot(true);
    holdTimer_.setInterval(kHoldMs);
    connect(&holdTimer_, &QTimer::timeout, this, [this] {
        if (heldKey_ >= 0)
            SendKey(heldKey_, KeyAction::Held);
    });
    // Repeats until it is stopped. It runs only while "rssi poll" is checked.
    pollTimer_.setInterval(kPollMs);
    connect(&pollTimer_, &QTimer::timeout, this, &TfrmTuneRadio::PollTimerTimer);

    connect(ui_->btnTxOn, &QPushButton::clicked, this, &TfrmTuneRadio::btnTxOnClick);
    connect(ui_->btnTxOff, &QPushButton::clicked, this, &TfrmTuneRadio::btnTxOffClick);
    connect(ui_->csbChUpDn, &TUpDown::changing, this, &TfrmTuneRadio::csbChUpDnClick);
    // toggled fires for the button turning off as well as the one turning on. Reacting only to the
    // on side sends one tone request per change.
    for (QRadioButton* tone : {ui_->rbToneOff, ui_->rbTone50, ui_->rbTone1k})
        connect(tone, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rgTestToneClick();
        });
    connect(ui_->chk_rssi_poll, &QCheckBox::toggled, this, &TfrmTuneRadio::chk_rssi_pollClick);
    connect(ui_->btnSetS0, &QPushButton::clicked, this, &TfrmTuneRadio::btnSetS0Click);
    connect(ui_->btnSetS10, &QPushButton::clicked, this, &TfrmTuneRadio::btnSetS10Click);
    connect(ui_->chkTrackMod, &QCheckBox::toggled, this, &TfrmTuneRadio::chkTrackModClick);
    connect(ui_->chkLowPwr, &QCheckBox::toggled, this, &TfrmTuneRadio::TestFlagClick);
    connect(ui_->chkSquelch, &QCheckBox::toggled, this, &TfrmTuneRadio::TestFlagClick);
    connect(ui_->btnResetRadio, &QPushButton::clicked, this, &TfrmTuneRadio::btnResetRadioClick);
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::accept);

    // Kept so that the tab change can tell when the squelch tab is being left.
    squelchTab_ = ui_->pcAlign->indexOf(ui_->tsSquelch);
    connect(ui_->pcAlign, &QTabWidget::currentChanged, this, [this](int index) {
        // Levels are read only while their tab is in front.
        if (deliverable_ == Deliverable::Pmr && lastTab_ == squelchTab_ && index != squelchTab_)
            ui_->chk_rssi_poll->setChecked(false);
        lastTab_ = index;
    });
    // The first tab change compares against the tab shown at construction.
    lastTab_ = ui_->pcAlign->currentIndex();

    help_ = new HelpPanel(ui_->HelpText, this);
    SetHelpLines();
}

TfrmTuneRadio::~TfrmTuneRadio() = default;

// Some names differ for the Telemetry deliverable. Pmr keeps the names from the form.
void TfrmTuneRadio::NameControls()
{
    if (deliverable_ == Deliverable::Pmr)
        return;
    // ql4100 names some controls its own way.
    const std::pair<QObject*, const char*> names[] = {
        {ui_->upS0Value, "udS0Value"},          {ui_->upS10Value, "udS10Value"},
        {ui_->lblPanelChannel, "lblChannel"},   {ui_->lblPanelLowerDisplay, "lblLowerDisplay"},
        {ui_->btnPanelF1, "btnF1"},             {ui_->btnPanelF2, "btnF2"},
        {ui_->btnPanelF3, "btnF3"},             {ui_->btnPanelF4, "btnF4"},
        {ui_->btnPanelA, "btnA"},               {ui_->btnPanelB, "btnB"},
        {ui_->btnPanelCall, "btnCall"},         {ui_->csbChUpDn, "ChannelChange"},
        {ui_->chk_rssi_poll, "chkPolling"},     {ui_->txtNoiseLevel, "txtBusyLevel"},
    };
    for (const auto& [control, name] : names)
        control->setObjectName(QString::fromLatin1(name));
}

void TfrmTuneRadio::SetHelpLines()
{
    const QString note = QString::fromUtf8(kNote);
    help_->SetLine(this, note);
    // The common note is set first, so the more specific lines below replace it for gbModulation
    // and the buttons.
    for (QGroupBox* group : findChildren<QGroupBox*>())
        help_->SetLine(group, note);
    help_->SetLine(ui_->gbModulation, QString::fromUtf8(kModulationHelp));
    help_->SetLine(ui_->btnClose, QStringLiteral("The Close button exits the screen."));
    help_->SetLine(ui_->btnTxOn, QStringLiteral("Switch radio to transmit mode."));
    help_->SetLine(ui_->btnTxOff, QStringLiteral("Switch radio to receive mode."));
    if (deliverable_ == Deliverable::Telemetry)
        help_->SetLine(ui_->csbChUpDn, QStringLiteral("Change the radio channel."));
    // The calibration boxes' lines follow the model (the receiver's first
    // column is a notch on UHF models): set on every show.
}

QString TfrmTuneRadio::HelpLine() const
{
    return help_->Text();
}

// A linear search over boxes_. It returns nullptr for an address that has no box.
TUpDown* TfrmTuneRadio::UpDownAt(int address) const
{
    for (const Box& b : boxes_)
        if (b.address == address)
            return b.upDown;
    return nullptr;
}

QLineEdit* TfrmTuneRadio::EditAt(int address) const
{
    for (const Box& b : boxes_)
        if (b.address == address)
            return b.edit;
    return nullptr;
}

// Gives -1 for a button that is not a panel key.
int TfrmTuneRadio::KeyOf(const QPushButton* button) const
{
    for (const auto& [b, key] : keys_)
        if (b == button)
            return key;
    return -1;
}

// Matches either the edit or the up-down. eventFilter and done use it to tell whether a widget
// belongs to a calibration box.
const TfrmTuneRadio::Box* TfrmTuneRadio::BoxOf(const QObject* control) const
{
    for (const Box& b : boxes_)
        if (b.edit == control || b.upDown == control)
            return &b;
    return nullptr;
}

// Keeps the dialog and writer_ in step. writer_'s flag decides whether a write also reaches the
// radio.
void TfrmTuneRadio::SetOnline(bool online)
{
    online_ = online;
    writer_.SetOnline(online);
}

void TfrmTuneRadio::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a window being restored, leave the current state as it is. Only a
    // programmatic show resets the dialog.
    if (!event->spontaneous())
        FormShow();
}

void TfrmTuneRadio::FormShow()
{
    const bool pmr = deliverable_ == Deliverable::Pmr;
    closing_ = false;
    heldKey_ = -1;
    // 1. Receiving; no tracking.
    transmitting_ = false;
    {
        // Blocked so that clearing the box does not run chkTrackModClick against the previous
        // show's values.
        const QSignalBlocker block(ui_->chkTrackMod);
        ui_->chkTrackMod->setChecked(false);
    }
    // 2. Every control from the image; the model from its hardware byte.
    ShowModel();
    LoadBoxes();
    if (pmr) {
        // The test flag boxes are set from the image's byte. The blockers stop TestFlagClick from
        // writing that same byte straight back.
        const int flags = writer_.Byte(kTestFlags);
        const QSignalBlocker blockLow(ui_->chkLowPwr);
        const QSignalBlocker blockMute(ui_->chkSquelch);
        ui_->chkLowPwr->setChecked(flags & kTestLowPowerBit);
        ui_->chkSquelch->setChecked(flags & kTestMuteOpenBit);
    }
    // 3. Receiving.
    ui_->btnTxOn->setEnabled(true);
    ui_->btnTxOff->setEnabled(false);
    // 4. Modulation and balance only where the model has them.
    modulationLive_ = ModulationAdjustable(deliverable_, model_) && online_;
    SetModulationEnabled(modulationLive_);
    if (!ModulationAdjustable(deliverable_, model_)) {
        // Only the text is zeroed; nothing is written to the image or the radio.
        EditAt(kModulation)->setText(QStringLiteral("0"));
        EditAt(kBalance)->setText(QStringLiteral("0"));
    } else if (online_) {
        // This call is not blocked, so chkTrackModClick runs: it snapshots the loaded modulation
        // and balance as the tracking base and disables the balance box.
        ui_->chkTrackMod->setChecked(true);
    }
    // 5. Online or not.
    ui_->lblOnlineStatus->setText(online_ ? QStringLiteral("Aligning Radio LIVE") : QStringLiteral("Offline"));
    ui_->lblOnlineStatus->setProperty("colour", online_ ? QStringLiteral("green") : QStringLiteral("red"));
    ui_->lblOnlineStatus->setStyleSheet(online_ ? QStringLiteral("color: green; font-weight: bold;")
                                                : QStringLiteral("color: red; font-weight: bold;"));
    for (const auto& [button, key] : keys_)
        button->setEnabled(online_);
    ui_->csbChUpDn->setEnabled(online_);
    ui_->lblChannelChange->setEnabled(online_);
    ui_->btnSetS0->setEnabled(online_);
    ui_->btnSetS10->setEnabled(online_);
    ui_->btnResetRadio->setEnabled(online_);
    ClearDisplay();
    // Nothing goes to a radio that could not be read: it may be sitting in
    // its boot loader.
    if (online_ && pmr)
        radio_.RequestStatus();
    // 6. Tone off, no polling.
    {
        // Blocked so that no tone request is sent; the tone is only assumed to be off.
        const QSignalBlocker block(ui_->rbToneOff);
        ui_->rbToneOff->setChecked(true);
    }
    // setChecked emits nothing if the box is already clear. The direct call makes sure the level
    // boxes are disabled and the poll timer is stopped either way.
    ui_->chk_rssi_poll->setChecked(false);
    chk_rssi_pollClick();
    if (online_)
        radio_.RequestStatus();
    ui_->HelpText->clear();
}

void TfrmTuneRadio::ShowModel()
{
    // The model comes from the hardware byte as writer_ holds it. Every label and help line below
    // follows from it.
    model_ = DecodeHardware(deliverable_, writer_.Byte(kHardware));
    const std::array<int, 4> mhz = Frequencies(model_);
    QLabel* const tx[] = {ui_->lblTxFreq1, ui_->lblTxFreq2, ui_->lblTxFreq3, ui_->lblTxFreq4};
    QLabel* const rx[] = {ui_->lblRxFreq1, ui_->lblRxFreq2, ui_->lblRxFreq3, ui_->lblRxFreq4};
    for (int f = 0; f < 4; ++f) {
        // The same four frequencies caption both the transmit row and the receive row.
        tx[f]->setText(FrequencyLabel(mhz[static_cast<size_t>(f)]));
        rx[f]->setText(FrequencyLabel(mhz[static_cast<size_t>(f)]));
    }
    const QStringList columns = ReceiverColumns(deliverable_, model_);
    QLabel* const captions[] = {ui_->lblRxColumn1, ui_->lblRxColumn2, ui_->lblRxColumn3, ui_->lblRxColumn4};
    // ReceiverColumns must return at least four entries.
    for (int c = 0; c < 4; ++c)
        captions[c]->setText(columns[c]);
    for (const Box& b : boxes_) {
        const QString line = Calibration::HelpLine(deliverable_, b.address, model_);
        for (QWidget* w : {static_cast<QWidget*>(b.edit), static_cast<QWidget*>(b.upDown)})
            if (!line.isEmpty() || help_->HasLine(w))
                help_->SetLine(w, line);
    }
}

void TfrmTuneRadio::LoadBoxes()
{
    for (const Box& b : boxes_)
        ShowValue(b.address);
}

void TfrmTuneRadio::ShowValue(int address)
{
    if (QLineEdit* edit = EditAt(address)) {
        const QString text = QString::number(writer_.Value(address));
        // Setting only on a change keeps the cursor where it is while Pmr text is being typed and
        // rewritten after each keystroke.
        if (edit->text() != text)
            edit->setText(text);
    }
}

void TfrmTuneRadio::SetModulationEnabled(bool enabled)
{
    ui_->chkTrackMod->setEnabled(enabled);
    for (int address : {kModulation, kBalance}) {
        EditAt(address)->setEnabled(enabled);
        UpDownAt(address)->setEnabled(enabled);
    }
    ui_->lblMod->setEnabled(enabled);
    ui_->lblBal->setEnabled(enabled);
}

// Whatever the result, the box is redrawn from writer_. After a failed write it therefore shows
// the held value, not the one typed.
CalibrationWriter::Result TfrmTuneRadio::WriteCalibration(int address, int value)
{
    const CalibrationWriter::Result result = writer_.Write(address, value);
    ShowValue(address);
    if (result == CalibrationWriter::Result::Failed)
        ReportError(QString::fromLatin1(kWriteError));
    return result;
}

void TfrmTuneRadio::ReportError(const QString& text)
{
    ui_->HelpText->clear();
    ui_->HelpText->setPlainText(text);
}

void TfrmTuneRadio::UpDownClick(int address, bool up)
{
    // The step starts from writer_'s value, not from the box text, and the new value goes through
    // Clamp for this address.
    const int value = Clamp(address, writer_.Value(address) + (up ? 1 : -1));
    WriteCalibration(address, value);
    if (address == kModulation)
        ModulationChanged();
}

void TfrmTuneRadio::BoxEdited(int address, const QString& text)
{
    // Called on every Pmr keystroke, so partial text that does not parse is skipped without
    // writing anything.
    const std::optional<int> value = TypedValue(deliverable_, address, text);
    if (!value)
        return; // "-" on its way to a number
    WriteCalibration(address, *value);
    if (address == kModulation)
        ModulationChanged();
}

void TfrmTuneRadio::BoxTaken(int address)
{
    QLineEdit* edit = EditAt(address);
    // Disabled boxes are skipped: modulation and balance on a model without them, and balance
    // while tracking.
    if (!edit || !edit->isEnabled())
        return;
    const std::optional<int> value = TypedValue(deliverable_, address, edit->text());
    if (value) {
        WriteCalibration(address, *value);
        if (address == kModulation)
            ModulationChanged();
    }
    // What the box shows is what the image (and, online, the radio) holds.
    ShowValue(address);
}

void TfrmTuneRadio::ModulationChanged()
{
    if (!ui_->chkTrackMod->isChecked())
        return;
    // Balance is derived from the current modulation and from the modulation and balance
    // snapshotted when tracking was turned on.
    WriteCalibration(kBalance, TrackedBalance(writer_.Value(kModulation), trackMod_, trackBal_));
}

void TfrmTuneRadio::chkTrackModClick()
{
    const bool tracking = ui_->chkTrackMod->isChecked();
    // The snapshot is taken only when tracking turns on. Turning it off keeps the old base until
    // the next check.
    if (tracking) {
        trackMod_ = writer_.Value(kModulation);
        trackBal_ = writer_.Value(kBalance);
    }
    // Balance can be edited by hand only while modulation is live and tracking is off.
    const bool balance = modulationLive_ && !tracking;
    EditAt(kBalance)->setEnabled(balance);
    UpDownAt(kBalance)->setEnabled(balance);
    ui_->lblBal->setEnabled(balance);
}

void TfrmTuneRadio::TestFlagClick()
{
    int flags = writer_.Byte(kTestFlags);
    // Read, modify, write: only the two bits for these boxes change, and every other bit of the
    // byte is written back as it was.
    flags = ui_->chkLowPwr->isChecked() ? flags | kTestLowPowerBit : flags & ~kTestLowPowerBit;
    flags = ui_->chkSquelch->isChecked() ? flags | kTestMuteOpenBit : flags & ~kTestMuteOpenBit;
    WriteCalibration(kTestFlags, flags);
    // A failed write leaves the boxes as the radio has them.
    const int held = writer_.Byte(kTestFlags);
    // Blocked so that correcting the boxes does not call this method again.
    const QSignalBlocker blockLow(ui_->chkLowPwr);
    const QSignalBlocker blockMute(ui_->chkSquelch);
    ui_->chkLowPwr->setChecked(held & kTestLowPowerBit);
    ui_->chkSquelch->setChecked(held & kTestMuteOpenBit);
}

void TfrmTuneRadio::SendKey(int key, int action)
{
    // When offline, key events go nowhere.
    if (online_)
        radio_.KeyEvent(key, action);
}

void TfrmTuneRadio::btnTxOnClick()
{
    if (online_) {
        radio_.KeyEvent(Key::Transmit, KeyAction::Pressed);
        // Pmr asks for a status report so that the mirrored display shows the change.
        if (deliverable_ == Deliverable::Pmr)
            radio_.RequestStatus();
    }
    // Set even when offline. While it is set, PollTimerTimer skips its reads, and done releases
    // transmit.
    transmitting_ = true;
    ui_->btnTxOn->setEnabled(false);
    ui_->btnTxOff->setEnabled(true);
}

void TfrmTuneRadio::btnTxOffClick()
{
    if (online_) {
        radio_.KeyEvent(Key::Transmit, KeyAction::Released);
        if (deliverable_ == Deliverable::Pmr)
            radio_.RequestStatus();
    }
    transmitting_ = false;
    ui_->btnTxOn->setEnabled(true);
    ui_->btnTxOff->setEnabled(false);
}

void TfrmTuneRadio::csbChUpDnClick(bool up)
{
    SendKey(up ? Key::ChannelUp : Key::ChannelDown, KeyAction::Pressed);
}

void TfrmTuneRadio::PanelKeyDown(int key)
{
    // Offline presses are ignored, so heldKey_ stays -1 and the release is ignored too.
    if (!online_)
        return;
    heldKey_ = key;
    SendKey(key, KeyAction::Pressed);
    holdTimer_.start();
}

void TfrmTuneRadio::PanelKeyUp(int key)
{
    // The timer is stopped for any release. A key that was not the held one sends no release.
    holdTimer_.stop();
    if (!online_ || heldKey_ != key)
        return;
    heldKey_ = -1;
    SendKey(key, KeyAction::Released);
}

void TfrmTuneRadio::rgTestToneClick()
{
    if (!online_)
        return;
    // Off is sent as 0 Hz.
    const double hz = ui_->rbTone50->isChecked() ? 50.0 : ui_->rbTone1k->isChecked() ? 1000.0 : 0.0;
    // Not acknowledged by the radio: the wait always runs out.
    radio_.SetTestTone(hz);
}

void TfrmTuneRadio::chk_rssi_pollClick()
{
    const bool polling = ui_->chk_rssi_poll->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ui_->txtSignalStrength), static_cast<QWidget*>(ui_->txtNoiseLevel),
                       static_cast<QWidget*>(ui_->lblSignalStrength), static_cast<QWidget*>(ui_->lblNoiseLevel)})
        w->setEnabled(polling);
    if (polling)
        pollTimer_.start();
    else
        pollTimer_.stop();
}

void TfrmTuneRadio::PollTimerTimer()
{
    // Levels are not read while transmitting. Their boxes keep the last reading.
    if (!online_ || transmitting_)
        return;
    int first = -1;
    int second = -1;
    // A reply that does not echo 6 leaves both as they were.
    if (!radio_.ReadLevels(first, second) || first < 0)
        return;
    ui_->txtSignalStrength->setText(QString::number(first));
    ui_->txtNoiseLevel->setText(QString::number(second));
}

void TfrmTuneRadio::SetPoint(int address)
{
    if (!online_)
        return;
    // The reading is averaged by meter_. On success it is passed through Clamp and written to the
    // S0 or S10 address.
    const std::optional<int> average = meter_.Average();
    if (!average) {
        // The point is not set: say so, rather than leave the old value
        // looking like a new one.
        ReportError(QString::fromLatin1(kReadError));
        return;
    }
    WriteCalibration(address, Clamp(address, *average));
}

void TfrmTuneRadio::btnSetS0Click()
{
    SetPoint(kS0);
}

void TfrmTuneRadio::btnSetS10Click()
{
    SetPoint(kS10);
}

void TfrmTuneRadio::btnResetRadioClick()
{
    // Ends the radio session; when offline nothing is sent.
    if (online_)
        radio_.CloseSession();
}

void TfrmTuneRadio::ClearDisplay()
{
    ui_->lblPanelChannel->clear();
    ui_->lblPanelLowerDisplay->clear();
    ui_->lblExtAlpha->clear();
    for (QLabel* l : {ui_->lblIndScan, ui_->lblIndCall, ui_->lblIndTo, ui_->lblIndFrom, ui_->lblIndQ, ui_->lblIndM,
                      ui_->lblIndBusy, ui_->lblIndDup, ui_->lblIndTA, ui_->lblIndTx, ui_->lblIndQuiet,
                      ui_->lblIndSilent})
        l->setVisible(false);
    // Both frequency boxes show the text for 0 Hz until a status report arrives.
    ui_->edtRxFrequencyValue->setText(FrequencyText(0));
    ui_->edtTxFrequencyValue->setText(FrequencyText(0));
}

void TfrmTuneRadio::StatusReportArrived()
{
    // A report that arrives while the dialog is hidden or offline is dropped.
    if (!online_ || !isVisible())
        return;
    // Zeroed first, so any bytes GetStatusReport leaves untouched decode as 0.
    uint8_t report[10] = {};
    uint8_t extension[7] = {};
    radio_.GetStatusReport(report, extension);
    const DisplayMirror d = DecodeStatusReport(deliverable_, report, extension, image_, IsVhf(model_));
    ui_->lblPanelChannel->setText(d.channel);
    ui_->lblPanelLowerDisplay->setText(d.lower);
    if (deliverable_ == Deliverable::Pmr)
        ui_->lblExtAlpha->setText(d.extAlpha);
    QLabel* const indicators[] = {ui_->lblIndScan, ui_->lblIndCall, ui_->lblIndTo,    ui_->lblIndFrom,
                                  ui_->lblIndQ,    ui_->lblIndM,    ui_->lblIndBusy,  ui_->lblIndDup,
                                  ui_->lblIndTA,   ui_->lblIndTx,   ui_->lblIndQuiet, ui_->lblIndSilent};
    // IndicatorCount must not exceed the twelve labels listed above.
    for (int i = 0; i < DisplayMirror::IndicatorCount; ++i)
        indicators[i]->setVisible(d.indicators[static_cast<size_t>(i)]);
    ui_->edtRxFrequencyValue->setText(FrequencyText(d.rxHz));
    ui_->edtTxFrequencyValue->setText(FrequencyText(d.txHz));
}

void TfrmTuneRadio::customEvent(QEvent* event)
{
    // Status reports reach the dialog as posted events of this custom type. Every other custom
    // event goes to QDialog.
    if (static_cast<int>(event->type()) == WindowMessage::StatusReport)
        StatusReportArrived();
    else
        QDialog::customEvent(event);
}

bool TfrmTuneRadio::eventFilter(QObject* watched, QEvent* event)
{
    const Box* box = BoxOf(watched);
    // Events for widgets outside the calibration boxes pass straight through.
    if (box == nullptr)
        return QDialog::eventFilter(watched, event);
    const bool pmr = deliverable_ == Deliverable::Pmr;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter takes the value here; it never closes the window.
            if (!pmr)
                BoxTaken(box->address);
            // Consumed either way, so the dialog's default button never sees it.
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // The box's arrows are its up-down's keyboard.
            if (box->upDown->isEnabled()) {
                if (!pmr)
                    BoxTaken(box->address);
                UpDownClick(box->address, key == Qt::Key_Up);
            }
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && !closing_ && isVisible()) {
        if (pmr)
            ShowValue(box->address);
        else
            BoxTaken(box->address);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTuneRadio::done(int result)
{
    // The closing_ guard means a second done() skips the cleanup and only closes.
    if (!closing_) {
        // A value typed but not yet taken goes first, while still online.
        if (deliverable_ == Deliverable::Telemetry)
            if (const Box* box = BoxOf(focusWidget()))
                BoxTaken(box->address);
        closing_ = true;
        ui_->chk_rssi_poll->setChecked(false);
        pollTimer_.stop();
        holdTimer_.stop();
        if (online_)
            radio_.SetTestTone(0);
        {
            const QSignalBlocker block(ui_->rbToneOff);
            ui_->rbToneOff->setChecked(true);
        }
        // A panel key still down is released before going offline, because SendKey needs online_.
        if (heldKey_ >= 0) {
            SendKey(heldKey_, KeyAction::Released);
            heldKey_ = -1;
        }
        if (transmitting_) {
            transmitting_ = false;
            ui_->btnTxOn->setEnabled(true);
            ui_->btnTxOff->setEnabled(false);
            // The radio is told to stop transmitting after the buttons are reset and while still
            // online; SetOnline(false) must come last.
            SendKey(Key::Transmit, KeyAction::Released);
        }
        SetOnline(false);
    }
    QDialog::done(result);
}
