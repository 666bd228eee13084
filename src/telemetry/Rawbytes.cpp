/*
 * Implements the raw bytes window on a copy of a RawBytesRecord kept in record_. Load puts the
 * record into the check boxes, hexadecimal edits and spinners. The show that follows runs
 * FormShow, which enables the option boxes from the loaded mode byte and over-air format. Ok
 * starts from the copy, so mode bits 0..2, bits 4 and 7 and slowFormat pass through unchanged,
 * overwrites what the window edits and accepts; Cancel leaves record_ as loaded. Hexadecimal edits
 * have two guards: a key filter for typing and a validator for pasted or dropped text.
 */
#include "Rawbytes.h"

#include "ui/HelpPanel.h"
#include "ui/NumberEntry.h"
#include "ui/KeyFilter.h"
#include "ui_Rawbytes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShowEvent>
#include <QValidator>

using namespace RawBytesMode;

namespace {

// Upper case only: HexText upper-cases its input before testing it, so lower-case digits never
// reach this test.
bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

// Text that reaches a hexadecimal field other than by typing (pasted,
// dropped) is taken upper-cased when it is all hexadecimal digits, and
// refused otherwise.
class HexText : public QValidator {
public:
    using QValidator::QValidator;

    // Upper-cases in place first, so pasted "7e" is taken as "7E". Empty text is Acceptable
    // because the loop finds nothing to refuse, so a field can be cleared.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        for (QChar c : input)
            if (!IsHexDigit(c))
                return Invalid;
        return Acceptable;
    }
};

} // namespace

TfrmRawBytes::TfrmRawBytes(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TfrmRawBytes>())
{
    ui_->setupUi(this);
    help_ = new HelpPanel(ui_->memoHelp, this);

    // Empty text in a length field puts the spinner at its minimum.
    ui_->editBsync1Len->SetFallback(ui_->editBsync1Len->minimum());
    ui_->editBsync2Len->SetFallback(ui_->editBsync2Len->minimum());
    ui_->editRawTxTrigCount->SetFallback(ui_->editRawTxTrigCount->minimum());

    // Typing: a to f become A to F; any other character than 0-9, A-F is
    // dropped with a beep.
    auto* keys = new KeyFilter(KeyFilter::HexDigits(), KeyFilter::Case::Upper, true, this);
    auto* text = new HexText(this);
    // One filter and one validator, both parented to the dialog, serve all four hexadecimal edits.
    for (QLineEdit* hex : {ui_->editBsync1Char, ui_->editBsync2Char, ui_->editFsync1, ui_->editFsync2}) {
        hex->installEventFilter(keys);
        hex->setValidator(text);
    }

    connect(ui_->btnOk, &QPushButton::clicked, this, &TfrmRawBytes::btnOkClick);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &TfrmRawBytes::btnCancelClick);
    SetHelpLines();
}

TfrmRawBytes::~TfrmRawBytes() = default;

void TfrmRawBytes::SetHelpLines()
{
    const struct {
        std::initializer_list<QWidget*> controls;
        QString line;
    } lines[] = {
        {{ui_->chkUsePrsScrambling},
         QStringLiteral("Scramble TX and RX data bytes with a pseudonoise sequence to minimise long-term DC component.")},
        {{ui_->chkRssiTxStop},
         QStringLiteral("Include RSSI check to determine the end of a received packet in addition to noise gate.")},
        {{ui_->chkDumpFsyncBytes},
         QStringLiteral("On TX assume the first 2/4 received bytes are FSYNC bytes and ignore them. On RX send out "
                        "the received FSYNC bytes before the data.")},
        {{ui_->lblBitSync1Char, ui_->editBsync1Char},
         QStringLiteral("Specify the BSYNC1 hex value.  Set 'Bytes=0' to skip BSYNC1.")},
        {{ui_->lblBitSync2Char, ui_->editBsync2Char},
         QStringLiteral("Specify the BSYNC2 hex value and number of bytes to use.")},
        {{ui_->lblFrameSync1, ui_->editFsync1}, QStringLiteral("Specify the FSYNC1 hex value. Set to '0000' skip FSYNC1.")},
        {{ui_->lblFrameSync2, ui_->editFsync2}, QStringLiteral("Specify the FSYNC2 hex value .")},
        // The rest clear the box.
        {{ui_->lblBitSync, ui_->lblFrameSync, ui_->lblOptions, ui_->editBsync1Len, ui_->lblBsync1Bytes,
          ui_->editBsync2Len, ui_->lblBsync2Bytes, ui_->lblRawTxTrigCount, ui_->editRawTxTrigCount,
          ui_->lblRawTxTrigBytes, ui_->btnOk, ui_->btnCancel},
         QString()},
    };
    // Every control of every entry is registered with the help panel under that entry's text.
    for (const auto& entry : lines)
        for (QWidget* control : entry.controls)
            help_->SetLine(control, entry.line);
}

