/*
 * Shows the per-input and per-output telemetry settings and hands them back as
 * DataTelemetrySettings. The constructor runs setupUi first, then FindControls, because every
 * later step reaches the controls through inputs_ and resetTimers_. Load copies settings into the
 * controls and keeps the whole struct in loaded_. Settings() starts from that copy and overwrites
 * only what the controls hold. The route table travels separately: routeCopy_ is set by Load,
 * changed only when the routing window closes with OK, and returned by Settings().
 */
#include "Data_tele.h"

#include "telemetry/DottedAddress.h"
#include "telemetry/Io_route.h"
#include "ui/HelpPanel.h"
#include "ui/KeyFilter.h"
#include "ui/LeaveWatch.h"
#include "ui/NumberEntry.h"
#include "ui_Data_tele.h"

#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <algorithm>

using namespace DataTelemetryField;

namespace {

// A control of the form, by its name.
template <typename T>
T* Child(const QWidget* form, const QString& name)
{
    // findChild searches all descendants by object name. Every name passed here must exist in the
    // form, and Q_ASSERT checks that only in debug builds.
    T* control = form->findChild<T*>(name);
    Q_ASSERT(control);
    return control;
}

} // namespace

TDataTelemetryPage::TDataTelemetryPage(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TDataTelemetryPage>())
{
    // setupUi must run before FindControls, since the controls it looks up are created here.
    ui_->setupUi(this);
    FindControls();
    SizeColumns();
    // An address is written in full when left; Enter in a resend spinner
    // is swallowed.
    auto* leave = new LeaveWatch(this);
    auto* enter = new SwallowEnter(this);
    // n runs 1..kInputs so that each lambda passes the 1-based number meditAddr1Exit expects.
    for (int n = 1; n <= kInputs; ++n) {
        // n is captured by value, so leaving input 3's field rewrites row 3 only.
        leave->Watch(inputs_[n - 1].address, [this, n] { meditAddr1Exit(n); });
        inputs_[n - 1].resend->installEventFilter(enter);
    }
    for (NumberEntry* entry : resetTimers_) {
        entry->setMaximum(TelemetryField::kMaxResetSeconds);
        entry->SetExtraKeys(QStringLiteral("."));
        entry->SetFallback(0);
    }
    connect(ui_->btnInputRoute, &QPushButton::clicked, this, &TDataTelemetryPage::btnInputRouteClick);
    // Level and averaging are disabled, and the masks are set before Load puts any address text
    // in.
    FormCreate();
    PrepareAddressFields();
}

TDataTelemetryPage::~TDataTelemetryPage() = default;

void TDataTelemetryPage::FindControls()
{
    // Controls are found by prefix plus the 1-based row number; input 3's address field, for
    // example, is "meditAddr3".
    for (int n = 1; n <= kInputs; ++n) {
        const QString number = QString::number(n);
        InputControls& in = inputs_[n - 1];
        in.rising = Child<QCheckBox>(this, QStringLiteral("chkEdgePos") + number);
        in.falling = Child<QCheckBox>(this, QStringLiteral("chkEdgeNeg") + number);
        in.level = Child<QSpinBox>(this, QStringLiteral("seLevel") + number);
        in.average = Child<QSpinBox>(this, QStringLiteral("seAverage") + number);
        in.address = Child<QLineEdit>(this, QStringLiteral("meditAddr") + number);
        in.output = Child<QSpinBox>(this, QStringLiteral("seOut") + number);
        in.actionGroup = Child<QWidget>(this, QStringLiteral("rdgAction") + number);
        // The position of a name in this list is the action value: rbSet is 0 and rbInvert is 3.
        // Load checks by this index, and Settings stores it.
        const char* const actions[] = {"rbSet", "rbClear", "rbCopy", "rbInvert"};
        for (int a = 0; a < RemoteAction::kActions; ++a)
            in.actions[a] = Child<QRadioButton>(this, QString::fromLatin1(actions[a]) + number);
        in.resend = Child<QSpinBox>(this, QStringLiteral("seRfrsh") + number);
    }
    for (int n = 1; n <= kOutputs; ++n)
        resetTimers_[n - 1] = Child<NumberEntry>(this, QStringLiteral("seOut%1RstTimer").arg(n));
}

