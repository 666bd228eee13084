/*
 * Edits a telemetry radio's settings in a tabbed dialog. Each showing that is not spontaneous
 * reads TelemetrySettings from the image into the controls, and takes a snapshot of the image
 * bytes that the input grid can change. Grid cells are written into the image as soon as they are
 * accepted, through InputCellDelegate, CommitCell and InputCell::Accept, and the grid is then
 * reloaded from the image. On OK, Controls gathers the other settings, Check validates them, the
 * power-save rule is applied, and Store writes them. done then drops the snapshot on accept or
 * restores those bytes on any other result. The input routing is edited as a copy, routeCopy_,
 * which reaches the image only through Store.
 */
#include "Tele_edit.h"

#include "telemetry/Io_route.h"
#include "ui/Dialogs.h"
#include "ui/HelpPanel.h"
#include "ui/KeyFilter.h"
#include "ui/LeaveWatch.h"
#include "ui/NumberEntry.h"
#include "ui_Tele_edit.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <functional>
#include <utility>

using namespace TelemetryField;

namespace {

// Shown whenever power save is on without lead-in delay: on leaving either check box, and again on
// OK.
const char* const kPowerSaveText =
    "If lead in delay is not enabled then Power Save\ncannot be used and has been automatically disabled.";
const char* const kPowerSaveCaption = "Power Save disabled";

// A list cell commits when its drop-down list closes on a pick; the arrow
// keys move through the items without committing each one.
class CellList : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Set by InputCellDelegate when it creates the editor. It runs at most once, because hidePopup
    // clears it before calling it.
    std::function<void()> picked;

    void hidePopup() override
    {
        // The base class closes the list first, so the item being committed is the one the list
        // now shows.
        QComboBox::hidePopup();
        // Once: closing the editor hides the list again.
        if (const auto call = std::exchange(picked, nullptr))
            call();
    }
};

} // namespace

// The grid's cell editors: a list for the choice columns, a spinner for the
// number columns. A list commits as soon as an item is picked.
class InputCellDelegate : public QStyledItemDelegate {
public:
    // Parented to the window, so Qt deletes the delegate with it. The reference is needed to send
    // committed text to CommitCell.
    explicit InputCellDelegate(TfrmTelemetry& window) : QStyledItemDelegate(&window), window_(window) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // InputCell numbers columns from 1, while the model counts from 0. Columns that have
        // choices get a list; the others get a spinner limited to the column's range.
        const int column = index.column() + 1;
        const QStringList choices = InputCell::Choices(column);
        if (!choices.isEmpty()) {
            auto* list = new CellList(parent);
            list->addItems(choices);
            list->setMaxVisibleItems(12);
            // createEditor is const, but emitting signals needs a non-const object. commitData
            // makes the view call setModelData, which commits through CommitCell; closeEditor then
            // removes the list.
            list->picked = [self = const_cast<InputCellDelegate*>(this), list] {
                emit self->commitData(list);
                emit self->closeEditor(list);
            };
            return list;
        }
        auto* spin = new QSpinBox(parent);
        const InputCell::Range range = InputCell::NumberRange(column);
        spin->setRange(range.minimum, range.maximum);
        return spin;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data().toString();
        // findText gives -1 when the cell's text is not one of the choices, which leaves the list
        // with nothing chosen.
        if (auto* list = qobject_cast<QComboBox*>(editor))
            list->setCurrentIndex(list->findText(text));
        else if (auto* spin = qobject_cast<QSpinBox*>(editor))
            spin->setValue(text.toInt());
    }

    // The model is not written here. The window stores the text in the image and reloads every
    // cell's text and flags from it.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QString text;
        if (auto* list = qobject_cast<QComboBox*>(editor)) {
            // This also covers the case where setEditorData found no matching choice.
            if (list->currentIndex() < 0)
                return; // nothing chosen: the cell stays as it was
            text = list->currentText();
        } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
            // Takes a number that was typed but not yet confirmed by the spinner.
            spin->interpretText();
            text = QString::number(spin->value());
        }
        window_.CommitCell(index, text);
    }

private:
    TfrmTelemetry& window_;
};

