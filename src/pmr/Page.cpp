/*
 * Runs the "Page/Alarm settings" dialog over the shared PmrImage. When the program shows it,
 * FormShow snapshots the whole image, decodes a PageAlarm, fills the page channel list from the
 * channel table and the CB switch, and sets which controls are enabled. Two check boxes from
 * another window, held by reference, decide that enabling. OK builds a fresh PageAlarm from the
 * controls and stores it into the live buffer before accepting. Every close goes through done,
 * which settles the snapshot with whether the dialog was accepted. UpdateLabels keeps the value
 * labels and the time bars' steps in line with the bars.
 */
#include "Page.h"

#include "pmr/ChannelRules.h"
#include "pmr/OptionsFields.h"
#include "ui/HelpPanel.h"
#include "ui/KeyFilter.h"
#include "ui_Page.h"

#include <QCheckBox>
#include <QShowEvent>

namespace pmr {

TfrmPageAlarm::TfrmPageAlarm(PmrImage& image, const QCheckBox& alarmIn, const QCheckBox& page, QWidget* parent)
    : QDialog(parent), image_(image), alarmIn_(alarmIn), page_(page), ui_(std::make_unique<Ui::TfrmPageAlarm>())
{
    ui_->setupUi(this);
    help_ = new HelpPanel(ui_->HelpText, this);
    // Only a choice from the list.
    ui_->cmbPageChannel->installEventFilter(new KeyFilter(QString(), KeyFilter::Case::AsTyped, false, this));
    // Each bar change refreshes all labels and the time bars' steps.
    for (QScrollBar* bar : {ui_->hsbPageRepeats, ui_->hsbAlarmInRepeats, ui_->hsbAlarmInLeadDelay, ui_->hsbAlarmOn,
                            ui_->hsbAlarmOff, ui_->hsbAlarmRepeats})
        connect(bar, &QScrollBar::valueChanged, this, &TfrmPageAlarm::UpdateLabels);
    connect(ui_->rbAlarmStandard, &QRadioButton::clicked, this, &TfrmPageAlarm::rbAlarmClick);
    connect(ui_->rbAlarmReset, &QRadioButton::clicked, this, &TfrmPageAlarm::rbAlarmClick);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmPageAlarm::OKBtnClick);
    // Cancel rejects, which still passes through done.
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    SetHelpLines();
}

TfrmPageAlarm::~TfrmPageAlarm() = default;

void TfrmPageAlarm::SetHelpLines()
{
    const std::pair<QList<QWidget*>, const char*> lines[] = {
        {{ui_->OKBtn}, "The OK button exits the screen and saves any changes."},
        {{ui_->CancelBtn}, "The Cancel button exits the screen and discards any changes"},
        {{ui_->gbIn, ui_->gbOut}, "\n"},
        {{ui_->lblPageChannel, ui_->cmbPageChannel}, "Set the channel to use for transmit of Page or Alarm"},
        {{ui_->chkPageAppendAni}, "Enable ANI to be attached to the Page or Alarm call"},
        {{ui_->chkBlPage}, "Enable Page to check for a busy signal before the call"},
        {{ui_->chkBlAlarm}, "Enable Alarm to check for a busy signal before the call"},
        {{ui_->rbAlarmStandard}, "Set Alarm Out to the standard timing configuration: 5 pulses of 300ms 2s apart"},
        {{ui_->rbAlarmReset}, "Set Alarm Out to adjustable timing parameters"},
        {{ui_->lblAlarmOn, ui_->hsbAlarmOn, ui_->lblAlarmOnValue}, "Set the 'on' time for an individual Alarm Out pulse"},
        {{ui_->lblAlarmOff, ui_->hsbAlarmOff, ui_->lblAlarmOffValue},
         "Set the 'off' time for an individual Alarm Out pulse"},
        {{ui_->lblAlarmRepeats, ui_->hsbAlarmRepeats, ui_->lblAlarmRepeatsValue},
         "Set the number of pulses in an Alarm Out cycle. To disable the 'Alarm Out' functionality, set slider "
         "control to zero."},
        {{ui_->lblAlarmInRepeats, ui_->hsbAlarmInRepeats, ui_->lblAlarmInRepeatsValue},
         "Set the amount of times the Alarm In Selcall will be sent"},
        {{ui_->lblAlarmInLeadDelay, ui_->hsbAlarmInLeadDelay, ui_->lblAlarmInLeadDelayValue},
         "Set the lead-in delay for the incoming alarm."},
        {{ui_->lblPageRepeats, ui_->hsbPageRepeats, ui_->lblPageRepeatsValue},
         "Set the amount of times the Page Selcall will be sent"},
        {{ui_->chkAlarmOutIndividual}, "Activate Alarm Out for an incoming individual call"},
        {{ui_->chkAlarmOutGroup}, "Activate Alarm Out for an incoming group call"},
    };
    // Each group of controls shares one line. The group boxes get a bare line break.
    for (const auto& [controls, line] : lines)
        help_->SetLines(controls, QString::fromUtf8(line));
    help_->ClearOthers(this);
    ui_->HelpText->setPlainText(QStringLiteral("Help messages..."));
}

