/*
 * Edits the user-button settings held in a PmrImage's buffer. Construction gathers the per-key and
 * per-memory widgets into parallel arrays, fills the fixed lists, sets input limits, connects
 * signals and assigns help lines. Each show made by the program snapshots the whole image,
 * rebuilds the recall channel list for the image's channel layout, loads the settings into the
 * controls and applies the enabling rules. Changing a key list, the scan mode or hook bit 0 reruns
 * those rules. OK turns the controls into settings, checks them, stores them and accepts, and
 * done() then hands the snapshot the buffer and whether the dialog was accepted.
 */
#include "User_btn.h"

#include "pmr/Eeprom.h"
#include "ui/HelpPanel.h"
#include "ui/KeyFilter.h"
#include "ui_User_btn.h"

#include <QGroupBox>
#include <QShowEvent>
#include <utility>

namespace pmr {

// setupUi must run first, because both HelpPanel and FormCreate read widgets that it creates.
TfrmUserButtons::TfrmUserButtons(Dialogs& dialogs, PmrImage& image, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), image_(image), ui_(std::make_unique<Ui::TfrmUserButtons>())
{
    ui_->setupUi(this);
    help_ = new HelpPanel(ui_->HelpText, this);
    FormCreate();
}

TfrmUserButtons::~TfrmUserButtons() = default;

void TfrmUserButtons::FormCreate()
{
    const auto& f = *ui_;
    // Index k names the same key in keyLists_, keyLabels_, selcallLists_ and selcallLabels_, and
    // LoadControls, Controls and ApplyEnablingRules all walk these arrays with one shared index.
    keyLists_ = {f.cmbButtonA,  f.cmbButtonB,  f.cmbButtonF1,  f.cmbButtonF2,
                 f.cmbButtonF3, f.cmbButtonF4, f.cmbButtonCall};
    keyLabels_ = {f.lblButtonA,  f.lblButtonB,  f.lblButtonF1,  f.lblButtonF2,
                  f.lblButtonF3, f.lblButtonF4, f.lblButtonCall};
    selcallLists_ = {f.cmbSelcallBtnA,  f.cmbSelcallBtnB,  f.cmbSelcallBtnF1,  f.cmbSelcallBtnF2,
                     f.cmbSelcallBtnF3, f.cmbSelcallBtnF4, f.cmbSelcallBtnCall};
    selcallLabels_ = {f.lblSelcallBtnA,  f.lblSelcallBtnB,  f.lblSelcallBtnF1,  f.lblSelcallBtnF2,
                      f.lblSelcallBtnF3, f.lblSelcallBtnF4, f.lblSelcallBtnCall};
    // These four arrays are indexed by memory number minus one, so M1 is index 0 and M4 is index
    // 3.
    recallLists_ = {f.cmbRecallM1, f.cmbRecallM2, f.cmbRecallM3, f.cmbRecallM4};
    recallLabels_ = {f.lblRecallM1, f.lblRecallM2, f.lblRecallM3, f.lblRecallM4};
    dtmfBoxes_ = {f.txtDtmfMem1, f.txtDtmfMem2, f.txtDtmfMem3, f.txtDtmfMem4};
    dtmfLabels_ = {f.lblDtmfMem1, f.lblDtmfMem2, f.lblDtmfMem3, f.lblDtmfMem4};
    hookBoxes_ = {f.chkOffHook_0, f.chkOffHook_1, f.chkOffHook_2, f.chkOffHook_3,
                  f.chkOffHook_4, f.chkOffHook_5, f.chkOffHook_6, f.chkOffHook_7};

    // The lists are filled once, so an item's position is the number that LoadControls selects and
    // Controls reads back.
    for (QComboBox* list : keyLists_)
        list->addItems(KeyFunction::Texts());
    for (QComboBox* list : selcallLists_)
        list->addItems(SelcallSpeedDialTexts());
    // The hidden list is still filled, so the stored scan speed passes through setCurrentIndex on
    // load and back out of currentIndex on OK.
    ui_->cmbScanSpeed->addItems(ScanSpeed::Texts());
    // The radio scans at the speed stored; the list is never offered.
    ui_->cmbScanSpeed->setVisible(false);
    ui_->lblScanSpeed->setVisible(false);

    // A recall channel is chosen from the list, never typed.
    auto* noTyping = new KeyFilter(QString(), KeyFilter::Case::AsTyped, false, this);
    for (QComboBox* list : recallLists_)
        list->installEventFilter(noTyping);
    for (QLineEdit* box : dtmfBoxes_) {
        // Typed DTMF text is cut to Dtmf::kMaxTones characters, and each edit must pass
        // Dtmf::Accept.
        box->setMaxLength(Dtmf::kMaxTones);
        box->setValidator(new RuleValidator(&Dtmf::Accept, this));
    }

    // All seven key lists share one slot, so changing any key's function reruns the enabling
    // rules.
    for (QComboBox* list : keyLists_)
        connect(list, &QComboBox::currentIndexChanged, this, &TfrmUserButtons::cmbButtonAChange);
    // toggled fires for the button that turns off as well as the one that turns on, so one switch
    // runs the rules twice; each run recomputes everything, so the result is the same.
    connect(ui_->rbOsMode, &QRadioButton::toggled, this, &TfrmUserButtons::rbOsModeClick);
    connect(ui_->rbGsMode, &QRadioButton::toggled, this, &TfrmUserButtons::rbGsModeClick);
    connect(ui_->chkOffHook_0, &QCheckBox::toggled, this, &TfrmUserButtons::chkOffHook_0Click);
    connect(ui_->hsbPriCheckRate, &QScrollBar::valueChanged, this, &TfrmUserButtons::hsbPriCheckRateChange);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmUserButtons::OKBtnClick);
    // Cancel goes through reject(), which reaches the done() override like every other close.
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // This must follow the array setup above, because SetHelpLines reads those arrays.
    SetHelpLines();
}