// The image, the dialogs and the route dialog are held by reference, so they must outlive this
// window.
TfrmTelemetry::TfrmTelemetry(EEPROM& image, Dialogs& dialogs, TfrmInputRoute& inputRoute, QWidget* parent)
    : QDialog(parent), image_(image), dialogs_(dialogs), inputRoute_(inputRoute),
      ui_(std::make_unique<Ui::TfrmTelemetry>())
{
    ui_->setupUi(this);
    help_ = new HelpPanel(ui_->HelpText, this);
    FormCreate();
}

TfrmTelemetry::~TfrmTelemetry()
{
    // An open cell editor commits when it goes; the grid goes first, while
    // the window it commits to is still whole.
    cellsOpen_ = false;
    // Because cellsOpen_ is already false, a commit from an editor destroyed with the grid returns
    // at once in CommitCell.
    delete ui_->InputList;
}

// One-time setup of the controls, the connections and the help lines; the values themselves are
// loaded in FormShow.
void TfrmTelemetry::FormCreate()
{
    ui_->PageControl->setCurrentIndex(0);
    // The reset entries edRst1..edRst8 are found by object name. They share the kMaxResetSeconds
    // maximum and also accept ".".
    for (int n = 1; n <= kOutputs; ++n)
        findChild<NumberEntry*>(QStringLiteral("edRst%1").arg(n))->setMaximum(kMaxResetSeconds);
    for (int n = 1; n <= kOutputs; ++n)
        findChild<NumberEntry*>(QStringLiteral("edRst%1").arg(n))->SetExtraKeys(QStringLiteral("."));
    ui_->edOutputGrp->SetFallback(1);

    // Item order matters: LoadControls selects an item by the stored index, and Controls reads the
    // index back.
    ui_->cmbAlarmResendValue->addItems(ResendInterval::Texts());
    ui_->cmbGroupCall->addItems(GroupCallBits::Texts());

    // Ident fields take digits; other keys are dropped.
    auto* digits = new KeyFilter(KeyFilter::Digits(), KeyFilter::Case::AsTyped, false, this);
    const auto* hex = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]*")), this);
    // Each ident box has both the digit key filter and a validator that accepts hex digits only.
    for (QLineEdit* ident : {ui_->txtSystemId, ui_->txtRemoteId, ui_->txtBaseId}) {
        ident->installEventFilter(digits);
        ident->setValidator(hex);
    }

    QTableWidget* grid = ui_->InputList;
    grid->setItemDelegate(new InputCellDelegate(*this));
    // AnyKeyPressed opens a cell's editor as soon as the user types on the cell.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Columns wide enough for their longest choice; the long titles wrap
    // onto up to three lines.
    const QFontMetrics metrics(grid->font());
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    // Three lines of header text plus 10 px of margin.
    grid->horizontalHeader()->setFixedHeight(metrics.lineSpacing() * 3 + 10);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(metrics.height() + 10);
    // Each column is as wide as its longest choice, but never narrower than "averaged"; 40 px is
    // added for a list's arrow.
    for (int column = 1; column <= InputCell::kColumns; ++column) {
        int width = metrics.horizontalAdvance(QStringLiteral("averaged"));
        for (const QString& choice : InputCell::Choices(column))
            width = std::max(width, metrics.horizontalAdvance(choice));
        grid->setColumnWidth(column - 1, width + 40); // room for a list's arrow
    }

    // All three role buttons run the same handler, since ApplyRole reads whichever one is checked.
    for (QAbstractButton* role : {static_cast<QAbstractButton*>(ui_->rbBaseRadio),
                                  static_cast<QAbstractButton*>(ui_->rbRemoteRadio),
                                  static_cast<QAbstractButton*>(ui_->rbStandAlone)})
        connect(role, &QAbstractButton::clicked, this, &TfrmTelemetry::rbBaseRadioClick);
    connect(ui_->chkBeepAlert, &QCheckBox::clicked, this, &TfrmTelemetry::chkBeepAlertClick);
    connect(ui_->chkLeadInDelay, &QCheckBox::clicked, this, &TfrmTelemetry::chkLeadInDelayClick);
    connect(ui_->btnInputRoute, &QPushButton::clicked, this, &TfrmTelemetry::btnInputRouteClick);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmTelemetry::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Moving these bars updates their labels; UpdateAlarmLabels also resets the step sizes.
    for (QScrollBar* bar : {ui_->hsbAlarmRepeats, ui_->hsbAlarmOnTime, ui_->hsbAlarmOffTime})
        connect(bar, &QScrollBar::valueChanged, this, &TfrmTelemetry::UpdateAlarmLabels);
    // Every timing label depends on the lead-in delay, so any of these bars refreshes all of them.
    for (QScrollBar* bar : {ui_->hsbLeadInDelay, ui_->hsbIgnoreAfterSend, ui_->hsbBaseRespond, ui_->hsbRespondDelay,
                            ui_->hsbRepeaterIgnoreAfterSend, ui_->hsbRepeaterForwardDelay, ui_->hsbResendDelayValue})
        connect(bar, &QScrollBar::valueChanged, this, &TfrmTelemetry::UpdateTimingLabels);

    // Leaving either box can make power save impossible.
    auto* leave = new LeaveWatch(this);
    leave->Watch(ui_->chkLeadInDelay, [this] { chkLeadInDelayExit(); });
    leave->Watch(ui_->chkEnablePowerSave, [this] { chkEnablePowerSaveExit(); });

    SetHelpLines();
}

