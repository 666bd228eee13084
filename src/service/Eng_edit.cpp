/*
 * Edits the engineering options through one child control per entry of Engineering::Fields,
 * matched by object name. FormCreate renames the Radio Type boxes, hides the other program's
 * controls, sets scroll ranges and connects the signals. Each programmatic show reloads loaded_
 * from the image and pushes it into the controls. OK reads the controls back into an
 * EngineeringSettings, stores it into the image, and sends the hardware byte to the radio only if
 * it differs from loaded_. Every close passes through done, which tells the snapshot whether the
 * dialog was accepted.
 */
#include "Eng_edit.h"

#include "radio/ImageBlocks.h"
#include "radio/Radio.h"
#include "ui/Dialogs.h"
#include "ui/HelpPanel.h"
#include "ui_Eng_edit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QShowEvent>

using namespace Engineering;

namespace {

// The Telemetry snapshot spans addresses 0 to 2047 of the image.
constexpr int kTelemetryImageSize = 2048;

} // namespace

TfrmEngineering::TfrmEngineering(Deliverable deliverable, ImageBlocks& image, TRadio& radio, Dialogs& dialogs,
                                 QWidget* parent)
    : QDialog(parent), deliverable_(deliverable), image_(image), radio_(radio), dialogs_(dialogs),
      ui_(std::make_unique<Ui::TfrmEngineering>()), loaded_(deliverable)
{
    ui_->setupUi(this);
    help_ = new HelpPanel(ui_->HelpText, this);
    // FormCreate finds controls by object name, so it must run after setupUi.
    FormCreate();
}

TfrmEngineering::~TfrmEngineering() = default;

void TfrmEngineering::FormCreate()
{
    const bool pmr = deliverable_ == Deliverable::Pmr;
    setObjectName(QStringLiteral("TfrmEngineering"));

    // The Radio Type boxes carry each program's own names and captions.
    for (int bit = 0; bit < 8; ++bit) {
        // The designer names the boxes chkRadioType0..7. Renaming them here to the program's names
        // is what lets Fields() and RadioTypeBit find them, so this loop must run before any
        // lookup by Field.control.
        QCheckBox* box = findChild<QCheckBox*>(QStringLiteral("chkRadioType%1").arg(bit));
        box->setObjectName(RadioTypeBitControl(deliverable_, bit));
        box->setText(RadioTypeBitCaption(deliverable_, bit));
    }

    // Each program shows its own options.
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->chkMK730KeyRemap, ui_->gbCtcss, ui_->gbAuxInput})
        w->setVisible(pmr);
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->chkTelemetryBl, ui_->chkSelcallEnable,
                                                       ui_->chkHighSpeedPcb, ui_->chkNoHead, ui_->gbAudioIc,
                                                       ui_->HelpText})
        w->setVisible(!pmr);
    // ql4100p keeps the IF box with its fixed text, unused and out of sight.
    ui_->GroupBox1->setVisible(!pmr);
    if (pmr)
        ui_->txtIfOffset->setText(QStringLiteral("45.0000"));

    for (const Field& f : Fields(deliverable_)) {
        if (f.kind != Kind::Scroll)
            continue;
        // Each scroll field's bar gets the range 0..maximum, for example 0..50 for the Pmr hold-on
        // time. Every move of the bar repaints all value labels.
        auto* bar = findChild<QScrollBar*>(QLatin1String(f.control));
        bar->setRange(0, f.maximum);
        connect(bar, &QScrollBar::valueChanged, this, &TfrmEngineering::UpdateValueLabels);
    }
    for (QCheckBox* box : {ui_->chkEnablePowerSave, ui_->chkAuxPttEnable, ui_->chkAuxBusyEnable, ui_->chkAudioIcPd})
        connect(box, &QCheckBox::toggled, this, &TfrmEngineering::ApplyEnabling);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmEngineering::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Help lines are registered only when the help panel is visible, which is for the non-Pmr
    // program.
    if (!pmr) {
        ui_->HelpText->setPlainText(QStringLiteral("Help messages..."));
        help_->SetLine(ui_->OKBtn, QStringLiteral("The OK button exits the screen and saves any changes."));
        help_->SetLine(ui_->CancelBtn, QStringLiteral("The Cancel button exits the screen and discards any changes."));
        // The window's other controls clear the panel.
        for (QWidget* control : findChildren<QWidget*>())
            if (control != ui_->HelpText && !help_->HasLine(control) &&
                (qobject_cast<QAbstractButton*>(control) || qobject_cast<QScrollBar*>(control) ||
                 qobject_cast<QLineEdit*>(control)))
                help_->SetLine(control, QString());
    }
}

QString TfrmEngineering::HelpLine() const
{
    return help_->Text();
}

QCheckBox* TfrmEngineering::RadioTypeBit(int bit) const
{
    return findChild<QCheckBox*>(RadioTypeBitControl(deliverable_, bit));
}

void TfrmEngineering::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore after minimising, skip FormShow so unsaved edits stay
    // in the controls. Only a programmatic show reloads the image.
    if (!event->spontaneous())
        FormShow();
}