void TDataTelemetryPage::SizeColumns()
{
    // Widths are measured with the page's font as it is at construction.
    const QFontMetrics metrics(font());
    // Address fields as wide as an address.
    for (const InputControls& in : inputs_)
        in.address->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("000.000")) + 16);
    // The four action headings and the four buttons of each row share
    // equal cells, so each button sits under its heading.
    int cell = 0;
    // The cell is the widest action text plus 12. If the widest text measures 40 px, each heading
    // is at least 52 and each row's group is at least 52 times kActions.
    for (const QString& text : RemoteAction::Texts())
        cell = std::max(cell, metrics.horizontalAdvance(text) + 12);
    for (QLabel* heading : {ui_->lblSet, ui_->lblClear, ui_->lblCopy, ui_->lblInvert})
        heading->setMinimumWidth(cell);
    for (const InputControls& in : inputs_)
        in.actionGroup->setMinimumWidth(cell * RemoteAction::kActions);
}

void TDataTelemetryPage::FormCreate()
{
    for (const InputControls& in : inputs_) {
        // These stay disabled, but Settings() still reads their values, which are the loaded ones.
        in.level->setEnabled(false);
        in.average->setEnabled(false);
    }
}

void TDataTelemetryPage::PrepareAddressFields()
{
    for (const InputControls& in : inputs_)
        in.address->setInputMask(QString::fromLatin1(DottedAddress::kInputMask));
}

void TDataTelemetryPage::SetInputRouteWindow(TfrmInputRoute* window)
{
    inputRoute_ = window;
}

void TDataTelemetryPage::SetHelpPanel(HelpPanel* help)
{
    // Each text is built once and given to the same control of every row.
    const QString level = QStringLiteral(
        "Set the threshold for generating a trigger event. FSD on analog inputs corresponds to 255. Digital inputs "
        "read 0 or 255, 255 is logical '1'.");
    const QString average = QStringLiteral(
        "Specify the number of seconds the input channel is averaged. Set to '0' for immediate response.");
    const QString rising = QStringLiteral("Generate a trigger event every time the input rises above 'Level'.");
    const QString falling = QStringLiteral("Generate a trigger event every time the input falls below 'Level'.");
    const QString address = QStringLiteral(
        "Specify the remote radio address to which trigger events from this local input are forwarded. Address "
        "'000.000' is reserved for the local radio, '255.255' is a broadcast address received by all radios on the "
        "network. Addresses must be unique.");
    const QString output = QStringLiteral(
        "Specify the digital output channel of the remote radio that will receive the trigger events generated "
        "from this local input channel.");
    const QString action = QStringLiteral(
        "Specify what action to take on the designated remote output channel if a trigger event from this local "
        "input is received.");
    const QString resend = QStringLiteral(
        "Time in seconds until a trigger condition on this input is re-evaluated and the command re-sent if active. "
        "Note: use with care, on select inputs only, to avoid over-air congestion. Suggested values are 60 seconds "
        "or more, '0' deactivates resend.");
    const QString reset = QStringLiteral(
        "Specify the timeout timer value, in seconds, on this digital output channel of the local radio. The output "
        "will be automatically reset to the inactive state on expiry of the timer. Set to '0' to disable the output "
        "reset timer.");
    for (int n = 1; n <= kInputs; ++n) {
        const InputControls& in = inputs_[n - 1];
        help->SetLine(in.level, level);
        help->SetLine(in.average, average);
        help->SetLine(in.rising, rising);
        help->SetLine(in.falling, falling);
        help->SetLine(in.address, address);
        help->SetLine(in.output, output);
        // The output label of each row shares the output spinner's text.
        help->SetLine(findChild<QWidget*>(QStringLiteral("lblOut%1").arg(n)), output);
        help->SetLine(in.actionGroup, action);
        for (QRadioButton* button : in.actions)
            help->SetLine(button, action);
        help->SetLine(in.resend, resend);
    }
    for (int n = 1; n <= kOutputs; ++n) {
        help->SetLine(resetTimers_[n - 1], reset);
        // Each output's panel carries the same text as its reset timer.
        help->SetLine(findChild<QWidget*>(QStringLiteral("pnlOutput%1").arg(n)), reset);
    }
    // Everything else clears the panel; a spinner's text field is part of
    // its spinner.
    help->SetLine(this, QString());
    for (QWidget* part : findChildren<QWidget*>()) {
        // A child whose parent is a spin box is that spinner's inner editor, so it is left to the
        // spinner's own line.
        if (!help->HasLine(part) && !qobject_cast<QAbstractSpinBox*>(part->parentWidget()))
            help->SetLine(part, QString());
    }
}