QString TfrmPageAlarm::HelpLine() const
{
    return help_->Text();
}

void TfrmPageAlarm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimized. Reloading
    // on those would retake the snapshot and reset the edits, so only the program's own show
    // reloads.
    if (!event->spontaneous())
        FormShow();
}

void TfrmPageAlarm::FormShow()
{
    EEbuffer& image = image_.Buffer();
    // Taken before anything is decoded or written, and it covers every byte of the image.
    snapshot_.Take(image, {{0, EEbuffer::kImageSize - 1}});
    const PageAlarm s = PageAlarm::Load(image);

    // The layout has to match the image for the list values and the record lookups to mean the
    // right channels.
    const ChLayout layout = image_.V3Features() ? ChLayout::Extended : ChLayout::Short;
    ChData table(ChannelRules::TableSize(layout), layout);
    table.LoadFromImage(image);
    // Bit 3 of byte 71 switches the CB channels on.
    const bool cbOn = (image.GetByte(OptionsField::kCbSwitch) & 0x08) != 0;
    QComboBox* list = ui_->cmbPageChannel;
    list->clear();
    for (const PageChannelEntry& e : PageChannelList(table, cbOn))
        list->addItem(e.text, e.value);
    // A stored channel the list leaves out is still shown as it is.
    const PageChannelEntry shown = PageChannelShown(table, cbOn, s.pageChannel);
    int index = list->findData(shown.value);
    // A value the list lacks is inserted after the channel entries with smaller values. The walk
    // stops at the first entry whose text starts with no digit, so the value lands among the
    // channels before the CB and "current channel" entries. For example, with values 0, 1 and 5
    // listed, a stored 3 goes before 5.
    if (index < 0) {
        int at = 0;
        while (at < list->count() && list->itemData(at).toInt() < shown.value && list->itemText(at).at(0).isDigit())
            ++at;
        list->insertItem(at, shown.text, shown.value);
        index = at;
    }
    list->setCurrentIndex(index);

    ui_->chkPageAppendAni->setChecked(s.appendAni);
    ui_->chkBlPage->setChecked(s.busyLockoutPage);
    ui_->chkBlAlarm->setChecked(s.busyLockoutAlarm);
    ui_->hsbAlarmOn->setValue(s.alarmOn);
    ui_->hsbAlarmOff->setValue(s.alarmOff);
    ui_->hsbAlarmRepeats->setValue(s.alarmPulses);
    ui_->hsbAlarmInLeadDelay->setValue(s.alarmInLeadDelay);
    (s.standard ? ui_->rbAlarmStandard : ui_->rbAlarmReset)->setChecked(true);
    ui_->hsbPageRepeats->setValue(s.pageRepeats);
    ui_->hsbAlarmInRepeats->setValue(s.alarmInRepeats);
    ui_->chkAlarmOutIndividual->setChecked(s.alarmOutIndividual);
    ui_->chkAlarmOutGroup->setChecked(s.alarmOutGroup);

    // Read once, at show. Later changes to those boxes do not re-enable controls here.
    const bool alarmIn = alarmIn_.isChecked();
    const bool page = page_.isChecked();
    for (QWidget* c : std::initializer_list<QWidget*>{ui_->lblPageChannel, ui_->cmbPageChannel, ui_->chkPageAppendAni,
                                                      ui_->chkBlPage, ui_->chkBlAlarm})
        c->setEnabled(alarmIn || page);
    for (QWidget* c : std::initializer_list<QWidget*>{ui_->lblAlarmInRepeats, ui_->hsbAlarmInRepeats,
                                                      ui_->lblAlarmInRepeatsValue, ui_->lblAlarmInLeadDelay,
                                                      ui_->hsbAlarmInLeadDelay, ui_->lblAlarmInLeadDelayValue})
        c->setEnabled(alarmIn);
    for (QWidget* c :
         std::initializer_list<QWidget*>{ui_->lblPageRepeats, ui_->hsbPageRepeats, ui_->lblPageRepeatsValue})
        c->setEnabled(page);
    // Applies the alarm timing enabling and fills every label, so this has to follow the bar
    // values set above.
    rbAlarmClick();
}

