/*
 * Main window of the telemetry programmer. It owns the 2048-byte image buffer, wrapped by eeprom_,
 * which every editor window shares by reference. It also owns the serial port and radio session,
 * and the editor, transfer and monitor windows built in the constructor. The first show (FormShow)
 * reads stored settings, opens the port and loads the default file. Every load or read then
 * re-decides which commands are enabled. Two pieces of state drive ApplyCommandStates:
 * imageCommandsEnabled_ for the image commands and editorPair_, taken from the type and mode
 * bytes, for the editors. Transfer and monitor messages arrive through customEvent.
 */
#include "Main.h"

#include "ui/About.h"
#include "link/Commsmonitor.h"
#include "link/Monitorfeed.h"
#include "link/Pktmon.h"
#include "platform/Settings.h"
#include "platform/ShippedFiles.h"
#include "radio/Autodetect.h"
#include "radio/Com_port.h"
#include "radio/Fw_version.h"
#include "service/Ee_edit.h"
#include "service/Eng_edit.h"
#include "service/Adv_edit.h"
#include "telemetry/Chanedit.h"
#include "telemetry/Chanlist.h"
#include "telemetry/Data_edit.h"
#include "telemetry/Io_route.h"
#include "telemetry/Rawbytes.h"
#include "telemetry/Repeater.h"
#include "telemetry/Sel_ch.h"
#include "telemetry/Tele_edit.h"
#include "platform/WindowMessages.h"
#include "ui/AccessKeys.h"
#include "telemetry/TelemetryReport.h"
#include "ui/DocumentWindow.h"
#include "ui/HelpPanel.h"
#include "ui/Print.h"
#include "ui/MainWindowParts.h"
#include "ui_Main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QTime>
#include <QTimer>

namespace {

// Used by OpenRequest. The save dialog builds its own filter text.
const char* const kMemFilter = "Programming Files (*.mem)|*.mem|All Files (*.*)|*.*";

const char* const kUnknownDefaultType =
    "Unknown radio type in default mem-file.\n\nPlease ensure correct mem-file is being used for "
    "the radio type.";

// Controls whose commands this build carries. The others stay disabled
// whatever the image says, so no button is offered that does nothing.
const QSet<QString>& BuiltCommands()
{
    // Built once, on first call, from control object names; ApplyCommandStates passes this set to
    // SetCommandEnabled with every state.
    static const QSet<QString> built = {
        QStringLiteral("btnFileOpen"),    QStringLiteral("mnuReadfromFile"),
        QStringLiteral("btnFileSave"),    QStringLiteral("mnuWritetoFile"),
        QStringLiteral("mnuDefaultFile"), QStringLiteral("mnuAdvanced"),
        QStringLiteral("mnuExit"),        QStringLiteral("btnReadRadio"),
        QStringLiteral("mnuReadfromRadio"), QStringLiteral("btnWriteRadio"),
        QStringLiteral("mnuWritetoRadio"), QStringLiteral("mnuComPort"),
        QStringLiteral("mnuAutoDetect"),  QStringLiteral("mnuFirmware"),
        QStringLiteral("mnuHelpAbout"),   QStringLiteral("btnTelemetryEdit"),
        QStringLiteral("mnuTelemetry"),   QStringLiteral("btnDataEdit"),
        QStringLiteral("mnuData"),        QStringLiteral("btnRepeaterEdit"),
        QStringLiteral("mnuRepeater"),    QStringLiteral("btnChannelData"),
        QStringLiteral("mnuChannelData"),
        QStringLiteral("EditRadioHardware"), QStringLiteral("mnuHardware"),
    };
    return built;
}

} // namespace