// Links each control to the line the help panel shows for it.
void TfrmTelemetry::SetHelpLines()
{
    const QString system = QStringLiteral("These system parameters must not be altered without advice from ZYN.");
    const QString beep = QStringLiteral("Enable the speaker output on the base radio to give an audible alarm on "
                                        "receipt of Alarm calls from the remote radio.");
    const QString resend = QStringLiteral(
        "If the message sent from the remote does not get through, set the time interval that it will resend it in.");
    const QString reset = QStringLiteral("The output will be reset automatically after the specified number of "
                                         "seconds (max is 30000 sec). Set to '0' to disable the 'reset' function.");
    const std::pair<QList<QWidget*>, QString> lines[] = {
        {{ui_->OKBtn}, QStringLiteral("The OK button exits the screen and saves any changes.")},
        {{ui_->CancelBtn}, QStringLiteral("The Cancel button exits the screen and discards any changes.")},
        {{ui_->gbTeleSelcall, ui_->GroupBox6}, system},
        {{ui_->rbBaseRadio}, QStringLiteral("Enable radio as the Telemetry System Base unit.")},
        {{ui_->rbRemoteRadio}, QStringLiteral("Enable radio as the Telemetry System Remote out station unit.")},
        {{ui_->rbStandAlone},
         QStringLiteral("Enable radio to control other radios directly in addition to Vantix or KCM4100 control.")},
        {{ui_->chkRepeaterRadio}, QStringLiteral("Enable radio to be used for store and forward repeater operation.")},
        {{ui_->edOutputGrp, ui_->OutputGroupingLabel},
         QStringLiteral("Specify how many of the first individual outputs to treat as a group:\nTurning 'On' any "
                        "output in the group will automatically turn the others 'Off'.")},
        {{ui_->chkEnablePowerSave}, QStringLiteral("Enabled power save mode.")},
        {{ui_->txtSystemId, ui_->lblSystemId}, QStringLiteral("Enter the 3 digit System ident.")},
        {{ui_->txtRemoteId, ui_->lblRemoteId}, QStringLiteral("Enter the 2 digit Ident for this radio.")},
        {{ui_->txtBaseId, ui_->lblBaseId},
         QStringLiteral("Enter the 2 digit Ident of the base radio (connected to Vantix). In radio to radio mode, the "
                        "destination addresses must be specified for each input individually.")},
        {{ui_->chkBeepAlert, ui_->rbContinousBeep, ui_->rb10secBeep, ui_->GroupBox5}, beep},
        {{ui_->hsbAlarmRepeats, ui_->lblAlarmRepeats, ui_->lblAlarmRepeatsValue},
         QStringLiteral("Set the external alarm output repeat cycle count.")},
        {{ui_->hsbAlarmOffTime, ui_->lblAlarmOffTime, ui_->lblAlarmOffTimeValue},
         QStringLiteral("Set the Off time of the external alarm output.")},
        {{ui_->hsbAlarmOnTime, ui_->lblAlarmOnTime, ui_->lblAlarmOnTimeValue},
         QStringLiteral("Set the On time of the external alarm output.")},
        {{ui_->gbBaseRadio}, QStringLiteral("Configure the external alarm output.")},
        {{ui_->gbAlarmSending, ui_->lblAlarmResendValue, ui_->cmbAlarmResendValue}, resend},
    };
    for (const auto& [controls, line] : lines)
        for (QWidget* control : controls)
            help_->SetLine(control, line);
    // Each output's state box and reset entry gets its own line.
    for (int n = 1; n <= kOutputs; ++n) {
        help_->SetLine(findChild<QWidget*>(QStringLiteral("chkOutputState%1").arg(n)),
                       QStringLiteral("Set the state of the outputs for the first time the radio is powered up in "
                                      "the field."));
        help_->SetLine(findChild<QWidget*>(QStringLiteral("edRst%1").arg(n)), reset);
    }
    // The grid's line depends on the role (ApplyRole); the others clear the
    // panel.
    help_->SetLine(ui_->InputList->viewport(), QString());
    // The loop goes through every child widget. Any placed control that still has no line gets an
    // empty one, so moving to it clears the panel; HasLine keeps the lines set above.
    for (QWidget* control : findChildren<QWidget*>()) {
        // The window's own controls, not the parts they are made of.
        QWidget* parent = control->parentWidget();
        // Controls placed on the window itself, in a group box, or directly on a page.
        const bool placed = parent == this || qobject_cast<QGroupBox*>(parent) ||
                            ui_->PageControl->indexOf(parent) >= 0;
        if (placed && control != ui_->HelpText && !help_->HasLine(control))
            help_->SetLine(control, QString());
    }
}

