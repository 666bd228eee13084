/*
 * Edits one channel record of the image in a modal dialog. The constructor builds the form once:
 * tone lists, UHF start texts, key filters on both frequency fields, signal connections and help
 * lines. Before each showing the caller sets channel_ and vhf_, and a showing started by code
 * reloads the record and locks the boxes the image does not allow. The arrows, the arrow keys and
 * Enter rewrite a field's text through ChannelFrequency. OK parses, rounds and band-checks both
 * texts, may flip vhf_, and stores a new record with its in-use bit set. loaded_, shownTx_ and
 * shownRx_ carry the shown state from FormShow to OKBtnClick.
 */
#include "Chanedit.h"

#include "ui/UpDown.h"
#include "ui/Dialogs.h"
#include "ui/FrequencyKeys.h"
#include "ui/HelpPanel.h"
#include "ui_Chanedit.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <QToolButton>
#include <algorithm>
#include <utility>

using namespace ChannelField;
namespace Frequency = ChannelFrequency;

namespace {

// The text a new channel starts with when the chassis band is VHF.
const char* const kVhfNewText = "174.00000";
// The UHF start text, which is also what a newly built window shows. This matches shownVhf_
// starting false.
const char* const kUhfNewText = "470.00000";

} // namespace

TfrmEditChannel::TfrmEditChannel(EEPROM& image, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), image_(image), dialogs_(dialogs), ui_(std::make_unique<Ui::TfrmEditChannel>())
{
    // setupUi must run first, because the help panel and FormCreate both reach into the ui_
    // widgets.
    ui_->setupUi(this);
    help_ = new HelpPanel(ui_->HelpText, this);
    FormCreate();
}

TfrmEditChannel::~TfrmEditChannel() = default;

void TfrmEditChannel::FormCreate()
{
    ui_->cmbTxCtcss->addItems(ChannelTone::Items());
    ui_->cmbRxCtcss->addItems(ChannelTone::Items());
    // Both fields start on the UHF text, matching shownVhf_ = false. FormShow then rewrites a new
    // channel's texts only when the band differs from this.
    ui_->editTxFreq->setText(QString::fromLatin1(kUhfNewText));
    ui_->editRxFreq->setText(QString::fromLatin1(kUhfNewText));
    ui_->cmbTxCtcss->setCurrentIndex(0);
    ui_->cmbRxCtcss->setCurrentIndex(0);
    for (QCheckBox* box : {ui_->chkBusyLockout, ui_->chkDisableTx, ui_->chkLowPower, ui_->chkNarrowBand,
                           ui_->chkCtcssSelcall, ui_->chkCrystalShift})
        box->setChecked(false);

    // The arrows stand as high as their field.
    for (TUpDown* arrows : {ui_->udTxFreq, ui_->udRxFreq})
        arrows->setFixedHeight(ui_->editTxFreq->sizeHint().height());
    // The filters send key presses in the two fields to eventFilter before the line edits see
    // them.
    ui_->editTxFreq->installEventFilter(this);
    ui_->editRxFreq->installEventFilter(this);

    connect(ui_->udTxFreq, &TUpDown::changing, this, &TfrmEditChannel::udTxFreqChangingEx);
    connect(ui_->udRxFreq, &TUpDown::changing, this, &TfrmEditChannel::udRxFreqChangingEx);
    connect(ui_->chkNarrowBand, &QCheckBox::clicked, this, &TfrmEditChannel::chkNarrowBandClick);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmEditChannel::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    SetHelpLines();
}

