/*
 * Builds the firmware upgrade tab and serves as the front end that FlashUpgrade reports to,
 * through the stage colour and text, help line and progress methods. A press of the Next button
 * runs Upgrade. Upgrade resets the stages and asks for a Motorola S file, which it loads into the
 * TFlash image. If a voice recording is wanted, it is imported and merged into that image. Upgrade
 * then calls Run with the chosen line speed and verify setting. While Run is in progress the same
 * button cancels it, because ProcessEvents lets the press arrive.
 */
#include "Upgrade.h"

#include "service/EepromGrid.h"
#include "ui_Upgrade.h"

#include <QCoreApplication>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using Stage = FlashUpgrade::Stage;
using Colour = FlashUpgrade::Colour;

namespace {

// Line speeds in the order of the four baud radio buttons; SetSettings and GetSettings map between
// the two by index, so both must stay in step.
const int kRates[] = {9600, 19200, 38400, 57600};

QString LengthText(double seconds)
{
    // "##0.#": one decimal at most, none when it is zero.
    const double rounded = std::round(seconds * 10.0) / 10.0;
    QString text = QString::number(rounded, 'f', 1);
    // Only an exact ".0" suffix is removed, so "10.5" stays and "10.0" becomes "10".
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

} // namespace

// Members are built in declaration order, so flash_ exists before upgrade_ takes a reference to
// it; upgrade_ holds this page as its front end, and Reset in the body comes after setupUi has
// created the widgets the front-end methods use.
TUpgradePage::TUpgradePage(Deliverable deliverable, Win32Port& port, Dialogs& dialogs, QTextEdit* help,
                           QWidget* parent)
    : QWidget(parent), deliverable_(deliverable), port_(port), dialogs_(dialogs),
      ui_(std::make_unique<Ui::TUpgradePage>()), help_(help),
      flash_(std::make_unique<TFlash>(port)),
      upgrade_(std::make_unique<FlashUpgrade>(*flash_, port, deliverable, *this))
{
    // The ID code is all 0xFF bytes until the host supplies one with SetIdCode; Run is always
    // given id_.
    id_.fill(0xFF);
    ui_->setupUi(this);
    // Without a host help panel the page adds its own read-only one to its layout; as a child of
    // the page it is deleted with it.
    if (!help_) {
        help_ = new QTextEdit(this);
        help_->setObjectName(QStringLiteral("HelpText"));
        help_->setReadOnly(true);
        layout()->addWidget(help_);
    }

    ui_->Memo1->setPlainText(QStringList{
        QStringLiteral("Use this function to upgrade the Radio operating software."), QString(),
        QStringLiteral("First switch off the radio and remove the bottom cover."),
        QStringLiteral("Connect the special adapter KA207 into the 10 pin connector on the board."),
        QStringLiteral("Switch on the radio when ready and press the 'Upgrade' button to continue.")}
                                 .join(QLatin1Char('\n')));
    // Centres every paragraph of the instructions by merging a centred block format over a
    // whole-document selection.
    QTextCursor cursor(ui_->Memo1->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);

    // The hex dump of the flash image is not offered; ql4100p keeps its
    // handler, ql4100 has none.
    ui_->btnDump->setVisible(false);
    ui_->btnDump->setEnabled(deliverable_ == Deliverable::Pmr);
    // Pmr shows no voice identification; Upgrade in turn merges a voice only for Telemetry.
    if (deliverable_ == Deliverable::Pmr)
        ui_->gbVoiceId->setVisible(false);

    connect(ui_->btnNext, &QPushButton::clicked, this, &TUpgradePage::btnNextClick);
    connect(ui_->BtnFileVoice, &QPushButton::clicked, this, &TUpgradePage::BtnFileVoiceClick);
    // Only Pmr connects the dump button, so under Telemetry pressing it would do nothing.
    if (deliverable_ == Deliverable::Pmr)
        connect(ui_->btnDump, &QPushButton::clicked, this, &TUpgradePage::btnDumpClick);

    upgrade_->Reset();
    // Starts at 9600 bit/s without verify until the host calls SetSettings.
    SetSettings(9600, false);
}

TUpgradePage::~TUpgradePage() = default;

void TUpgradePage::SetSettings(int maxRate, bool verify)
{
    QRadioButton* const buttons[] = {ui_->rbBaud9600, ui_->rbBaud19200, ui_->rbBaud38400,
                                     ui_->rbBaud57600};
    // A rate that matches no entry, such as 115200, leaves index 0 and so selects 9600.
    int index = 0;
    for (int i = 0; i < 4; ++i)
        if (kRates[i] == maxRate)
            index = i;
    buttons[index]->setChecked(true);
    ui_->chkVerify->setChecked(verify);
}

void TUpgradePage::GetSettings(int& maxRate, bool& verify) const
{
    QRadioButton* const buttons[] = {ui_->rbBaud9600, ui_->rbBaud19200, ui_->rbBaud38400,
                                     ui_->rbBaud57600};
    // 9600 stands when no button is checked.
    maxRate = 9600;
    for (int i = 0; i < 4; ++i)
        if (buttons[i]->isChecked())
            maxRate = kRates[i];
    verify = ui_->chkVerify->isChecked();
}

void TUpgradePage::SetRadioType(int radioType)
{
    // Any type but 0 forgets the chosen file and clears voiceLoaded_, and the check box ends up
    // unticked, so Upgrade will not try to merge a voice.
    const bool voice = radioType == 0;
    ui_->gbVoiceId->setEnabled(voice);
    if (!voice) {
        ui_->chkVoiceId->setChecked(false);
        ui_->chkVoiceId->setEnabled(false);
        ui_->editWaveFileName->clear();
        voiceFile_.clear();
        voiceLoaded_ = false;
    } else {
        // Going back to type 0 re-enables the box but leaves it unticked if an earlier type
        // cleared it.
        ui_->chkVoiceId->setEnabled(true);
    }
}

QWidget* TUpgradePage::Led(Stage stage) const
{
    switch (stage) {
    case Stage::File: return ui_->ledFileOk;
    case Stage::Connect: return ui_->ledConnected;
    case Stage::Version: return ui_->ledVersion;
    case Stage::Id: return ui_->ledID;
    case Stage::Erase: return ui_->ledErase;
    case Stage::Write: return ui_->ledWrite;
    case Stage::Verify: return ui_->ledVerify;
    }
    // Reached only for a value outside the enumeration.
    return ui_->ledFileOk;
}

QWidget* TUpgradePage::StageLabel(Stage stage) const
{
    switch (stage) {
    case Stage::File: return ui_->lblFileOk;
    case Stage::Connect: return ui_->lblConnected;
    case Stage::Version: return ui_->lblVersion;
    case Stage::Id: return ui_->lblID;
    case Stage::Erase: return ui_->lblErase;
    case Stage::Write: return ui_->lblWrite;
    case Stage::Verify: return ui_->lblVerify;
    }
    return ui_->lblFileOk;
}

// Green is recorded as "green" in the colour property but painted "lime"; every other colour uses
// one name for both.
void TUpgradePage::SetStageColour(Stage stage, Colour colour)
{
    const char* name = "white";
    const char* paint = "white";
    switch (colour) {
    case Colour::White: name = paint = "white"; break;
    case Colour::Yellow: name = paint = "yellow"; break;
    case Colour::Green: name = "green"; paint = "lime"; break;
    case Colour::Red: name = paint = "red"; break;
    }
    QWidget* led = Led(stage);
    led->setProperty("colour", QString::fromLatin1(name));
    led->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray; border-radius: 7px;")
                           .arg(QLatin1String(paint)));
}