QString TfrmTelemetry::HelpLine() const
{
    return help_->Text();
}

// Spontaneous shows come from the window system, for example when the window is restored. Only a
// show() or exec() call reloads, so a restore does not discard edits.
void TfrmTelemetry::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Called for each showing. The image may have changed since the last one, so everything is read
// again.
void TfrmTelemetry::FormShow()
{
    QTableWidget* grid = ui_->InputList;
    QStringList titles = InputCell::Titles();
    grid->setHorizontalHeaderLabels(titles);
    QStringList rows;
    for (int n = 1; n <= kInputs; ++n)
        rows << QStringLiteral("Input%1").arg(n);
    grid->setVerticalHeaderLabels(rows);

    // Accepted grid cells go into the image at once; these are the bytes
    // they can change, put back if the window is not closed with OK.
    gridSnapshot_.Take(image_, {{kInputSettings + 1, kTriggerAverage + kInputs}, {kDestId + 2, kDestOutput + kInputs}});
    // From now on, CommitCell writes accepted cells into the image.
    cellsOpen_ = true;
    LoadControls(TelemetrySettings::Load(image_));
}

// Fills the controls from the settings. The order matters: the idents before ApplyRole, the check
// boxes before their enable handlers, and the bars before the final label updates.
void TfrmTelemetry::LoadControls(const TelemetrySettings& s)
{
    repeaterForm_ = s.repeaterImage;
    ui_->rbBaseRadio->setChecked(s.role == TelemetrySettings::Role::Base);
    ui_->rbRemoteRadio->setChecked(s.role == TelemetrySettings::Role::Remote);
    ui_->rbStandAlone->setChecked(s.role == TelemetrySettings::Role::RadioToRadio);
    ui_->chkRepeaterRadio->setChecked(s.repeaterOperation);
    // For a repeater image, the base and remote pages are hidden and the role and repeater choices
    // are locked. ApplyRole is skipped, so it never sets the grid's columns or its help line.
    if (repeaterForm_) {
        ShowPage(ui_->tabBaseSetup, false);
        ShowPage(ui_->tabRemoteSetup, false);
        ui_->txtBaseId->setEnabled(true);
        ui_->gbRole->setEnabled(false);
        ui_->chkRepeaterRadio->setEnabled(false);
    } else {
        ui_->gbRole->setEnabled(true);
    }

    ui_->chkLeadOutEnabled->setChecked(s.leadOut);
    ui_->chkBeepAlert->setChecked(s.beepAlert);
    ui_->rb10secBeep->setChecked(s.beepTenSecondsOnly);
    ui_->rbContinousBeep->setChecked(!s.beepTenSecondsOnly);
    // setChecked does not emit clicked, so the handler is called directly to enable or disable the
    // beep buttons.
    chkBeepAlertClick();
    ui_->txtSystemId->setText(s.systemId);
    ui_->txtRemoteId->setText(s.radioId);
    ui_->txtBaseId->setText(s.baseId);
    if (!repeaterForm_)
        ApplyRole(); // after the idents: Base copies the radio id

    ui_->hsbAlarmRepeats->setValue(s.alarmRepeats);
    ui_->hsbAlarmOnTime->setValue(s.alarmOnTime);
    ui_->hsbAlarmOffTime->setValue(s.alarmOffTime);
    // An index outside the list leaves nothing chosen; Controls then reads that as 0.
    ui_->cmbAlarmResendValue->setCurrentIndex(s.resendInterval);
    for (int n = 1; n <= kOutputs; ++n)
        findChild<QCheckBox*>(QStringLiteral("chkOutputState%1").arg(n))->setChecked(s.outputOn[n - 1]);
    // The grid is read from the image, not from s.
    LoadInputList();
    ui_->chkEnablePowerSave->setChecked(s.powerSave);
    ui_->chkLidTone->setChecked(s.leadInTone);
    ui_->hsbLeadInDelay->setValue(s.leadInDelay);
    ui_->hsbRepeaterForwardDelay->setValue(s.repeaterForward);
    ui_->hsbIgnoreAfterSend->setValue(s.ignoreAfterSend);
    ui_->hsbBaseRespond->setValue(s.baseRespond);
    ui_->hsbRespondDelay->setValue(s.remoteRespond);
    ui_->hsbRepeaterIgnoreAfterSend->setValue(s.repeaterIgnore);
    ui_->chkLeadInDelay->setChecked(s.leadIn);
    // Enables the lead-in controls to match the check box and refreshes the timing labels.
    chkLeadInDelayClick();
    ui_->hsbResendDelayValue->setValue(s.resendDelay);
    ui_->cmbGroupCall->setCurrentIndex(static_cast<int>(s.groupCall));
    ui_->edOutputGrp->setValue(s.outputGrouping);
    for (int n = 1; n <= kOutputs; ++n)
        findChild<NumberEntry*>(QStringLiteral("edRst%1").arg(n))->setValue(s.resetSeconds[n - 1]);
    // Kept aside for the route dialog, and returned unchanged by Controls unless that dialog is
    // accepted.
    routeCopy_ = s.route;
    // setValue emits valueChanged only when the value changes, so the labels are refreshed here in
    // every case.
    UpdateAlarmLabels();
    UpdateTimingLabels();
}