QString TfrmRawBytes::HelpLine() const
{
    return help_->Text();
}

void TfrmRawBytes::Load(const RawBytesRecord& record)
{
    // Kept whole so that FormShow can read the mode and slowFormat, and so that Ok can start from
    // the fields this window does not show.
    record_ = record;
    ui_->chkUsePrsScrambling->setChecked(record.mode & kPnScramblingBit);
    ui_->chkDumpFsyncBytes->setChecked(record.mode & kIncludeFsyncBit);
    ui_->chkRssiTxStop->setChecked(record.mode & kRssiEndOfPacketBit);
    // Two digits show only the low 8 bits of each bit sync value; for example 0x17E shows as "7E".
    ui_->editBsync1Char->setText(HexNumber::Text(record.bsync1Value, 2));
    ui_->editBsync2Char->setText(HexNumber::Text(record.bsync2Value, 2));
    // Values outside a spinner's range come in at its nearest end.
    ui_->editBsync1Len->setValue(record.bsync1Length);
    ui_->editBsync2Len->setValue(record.bsync2Length);
    ui_->editFsync1->setText(HexNumber::Text(record.fsync1, 4));
    ui_->editFsync2->setText(HexNumber::Text(record.fsync2, 4));
    ui_->editRawTxTrigCount->setValue(record.triggerCount);
}

void TfrmRawBytes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows asked for by the program run FormShow; a spontaneous show sent by the window
    // system leaves the enable state and the focus alone.
    if (!event->spontaneous())
        FormShow();
}

void TfrmRawBytes::FormShow()
{
    // Read from record_, not from the boxes, because none of the boxes changes mode bits 0..2 or
    // the format. For example, mode byte 0x05 is verbatim: PN scrambling is disabled and the two
    // verbatim boxes are enabled.
    ui_->chkUsePrsScrambling->setEnabled(PnScramblingEnabled(record_.mode, record_.slowFormat));
    const bool verbatim = VerbatimOptionsEnabled(record_.mode);
    ui_->chkRssiTxStop->setEnabled(verbatim);
    ui_->chkDumpFsyncBytes->setEnabled(verbatim);
    ui_->btnOk->setFocus(Qt::OtherFocusReason);
}

void TfrmRawBytes::btnOkClick()
{
    // Text typed into a spinner counts even when the spinner still has the
    // focus.
    for (NumberEntry* spinner : {ui_->editBsync1Len, ui_->editBsync2Len, ui_->editRawTxTrigCount})
        spinner->interpretText();

    // Each option box below sets or clears only its own bit of the copied mode byte.
    RawBytesRecord r = record_;
    // Disabled boxes store their state too.
    r.mode = WithBit(r.mode, kPnScramblingBit, ui_->chkUsePrsScrambling->isChecked());
    r.mode = WithBit(r.mode, kRssiEndOfPacketBit, ui_->chkRssiTxStop->isChecked());
    r.mode = WithBit(r.mode, kIncludeFsyncBit, ui_->chkDumpFsyncBytes->isChecked());
    // A field that holds no number gives -1: FF for a byte, FFFF for a word.
    r.bsync1Value = HexNumber::Value(ui_->editBsync1Char->text(), 4) & 0xFF;
    r.bsync2Value = HexNumber::Value(ui_->editBsync2Char->text(), 4) & 0xFF;
    r.fsync1 = HexNumber::Value(ui_->editFsync1->text(), 8) & 0xFFFF;
    r.fsync2 = HexNumber::Value(ui_->editFsync2->text(), 8) & 0xFFFF;
    r.bsync1Length = ui_->editBsync1Len->value();
    r.bsync2Length = ui_->editBsync2Len->value();
    r.triggerCount = ui_->editRawTxTrigCount->value();
    // record_ is replaced only here, so Record() after Cancel gives the loaded record.
    record_ = r;
    accept();
}

void TfrmRawBytes::btnCancelClick()
{
    reject();
}
