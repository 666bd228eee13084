/*
 * Edits one normal channel of a channel table in a dialog, and it must be prepared before it is
 * shown. Prepare stores the table, the number and the values, and keeps the raw record in source_
 * only when the stored channel still reads as those values. FormShow fills the controls and
 * remembers the frequency texts as shown. The arrow buttons and the keys in eventFilter change the
 * number and the frequencies. OKBtnClick checks the number, then the frequencies against the limit
 * and the band, and writes the channel with PutNormal. For each frequency left as shown, it then
 * puts the stored code back into the raw record.
 */
#include "Chanedit_p.h"

#include "pmr/ChannelRules.h"
#include "pmr/Ctcss.h"
#include "ui/Dialogs.h"
#include "ui/FrequencyKeys.h"
#include "ui/KeyFilter.h"
#include "ui/UpDown.h"
#include "ui_Chanedit_p.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <algorithm>

namespace pmr {

namespace {

// Frequency steps in Hz for the arrows and the Up/Down keys; chkNarrowBandClick picks 12500 when
// Narrow Band is ticked and 25000 otherwise.
constexpr uint32_t kNarrowStep = 12500;
constexpr uint32_t kWideStep = 25000;

// Title of the warning box that Refuse shows.
QString Error()
{
    return QStringLiteral("Error");
}

} // namespace

TfrmEditChannel2::TfrmEditChannel2(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), ui_(std::make_unique<Ui::TfrmEditChannel2>())
{
    // The widgets must exist before FormCreate fills and connects them.
    ui_->setupUi(this);
    FormCreate();
}

TfrmEditChannel2::~TfrmEditChannel2() = default;

void TfrmEditChannel2::FormCreate()
{
    // "OFF", the CTCSS tones, then the DCS codes: the list position order.
    QStringList subtones;
    for (int position = 0; position <= kSubtoneLastDcs; ++position)
        subtones << SubtoneText(PositionToSubtone(position));
    // Both lists hold the same items in position order, so a list index is a position:
    // SubtoneToPosition picks the item when the form is shown, and PositionToSubtone reads it back
    // at OK.
    ui_->cmbTxCtcss->addItems(subtones);
    ui_->cmbRxCtcss->addItems(subtones);

    // The arrow buttons are made as tall as a frequency field so that each one lines up beside its
    // edit.
    for (TUpDown* arrows : {ui_->udChnl, ui_->udTxFreq, ui_->udRxFreq})
        arrows->setFixedHeight(ui_->editTxFreq->sizeHint().height());
    ui_->editChnl->installEventFilter(new KeyFilter(KeyFilter::Digits(), KeyFilter::Case::AsTyped, false, this));
    // The dialog's own filter is installed after the digit filter, so Qt calls it first: it takes
    // Enter, Up and Down, and it returns false for other keys so they reach the digit filter.
    for (QLineEdit* field : {ui_->editChnl, ui_->editTxFreq, ui_->editRxFreq})
        field->installEventFilter(this);
    // A stored name is shown as it is, whatever it holds; a typed one must
    // be one the radio shows.
    ui_->txtChannelAlpha->setValidator(new RuleValidator(
        [this](const QString& text) -> std::optional<QString> {
            // values_.name is the name handed to Prepare, so an old name that AcceptName would
            // refuse can still stay in the field unchanged.
            if (text == values_.name)
                return text;
            return ChannelRules::AcceptName(text, Layout());
        },
        this));

    connect(ui_->udChnl, &TUpDown::changing, this, &TfrmEditChannel2::udChnlChangingEx);
    connect(ui_->udTxFreq, &TUpDown::changing, this, &TfrmEditChannel2::udTxFreqChangingEx);
    connect(ui_->udRxFreq, &TUpDown::changing, this, &TfrmEditChannel2::udRxFreqChangingEx);
    connect(ui_->chkNarrowBand, &QCheckBox::toggled, this, &TfrmEditChannel2::chkNarrowBandClick);
    connect(ui_->chkTxDisable, &QCheckBox::toggled, this, &TfrmEditChannel2::chkTxDisableClick);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmEditChannel2::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

ChLayout TfrmEditChannel2::Layout() const
{
    // Before Prepare there is no table, and the short layout is assumed.
    return table_ ? table_->Layout() : ChLayout::Short;
}

void TfrmEditChannel2::Prepare(int channel, ChData& table, bool cbOn, const CH_NORMAL_STRUCT& values)
{
    table_ = &table;
    cbOn_ = cbOn;
    values_ = values;
    // handedIn_ keeps the number the channel came with, so OK asks before overwriting only when
    // the number has been changed to another record.
    handedIn_ = channel_ = channel;
    // A record kept by an earlier Prepare must not give its codes to this channel.
    source_.reset();
    CH_NORMAL_STRUCT stored;
    CH_DATA_STRUCT raw;
    // The raw record is kept only when the channel is in use, both reads return 0, and the stored
    // values equal the ones handed in; edited values therefore keep no stored codes.
    if (table.IsUsed(channel) && table.GetNormal(channel, stored) == 0 && stored == values
        && table.GetRaw(channel, raw) == 0)
        source_ = raw;
}

void TfrmEditChannel2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events, such as a window restored by the system, leave the fields alone;
    // only a show from the program refills them.
    if (!event->spontaneous())
        FormShow();
}

void TfrmEditChannel2::FormShow()
{
    // Without Prepare there is no channel to show.
    if (!table_)
        return;
    ui_->txtChannelAlpha->setMaxLength(ChannelRules::NameLength(Layout()));
    ui_->editChnl->setText(QString::number(channel_));

    const CH_NORMAL_STRUCT& v = values_;
    // A transmit frequency of 0 means transmit is off.
    ui_->chkTxDisable->setChecked(v.txFrequency == 0);
    ui_->editTxFreq->setText(ChannelRules::EditorText(v.txFrequency));
    ui_->editRxFreq->setText(ChannelRules::EditorText(v.rxFrequency));
    ui_->cmbTxCtcss->setCurrentIndex(SubtoneToPosition(v.txSubtone));
    ui_->cmbRxCtcss->setCurrentIndex(SubtoneToPosition(v.rxSubtone));
    const std::pair<QCheckBox*, bool> boxes[] = {
        {ui_->chkTxLowPower, (v.flagsA & ChFlagA::kLowPower) != 0},
        {ui_->chkBlEnabled, (v.flagsA & ChFlagA::kBusyLockout) != 0},
        {ui_->chkTaEnabled, (v.flagsA & ChFlagA::kTalkAround) != 0},
        {ui_->chkSubtoneRSSIVoting, (v.flagsA & ChFlagA::kVoteSubtone) != 0},
        {ui_->chkChEnabled, (v.flagsA & ChFlagA::kEnabled) != 0},
        {ui_->chkOsMem, (v.flagsB & ChFlagB::kOpenScan) != 0},
        {ui_->chkGsMem, (v.flagsB & ChFlagB::kGroupScan) != 0},
        {ui_->chkQMem, (v.flagsB & ChFlagB::kQuiet) != 0},
        {ui_->chkSqlSwEnabled, (v.flagsB & ChFlagB::kSquelchSwitch) != 0},
        {ui_->chkNarrowBand, (v.flagsB & ChFlagB::kNarrow) != 0},
        {ui_->chkWarmstartCTCSS, (v.flagsB & ChFlagB::kWarmStart) != 0},
        {ui_->chkDigitalSelcall, (v.flagsB & ChFlagB::kMdc1200) != 0},
        {ui_->chkAlphaTagEnabled, ChannelRules::HasName(v.name)},
    };
    for (const auto& [box, ticked] : boxes)
        box->setChecked(ticked);
    ui_->txtChannelAlpha->setText(v.name);

    // OK compares the fields with these texts to tell a frequency left as shown from a typed one.
    shownTx_ = ui_->editTxFreq->text();
    shownRx_ = ui_->editRxFreq->text();
    shownTxDisabled_ = ui_->chkTxDisable->isChecked();
    // setChecked emits toggled only when the state changes, so both handlers are called here to
    // bring step_ and the transmit controls into line even when the boxes kept their state.
    chkNarrowBandClick();
    chkTxDisableClick();
    ApplyNumberRules();
    // With transmit off the TX field is disabled, so focus goes to RX.
    QLineEdit* first = ui_->chkTxDisable->isChecked() ? ui_->editRxFreq : ui_->editTxFreq;
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
}

void TfrmEditChannel2::chkNarrowBandClick()
{
    step_ = ui_->chkNarrowBand->isChecked() ? kNarrowStep : kWideStep;
}

void TfrmEditChannel2::chkTxDisableClick()
{
    // Turning transmit off also greys the transmit-only options: low power, busy lockout and
    // talk-around.
    const bool transmit = !ui_->chkTxDisable->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{ui_->editTxFreq, ui_->lblTxFreq, ui_->udTxFreq,
                                                            ui_->lblTxMhz, ui_->cmbTxCtcss, ui_->lblTxCtcss,
                                                            ui_->chkTxLowPower, ui_->chkBlEnabled,
                                                            ui_->chkTaEnabled})
        control->setEnabled(transmit);
}