void TDataTelemetryPage::Load(const DataTelemetrySettings& settings)
{
    // Kept so that Settings() can return every field the page does not show exactly as it was
    // loaded.
    loaded_ = settings;
    // The mask is applied again before setText, so the loaded text is shaped by it.
    PrepareAddressFields();
    for (int n = 1; n <= kInputs; ++n) {
        const InputControls& in = inputs_[n - 1];
        const DataTelemetrySettings::Input& s = settings.inputs[n - 1];
        in.rising->setChecked(s.rising);
        in.falling->setChecked(s.falling);
        in.level->setValue(s.level);
        in.average->setValue(s.average);
        // The address word becomes dotted text. A word of 0x0C05 shows as "012.005".
        in.address->setText(DottedAddress::Text(s.address));
        in.output->setValue(s.output);
        // The action is clamped to a valid button. A stored 7 checks the last one and -1 checks
        // the first.
        in.actions[std::clamp(s.action, 0, RemoteAction::kActions - 1)]->setChecked(true);
        in.resend->setValue(s.resendSeconds);
    }
    for (int n = 1; n <= kOutputs; ++n)
        resetTimers_[n - 1]->setValue(settings.resetSeconds[n - 1]);
    // Replaces any earlier copy, discarding changes made in the routing window before this load.
    routeCopy_ = settings.route;
}

DataTelemetrySettings TDataTelemetryPage::Settings() const
{
    // Every field not overwritten below comes back as it was loaded.
    DataTelemetrySettings settings = loaded_;
    for (int n = 1; n <= kInputs; ++n) {
        const InputControls& in = inputs_[n - 1];
        DataTelemetrySettings::Input& s = settings.inputs[n - 1];
        s.rising = in.rising->isChecked();
        s.falling = in.falling->isChecked();
        s.level = in.level->value();
        s.average = in.average->value();
        // For example, "012.200" parses to 12*256+200 = 3272.
        s.address = DottedAddress::Parse(in.address->text());
        s.output = in.output->value();
        // If no button is checked, the loaded action stays. Otherwise the highest checked index is
        // stored.
        for (int a = 0; a < RemoteAction::kActions; ++a)
            if (in.actions[a]->isChecked())
                s.action = a;
        s.resendSeconds = in.resend->value();
    }
    for (int n = 1; n <= kOutputs; ++n) {
        // Typed and not yet left: the text as leaving would put it right.
        const NumberEntry* entry = resetTimers_[n - 1];
        // Interpret reads the typed text, so a value typed but not yet committed still counts.
        settings.resetSeconds[n - 1] = entry->Interpret(entry->cleanText());
    }
    settings.route = routeCopy_;
    return settings;
}

void TDataTelemetryPage::btnInputRouteClick()
{
    // With no routing window set, the button does nothing.
    if (!inputRoute_)
        return;
    // The dialog gets the page's copy. On Cancel, routeCopy_ keeps what it had.
    inputRoute_->SetTable(routeCopy_);
    if (inputRoute_->exec() == QDialog::Accepted)
        routeCopy_ = inputRoute_->GetTable();
}

void TDataTelemetryPage::meditAddr1Exit(int n)
{
    // Numbers outside 1..kInputs are ignored.
    if (n < 1 || n > kInputs)
        return;
    QLineEdit* field = inputs_[n - 1].address;
    // A half-typed "3__.5__" loses its blanks in Parse and is rewritten as "003.005".
    field->setText(DottedAddress::Normalise(field->text()));
}