void TfrmUserButtons::SetHelpLines()
{
    const auto& f = *ui_;
    const QString dtmf = QStringLiteral("Enter the DTMF string to be sent. Up to 12 tones (0-9,* and #) can be sent, "
                                        "use P for a pause of one tone period.");
    // Each group starts with its group box, so the frame shows the same line as the controls
    // inside it.
    QList<QWidget*> keys{f.gbButtons}, recall{f.gbRecallChannels}, selcall{f.gbSelcallMemories};
    for (size_t k = 0; k < kUserKeys.size(); ++k) {
        keys << keyLists_[k] << keyLabels_[k];
        selcall << selcallLists_[k] << selcallLabels_[k];
    }
    for (size_t m = 0; m < recallLists_.size(); ++m)
        recall << recallLists_[m] << recallLabels_[m];

    const std::pair<QList<QWidget*>, QString> lines[] = {
        {{f.chkEnD1D4},
         QStringLiteral("Applying an external control voltage (5V) to digital inputs DI1 to DI4 is recognised in the "
                        "same way as pressing F1 to Call on the radio.")},
        {{f.chkF1F4RsImm},
         QStringLiteral("The key (F1 to Call) configurated as the function Recall Channel Memory, Recall Channel "
                        "Memory + Dial Selcall Memory, Speed Dial DTMF Memory, or Recall Channel Memory + Dial DTMF "
                        "Memory respond immediately to a keypress.")},
        {{f.OKBtn}, QStringLiteral("The OK button exits the screen and saves any changes.")},
        {{f.CancelBtn}, QStringLiteral("The Cancel button exits the screen and discards any changes.")},
        {keys, QStringLiteral("Select the operation of each buttons from the list of options.")},
        {recall, QStringLiteral("Select the recall channel to from the list of available channels.")},
        {{f.chkRecallChMod},
         QStringLiteral("If enabled allows the user to change the recall (only) channel by selecting the new channel "
                        "then pressing and holding the button.")},
        {{f.gbDtmf, f.txtDtmfMem1, f.lblDtmfMem1, f.txtDtmfMem2, f.lblDtmfMem2}, dtmf},
        {{f.txtDtmfMem3, f.lblDtmfMem3, f.txtDtmfMem4, f.lblDtmfMem4},
         dtmf + QStringLiteral("\nZA540 DTMF Speed Dial: * = DTMF Mem 3, # = DTMF Mem 4")},
        {{f.lblScanMode, f.rbOsMode, f.rbGsMode}, QStringLiteral("Select the scan mode to be used.")},
        {{f.chkScanMemMod}, QStringLiteral("Allow the user to edit the channels in scan memory.")},
        {{f.chkGsTxOnHold},
         QStringLiteral("Allow transmit on the holding channel in GS instead of jumping to the Priority Channel")},
        {{f.lblScanSpeed, f.cmbScanSpeed}, QStringLiteral("Sets the speed of the scan mode in time per channel.")},
        {{f.chkQuietMemMod}, QStringLiteral("Allow the user to edit the channels in Quiet memory.")},
        {selcall, QStringLiteral("Select the Selcall memory to speed dial.")},
        {{f.hsbPriCheckRate, f.lblPriCheck, f.lblPriCheckRate},
         QStringLiteral("Set the priority channel check rate for Group Scan mode.")},
        {{f.chkCallButtonEnabled},
         QStringLiteral("Allows last three digits of 'Call To' ident to be continuously varied by rotating the "
                        "channel knob. For firmware versions before v1.08f this tickbox was: 'Enable Call Button on "
                        "Microphone'.")},
        {{f.chkMonitorOpenSql},
         QStringLiteral("Enable monitor button to momentarily unmute the audio as well as disabling the CTCSS.")},
    };
    // Every control in a row gets that row's text, and one string can serve many controls, as the
    // four DTMF rows show.
    for (const auto& [controls, line] : lines)
        for (QWidget* control : controls)
            help_->SetLine(control, line);
    // The window's other controls clear the panel.
    for (QWidget* control : findChildren<QWidget*>()) {
        QWidget* parent = control->parentWidget();
        // Only direct children of the dialog or of a group box count, so a widget's internal parts
        // are skipped. HelpText itself is excluded, and controls that already have a line keep it.
        const bool placed = parent == this || qobject_cast<QGroupBox*>(parent);
        if (placed && control != ui_->HelpText && !help_->HasLine(control))
            help_->SetLine(control, QString());
    }
}