void TfrmEditChannel2::ApplyNumberRules()
{
    // A short-layout hidden channel is never on the knob and keeps no name.
    const bool hidden = ChannelRules::IsShortHidden(Layout(), channel_);
    // Moving to a channel that is not hidden enables the box again but does not tick it again.
    if (hidden)
        ui_->chkChEnabled->setChecked(false);
    for (QWidget* control : std::initializer_list<QWidget*>{ui_->chkChEnabled, ui_->chkAlphaTagEnabled,
                                                            ui_->lblChannelAlpha, ui_->txtChannelAlpha})
        control->setEnabled(!hidden);
}

void TfrmEditChannel2::Refuse(const QString& text, QWidget* field)
{
    dialogs_.Message(this, text, Error(), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    field->setFocus(Qt::OtherFocusReason);
}

bool TfrmEditChannel2::TakeNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    QString refusal;
    // Numbers from 1 to Count() are taken; empty or non-numeric text fails toInt and is refused
    // the same way.
    if (!ok || n < 1 || n > table_->Count())
        refusal = QStringLiteral("Invalid Channel");
    else if (ChannelRules::IsReservedCbSlot(Layout(), cbOn_, n))
        refusal = QStringLiteral("CB Channel numbers cannot be used");
    if (!refusal.isEmpty()) {
        // The last number taken is shown again before the message, so the field never keeps a
        // refused number.
        ui_->editChnl->setText(QString::number(channel_));
        Refuse(refusal, ui_->editChnl);
        return false;
    }
    channel_ = n;
    ui_->editChnl->setText(QString::number(n));
    ApplyNumberRules();
    return true;
}