void TUpgradePage::SetStageText(Stage stage, const QString& text)
{
    // StageLabel returns one of the form's lbl widgets; the static_cast relies on each of them
    // being a QLabel.
    static_cast<QLabel*>(StageLabel(stage))->setText(text);
}

void TUpgradePage::AddHelpLine(const QString& line)
{
    help_->append(line);
}

void TUpgradePage::SetProgressRange(int maximum)
{
    // A negative maximum is raised to 0, giving an empty range instead of an inverted one.
    ui_->progressAddress->setRange(0, std::max(0, maximum));
}

void TUpgradePage::SetProgress(int position)
{
    // QProgressBar ignores values outside its range, so clamping makes a position past the maximum
    // show a full bar instead of no change.
    ui_->progressAddress->setValue(
        std::clamp(position, ui_->progressAddress->minimum(), ui_->progressAddress->maximum()));
}

void TUpgradePage::ProcessEvents()
{
    // Handling pending events here lets a press of the button during Run reach btnNextClick and
    // cancel the upgrade.
    QCoreApplication::processEvents();
}

void TUpgradePage::btnNextClick()
{
    // A press while Run is in progress cancels it instead of starting a second run.
    if (upgrade_->Running()) {
        upgrade_->Cancel();
        return;
    }
    // A press seen while the file is being loaded starts nothing.
    if (busy_)
        return;
    // busy_ covers the file dialog and the load, before Running reports true; Upgrade always
    // returns normally, so busy_ is lowered every time.
    busy_ = true;
    Upgrade();
    busy_ = false;
}