Tfrm4100::Tfrm4100(Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), ui_(std::make_unique<Ui::Tfrm4100>())
{
    ui_->setupUi(this);

    // Construction: image buffer, serial port, radio session, transfer
    // cancel event.
    firstActivation_ = true;
    // The buffer is not owned by eeprom_, and every editor constructed below sees the same bytes
    // through it.
    eeprom_.Attach(imageBuffer_.data(), EEPROM::kImageSize);
    port_ = std::make_unique<Win32Port>(Deliverable::Telemetry);
    port_->SetNotifyWindow(this);
    // The radio takes the port's pointer, so the port is made first.
    radio_ = std::make_unique<TRadio>(Deliverable::Telemetry);
    radio_->AttachPort(port_.get());
    radio_->SetNotifyWindow(this);

    status_ = new StatusPanels(ui_->StatusBar, QStringLiteral("StatusPanel0"), QStringLiteral("StatusPanel1"), this);
    // The message panel is cached, since load, save and read results write to it directly.
    statusPanel0_ = status_->Message();

    // Alt+letter opens the menu whose title has the letter, before a button
    // that shares it.
    new MenuAccessKeys(this, ui_->menubar);

    help_ = new HelpPanel(ui_->HelpText, this);
    ui_->HelpText->setPlainText(QStringLiteral("Help messages..."));
    const std::pair<QWidget*, const char*> lines[] = {
        {ui_->btnWriteRadio, "Writes the configuration data in the edit windows to the radio."},
        {ui_->btnFileSave, "Writes the configuration data in the edit windows to a file."},
        {ui_->btnReadRadio, "Reads the configuration data in the radio to the edit windows."},
        {ui_->btnFileOpen, "Reads the configuration data in a file to the edit windows."},
        {ui_->btnPrintRadio, "Prints the configuration data from the edit windows."},
        {ui_->btnChannelData, "Allows you to adjust the radio channel data and options."},
        {ui_->EditRadioHardware, "Allows you to adjust the radio operating hardware."},
        {ui_->btnEngineering, "Engineering special options."},
        {ui_->btnTelemetryEdit, "Allows you to adjust the Telemetry operating parameters"},
        {ui_->btnDataEdit, "Allows you to adjust the Data operating parameters"},
        {ui_->btnRepeaterEdit, "Allows you to adjust the Repeater operating parameters"},
    };
    for (const auto& [control, line] : lines)
        help_->SetLine(control, QString::fromUtf8(line));
    // These controls get an empty help line.
    for (QWidget* control : {static_cast<QWidget*>(ui_->btnEEPROM), static_cast<QWidget*>(ui_->lblFirmwareVersion),
                             static_cast<QWidget*>(ui_->lblRadioChassisType), static_cast<QWidget*>(ui_->lblRadioType)})
        help_->SetLine(control, QString());

    connect(ui_->btnReadRadio, &QPushButton::clicked, this, &Tfrm4100::btnReadRadioClick);
    connect(ui_->mnuReadfromRadio, &QAction::triggered, this, &Tfrm4100::btnReadRadioClick);
    connect(ui_->btnWriteRadio, &QPushButton::clicked, this, &Tfrm4100::btnWriteRadioClick);
    connect(ui_->mnuWritetoRadio, &QAction::triggered, this, &Tfrm4100::btnWriteRadioClick);
    connect(ui_->mnuComPort, &QAction::triggered, this, &Tfrm4100::mnuComPortClick);
    connect(ui_->mnuAutoDetect, &QAction::triggered, this, &Tfrm4100::mnuAutoDetectClick);
    connect(ui_->mnuFirmware, &QAction::triggered, this, &Tfrm4100::mnuFirmwareClick);
    connect(ui_->mnuHelpAbout, &QAction::triggered, this, &Tfrm4100::mnuHelpAboutClick);
    connect(ui_->btnFileOpen, &QPushButton::clicked, this, &Tfrm4100::btnFileOpenClick);
    connect(ui_->mnuReadfromFile, &QAction::triggered, this, &Tfrm4100::btnFileOpenClick);
    connect(ui_->btnFileSave, &QPushButton::clicked, this, &Tfrm4100::btnFileSaveClick);
    connect(ui_->mnuWritetoFile, &QAction::triggered, this, &Tfrm4100::btnFileSaveClick);
    // DocumentWindow gets two callbacks: opening a recent file through ReadFromFile, which still
    // asks for confirmation, and a snapshot of all 2048 image bytes.
    document_ = new DocumentWindow(this, dialogs_, ui_->mnuFile, ui_->mnuExit, ui_->mnuReadfromFile,
                                   ui_->mnuWritetoFile, QStringLiteral("\\Zyn\\Ql4100t\\Recent"),
                                   {[this](const QString& name) { ReadFromFile(name); },
                                    [this] { return QByteArray(reinterpret_cast<const char*>(imageBuffer_.data()),
                                                               EEPROM::kImageSize); }});
    connect(ui_->mnuDefaultFile, &QAction::triggered, this, &Tfrm4100::mnuDefaultFileClick);
    connect(ui_->mnuExit, &QAction::triggered, this, &QWidget::close);
    // Button and menu share EditButtonClick, which picks the editor by comparing the sender.
    connect(ui_->btnTelemetryEdit, &QPushButton::clicked, this, [this] { EditButtonClick(ui_->btnTelemetryEdit); });
    connect(ui_->mnuTelemetry, &QAction::triggered, this, [this] { EditButtonClick(ui_->mnuTelemetry); });
    connect(ui_->btnDataEdit, &QPushButton::clicked, this, [this] { EditButtonClick(ui_->btnDataEdit); });
    connect(ui_->mnuData, &QAction::triggered, this, [this] { EditButtonClick(ui_->mnuData); });
    connect(ui_->btnRepeaterEdit, &QPushButton::clicked, this, [this] { EditButtonClick(ui_->btnRepeaterEdit); });
    connect(ui_->mnuRepeater, &QAction::triggered, this, [this] { EditButtonClick(ui_->mnuRepeater); });
    connect(ui_->btnChannelData, &QPushButton::clicked, this, [this] { EditButtonClick(ui_->btnChannelData); });
    connect(ui_->mnuChannelData, &QAction::triggered, this, [this] { EditButtonClick(ui_->mnuChannelData); });
    connect(ui_->EditRadioHardware, &QPushButton::clicked, this, [this] { EditButtonClick(ui_->EditRadioHardware); });
    connect(ui_->mnuHardware, &QAction::triggered, this, [this] { EditButtonClick(ui_->mnuHardware); });
    // Hidden commands; their handlers stay in place.
    connect(ui_->mnuPacketMonitor, &QAction::triggered, this, [this] { frmPktMonitor_->show(); });
    connect(ui_->mnuCommsMonitor, &QAction::triggered, this, [this] { frmCommsMonitor_->show(); });
    connect(ui_->btnEngineering, &QPushButton::clicked, this, [this] { EditButtonClick(ui_->btnEngineering); });
    connect(ui_->mnuEngineering, &QAction::triggered, this, [this] { EditButtonClick(ui_->mnuEngineering); });
    connect(ui_->btnEEPROM, &QPushButton::clicked, this, [this] { EditButtonClick(ui_->btnEEPROM); });


    // The program's other windows, created once in this order and kept for
    // the whole run.
    aboutBox_ = std::make_unique<TAboutBox>(QStringLiteral("QL4100/4300T Radio Programmer"),
                                            QStringLiteral("Program Version : PR2041.3.18"), this);
    frmPorts_ = std::make_unique<TfrmPorts>(this);
    frmChannelSelect_ = std::make_unique<TfrmChannelSelect>(this);
    frmEditChannel_ = std::make_unique<TfrmEditChannel>(eeprom_, dialogs_, this);
    frmReadWrite_ = std::make_unique<TfrmReadWrite>(this);
    // The routing window is the telemetry editor's, so it is made first.
    frmInputRoute_ = std::make_unique<TfrmInputRoute>(this);
    // The telemetry and data editors both receive the same routing window.
    frmTelemetry_ = std::make_unique<TfrmTelemetry>(eeprom_, dialogs_, *frmInputRoute_, this);
    frmRawBytes_ = std::make_unique<TfrmRawBytes>(this);
    frmData_ = std::make_unique<TfrmData>(eeprom_, dialogs_, *frmInputRoute_, *frmRawBytes_, this);
    // The repeater editor takes the telemetry editor, so that one must already exist.
    frmRepeater_ = std::make_unique<TfrmRepeater>(eeprom_, *frmTelemetry_, this);
    frmChannelData_ =
        std::make_unique<TfrmChannelData>(eeprom_, dialogs_, *frmChannelSelect_, *frmEditChannel_, this);
    frmPrint_ = std::make_unique<TfrmPrint>(dialogs_, TfrmPrint::Program::Telemetry, this);
    // The report is built from eeprom_ when printing runs; the sections argument is not used.
    frmPrint_->SetReport([this](const CustomerDetails& c, const PmrReport::Sections&) {
        return TelemetryReport::Lines(eeprom_, c);
    }, QString::fromLatin1(TelemetryReport::kDocumentTitle));
    frmPktMonitor_ = std::make_unique<TfrmPktMonitor>(this);
    frmFirmwareVersion_ = std::make_unique<TfrmFirmwareVersion>(Deliverable::Telemetry, *radio_, this);
    frmCommsMonitor_ = std::make_unique<TfrmCommsMonitor>(this);
    frmAutoDetect_ = std::make_unique<TfrmAutoDetect>(Deliverable::Telemetry, *port_, *radio_, this);
    frmAdvanced_ = std::make_unique<TfrmAdvanced>(Deliverable::Telemetry, dialogs_, eeprom_, EEPROM::kImageSize,
                                                  *port_, *radio_, this);
    // The transfer shares the radio session, the cancel event and the read/write progress window.
    transfer_ = std::make_unique<TransferImageOperation>(Deliverable::Telemetry, *radio_, transferCancel_,
                                                         *frmReadWrite_, this);
    // The programmer reports back through this window as its ProgrammerFrontEnd, for example with
    // RadioIdentified and ConfirmFirmwareMismatch.
    programmer_ = std::make_unique<RadioProgrammer>(Deliverable::Telemetry, *radio_, eeprom_,
                                                    static_cast<ProgrammerFrontEnd&>(*this));
    frmEngineering_ = std::make_unique<TfrmEngineering>(Deliverable::Telemetry, eeprom_, *radio_, dialogs_, this);
    frmEEpromEdit_ =
        std::make_unique<TfrmEEpromEdit>(Deliverable::Telemetry, eeprom_, EEPROM::kImageSize, *radio_, dialogs_, this);

    // Runs after all windows exist, because ApplyCommandStates touches controls of this window.
    FormCreate();
}