void TfrmEditChannel2::udChnlChangingEx(bool up)
{
    if (!table_)
        return;
    // Clamping keeps the number at the ends: an Up at Count() takes Count() again.
    int n = std::clamp(channel_ + (up ? 1 : -1), 1, table_->Count());
    // The arrows step over the CB channels' records rather than stop at them.
    if (ChannelRules::IsReservedCbSlot(Layout(), cbOn_, n))
        n = up ? 181 : 100;
    TakeNumber(QString::number(n));
}

void TfrmEditChannel2::StepFrequency(QLineEdit* field, bool up)
{
    const std::optional<uint32_t> hz = ChannelRules::ParseFrequency(field->text());
    // Text that does not parse is left unchanged.
    if (!hz)
        return;
    // Signed arithmetic lets a step below zero clamp instead of wrapping: 12500 − 25000 = −12500,
    // which is limited to 0.
    const long long moved = static_cast<long long>(*hz) + (up ? 1 : -1) * static_cast<long long>(step_);
    const auto limited = static_cast<uint32_t>(std::clamp<long long>(moved, 0, ChannelRules::kHighestFrequency));
    // The result is snapped to a channel step after limiting, so a typed off-step value moves onto
    // the grid.
    field->setText(ChannelRules::EditorText(ChannelRules::Snap(limited)));
}

void TfrmEditChannel2::udTxFreqChangingEx(bool up)
{
    StepFrequency(ui_->editTxFreq, up);
}

void TfrmEditChannel2::udRxFreqChangingEx(bool up)
{
    StepFrequency(ui_->editRxFreq, up);
}