// Reads the controls back into settings. The grid is not included, because its cells are already
// in the image. With neither Base nor radio to radio checked, the role is Remote.
TelemetrySettings TfrmTelemetry::Controls() const
{
    TelemetrySettings s;
    s.repeaterImage = repeaterForm_;
    s.role = ui_->rbBaseRadio->isChecked()    ? TelemetrySettings::Role::Base
             : ui_->rbStandAlone->isChecked() ? TelemetrySettings::Role::RadioToRadio
                                              : TelemetrySettings::Role::Remote;
    s.repeaterOperation = ui_->chkRepeaterRadio->isChecked();
    s.powerSave = ui_->chkEnablePowerSave->isChecked();
    s.systemId = ui_->txtSystemId->text();
    s.radioId = ui_->txtRemoteId->text();
    s.baseId = ui_->txtBaseId->text();
    s.alarmRepeats = ui_->hsbAlarmRepeats->value();
    s.alarmOnTime = ui_->hsbAlarmOnTime->value();
    s.alarmOffTime = ui_->hsbAlarmOffTime->value();
    s.beepAlert = ui_->chkBeepAlert->isChecked();
    s.beepTenSecondsOnly = ui_->rb10secBeep->isChecked();
    // An empty choice (-1) is read as item 0; the same holds for the group call list below.
    s.resendInterval = std::max(0, ui_->cmbAlarmResendValue->currentIndex());
    for (int n = 1; n <= kOutputs; ++n)
        s.outputOn[n - 1] = findChild<QCheckBox*>(QStringLiteral("chkOutputState%1").arg(n))->isChecked();
    // Interpret reads the typed text, so a value still being edited is included.
    s.outputGrouping = ui_->edOutputGrp->Interpret(ui_->edOutputGrp->cleanText());
    s.leadIn = ui_->chkLeadInDelay->isChecked();
    s.leadInDelay = ui_->hsbLeadInDelay->value();
    s.leadInTone = ui_->chkLidTone->isChecked();
    s.leadOut = ui_->chkLeadOutEnabled->isChecked();
    s.ignoreAfterSend = ui_->hsbIgnoreAfterSend->value();
    s.baseRespond = ui_->hsbBaseRespond->value();
    s.remoteRespond = ui_->hsbRespondDelay->value();
    s.repeaterIgnore = ui_->hsbRepeaterIgnoreAfterSend->value();
    s.repeaterForward = ui_->hsbRepeaterForwardDelay->value();
    s.resendDelay = ui_->hsbResendDelayValue->value();
    s.groupCall = static_cast<GroupCall>(std::max(0, ui_->cmbGroupCall->currentIndex()));
    for (int n = 1; n <= kOutputs; ++n) {
        const NumberEntry* entry = findChild<NumberEntry*>(QStringLiteral("edRst%1").arg(n));
        s.resetSeconds[n - 1] = entry->Interpret(entry->cleanText());
    }
    s.route = routeCopy_;
    return s;
}