Tfrm4100::~Tfrm4100()
{
    // The session's receive thread reads from the port, so it ends first;
    // closing the port then ends the reader and writer threads, before
    // anything they post to goes away.
    programmer_.reset();
    // The transfer, auto-detect and firmware windows hold references to radio_ or port_, so they
    // go before those two.
    transfer_.reset();
    frmAutoDetect_.reset();
    frmFirmwareVersion_.reset();
    radio_.reset();
    port_.reset();
}

void Tfrm4100::FormCreate()
{
    setWindowTitle(QStringLiteral("ZYN QL4100/4300T Radio Programmer PR2041.3.18"));
    ui_->lblFirmwareVersion->clear();
    ui_->lblRadioChassisType->clear();
    ui_->lblRadioType->clear();
    // Cleared here; FormShow fills it from the stored settings.
    defaultFile_.clear();

    // Present in the program, never offered to the user.
    ui_->mnuEngineering->setVisible(false);
    ui_->btnEngineering->setVisible(false);
    ui_->btnEEPROM->setVisible(false);
    ui_->mnuPacketMonitor->setVisible(false);
    ui_->mnuCommsMonitor->setVisible(false);
    ui_->btnPrintRadio->setVisible(false);
    ui_->mnuVerifyRadio->setVisible(false);
    ui_->mnuPrintRadio->setVisible(false);

    // At start both flags have their initial values, so the image and editor commands follow them.
    ApplyCommandStates();
}