QString TfrmUserButtons::HelpLine() const
{
    return help_->Text();
}

QComboBox* TfrmUserButtons::KeyList(UserKey key) const
{
    return keyLists_[KeyIndex(key)];
}

QComboBox* TfrmUserButtons::SelcallList(UserKey key) const
{
    return selcallLists_[KeyIndex(key)];
}

// Memory numbers are 1-based: RecallList(4) returns recallLists_[3], while 0 or 5 returns nullptr.
QComboBox* TfrmUserButtons::RecallList(int memory) const
{
    return memory >= 1 && memory <= UserButtonField::kRecallMemories ? recallLists_[static_cast<size_t>(memory - 1)]
                                                                     : nullptr;
}

QLineEdit* TfrmUserButtons::DtmfBox(int memory) const
{
    return memory >= 1 && memory <= UserButtonField::kRecallMemories ? dtmfBoxes_[static_cast<size_t>(memory - 1)]
                                                                     : nullptr;
}

QCheckBox* TfrmUserButtons::HookBox(int bit) const
{
    return bit >= 0 && bit < static_cast<int>(hookBoxes_.size()) ? hookBoxes_[static_cast<size_t>(bit)] : nullptr;
}

void TfrmUserButtons::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows made by the program reload the controls. A spontaneous show, such as the window
    // system restoring the window, keeps the user's unsaved edits.
    if (!event->spontaneous())
        FormShow();
}

void TfrmUserButtons::FormShow()
{
    EEbuffer& image = image_.Buffer();
    // The range 0 to kImageSize-1 covers the whole image, and it is taken before anything in the
    // buffer is read or changed.
    snapshot_.Take(image, {{0, EEbuffer::kImageSize - 1}});
    const ChLayout layout = image_.V3Features() ? ChLayout::Extended : ChLayout::Short;
    // The recall entries are rebuilt on every show, so the lists match the channels currently in
    // the image. Controls later maps list positions back through this same vector.
    recallEntries_ = RecallChannels(image, layout);
    LoadControls(UserButtonSettings::Load(image, recallEntries_));
    // The rules run last because they read the controls that were just loaded.
    ApplyEnablingRules();
}