void TfrmPageAlarm::rbAlarmClick()
{
    const bool custom = ui_->rbAlarmReset->isChecked();
    for (QWidget* c : std::initializer_list<QWidget*>{ui_->lblAlarmOn, ui_->hsbAlarmOn, ui_->lblAlarmOnValue,
                                                      ui_->lblAlarmOff, ui_->hsbAlarmOff, ui_->lblAlarmOffValue,
                                                      ui_->lblAlarmRepeats, ui_->hsbAlarmRepeats,
                                                      ui_->lblAlarmRepeatsValue})
        c->setEnabled(custom);
    UpdateLabels();
}

void TfrmPageAlarm::UpdateLabels()
{
    // Repeat bars count from 0 but show one more, so 0 shows "1". The lead delay bar counts 10 ms.
    ui_->lblPageRepeatsValue->setText(QString::number(ui_->hsbPageRepeats->value() + 1));
    ui_->lblAlarmInRepeatsValue->setText(QString::number(ui_->hsbAlarmInRepeats->value() + 1));
    ui_->lblAlarmInLeadDelayValue->setText(QStringLiteral("%1ms").arg(ui_->hsbAlarmInLeadDelay->value() * 10));
    // The time bars' steps grow with the time they show.
    for (QScrollBar* bar : {ui_->hsbAlarmOn, ui_->hsbAlarmOff}) {
        // Recomputed on each change, so crossing 100 or 600 changes the step at once. For example,
        // the step is 1 at 99 and 10 at 100.
        bar->setSingleStep(AlarmTimeStep(bar->value()));
        bar->setPageStep(AlarmTimePage(bar->value()));
    }
    // The standard timing shows fixed text while the bars keep their own values. Those values are
    // not stored, because Store writes the fixed bytes.
    if (ui_->rbAlarmStandard->isChecked()) {
        ui_->lblAlarmOnValue->setText(QStringLiteral("300ms"));
        ui_->lblAlarmOffValue->setText(QStringLiteral("1700ms"));
        ui_->lblAlarmRepeatsValue->setText(QStringLiteral("5"));
    } else {
        ui_->lblAlarmOnValue->setText(AlarmTimeText(ui_->hsbAlarmOn->value()));
        ui_->lblAlarmOffValue->setText(AlarmTimeText(ui_->hsbAlarmOff->value()));
        // Pulses show unchanged. 0 turns Alarm Out off.
        ui_->lblAlarmRepeatsValue->setText(QString::number(ui_->hsbAlarmRepeats->value()));
    }
}

int TfrmPageAlarm::PageChannelValue() const
{
    const QVariant value = ui_->cmbPageChannel->currentData();
    // With no item selected, the data is invalid and the value falls back to current channel
    // (255).
    return value.isValid() ? value.toInt() : OptionsField::kCurrentChannel;
}

void TfrmPageAlarm::OKBtnClick()
{
    // Starts from the struct defaults, but every field is then set from a control, so nothing
    // loaded at show carries over unseen.
    PageAlarm s;
    s.pageChannel = PageChannelValue();
    s.appendAni = ui_->chkPageAppendAni->isChecked();
    s.busyLockoutPage = ui_->chkBlPage->isChecked();
    s.busyLockoutAlarm = ui_->chkBlAlarm->isChecked();
    s.standard = ui_->rbAlarmStandard->isChecked();
    s.alarmOn = ui_->hsbAlarmOn->value();
    s.alarmOff = ui_->hsbAlarmOff->value();
    s.alarmPulses = ui_->hsbAlarmRepeats->value();
    s.pageRepeats = ui_->hsbPageRepeats->value();
    s.alarmInRepeats = ui_->hsbAlarmInRepeats->value();
    s.alarmInLeadDelay = ui_->hsbAlarmInLeadDelay->value();
    s.alarmOutIndividual = ui_->chkAlarmOutIndividual->isChecked();
    s.alarmOutGroup = ui_->chkAlarmOutGroup->isChecked();
    // Written before accept, so done settles the snapshot as accepted.
    s.Store(image_.Buffer());
    accept();
}

void TfrmPageAlarm::done(int result)
{
    // OK, Cancel, Esc and the close box all end here, so the snapshot settles exactly once for
    // each close.
    snapshot_.Settle(image_.Buffer(), result == QDialog::Accepted);
    QDialog::done(result);
}

} // namespace pmr