QString Tfrm4100::StatusText(int panel) const
{
    // Panel 0 is the message, and any other number returns the clock text.
    return panel == 0 ? status_->Message()->text() : status_->Clock()->text();
}

QString Tfrm4100::HelpLine() const
{
    return help_->Text();
}

// FormShow re-checks firstActivation_, so a second queued call before the first runs does nothing.
void Tfrm4100::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Run the first activation once the window is on screen, so its
    // messages appear over it.
    if (firstActivation_)
        QMetaObject::invokeMethod(this, &Tfrm4100::FormShow, Qt::QueuedConnection);
}

void Tfrm4100::ReadSettings()
{
    // If the key cannot be opened, all four members keep their current values.
    Settings key(QString::fromLatin1(kSettingsKey));
    if (!key.Open(false))
        return;
    // Each value missing from the key gets its own default: port 1, 9600 baud, verify off, and the
    // built-in default file name.
    if (!key.ReadInt(QStringLiteral("ComPort"), portNumber_))
        portNumber_ = 1;
    if (!key.ReadInt(QStringLiteral("maxBdRate"), maxBaudRate_))
        maxBaudRate_ = 9600;
    if (!key.ReadInt(QStringLiteral("FlashVerify"), flashVerify_))
        flashVerify_ = 0;
    if (!key.ReadString(QStringLiteral("DefaultFile"), defaultFile_))
        defaultFile_ = QString::fromLatin1(kDefaultFileName);
    key.Close();
}