void TfrmEditChannel::SetHelpLines()
{
    const QString tx = QStringLiteral("Enter the Transmit frequency for this channel");
    const QString rx = QStringLiteral("Enter the Receive frequency for this channel");
    const QString ctcss = QStringLiteral("Enter the CTCSS frequency for this channel");
    const std::pair<QList<QWidget*>, QString> lines[] = {
        {{ui_->OKBtn}, QStringLiteral("The OK button exits the screen and saves any changes.")},
        {{ui_->CancelBtn}, QStringLiteral("The Cancel button exits the screen and discards any changes.")},
        {{ui_->editTxFreq, ui_->udTxFreq, ui_->udTxFreq->UpButton(), ui_->udTxFreq->DownButton(), ui_->lblTxFreq,
          ui_->lblTxFreqUnit},
         tx},
        {{ui_->editRxFreq, ui_->udRxFreq, ui_->udRxFreq->UpButton(), ui_->udRxFreq->DownButton(), ui_->lblRxFreq,
          ui_->lblRxFreqUnit},
         rx},
        {{ui_->cmbTxCtcss, ui_->lblTxCtcss, ui_->cmbRxCtcss, ui_->lblRxCtcss}, ctcss},
        {{ui_->chkBusyLockout}, QStringLiteral("Enable busy lockout for this channel")},
        {{ui_->chkDisableTx}, QStringLiteral("Disable transmit for this channel")},
        {{ui_->chkLowPower}, QStringLiteral("Set this channel for transmit low power")},
        {{ui_->chkCtcssSelcall}, QStringLiteral("The radio must match both a correct incoming Selcall and correct "
                                                "CTCSS tone for a Selcall to be acknowledged")},
        {{ui_->chkCrystalShift},
         QStringLiteral("Remove interference on RX from harmonics of the 16MHz CPU crystal. Enable this only if the "
                        "channel frequency is a multiple of 16MHz (ie: 464.000, 480.000, 496.000)")},
        {{ui_->chkNarrowBand}, QStringLiteral("Set this channel for narrow band operation")},
    };
    // Each control in a group gets the group's line, so a field, its label, its unit label and
    // both arrow buttons show the same help.
    for (const auto& [controls, line] : lines)
        for (QWidget* control : controls)
            help_->SetLine(control, line);
    // The channel number clears the panel.
    help_->SetLine(ui_->lblChannelNumber, QString());
}

QString TfrmEditChannel::HelpLine() const
{
    return help_->Text();
}

void TfrmEditChannel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a showing started by code reloads the record. A spontaneous one, such as restoring a
    // minimised window, keeps what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void TfrmEditChannel::FormShow()
{
    ui_->lblChannelNumber->setText(QStringLiteral("Channel Number : ") + QString::number(channel_));
    loaded_ = ChannelRecord::Load(image_, channel_);
    // A channel in use shows its stored codes decoded by the chassis band, not by the value they
    // hold.
    if (loaded_.inUse) {
        ui_->editTxFreq->setText(Frequency::CodeText(loaded_.tx, vhf_));
        ui_->editRxFreq->setText(Frequency::CodeText(loaded_.rx, vhf_));
        ui_->cmbTxCtcss->setCurrentIndex(ChannelTone::ItemOf(loaded_.txTone));
        ui_->cmbRxCtcss->setCurrentIndex(ChannelTone::ItemOf(loaded_.rxTone));
        ui_->chkBusyLockout->setChecked(loaded_.busyLockout);
        ui_->chkDisableTx->setChecked(loaded_.txDisabled);
        ui_->chkLowPower->setChecked(loaded_.lowPower);
        ui_->chkNarrowBand->setChecked(loaded_.narrowBand);
        ui_->chkCtcssSelcall->setChecked(loaded_.ctcssSelcall);
        ui_->chkCrystalShift->setChecked(loaded_.crystalShift);
    } else if (vhf_ != shownVhf_) {
        // A new channel starts where the chassis works; otherwise it starts
        // from what the window showed last.
        const QString start = QString::fromLatin1(vhf_ ? kVhfNewText : kUhfNewText);
        ui_->editTxFreq->setText(start);
        ui_->editRxFreq->setText(start);
    }
    // Taken after the texts are final. CodeFor compares the texts at OK against these.
    shownTx_ = ui_->editTxFreq->text();
    shownRx_ = ui_->editRxFreq->text();

    const bool ctcss = CtcssEnabled(image_);
    for (QWidget* control : {static_cast<QWidget*>(ui_->cmbTxCtcss), static_cast<QWidget*>(ui_->lblTxCtcss),
                             static_cast<QWidget*>(ui_->cmbRxCtcss), static_cast<QWidget*>(ui_->lblRxCtcss)})
        control->setEnabled(ctcss);
    // CTCSS controls follow the hardware option byte, and the data-radio check comes after it so
    // it can override the Selcall box.
    if (IsDataImage(image_)) {
        // A data radio does not take these; a new channel must not inherit
        // a transmit disable the user can no longer clear.
        ui_->chkDisableTx->setEnabled(false);
        // A loaded channel keeps its stored transmit-disable state (shown but locked), and OK
        // stores that state unchanged. A new channel is cleared.
        if (!loaded_.inUse)
            ui_->chkDisableTx->setChecked(false);
        ui_->chkCtcssSelcall->setEnabled(false);
        // Selcall is always cleared on a data image, so OK stores it cleared even for a loaded
        // record.
        ui_->chkCtcssSelcall->setChecked(false);
    } else {
        ui_->chkDisableTx->setEnabled(true);
        ui_->chkCtcssSelcall->setEnabled(ctcss);
    }

    // The step limit follows the band, and calling chkNarrowBandClick makes both steps match the
    // narrow-band box just loaded.
    upperLimit_ = Frequency::UpperLimit(vhf_);
    chkNarrowBandClick();
    // Updated only after the else-if above has compared against the previous band.
    shownVhf_ = vhf_;
    ui_->editTxFreq->setFocus(Qt::OtherFocusReason);
    ui_->editTxFreq->selectAll();
}