void TUpgradePage::Upgrade()
{
    // The stages are reset and the returned data cleared before any check, so even a refused start
    // leaves a clean page.
    upgrade_->Reset();
    ui_->lblReturnData->clear();

    // A voice is added only for Telemetry with the box ticked; a ticked box with no successfully
    // loaded file stops the attempt before the file dialog opens.
    const bool addVoice = deliverable_ == Deliverable::Telemetry && ui_->chkVoiceId->isChecked();
    if (addVoice && !voiceLoaded_) {
        dialogs_.Message(this, QStringLiteral("No voice ID filename specified."), QStringLiteral("Error"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Error);
        return;
    }

    Dialogs::FileRequest request;
    request.title = QStringLiteral("Open programming file...");
    request.filter = QStringLiteral("Motorola S file (*.mot)|*.mot");
    request.defaultExtension = QStringLiteral("*.mot");
    request.mustExist = true;
    const QString path = dialogs_.OpenFile(this, request);
    if (path.isEmpty())
        return;
    // A failed load ends the attempt with no message from the page itself.
    if (!upgrade_->LoadFile(path))
        return;

    if (addVoice) {
        // The recording is imported again from voiceFile_, so the merge uses the file as it is now
        // rather than as it was when picked.
        if (!voice_.Import(voiceFile_)) {
            dialogs_.Message(this, QStringLiteral("Error reading voice ID wavefile: \n") + voiceFile_,
                             QStringLiteral("Error"), Dialogs::Buttons::Ok, Dialogs::Icon::Error);
            return;
        }
        // The voice goes into the image after LoadFile has filled it, so the loaded file cannot
        // overwrite it.
        voice_.MergeInto(flash_->Image().Image());
    }

    int maxRate = 9600;
    bool verify = false;
    GetSettings(maxRate, verify);
    // The button reads Cancel and the host is told of the run before Run returns; both are put
    // back afterwards whatever the outcome.
    ui_->btnNext->setText(QStringLiteral("Cancel"));
    emit RunningChanged(true);
    upgrade_->Run(maxRate, verify, id_);
    ui_->btnNext->setText(QStringLiteral("Upgrade"));
    emit RunningChanged(false);
}

// Used after a failed import: the rate and length show nothing, and the box is unticked and
// disabled so Upgrade cannot ask for a voice.
void TUpgradePage::ClearVoice()
{
    ui_->lblWaveSampleFreq->setText(QStringLiteral("---"));
    ui_->lblWaveLength->setText(QStringLiteral("---"));
    ui_->chkVoiceId->setChecked(false);
    ui_->chkVoiceId->setEnabled(false);
    voiceLoaded_ = false;
}

void TUpgradePage::BtnFileVoiceClick()
{
    Dialogs::FileRequest request;
    request.filter = QStringLiteral("Wave File (*.wav)|*.wav");
    request.defaultExtension = QStringLiteral("*.wav");
    request.mustExist = true;
    const QString path = dialogs_.OpenFile(this, request);
    if (path.isEmpty())
        return;
    // The path is stored and shown before the import, so after a failed import it stays in the
    // edit box and in voiceFile_, with voiceLoaded_ false.
    voiceFile_ = path;
    ui_->editWaveFileName->setText(path);
    // The help panel is cleared so that only this load's result line shows.
    help_->clear();
    if (!voice_.Import(path)) {
        ClearVoice();
        AddHelpLine(QStringLiteral("Error loading Voice ID file."));
        return;
    }
    // Rate and length come from the import just made; for example, a 1.26 s recording shows
    // "1.3secs".
    ui_->lblWaveSampleFreq->setText(QString::number(voice_.SampleRate()) + QStringLiteral("Hz"));
    ui_->lblWaveLength->setText(LengthText(voice_.LengthSeconds()) + QStringLiteral("secs"));
    ui_->chkVoiceId->setEnabled(true);
    ui_->chkVoiceId->setChecked(true);
    voiceLoaded_ = true;
    AddHelpLine(QStringLiteral("Voice ID file loaded"));
}

void TUpgradePage::btnDumpClick()
{
    const FlashImage& image = flash_->Image();
    QString reason;
    // Only a failure is reported, as a help line carrying the reason WriteHexDump gave; a success
    // adds no help line.
    if (!EeCells::WriteHexDump(image.Data(), FlashImage::kSize, QString::fromLatin1(kDumpFile), &reason))
        AddHelpLine(QStringLiteral("Unable to write ") + QString::fromLatin1(kDumpFile) + QStringLiteral(": ") +
                    reason);
}

void TUpgradePage::Reset()
{
    // Ignored while a run is in progress, so showing the page again cannot wipe the stage display
    // mid-upgrade.
    if (upgrade_->Running())
        return;
    upgrade_->Reset();
    ui_->lblReturnData->clear();
}