void Tfrm4100::FormShow()
{
    if (!firstActivation_)
        return;
    firstActivation_ = false;

    // Erased first, so the addresses a short default file does not cover hold erased bytes rather
    // than old data.
    eeprom_.Erase();
    ReadSettings();
    // A stored port such as 0 or 300 falls back to COM1.
    if (portNumber_ < 1 || portNumber_ > 256)
        portNumber_ = 1;

    const bool opened = port_->Open(QStringLiteral("COM%1").arg(portNumber_));
    ShowPortOpenResult(statusBar(), Deliverable::Telemetry, portNumber_, opened, port_->LastOpenError());
    if (!opened)
        dialogs_.Message(this, QStringLiteral("Unable to open COM%1").arg(portNumber_), QStringLiteral("Error."),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);

    // Image commands stay off unless the default image is accepted below.
    SetImageCommandsEnabled(false);
    if (defaultFile_.isEmpty())
        defaultFile_ = QString::fromLatin1(kDefaultFileName);

    // LoadImageFile fails silently when the file cannot be opened. A read error shows its own
    // message before this one.
    if (LoadImageFile(defaultFile_)) {
        AcceptDefaultImage();
    } else {
        statusPanel0_->setText(QStringLiteral("No file loaded."));
        dialogs_.Message(this, DefaultFileMissingText(defaultFile_), QStringLiteral("No default file"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    }
    // Runs even after a failed load, so the editor commands follow whatever the image now holds.
    RefreshRadioType();
    // What the default file holds is nobody's unsaved work.
    document_->MarkSaved();
}

void Tfrm4100::closeEvent(QCloseEvent* event)
{
    // If ConfirmClose returns false, the window stays open and FormClose does not run, so nothing
    // is written to the settings.
    if (!document_->ConfirmClose()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// Writes the same four values ReadSettings reads, and only when the close is accepted.
void Tfrm4100::FormClose()
{
    Settings key(QString::fromLatin1(kSettingsKey));
    if (!key.Open(true))
        return;
    // A failed write stops the rest; closing never asks anything.
    key.WriteInt(QStringLiteral("ComPort"), portNumber_) &&
        key.WriteInt(QStringLiteral("maxBdRate"), maxBaudRate_) &&
        key.WriteInt(QStringLiteral("FlashVerify"), flashVerify_) &&
        key.WriteString(QStringLiteral("DefaultFile"), defaultFile_);
    key.Close();
}

void Tfrm4100::customEvent(QEvent* event)
{
    // Custom event types are compared as int against the WindowMessage values.
    switch (static_cast<int>(event->type())) {
    case WindowMessage::TransferProgress:
        // A finished or cancelled transfer may have changed the image.
        if (transfer_->HandleMessage(*static_cast<WindowMessageEvent*>(event))) {
            RefreshModel();
            RefreshRadioType();
        }
        break;
    case WindowMessage::PacketReceived:
        FeedReceivedFrame(*radio_, *frmPktMonitor_, *static_cast<WindowMessageEvent*>(event));
        break;
    case WindowMessage::PacketSent:
        FeedSentFrame(*radio_, *frmPktMonitor_);
        break;
    case WindowMessage::BytesReceived:
        FeedCommsMonitor(*port_, *frmCommsMonitor_);
        break;
    case WindowMessage::StatusReport:
        frmAdvanced_->StatusReportArrived();
        break;
    default:
        // Any other event type goes to the base class.
        QMainWindow::customEvent(event);
        break;
    }
}

bool Tfrm4100::TransferImage(ImageBlocks& image, bool write, int first, int last)
{
    // Blocks first..last are moved in the direction write gives, through the shared transfer
    // operation.
    return transfer_->Run(image, write, first, last);
}

void Tfrm4100::Timer1Timer()
{
    status_->Tick();
}

bool Tfrm4100::IsImageAccepted() const
{
    // Only the telemetry and data types are accepted; any other type byte keeps the image commands
    // off.
    const int type = eeprom_.GetByte(RadioIdent::kRadioTypeAddress);
    return type == RadioIdent::kTypeTelemetry || type == RadioIdent::kTypeData;
}

QString Tfrm4100::DefaultFileMissingText(const QString& fileName)
{
    return QStringLiteral("Default file ") + fileName + QStringLiteral(" does not exist.\n") +
           QStringLiteral("No file loaded.");
}

void Tfrm4100::AcceptDefaultImage()
{
    if (IsImageAccepted()) {
        SetImageCommandsEnabled(true);
    } else {
        dialogs_.Message(this, QString::fromUtf8(kUnknownDefaultType), QStringLiteral("Read file"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        SetImageCommandsEnabled(false);
    }
    // The model is refreshed whether or not the type was accepted.
    RefreshModel();
}

void Tfrm4100::SetImageCommandsEnabled(bool enabled)
{
    // Stored so that later ApplyCommandStates calls keep this choice.
    imageCommandsEnabled_ = enabled;
    ApplyCommandStates();
}

void Tfrm4100::RefreshRadioType()
{
    const int type = eeprom_.GetByte(RadioIdent::kRadioTypeAddress);
    const int mode = eeprom_.GetByte(RadioIdent::kModeAddress);
    ui_->lblRadioType->setText(RadioTypeName(type, mode));
    // Reset first, so an unknown type disables all three editors.
    editorPair_ = EditorPair::None;
    if (type == RadioIdent::kTypeTelemetry)
        editorPair_ = (mode & RadioIdent::kRepeaterBit) ? EditorPair::Repeater : EditorPair::Telemetry;
    else if (type == RadioIdent::kTypeData)
        editorPair_ = EditorPair::Data;
    ApplyCommandStates();
}

void Tfrm4100::RefreshModel()
{
    // The VHF flag is re-derived from the hardware byte, replacing any band chosen in the channel
    // list.
    model_ = DecodeHardware(Deliverable::Telemetry, eeprom_.GetByte(RadioIdent::kHardwareAddress));
    vhf_ = IsVhf(model_);
    ui_->lblRadioChassisType->setText(model_.text);
}

void Tfrm4100::ApplyCommandStates()
{
    auto apply = [](QObject* control, bool wanted) { SetCommandEnabled(control, wanted, BuiltCommands()); };
    // Image commands follow imageCommandsEnabled_, each editor pair follows editorPair_, and the
    // last group is always wanted.
    for (QObject* c : {static_cast<QObject*>(ui_->btnWriteRadio), static_cast<QObject*>(ui_->mnuWritetoRadio),
                       static_cast<QObject*>(ui_->btnChannelData), static_cast<QObject*>(ui_->mnuChannelData),
                       static_cast<QObject*>(ui_->EditRadioHardware), static_cast<QObject*>(ui_->mnuHardware),
                       static_cast<QObject*>(ui_->btnPrintRadio)})
        apply(c, imageCommandsEnabled_);
    apply(ui_->btnTelemetryEdit, editorPair_ == EditorPair::Telemetry);
    apply(ui_->mnuTelemetry, editorPair_ == EditorPair::Telemetry);
    apply(ui_->btnRepeaterEdit, editorPair_ == EditorPair::Repeater);
    apply(ui_->mnuRepeater, editorPair_ == EditorPair::Repeater);
    apply(ui_->btnDataEdit, editorPair_ == EditorPair::Data);
    apply(ui_->mnuData, editorPair_ == EditorPair::Data);
    for (QObject* c : {static_cast<QObject*>(ui_->btnReadRadio), static_cast<QObject*>(ui_->mnuReadfromRadio),
                       static_cast<QObject*>(ui_->btnFileOpen), static_cast<QObject*>(ui_->mnuReadfromFile),
                       static_cast<QObject*>(ui_->btnFileSave), static_cast<QObject*>(ui_->mnuWritetoFile),
                       static_cast<QObject*>(ui_->mnuComPort), static_cast<QObject*>(ui_->mnuAutoDetect),
                       static_cast<QObject*>(ui_->mnuDefaultFile), static_cast<QObject*>(ui_->mnuAdvanced),
                       static_cast<QObject*>(ui_->mnuHelpAbout), static_cast<QObject*>(ui_->mnuFirmware),
                       static_cast<QObject*>(ui_->mnuExit)})
        apply(c, true);
}

bool Tfrm4100::LoadImageFile(const QString& fileName)
{
    // The name is resolved through ResolveShippedFile before opening, but the status line shows it
    // as given.
    switch (MemFile::Load(eeprom_, ResolveShippedFile(fileName))) {
    case MemFile::LoadResult::NotOpened:
        // No message here; each caller decides what to say about a missing file.
        return false;
    case MemFile::LoadResult::ReadError:
        dialogs_.Message(this, QStringLiteral("There is a problem reading the file"), QStringLiteral("File Error"),
                         Dialogs::Buttons::OkCancel, Dialogs::Icon::None);
        return false;
    case MemFile::LoadResult::Loaded:
        break;
    }
    statusPanel0_->setText(QStringLiteral("File loaded: ") + fileName);
    return true;
}

bool Tfrm4100::SaveImageFile(const QString& fileName)
{
    if (!MemFile::Save(eeprom_, fileName)) {
        dialogs_.Message(this, QStringLiteral("There is a problem writing the file"), QStringLiteral("File Error"),
                         Dialogs::Buttons::OkCancel, Dialogs::Icon::None);
        return false;
    }
    // The message panel shows this same text after a save as after a load.
    statusPanel0_->setText(QStringLiteral("File loaded: ") + fileName);
    return true;
}

Dialogs::FileRequest Tfrm4100::OpenRequest(const QString& title, const QString& initialPath)
{
    Dialogs::FileRequest r;
    r.title = title;
    r.filter = QString::fromLatin1(kMemFilter);
    r.defaultExtension = QStringLiteral("*.mem");
    r.initialPath = initialPath;
    // The open dialog accepts only existing files; btnFileOpenClick and mnuDefaultFileClick both
    // use it.
    r.mustExist = true;
    return r;
}

void Tfrm4100::btnFileOpenClick()
{
    if (dialogs_.Message(this, QStringLiteral("All current data will be lost"), QStringLiteral("Read from file?"),
                         Dialogs::Buttons::OkCancel, Dialogs::Icon::Question) != Dialogs::Answer::Ok)
        return;
    const QString name =
        dialogs_.OpenFile(this, OpenRequest(QStringLiteral("Open Programming File..."), lastOpenedFile_));
    // A cancelled dialog changes nothing: the image and its commands stay.
    if (name.isEmpty())
        return;
    LoadChosenFile(name);
}

void Tfrm4100::ReadFromFile(const QString& fileName)
{
    // Entered from the recent-file list. It asks the same question as the Open command but shows
    // no file dialog.
    if (dialogs_.Message(this, QStringLiteral("All current data will be lost"), QStringLiteral("Read from file?"),
                         Dialogs::Buttons::OkCancel, Dialogs::Icon::Question) != Dialogs::Answer::Ok)
        return;
    LoadChosenFile(fileName);
}

void Tfrm4100::LoadChosenFile(const QString& name)
{
    // Set before loading, so even a file that failed to load becomes the next dialog's starting
    // point.
    lastOpenedFile_ = name;
    // Only a successful load is added to the recent list and counted as saved.
    if (LoadImageFile(name)) {
        document_->AddRecent(name);
        document_->MarkSaved();
    }
    // The type byte decides, whether or not the load worked.
    if (!IsImageAccepted()) {
        // After a failed load the image keeps its earlier bytes, so this check then judges the
        // previous image.
        SetImageCommandsEnabled(false);
        dialogs_.Message(this, QString::fromUtf8(MemFile::kUnknownTypeText), QStringLiteral("Read file"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    } else {
        SetImageCommandsEnabled(true);
        // The model is re-read only for an accepted image.
        RefreshModel();
    }
    RefreshRadioType();
}

void Tfrm4100::btnFileSaveClick()
{
    Dialogs::FileRequest r;
    r.title = QStringLiteral("Save Programming File...");
    r.filter = QStringLiteral("Programming Files (*.mem)|*.mem|All Files (*.*)|*.* ");
    r.defaultExtension = QStringLiteral("*.mem");
    r.confirmOverwrite = true;
    const QString name = dialogs_.SaveFile(this, r);
    // An empty name, from a cancelled dialog, saves nothing.
    if (!name.isEmpty() && SaveImageFile(name)) {
        document_->AddRecent(name);
        document_->MarkSaved();
    }
}

void Tfrm4100::mnuDefaultFileClick()
{
    const QString name = dialogs_.OpenFile(this, OpenRequest(QStringLiteral("Set Default Filename."), defaultFile_));
    if (name.isEmpty())
        return;
    lastOpenedFile_ = name;
    // The new default is kept and stored even if the user then declines to load it.
    defaultFile_ = name;
    {
        Settings key(QString::fromLatin1(kSettingsKey));
        // Stored at once; FormClose writes it again on exit.
        if (key.Open(true))
            key.WriteString(QStringLiteral("DefaultFile"), defaultFile_);
    }
    if (dialogs_.Message(this,
                         QStringLiteral("Load file ") + name + QStringLiteral("?\n") +
                             QStringLiteral("All current data will  be lost."),
                         QStringLiteral("Load Default File"), Dialogs::Buttons::OkCancel,
                         Dialogs::Icon::Question) != Dialogs::Answer::Ok)
        return;
    if (LoadImageFile(name)) {
        // The type check and model refresh come from AcceptDefaultImage, then the editor pair is
        // updated.
        AcceptDefaultImage();
        RefreshRadioType();
    } else {
        // A failed default load disables the image commands, unlike a failed Open, which re-checks
        // the type byte.
        SetImageCommandsEnabled(false);
        dialogs_.Message(this, DefaultFileMissingText(name), QStringLiteral("Error"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
    }
}

void Tfrm4100::mnuAdvancedClick()
{
    // Flips the checked state that EditButtonClick passes to the data editor.
    ui_->mnuAdvanced->toggle();
}

void Tfrm4100::btnReadRadioClick()
{
    if (dialogs_.Message(this, QStringLiteral("All current edit data will be lost"), QStringLiteral("Read from Radio?"),
                         Dialogs::Buttons::OkCancel, Dialogs::Icon::Question) != Dialogs::Answer::Ok)
        return;
    // Labels are cleared before the read; RadioIdentified refills them while the read runs.
    ui_->lblFirmwareVersion->clear();
    ui_->lblRadioChassisType->clear();
    ui_->lblRadioType->clear();
    radioIdentity_.clear();

    RadioInfo info;
    // Results other than the three named ones go to default, whatever order the cases are written
    // in.
    switch (programmer_->ReadFromRadio(info)) {
    case RadioProgrammer::ReadResult::NoRadio:
        dialogs_.Message(this, QString::fromUtf8(ProgrammerText::kUnableToRead), QStringLiteral("Error"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::None);
        break;
    case RadioProgrammer::ReadResult::WrongRadioType:
        dialogs_.Message(this, QString::fromUtf8(ProgrammerText::kWrongRadioType), QStringLiteral("Radio type"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        break;
    default:
        // A failed transfer has shown its error in the progress window.
        break;
    case RadioProgrammer::ReadResult::Loaded:
        SetImageCommandsEnabled(true);
        statusPanel0_->setText(QString::fromUtf8(ProgrammerText::kReadDone));
        document_->MarkSaved(); // the image is the radio's
        // The image has only now been replaced by what the radio holds.
        RefreshModel();
        RefreshRadioType();
        break;
    }
}

void Tfrm4100::btnWriteRadioClick()
{
    if (dialogs_.Message(this, QStringLiteral("All current radio data will be lost"), QStringLiteral("Write to radio?"),
                         Dialogs::Buttons::OkCancel, Dialogs::Icon::Question) != Dialogs::Answer::Ok)
        return;
    // The firmware label is not cleared. RadioIdentified sets it during the write and leaves the
    // type labels empty.
    ui_->lblRadioChassisType->clear();
    ui_->lblRadioType->clear();

    RadioInfo info;
    const RadioProgrammer::WriteResult result = programmer_->WriteToRadio(info);
    // NoRadio gets its own message box; every result then goes to the status panel.
    if (result == RadioProgrammer::WriteResult::NoRadio)
        dialogs_.Message(this, QString::fromUtf8(ProgrammerText::kUnableToWrite), QStringLiteral("Error reading version"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::None);
    ShowWriteResult(*statusPanel0_, result);
    if (result == RadioProgrammer::WriteResult::Written)
        document_->MarkSaved(); // the radio holds the image
}

bool Tfrm4100::ConfirmFirmwareMismatch(const QString& ident, int imageRadioType, int imageRepeaterFlags)
{
    // Forwards to the shared helper with this window's dialogs and as parent.
    return ::ConfirmFirmwareMismatch(dialogs_, this, ident, imageRadioType, imageRepeaterFlags);
}

void Tfrm4100::RadioIdentified(const RadioInfo& info)
{
    radioIdentity_ = info.ident;
    ui_->lblFirmwareVersion->setText(info.ident);
    // A negative radioType marks the identity-only report made during a write.
    if (info.radioType < 0)
        return; // a write shows only the identity
    model_ = info.model;
    ui_->lblRadioChassisType->setText(info.model.text);
    ui_->lblRadioType->setText(RadioTypeName(info.radioType, info.repeaterFlags));
    // The status panel keeps naming the file loaded until a read has
    // replaced the image.
}

void Tfrm4100::mnuComPortClick()
{
    bool opened = false;
    // A false return leaves the port and its status as they were.
    if (!ChooseComPort(*frmPorts_, *port_, portNumber_, opened))
        return;
    ShowPortOpenResult(statusBar(), Deliverable::Telemetry, portNumber_, opened, port_->LastOpenError());
    if (!opened)
        dialogs_.Message(this, QStringLiteral("Unable to open COM%1").arg(portNumber_), QStringLiteral("Error."),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

void Tfrm4100::mnuAutoDetectClick()
{
    AutoDetectPort(*frmAutoDetect_, portNumber_);
}

void Tfrm4100::mnuFirmwareClick()
{
    // The copies below are taken whatever result the dialog closes with.
    frmFirmwareVersion_->exec();
    // The radio's model becomes the current one; the VHF flag stays with
    // the image.
    model_ = frmFirmwareVersion_->CopyModel();
    ui_->lblRadioChassisType->setText(model_.text);
    radioIdentity_ = frmFirmwareVersion_->CopyIdent();
    ui_->lblFirmwareVersion->setText(radioIdentity_);
    int type = 0, flags = 0;
    frmFirmwareVersion_->CopyTypeAndFlags(type, flags);
    ui_->lblRadioType->setText(RadioTypeName(type, flags));
    programmer_->RepairAddress20();
}

void Tfrm4100::EditButtonClick(QObject* sender)
{
    // Each editor is modal. After any of them, RefreshRadioType re-reads the type and mode bytes,
    // which an editor may have changed.
    if (sender == ui_->btnTelemetryEdit || sender == ui_->mnuTelemetry) {
        frmTelemetry_->exec();
    } else if (sender == ui_->btnDataEdit || sender == ui_->mnuData) {
        // The Advanced menu state is passed on each open.
        frmData_->SetAdvanced(ui_->mnuAdvanced->isChecked());
        frmData_->exec();
    } else if (sender == ui_->btnRepeaterEdit || sender == ui_->mnuRepeater) {
        frmRepeater_->exec();
    } else if (sender == ui_->btnChannelData || sender == ui_->mnuChannelData) {
        // The list may change the band its frequencies are read in; the
        // change counts only when the list closes with OK.
        frmChannelData_->SetVhf(vhf_);
        if (frmChannelData_->exec() == QDialog::Accepted)
            vhf_ = frmChannelData_->Vhf();
    } else if (sender == ui_->btnEngineering || sender == ui_->mnuEngineering) {
        frmEngineering_->exec();
        // The engineering window may change the hardware byte, so the model is decoded again.
        RefreshModel();
    } else if (sender == ui_->btnEEPROM) {
        frmEEpromEdit_->exec();
    } else if (sender == ui_->EditRadioHardware || sender == ui_->mnuHardware) {
        // The upgrade settings come back only with OK.
        frmAdvanced_->SetSettings(maxBaudRate_, flashVerify_ != 0);
        if (frmAdvanced_->exec() == QDialog::Accepted) {
            bool verify = false;
            frmAdvanced_->GetSettings(maxBaudRate_, verify);
            flashVerify_ = verify ? 1 : 0;
        }
    }
    RefreshRadioType();
}

void Tfrm4100::mnuHelpAboutClick()
{
    aboutBox_->exec();
}