void TfrmEditChannel::chkNarrowBandClick()
{
    // One box sets both steps, so transmit and receive always step by the same amount.
    txStep_ = rxStep_ = Frequency::Step(ui_->chkNarrowBand->isChecked());
}

void TfrmEditChannel::StepFrequency(QLineEdit* field, bool up, uint32_t step)
{
    // Text that does not parse is left as typed. Otherwise the field gets the stepped, rounded
    // value clamped to 0..upperLimit_.
    if (const std::optional<QString> text = Frequency::Stepped(field->text(), up, step, upperLimit_))
        field->setText(*text);
}

void TfrmEditChannel::udTxFreqChangingEx(bool up)
{
    StepFrequency(ui_->editTxFreq, up, txStep_);
}

void TfrmEditChannel::udRxFreqChangingEx(bool up)
{
    StepFrequency(ui_->editRxFreq, up, rxStep_);
}

bool TfrmEditChannel::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true from here consumes the key. Other events, and keys in other widgets, go to
    // QDialog.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == ui_->editTxFreq)
            return editTxFreqKeyPress(key);
        if (watched == ui_->editRxFreq)
            return editRxFreqKeyPress(key);
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmEditChannel::editTxFreqKeyPress(QKeyEvent* key)
{
    return FrequencyKeyPress(ui_->editTxFreq, key, true);
}

bool TfrmEditChannel::editRxFreqKeyPress(QKeyEvent* key)
{
    return FrequencyKeyPress(ui_->editRxFreq, key, false);
}

bool TfrmEditChannel::FrequencyKeyPress(QLineEdit* field, QKeyEvent* key, bool tx)
{
    switch (ClassifyFrequencyKey(key)) {
    // Enter is consumed even when the text does not parse. In that case the field keeps its text
    // and the dialog's default button is not pressed.
    case FrequencyKey::Enter:
        // Enter rewrites the field; it does not press OK.
        if (const std::optional<QString> text = Frequency::Entered(field->text()))
            field->setText(*text);
        return true;
    case FrequencyKey::Up:
    case FrequencyKey::Down:
        // The arrow keys use the same slots as the up-down arrows: Key_Up steps up and Key_Down
        // steps down.
        if (tx)
            udTxFreqChangingEx(key->key() == Qt::Key_Up);
        else
            udRxFreqChangingEx(key->key() == Qt::Key_Up);
        return true;
    // Consumed without reaching the field.
    case FrequencyKey::Drop:
        return true;
    // Returning false lets the line edit handle the key itself.
    case FrequencyKey::Pass:
        break;
    }
    return false;
}