void TfrmTelemetry::rbBaseRadioClick()
{
    ApplyRole();
}

// Sets the pages, labels, idents and grid to match the checked role. Base returns early and leaves
// the grid's columns and help line as they were.
void TfrmTelemetry::ApplyRole()
{
    QTabWidget* pages = ui_->PageControl;
    const int remotePage = pages->indexOf(ui_->tabRemoteSetup);
    QTableWidget* grid = ui_->InputList;
    if (ui_->rbBaseRadio->isChecked()) {
        ShowPage(ui_->tabBaseSetup, true);
        ShowPage(ui_->tabRemoteSetup, false);
        ui_->txtBaseId->setEnabled(false);
        // The base ident is copied once. Later edits of the radio ident are not copied again until
        // ApplyRole runs.
        ui_->txtBaseId->setText(ui_->txtRemoteId->text());
        ui_->lblBaseId->setText(QStringLiteral("Base radio ID"));
        ui_->chkRepeaterRadio->setEnabled(false);
        return;
    }
    const bool radioToRadio = ui_->rbStandAlone->isChecked();
    ShowPage(ui_->tabBaseSetup, false);
    ShowPage(ui_->tabRemoteSetup, true);
    // One page serves both Remote and radio to radio, and only its titles change.
    pages->setTabText(remotePage, radioToRadio ? QStringLiteral("Radio to Radio setup") : QStringLiteral("Remote Setup"));
    ui_->gbAlarmSending->setTitle(radioToRadio ? QStringLiteral("Input sending") : QStringLiteral("Alarm sending"));
    ui_->lblAlarmResendValue->setText(radioToRadio ? QStringLiteral("Message is resent if unanswered")
                                                   : QStringLiteral("Alarm is resent if unanswered"));
    ui_->txtBaseId->setEnabled(true);
    ui_->chkRepeaterRadio->setEnabled(true);
    // Remote: columns 1..4; radio to radio adds polarity and destination.
    for (int column = 5; column <= InputCell::kColumns; ++column)
        grid->setColumnHidden(column - 1, !radioToRadio);
    const QString line =
        radioToRadio
            ? QStringLiteral("Configure inputs: each input can individually be routed to port 'Dest Output' on a "
                             "remote radio with 'Dest ID'. Select 'Dest ID=0' to send the input to Base under Vantix "
                             "control. Select 'Dest ID=100' to send the input to all radios (multipoint). Select "
                             "'Dest ID=-1' for local control (loopback). Select 'Dest Output=0' for Alarm Output.")
            : QStringLiteral("Select input trigger options.");
    // Both the grid and its viewport get the line, because either one can be the widget the panel
    // is asked about.
    help_->SetLine(grid, line);
    help_->SetLine(grid->viewport(), line);
}

void TfrmTelemetry::ShowPage(QWidget* page, bool shown)
{
    // A hidden page is disabled too, so Ctrl+Tab passes it by.
    const int index = ui_->PageControl->indexOf(page);
    ui_->PageControl->setTabVisible(index, shown);
    ui_->PageControl->setTabEnabled(index, shown);
}

// The beep style buttons are enabled only while the beep alert is on.
void TfrmTelemetry::chkBeepAlertClick()
{
    const bool on = ui_->chkBeepAlert->isChecked();
    ui_->rbContinousBeep->setEnabled(on);
    ui_->rb10secBeep->setEnabled(on);
}