void TfrmUserButtons::LoadControls(const UserButtonSettings& s)
{
    // An absent value becomes index -1, which leaves the list with no selection.
    auto select = [](QComboBox* list, const std::optional<int>& item) { list->setCurrentIndex(item.value_or(-1)); };
    for (size_t k = 0; k < kUserKeys.size(); ++k) {
        select(keyLists_[k], s.keys[k]);
        select(selcallLists_[k], s.selcallSpeedDial[k]);
    }
    ui_->chkEnD1D4->setChecked(s.digitalInputsAsKeys);
    ui_->chkF1F4RsImm->setChecked(s.fastResponse);

    QStringList texts;
    for (const RecallEntry& entry : recallEntries_)
        texts << entry.text;
    // The recall lists are cleared and refilled on each load. A stored channel is turned into a
    // list position by RecallEntryIndex, and with no stored channel no item is selected.
    for (size_t m = 0; m < recallLists_.size(); ++m) {
        QComboBox* list = recallLists_[m];
        list->clear();
        list->addItems(texts);
        std::optional<int> item;
        if (s.recall[m])
            item = RecallEntryIndex(recallEntries_, *s.recall[m]);
        select(list, item);
        dtmfBoxes_[m]->setText(s.dtmf[m]);
    }
    ui_->chkRecallChMod->setChecked(s.recallModify);
    ui_->chkQuietMemMod->setChecked(s.quietModify);
    ui_->chkCallButtonEnabled->setChecked(s.callToQuickEdit);
    ui_->chkMonitorOpenSql->setChecked(s.monitorUnmutes);

    ui_->rbGsMode->setChecked(s.groupScan);
    // Both buttons are set explicitly, rather than relying on auto-exclusivity to clear the other
    // one.
    ui_->rbOsMode->setChecked(!s.groupScan);
    ui_->chkScanMemMod->setChecked(s.scanModify);
    ui_->cmbScanSpeed->setCurrentIndex(s.scanSpeed);
    ui_->hsbPriCheckRate->setValue(s.priorityCheckRate);
    // This is called directly because valueChanged does not fire when setValue leaves the value
    // unchanged, which would leave the label stale.
    hsbPriCheckRateChange();
    ui_->chkGsTxOnHold->setChecked(s.txOnHold);
    for (size_t bit = 0; bit < hookBoxes_.size(); ++bit)
        hookBoxes_[bit]->setChecked(s.hookActions[bit]);
}

// Reverses LoadControls: a list at index -1 yields nullopt, and a recall position is mapped back
// to its entry's value.
UserButtonSettings TfrmUserButtons::Controls() const
{
    auto selected = [](const QComboBox* list) {
        return list->currentIndex() >= 0 ? std::optional<int>(list->currentIndex()) : std::nullopt;
    };
    UserButtonSettings s;
    for (size_t k = 0; k < kUserKeys.size(); ++k) {
        s.keys[k] = selected(keyLists_[k]);
        s.selcallSpeedDial[k] = selected(selcallLists_[k]);
    }
    s.digitalInputsAsKeys = ui_->chkEnD1D4->isChecked();
    s.fastResponse = ui_->chkF1F4RsImm->isChecked();
    for (size_t m = 0; m < recallLists_.size(); ++m) {
        const int item = recallLists_[m]->currentIndex();
        // An index outside recallEntries_ leaves s.recall[m] at its default.
        if (item >= 0 && item < recallEntries_.size())
            s.recall[m] = recallEntries_.at(item).value;
        s.dtmf[m] = dtmfBoxes_[m]->text();
    }
    s.recallModify = ui_->chkRecallChMod->isChecked();
    s.quietModify = ui_->chkQuietMemMod->isChecked();
    s.callToQuickEdit = ui_->chkCallButtonEnabled->isChecked();
    s.monitorUnmutes = ui_->chkMonitorOpenSql->isChecked();
    s.groupScan = ui_->rbGsMode->isChecked();
    s.scanModify = ui_->chkScanMemMod->isChecked();
    // The hidden scan-speed list still holds the index loaded at show, so the value round-trips
    // unchanged.
    s.scanSpeed = static_cast<ScanSpeed::Item>(ui_->cmbScanSpeed->currentIndex());
    s.priorityCheckRate = ui_->hsbPriCheckRate->value();
    s.txOnHold = ui_->chkGsTxOnHold->isChecked();
    for (size_t bit = 0; bit < hookBoxes_.size(); ++bit)
        s.hookActions[bit] = hookBoxes_[bit]->isChecked();
    return s;
}