void TfrmEngineering::FormShow()
{
    // The snapshot is taken before anything is loaded or edited, so it holds the image as it stood
    // when the window opened.
    if (deliverable_ == Deliverable::Telemetry)
        snapshot_.Take(image_, {{0, kTelemetryImageSize - 1}});
    // loaded_ is kept for OK. It supplies the IF offset when the box holds an invalid value, and
    // it is the hardware byte the new one is compared against.
    loaded_ = EngineeringSettings::Load(image_, deliverable_);
    LoadControls(loaded_);
    // The CB 5 and 35 subtone option is for radios before firmware 3.
    ui_->gbCtcss->setVisible(deliverable_ == Deliverable::Pmr && radio_.FirmwareMajor() < 3);
    // Every show opens on the first page.
    ui_->PageControl->setCurrentIndex(0);
}

// Values and fields pair by index i; for example, a Word value of 1712 appears as "21.4000".
// Labels and enabling are refreshed explicitly because Qt emits valueChanged and toggled only on
// an actual change, so a reload that leaves a control at the same value would otherwise leave
// stale text or enabling.
void TfrmEngineering::LoadControls(const EngineeringSettings& s)
{
    const std::vector<Field>& fields = Fields(deliverable_);
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        switch (f.kind) {
        case Kind::Scroll:
            findChild<QScrollBar*>(QLatin1String(f.control))->setValue(s.At(i));
            break;
        case Kind::Bit:
            findChild<QCheckBox*>(QLatin1String(f.control))->setChecked(s.At(i) != 0);
            break;
        case Kind::Word:
            findChild<QLineEdit*>(QLatin1String(f.control))->setText(IfOffsetText(s.At(i)));
            break;
        }
    }
    UpdateValueLabels();
    ApplyEnabling();
}

EngineeringSettings TfrmEngineering::Controls() const
{
    EngineeringSettings s(deliverable_);
    const std::vector<Field>& fields = Fields(deliverable_);
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        switch (f.kind) {
        case Kind::Scroll:
            s.SetAt(i, findChild<QScrollBar*>(QLatin1String(f.control))->value());
            break;
        case Kind::Bit:
            s.SetAt(i, findChild<QCheckBox*>(QLatin1String(f.control))->isChecked() ? 1 : 0);
            break;
        case Kind::Word:
            // When ParseIfOffset rejects the box's text, the word loaded at show is kept.
            s.SetAt(i, ParseIfOffset(findChild<QLineEdit*>(QLatin1String(f.control))->text()).value_or(loaded_.At(i)));
            break;
        }
    }
    return s;
}

void TfrmEngineering::UpdateValueLabels()
{
    for (const Field& f : Fields(deliverable_)) {
        if (f.kind != Kind::Scroll)
            continue;
        // For example, a Telemetry hold-on bar at 25 with shownFactor 10 reads "250 mSec".
        const int position = findChild<QScrollBar*>(QLatin1String(f.control))->value();
        findChild<QLabel*>(QLatin1String(f.valueLabel))->setText(ValueText(f, position));
    }
}

// Only enabling changes here. Disabled controls keep their values, Controls() still reads them,
// and OK still stores them.
void TfrmEngineering::ApplyEnabling()
{
    const bool powerSave = ui_->chkEnablePowerSave->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui_->lblPSHoldOnTime, ui_->hsbPSHoldOnTime, ui_->lblPSHoldOnTimeValue, ui_->lblPSOnTime,
             ui_->hsbPSOnTime, ui_->lblPSOnTimeValue, ui_->lblPSOffTime, ui_->hsbPSOffTime, ui_->lblPSOffTimeValue,
             ui_->lblPSRxUpTime, ui_->hsbPSRxUpTime, ui_->lblPSRxUpTimeValue, ui_->lblPSPllUpTime,
             ui_->hsbPSPllUpTime, ui_->lblPSPllUpTimeValue})
        w->setEnabled(powerSave);
    const bool audio = ui_->chkAudioIcPd->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->lblAudioIcPd, ui_->hsbAudioIcPd, ui_->lblAudioIcPdValue,
                                                       ui_->lblBeepDelay, ui_->hsbBeepDelay, ui_->lblBeepDelayValue})
        w->setEnabled(audio);
    ui_->chkAuxPttHigh->setEnabled(ui_->chkAuxPttEnable->isChecked());
    ui_->chkAuxBusyHigh->setEnabled(ui_->chkAuxBusyEnable->isChecked());
}

void TfrmEngineering::OKBtnClick()
{
    // Nothing is stored before the IF offset is known to fit its word.
    if (deliverable_ == Deliverable::Telemetry && !ParseIfOffset(ui_->txtIfOffset->text())) {
        // After the message, the dialog moves to the General tab and selects the offset text so it
        // can be retyped at once.
        dialogs_.Message(this, IfOffsetRangeText(), QStringLiteral("Invalid value"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Error);
        ui_->PageControl->setCurrentWidget(ui_->tabGeneral);
        ui_->txtIfOffset->setFocus();
        ui_->txtIfOffset->selectAll();
        return;
    }
    const EngineeringSettings s = Controls();
    s.Store(image_);
    // The radio takes the hardware byte only from this window; it goes out
    // only when the technician changed it, so a radio keeps its own.
    if (s.Hardware() != loaded_.Hardware() && !radio_.WriteByte(kHardware, s.Hardware()))
        dialogs_.Message(this, QStringLiteral("Radio Response Timeout."), QStringLiteral("Comms Error"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    // The window closes as accepted even after a radio timeout, because the image already holds
    // the new values.
    accept();
}

void TfrmEngineering::done(int result)
{
    // accept, reject and closing the window all end here, so the snapshot learns the outcome on
    // every path before the dialog closes.
    snapshot_.Settle(image_, result == QDialog::Accepted);
    QDialog::done(result);
}