// The timing labels add the lead-in delay only while it is on, so they are refreshed here too.
void TfrmTelemetry::chkLeadInDelayClick()
{
    const bool on = ui_->chkLeadInDelay->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ui_->hsbLeadInDelay), static_cast<QWidget*>(ui_->lblLeadInDelay),
                       static_cast<QWidget*>(ui_->lblLeadInDelayValue), static_cast<QWidget*>(ui_->chkLidTone)})
        w->setEnabled(on);
    UpdateTimingLabels();
}

void TfrmTelemetry::ShowPowerSaveDisabled()
{
    dialogs_.Message(this, QString::fromUtf8(kPowerSaveText), QString::fromUtf8(kPowerSaveCaption),
                     Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

// The check is skipped while the window is hidden, so no message appears as it closes. This and
// chkEnablePowerSaveExit apply the same rule.
void TfrmTelemetry::chkLeadInDelayExit()
{
    if (!isVisible() || ui_->chkLeadInDelay->isChecked() || !ui_->chkEnablePowerSave->isChecked())
        return;
    ShowPowerSaveDisabled();
    ui_->chkEnablePowerSave->setChecked(false);
}

void TfrmTelemetry::chkEnablePowerSaveExit()
{
    if (!isVisible() || ui_->chkLeadInDelay->isChecked() || !ui_->chkEnablePowerSave->isChecked())
        return;
    ShowPowerSaveDisabled();
    ui_->chkEnablePowerSave->setChecked(false);
    // Focus goes back to the box that was just cleared.
    ui_->chkEnablePowerSave->setFocus(Qt::OtherFocusReason);
}

// The step sizes depend on the current value, so they are reset each time a bar moves.
void TfrmTelemetry::UpdateAlarmLabels()
{
    ui_->lblAlarmRepeatsValue->setText(QString::number(ui_->hsbAlarmRepeats->value()));
    for (auto [bar, label] : {std::pair{ui_->hsbAlarmOnTime, ui_->lblAlarmOnTimeValue},
                              std::pair{ui_->hsbAlarmOffTime, ui_->lblAlarmOffTimeValue}}) {
        const int value = bar->value();
        label->setText(AlarmTime::Label(value));
        const AlarmTime::Steps steps = AlarmTime::StepsAt(value);
        bar->setSingleStep(steps.single);
        bar->setPageStep(steps.page);
    }
}

// The four delays after sending or responding include the lead-in delay while it is on. For
// example, lead-in 200 with ignore-after-send 300 gives MilliSecondsLabel(500). The forward delay
// and the resend delay never include it.
void TfrmTelemetry::UpdateTimingLabels()
{
    const int leadIn = ui_->hsbLeadInDelay->value();
    ui_->lblLeadInDelayValue->setText(MilliSecondsLabel(leadIn));
    const int added = ui_->chkLeadInDelay->isChecked() ? leadIn : 0;
    for (auto [bar, label] : {std::pair{ui_->hsbIgnoreAfterSend, ui_->lblIgnoreAfterSendValue},
                              std::pair{ui_->hsbBaseRespond, ui_->lblBaseRespondValue},
                              std::pair{ui_->hsbRespondDelay, ui_->lblRespondDelayValue},
                              std::pair{ui_->hsbRepeaterIgnoreAfterSend, ui_->lblRepeaterIgnoreAfterSendValue}})
        label->setText(MilliSecondsLabel(added + bar->value()));
    ui_->lblRepeaterForwardDelayValue->setText(MilliSecondsLabel(ui_->hsbRepeaterForwardDelay->value()));
    ui_->lblResendDelayValue->setText(SecondsLabel(ui_->hsbResendDelayValue->value()));
}

// Builds the cells on the first call and afterwards only updates them. Text and the editable flag
// come from the image for each cell, because one accepted cell can change what other cells show.
void TfrmTelemetry::LoadInputList()
{
    QTableWidget* grid = ui_->InputList;
    for (int input = 1; input <= kInputs; ++input) {
        for (int column = 1; column <= InputCell::kColumns; ++column) {
            QTableWidgetItem* cell = grid->item(input - 1, column - 1);
            if (!cell) {
                cell = new QTableWidgetItem;
                cell->setTextAlignment(Qt::AlignCenter);
                grid->setItem(input - 1, column - 1, cell);
            }
            cell->setText(InputCell::Text(image_, input, column));
            // A cell that cannot be edited can still be selected.
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (InputCell::Editable(image_, input, column))
                flags |= Qt::ItemIsEditable;
            cell->setFlags(flags);
        }
    }
}

// Inputs and columns are numbered from 1; a cell that does not exist yet gives empty text.
QString TfrmTelemetry::InputListText(int input, int column) const
{
    const QTableWidgetItem* cell = ui_->InputList->item(input - 1, column - 1);
    return cell ? cell->text() : QString();
}

bool TfrmTelemetry::InputListColumnShown(int column) const
{
    return !ui_->InputList->isColumnHidden(column - 1);
}

bool TfrmTelemetry::InputListCanEditCell(int input, int column) const
{
    return InputCell::Editable(image_, input, column);
}

// Checks and accepts one cell. If the cell is refused, the reason is shown and false is returned;
// otherwise the grid is reloaded.
bool TfrmTelemetry::InputListCellValidate(int input, int column, const QString& text)
{
    if (const auto refusal = InputCell::Accept(image_, input, column, text)) {
        dialogs_.Message(this, refusal->text, refusal->caption, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return false;
    }
    // A new trigger choice changes which cells show and can be edited.
    LoadInputList();
    return true;
}

// Runs from the delegate's setModelData. It takes the model index and reports a refusal after a
// delay, because the editor is still closing.
void TfrmTelemetry::CommitCell(const QModelIndex& index, const QString& text)
{
    // A cell editor still open when the window closes commits as it goes:
    // too late, the grid's bytes are already settled.
    if (!cellsOpen_)
        return;
    const int input = index.row() + 1;
    const int column = index.column() + 1;
    if (const auto refusal = InputCell::Accept(image_, input, column, text)) {
        // Said once the editor has closed; then the cell is edited again.
        QTimer::singleShot(0, this, [this, refusal = *refusal, index = QPersistentModelIndex(index)] {
            dialogs_.Message(this, refusal.text, refusal.caption, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
            if (index.isValid() && isVisible()) {
                ui_->InputList->setCurrentIndex(index);
                ui_->InputList->edit(index);
            }
        });
        return;
    }
    // Reloads every cell, not just this one.
    LoadInputList();
}

// The route dialog edits a copy. Cancel leaves routeCopy_ unchanged, and the image changes only
// when OK stores the settings.
void TfrmTelemetry::btnInputRouteClick()
{
    inputRoute_.SetTable(routeCopy_);
    if (inputRoute_.exec() == QDialog::Accepted)
        routeCopy_ = inputRoute_.GetTable();
}

// Looks up the control's object name in the telemetry field table and opens the page that contains
// it. An unknown field or a missing control does nothing.
void TfrmTelemetry::FocusField(const char* field)
{
    const FieldInfo* info = FindTelemetryField(QString::fromLatin1(field));
    QWidget* control = info ? findChild<QWidget*>(info->control) : nullptr;
    if (!control)
        return;
    for (int page = 0; page < ui_->PageControl->count(); ++page) {
        if (ui_->PageControl->widget(page)->isAncestorOf(control)) {
            ui_->PageControl->setCurrentIndex(page);
            break;
        }
    }
    control->setFocus(Qt::OtherFocusReason);
}

// Check can refuse the settings and name a field; the window then stays open with focus on that
// field.
void TfrmTelemetry::OKBtnClick()
{
    TelemetrySettings s = Controls();
    // Every field is checked before anything is stored.
    if (const auto problem = s.Check()) {
        dialogs_.Message(this, problem->text, problem->caption, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        FocusField(problem->field);
        return;
    }
    // The exit handlers run only when focus leaves one of the boxes, so the rule is enforced again
    // here.
    if (!s.leadIn && s.powerSave) {
        ShowPowerSaveDisabled();
        ui_->chkEnablePowerSave->setChecked(false);
        s.powerSave = false;
    }
    s.Store(image_);
    accept();
}

// Every way out passes through here, including accept, reject and closing the window. cellsOpen_
// is cleared first, so an editor that commits while closing writes nothing after the grid bytes
// are settled.
void TfrmTelemetry::done(int result)
{
    cellsOpen_ = false;
    if (result == QDialog::Accepted)
        gridSnapshot_.Drop();
    else
        gridSnapshot_.Restore(image_);
    QDialog::done(result);
}