bool TfrmEditChannel2::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled here; every other event goes to the base class.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == ui_->editTxFreq)
        return FrequencyKeyPress(ui_->editTxFreq, key, true);
    if (watched == ui_->editRxFreq)
        return FrequencyKeyPress(ui_->editRxFreq, key, false);
    if (watched == ui_->editChnl) {
        switch (ClassifyFrequencyKey(key)) {
        case FrequencyKey::Enter:
            TakeNumber(ui_->editChnl->text());
            return true;
        case FrequencyKey::Up:
        case FrequencyKey::Down:
            udChnlChangingEx(key->key() == Qt::Key_Up);
            return true;
        default:
            return false; // the digit filter has the other keys
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmEditChannel2::FrequencyKeyPress(QLineEdit* field, QKeyEvent* key, bool tx)
{
    switch (ClassifyFrequencyKey(key)) {
    case FrequencyKey::Enter:
        // Enter rewrites the field, limited and on a channel step; it does
        // not press OK.
        if (const std::optional<uint32_t> hz = ChannelRules::ParseFrequency(field->text()))
            field->setText(ChannelRules::EditorText(ChannelRules::Snap(std::min(*hz, ChannelRules::kHighestFrequency))));
        return true;
    case FrequencyKey::Up:
    case FrequencyKey::Down:
        if (tx)
            udTxFreqChangingEx(key->key() == Qt::Key_Up);
        else
            udRxFreqChangingEx(key->key() == Qt::Key_Up);
        return true;
    // Drop keys are swallowed so that they never reach the field.
    case FrequencyKey::Drop:
        return true;
    // Pass keys go on to the line edit as usual.
    case FrequencyKey::Pass:
        break;
    }
    return false;
}

void TfrmEditChannel2::OKBtnClick()
{
    // The number field is checked here as well, so a number typed without Enter is still checked
    // before storing.
    if (!table_ || !TakeNumber(ui_->editChnl->text()))
        return;
    const int n = channel_;
    // The question is asked only for a different number whose record is not free, and Cancel is
    // its default button.
    if (n != handedIn_ && !table_->IsFree(n)
        && dialogs_.Message(this, QStringLiteral("Channel %1 already exists - Overwrite?").arg(n),
                            QStringLiteral("Warning"), Dialogs::Buttons::OkCancel, Dialogs::Icon::Warning,
                            Dialogs::DefaultButton::Cancel)
            != Dialogs::Answer::Ok)
        return;

    // A frequency left as it was shown is not checked again and keeps its
    // stored code; a typed one must be one the radio can hold.
    const bool txDisabled = ui_->chkTxDisable->isChecked();
    // TX is kept only when transmit is off both now and when shown, or is on in both with the same
    // text. For example, off at show and still off gives kept with 0 Hz.
    const bool txKept = source_ && txDisabled == shownTxDisabled_
        && (txDisabled || ui_->editTxFreq->text() == shownTx_);
    const bool rxKept = source_ && ui_->editRxFreq->text() == shownRx_;

    // One entry per direction: its field, whether it is kept, its refusal text, and the Hz that is
    // stored.
    struct Entry {
        QLineEdit* field;
        bool kept;
        const char* refusal;
        uint32_t hz = 0;
    };
    Entry tx{ui_->editTxFreq, txKept, "Invalid Transmit Frequency."};
    Entry rx{ui_->editRxFreq, rxKept, "Invalid Receive Frequency."};
    for (Entry* e : {&tx, &rx}) {
        // Transmit off leaves tx.hz at 0.
        if (e == &tx && txDisabled)
            continue;
        const std::optional<uint32_t> hz = ChannelRules::ParseFrequency(e->field->text());
        // A kept frequency must still parse but skips the upper limit; a typed one above the limit
        // is refused.
        if (!hz || (!e->kept && *hz > ChannelRules::kHighestFrequency)) {
            Refuse(QString::fromLatin1(e->refusal), e->field);
            return;
        }
        // Kept values are not snapped, so they are stored exactly as shown.
        e->hz = e->kept ? *hz : ChannelRules::Snap(*hz);
    }

    ChBand band = table_->Band();
    // Only typed frequencies can raise the band question; a kept one out of band does not.
    const bool otherBand = (!tx.kept && ChannelRules::OutOfBand(band, tx.hz))
        || (!rx.kept && ChannelRules::OutOfBand(band, rx.hz));
    if (otherBand) {
        if (dialogs_.Message(this, ChannelRules::OutOfBandQuestion(band), QStringLiteral("Frequency warning"),
                             Dialogs::Buttons::OkCancel, Dialogs::Icon::Warning, Dialogs::DefaultButton::Cancel)
            != Dialogs::Answer::Ok)
            return;
        // After Ok the band is flipped, and the typed frequencies below are checked against the
        // new band.
        band = band == ChBand::Uhf ? ChBand::Vhf : ChBand::Uhf;
    }
    for (Entry* e : {&tx, &rx}) {
        if (!e->kept && !ChannelRules::FrequencyFits(band, e->hz)) {
            Refuse(QString::fromLatin1(e->refusal), e->field);
            return;
        }
    }

    // Hidden is decided by the number the channel is stored under, which can differ from the one
    // it was prepared with.
    const bool hidden = ChannelRules::IsShortHidden(Layout(), n);
    CH_NORMAL_STRUCT c;
    c.txFrequency = tx.hz;
    c.rxFrequency = rx.hz;
    c.txSubtone = PositionToSubtone(ui_->cmbTxCtcss->currentIndex());
    c.rxSubtone = PositionToSubtone(ui_->cmbRxCtcss->currentIndex());
    const std::pair<QCheckBox*, uint8_t> bitsA[] = {
        {ui_->chkTaEnabled, ChFlagA::kTalkAround},
        {ui_->chkBlEnabled, ChFlagA::kBusyLockout},
        {ui_->chkTxLowPower, ChFlagA::kLowPower},
        {ui_->chkSubtoneRSSIVoting, ChFlagA::kVoteSubtone},
    };
    const std::pair<QCheckBox*, uint8_t> bitsB[] = {
        {ui_->chkOsMem, ChFlagB::kOpenScan},          {ui_->chkGsMem, ChFlagB::kGroupScan},
        {ui_->chkQMem, ChFlagB::kQuiet},              {ui_->chkSqlSwEnabled, ChFlagB::kSquelchSwitch},
        {ui_->chkNarrowBand, ChFlagB::kNarrow},       {ui_->chkWarmstartCTCSS, ChFlagB::kWarmStart},
        {ui_->chkDigitalSelcall, ChFlagB::kMdc1200},
    };
    // Enabled is set only when the box is ticked and the target is not a short-layout hidden
    // channel.
    c.flagsA = !hidden && ui_->chkChEnabled->isChecked() ? ChFlagA::kEnabled : 0;
    for (const auto& [box, bit] : bitsA)
        if (box->isChecked())
            c.flagsA |= bit;
    c.flagsB = 0;
    for (const auto& [box, bit] : bitsB)
        if (box->isChecked())
            c.flagsB |= bit;
    // Otherwise the name stays as CH_NORMAL_STRUCT's default.
    if (!hidden && ui_->chkAlphaTagEnabled->isChecked())
        c.name = ui_->txtChannelAlpha->text();

    // The band is written even when it is unchanged, before the record is put.
    table_->SetBand(band);
    table_->PutNormal(n, c);
    // PutNormal encodes the frequencies afresh. For a kept direction the raw record is read back,
    // and the stored code and its frequency flag bit are copied from source_; the other bits stay
    // as PutNormal wrote them.
    if (txKept || rxKept) {
        CH_DATA_STRUCT r;
        table_->GetRaw(n, r);
        if (txKept) {
            r.txCode = source_->txCode;
            r.flagsA = static_cast<uint8_t>((r.flagsA & ~ChFlagA::kTxFreqFlag)
                                            | (source_->flagsA & ChFlagA::kTxFreqFlag));
        }
        if (rxKept) {
            r.rxCode = source_->rxCode;
            r.flagsB = static_cast<uint8_t>((r.flagsB & ~ChFlagB::kRxFreqFlag)
                                            | (source_->flagsB & ChFlagB::kRxFreqFlag));
        }
        table_->PutRaw(n, r);
    }
    // Accepted only after every check passed and the table was written.
    accept();
}

} // namespace pmr