FrequencyCodeBits TfrmEditChannel::CodeFor(const QString& text, const QString& shown, FrequencyCodeBits loaded,
                                           uint32_t hz) const
{
    // A frequency left as it was shown keeps its code: the decoding by the
    // chassis band need not give back what an encoding by value would store
    // (0xFFFF, a code of the other band).
    if (loaded_.inUse && text == shown)
        return loaded;
    // Encode picks the band from the value itself. The clamp keeps a parsed value above kUhfTop
    // within the range Encode is given elsewhere.
    return Frequency::Encode(std::min(hz, Frequency::kUhfTop));
}

void TfrmEditChannel::Invalid(QLineEdit* field, const QString& text)
{
    // The dialog stays open and focus returns to the bad field, so nothing is stored.
    dialogs_.Message(this, text, QStringLiteral("Error"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    field->setFocus(Qt::OtherFocusReason);
}

void TfrmEditChannel::OKBtnClick()
{
    const QString txText = ui_->editTxFreq->text();
    const QString rxText = ui_->editRxFreq->text();
    // An empty field parses as 0 Hz rather than failing, so it passes this check.
    const std::optional<uint32_t> tx = Frequency::Parse(txText);
    if (!tx) {
        Invalid(ui_->editTxFreq, QStringLiteral("Invalid Transmit Frequency."));
        return;
    }
    const std::optional<uint32_t> rx = Frequency::Parse(rxText);
    if (!rx) {
        Invalid(ui_->editRxFreq, QStringLiteral("Invalid Receive Frequency."));
        return;
    }
    const uint32_t txHz = Frequency::Round(*tx);
    const uint32_t rxHz = Frequency::Round(*rx);

    // 0 Hz is never out of band in UHF. Cancel on the warning leaves the dialog open with nothing
    // stored. OK flips the band once, even when both frequencies are out of band.
    if (Frequency::OutOfBand(txHz, vhf_) || Frequency::OutOfBand(rxHz, vhf_)) {
        if (dialogs_.Message(this, Frequency::OutOfBandText(vhf_), QStringLiteral("Frequency warning"),
                             Dialogs::Buttons::OkCancel, Dialogs::Icon::Warning,
                             Dialogs::DefaultButton::Cancel) != Dialogs::Answer::Ok)
            return;
        vhf_ = !vhf_;
    }

    // The record is built fresh from the controls. Store keeps any bits of the two flag bytes that
    // the record does not own.
    ChannelRecord r;
    // The text comparison uses the texts recorded at show time, so a field stepped away and back
    // again keeps its loaded code.
    r.tx = CodeFor(txText, shownTx_, loaded_.tx, txHz);
    r.rx = CodeFor(rxText, shownRx_, loaded_.rx, rxHz);
    r.txTone = ChannelTone::StoredOf(ui_->cmbTxCtcss->currentIndex());
    r.rxTone = ChannelTone::StoredOf(ui_->cmbRxCtcss->currentIndex());
    r.lowPower = ui_->chkLowPower->isChecked();
    r.busyLockout = ui_->chkBusyLockout->isChecked();
    r.txDisabled = ui_->chkDisableTx->isChecked();
    r.narrowBand = ui_->chkNarrowBand->isChecked();
    r.ctcssSelcall = ui_->chkCtcssSelcall->isChecked();
    r.crystalShift = ui_->chkCrystalShift->isChecked();
    // Setting in-use is what makes the channel appear in the list and in Channels(image, true).
    r.inUse = true;
    r.Store(image_, channel_);
    // The record is already in the image. Undoing it is left to the list window's snapshot.
    accept();
}