void TfrmUserButtons::ApplyEnablingRules()
{
    // Only key lists with a selection contribute; a list at -1 stays nullopt in keys.
    std::array<std::optional<int>, kUserKeys.size()> keys{};
    for (size_t k = 0; k < kUserKeys.size(); ++k)
        if (keyLists_[k]->currentIndex() >= 0)
            keys[k] = keyLists_[k]->currentIndex();
    // The result is kept in enables_, which Enables() exposes, and every call recomputes it from
    // the current controls.
    enables_ = UserButtonEnables::For(keys, ui_->rbGsMode->isChecked(), ui_->chkOffHook_0->isChecked());
    const UserButtonEnables& e = enables_;
    const auto& f = *ui_;

    auto enable = [](std::initializer_list<QWidget*> controls, bool on) {
        for (QWidget* w : controls)
            w->setEnabled(on);
    };
    enable({f.chkQuietMemMod}, e.quietModify);
    enable({f.lblScanMode, f.rbOsMode, f.rbGsMode}, e.scanModeChoice);
    enable({f.hsbPriCheckRate, f.lblPriCheck, f.lblPriCheckRate, f.chkGsTxOnHold}, e.priorityCheck);
    enable({f.chkScanMemMod}, e.scanModify);
    enable({f.cmbScanSpeed, f.lblScanSpeed}, e.scanSpeed);
    // dtmfBoxes_ and recallLists_ both have kRecallMemories entries, so m indexes both arrays.
    for (size_t m = 0; m < dtmfBoxes_.size(); ++m) {
        enable({dtmfBoxes_[m], dtmfLabels_[m]}, e.dtmf[m]);
        enable({recallLists_[m], recallLabels_[m]}, e.recall[m]);
    }
    enable({f.chkRecallChMod}, e.recallModify);
    for (size_t k = 0; k < kUserKeys.size(); ++k)
        enable({selcallLists_[k], selcallLabels_[k]}, e.selcallSpeedDial[k]);
    enable({f.chkMonitorOpenSql}, e.monitorUnmutes);
}

// All four of these slots only rerun the enabling rules.
void TfrmUserButtons::cmbButtonAChange()
{
    ApplyEnablingRules();
}

void TfrmUserButtons::rbOsModeClick()
{
    ApplyEnablingRules();
}

void TfrmUserButtons::rbGsModeClick()
{
    ApplyEnablingRules();
}

void TfrmUserButtons::chkOffHook_0Click()
{
    ApplyEnablingRules();
}

void TfrmUserButtons::hsbPriCheckRateChange()
{
    ui_->lblPriCheckRate->setText(PriorityCheckRateText(ui_->hsbPriCheckRate->value()));
}

void TfrmUserButtons::FocusField(const char* field)
{
    // The field name is looked up in the field table, and the table entry's control name is then
    // found among the dialog's children. An unknown field or a missing widget leaves the focus
    // where it is.
    const FieldInfo* info = FindUserButtonField(QLatin1String(field));
    if (QWidget* control = info ? findChild<QWidget*>(info->control) : nullptr)
        control->setFocus(Qt::OtherFocusReason);
}

void TfrmUserButtons::OKBtnClick()
{
    const UserButtonSettings s = Controls();
    // The window has no message boxes: a setting its controls cannot hold
    // gets the focus, and nothing is stored.
    if (const auto problem = s.Check()) {
        FocusField(problem->field);
        return;
    }
    // Storing happens before accept(), so done() sees the written buffer together with the
    // Accepted result.
    s.Store(image_.Buffer());
    accept();
}

void TfrmUserButtons::done(int result)
{
    // accept() and reject() both end here, so the snapshot is settled on every close route.
    snapshot_.Settle(image_.Buffer(), result == QDialog::Accepted);
    QDialog::done(result);
}

} // namespace pmr
