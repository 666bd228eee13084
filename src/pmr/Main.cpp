/*
 * Runs the main window of the PMR radio programmer: it owns the serial port, the radio session and
 * every editor window, all built once in the constructor around the shared image. The first show
 * queues FormShow, which reads the saved settings, loads the default file and opens the port;
 * later activations only refresh the model labels. Radio reads and writes go through programmer_,
 * which reports back through the front-end methods here, and port and radio threads post window
 * messages that customEvent hands on. Commands are enabled by imageCommandsEnabled_ filtered
 * through BuiltCommands, and closing writes the port and file settings back.
 */
#include "Main.h"

#include "link/Commsmonitor.h"
#include "link/Monitorfeed.h"
#include "link/Pktmon.h"
#include "platform/Settings.h"
#include "platform/ShippedFiles.h"
#include "platform/WindowMessages.h"
#include "pmr/Chandata.h"
#include "pmr/Codeword.h"
#include "pmr/Fileinfo.h"
#include "pmr/Options.h"
#include "pmr/PmrReport.h"
#include "pmr/Selcall.h"
#include "pmr/User_btn.h"
#include "radio/Autodetect.h"
#include "radio/Com_port.h"
#include "radio/Fw_version.h"
#include "service/Ee_edit.h"
#include "service/Eng_edit.h"
#include "service/Adv_edit.h"
#include "ui/About.h"
#include "ui/AccessKeys.h"
#include "ui/DocumentWindow.h"
#include "ui/HelpPanel.h"
#include "ui/Print.h"
#include "ui/MainWindowParts.h"
#include "ui_Main.h"

#include <QCloseEvent>
#include <QLabel>
#include <QSet>
#include <QTime>
#include <QTimer>

namespace pmr {

namespace {

// The filter holds description and pattern pairs separated by vertical bars.
const char* const kMemFilter = "Programming Files (*.mem)|*.mem|All Files (*.*)|*.*";
const char* const kUnknownDefaultType =
    "Unknown radio type in default mem-file.\n\nPlease ensure correct mem-file is being used for "
    "the radio type.";

// Controls whose commands this build carries; the others stay disabled
// whatever the image says, so no button is offered that does nothing.
const QSet<QString>& BuiltCommands()
{
    // The set is built on the first call and reused by every later one.
    static const QSet<QString> built = {
        QStringLiteral("btnWriteRadio"),  QStringLiteral("mnuWriteRadio"),   QStringLiteral("btnFileSave"),
        QStringLiteral("mnuFileSave"),    QStringLiteral("btnReadRadio"),    QStringLiteral("mnuReadRadio"),
        QStringLiteral("btnFileOpen"),    QStringLiteral("mnuFileOpen"),     QStringLiteral("mnuFileExit"),
        QStringLiteral("mnuComPort"),     QStringLiteral("mnuAutoDetect"),   QStringLiteral("mnuSetDefaultFilename"),
        QStringLiteral("menuV3FeaturesEn"), QStringLiteral("mnuHelpAbout"), QStringLiteral("mnuHelpRadioSummary"),
        QStringLiteral("mnuFileInfo"),    QStringLiteral("mnuPacketMonitor"), QStringLiteral("mnuCommsMonitor"),
        QStringLiteral("btnChannel"),     QStringLiteral("mnuChannel"),      QStringLiteral("btnSelcall"),
        QStringLiteral("mnuSelcall"),     QStringLiteral("btnOptions"),      QStringLiteral("mnuOptions"),
        QStringLiteral("btnEditCodeWord"), QStringLiteral("mnuEditCodeWord"), QStringLiteral("btnButtons"),
        QStringLiteral("mnuButtons"),     QStringLiteral("btnPrintRadio"),   QStringLiteral("mnuPrintRadio"),
        QStringLiteral("mnuButtons"),
        QStringLiteral("EditRadioHardware"), QStringLiteral("mnuRadioHardware"),
    };
    return built;
}

} // namespace

Tfrm4100::Tfrm4100(Dialogs& dialogs, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), PmrImageDialogs(dialogs, this), dialogs_(dialogs), ui_(std::make_unique<Ui::Tfrm4100>())
{
    ui_->setupUi(this);

    // Construction: image (its EEbuffer comes with it), serial port, radio
    // session, transfer cancel event.
    port_ = std::make_unique<Win32Port>(Deliverable::Pmr);
    port_->SetNotifyWindow(this);
    radio_ = std::make_unique<TRadio>(Deliverable::Pmr);
    radio_->AttachPort(port_.get());
    radio_->SetNotifyWindow(this);

    // The message panel is cached because reads, writes and file loads write to it directly.
    status_ = new StatusPanels(ui_->StatusBar, QStringLiteral("StatusPanel1"), QStringLiteral("StatusPanel2"), this);
    statusPanel1_ = status_->Message();

    // Alt+letter opens the menu whose title has the letter, before a button
    // that shares it.
    new MenuAccessKeys(this, ui_->menubar);

    help_ = new HelpPanel(ui_->HelpText, this);
    const std::pair<QWidget*, const char*> lines[] = {
        {ui_->btnWriteRadio, "Writes the configuration data in the edit windows to the radio."},
        {ui_->btnFileSave, "Writes the configuration data in the edit windows to a file."},
        {ui_->btnReadRadio, "Reads the configuration data in the radio to the edit windows."},
        {ui_->btnFileOpen, "Reads the configuration data in a file to the edit windows."},
        {ui_->btnVerify, "Verify the configuration data in the radio matches the edit windows."},
        {ui_->btnPrintRadio, "Prints the configuration data from the edit windows."},
        {ui_->btnChannel, "Allows you to adjust the radio channel data and options."},
        {ui_->btnSelcall, "Allows you to adjust the radio Selcall options."},
        {ui_->btnOptions, "Allows you to adjust the radio options."},
        {ui_->btnButtons, "Allows you to adjust the radio user defined buttons."},
        {ui_->btnEditCodeWord, "Allows you to edit the radio code word."},
        {ui_->EditRadioHardware, "Allows you to adjusts the radio operating hardware."},
        {ui_->btnEngineering, "Engineering special options."},
    };
    // Each button gets the line the help panel shows for it.
    for (const auto& [control, line] : lines)
        help_->SetLine(control, QString::fromUtf8(line));
    // These three controls are registered with an empty line.
    for (QWidget* control : {static_cast<QWidget*>(ui_->btnEEPROMEdit), static_cast<QWidget*>(ui_->lblRadioHWType),
                             static_cast<QWidget*>(ui_->lblFirmwareVersion)})
        help_->SetLine(control, QString());

    // One handler serves a toolbar button and its menu action.
    auto both = [this](QPushButton* button, QAction* action, void (Tfrm4100::*handler)()) {
        connect(button, &QPushButton::clicked, this, handler);
        connect(action, &QAction::triggered, this, handler);
    };
    both(ui_->btnReadRadio, ui_->mnuReadRadio, &Tfrm4100::btnReadRadioClick);
    both(ui_->btnWriteRadio, ui_->mnuWriteRadio, &Tfrm4100::btnWriteRadioClick);
    both(ui_->btnFileOpen, ui_->mnuFileOpen, &Tfrm4100::btnFileOpenClick);
    both(ui_->btnFileSave, ui_->mnuFileSave, &Tfrm4100::btnFileSaveClick);
    connect(ui_->mnuSetDefaultFilename, &QAction::triggered, this, &Tfrm4100::mnuSetDefaultFilenameClick);
    connect(ui_->menuV3FeaturesEn, &QAction::triggered, this, &Tfrm4100::menuV3FeaturesEnClick);
    connect(ui_->mnuComPort, &QAction::triggered, this, &Tfrm4100::mnuComPortClick);
    connect(ui_->mnuAutoDetect, &QAction::triggered, this, &Tfrm4100::mnuAutoDetectClick);
    connect(ui_->mnuHelpRadioSummary, &QAction::triggered, this, &Tfrm4100::mnuHelpRadioSummaryClick);
    connect(ui_->mnuHelpAbout, &QAction::triggered, this, &Tfrm4100::mnuHelpAboutClick);
    connect(ui_->mnuFileInfo, &QAction::triggered, this, &Tfrm4100::mnuFileInfoClick);
    connect(ui_->mnuPacketMonitor, &QAction::triggered, this, &Tfrm4100::mnuPacketMonitorClick);
    connect(ui_->mnuCommsMonitor, &QAction::triggered, this, &Tfrm4100::mnuCommsMonitorClick);
    connect(ui_->mnuFileExit, &QAction::triggered, this, &QWidget::close);
    // Picking a recent file goes through ReadFromFile, which asks before replacing the image;
    // saving hands over the image bytes up to the current layout's size.
    document_ = new DocumentWindow(this, dialogs_, ui_->mnuFile, ui_->mnuFileExit, ui_->mnuFileOpen, ui_->mnuFileSave,
                                   QStringLiteral("\\Zyn\\Ql4100P\\Recent"),
                                   {[this](const QString& name) { ReadFromFile(name); },
                                    [this] { return QByteArray(reinterpret_cast<const char*>(image_.Data()),
                                                               image_.LayoutSize()); }});
    // Each editor control passes itself to EditButtonClick, which chooses the editor by comparing
    // the control.
    connect(ui_->btnChannel, &QPushButton::clicked, this, [this] { EditButtonClick(ui_->btnChannel); });
    connect(ui_->mnuChannel, &QAction::triggered, this, [this] { EditButtonClick(ui_->mnuChannel); });
    connect(ui_->btnSelcall, &QPushButton::clicked, this, [this] { EditButtonClick(ui_->btnSelcall); });
    connect(ui_->mnuSelcall, &QAction::triggered, this, [this] { EditButtonClick(ui_->mnuSelcall); });
    connect(ui_->btnOptions, &QPushButton::clicked, this, [this] { EditButtonClick(ui_->btnOptions); });
    connect(ui_->mnuOptions, &QAction::triggered, this, [this] { EditButtonClick(ui_->mnuOptions); });
    connect(ui_->btnEditCodeWord, &QPushButton::clicked, this, [this] { EditButtonClick(ui_->btnEditCodeWord); });
    connect(ui_->mnuEditCodeWord, &QAction::triggered, this, [this] { EditButtonClick(ui_->mnuEditCodeWord); });
    connect(ui_->btnButtons, &QPushButton::clicked, this, [this] { EditButtonClick(ui_->btnButtons); });
    both(ui_->btnPrintRadio, ui_->mnuPrintRadio, &Tfrm4100::btnPrintRadioClick);
    connect(ui_->mnuButtons, &QAction::triggered, this, [this] { EditButtonClick(ui_->mnuButtons); });
    connect(ui_->btnEngineering, &QPushButton::clicked, this, [this] { EditButtonClick(ui_->btnEngineering); });
    connect(ui_->mnuEngineering, &QAction::triggered, this, [this] { EditButtonClick(ui_->mnuEngineering); });
    connect(ui_->btnEEPROMEdit, &QPushButton::clicked, this, [this] { EditButtonClick(ui_->btnEEPROMEdit); });
    connect(ui_->EditRadioHardware, &QPushButton::clicked, this, [this] { EditButtonClick(ui_->EditRadioHardware); });
    connect(ui_->mnuRadioHardware, &QAction::triggered, this, [this] { EditButtonClick(ui_->mnuRadioHardware); });


    // The program's other windows, created once in this order and kept for
    // the whole run.
    aboutBox_ = std::make_unique<TAboutBox>(QStringLiteral("QL4100/4120/4300/4320 PMR Dealer Software"),
                                            QStringLiteral("Program Version : PR2044.3.01b"), this);
    frmPorts_ = std::make_unique<TfrmPorts>(this);
    frmFirmwareVersion_ = std::make_unique<TfrmFirmwareVersion>(Deliverable::Pmr, *radio_, this);
    frmAutoDetect_ = std::make_unique<TfrmAutoDetect>(Deliverable::Pmr, *port_, *radio_, this);
    frmProgress_ = std::make_unique<TradioRWprogress>(this);
    frmPktMonitor_ = std::make_unique<TfrmPktMonitor>(this);
    frmCommsMonitor_ = std::make_unique<TfrmCommsMonitor>(this);
    frmFileInfo_ = std::make_unique<TfrmFileInfo>(image_, this);
    frmChannelData_ = std::make_unique<TfrmChannelData>(dialogs_, image_, this);
    frmSelcall_ = std::make_unique<TfrmSelcall>(dialogs_, image_, this);
    frmOptions_ = std::make_unique<TfrmOptions>(dialogs_, image_, this);
    frmCodeWord_ = std::make_unique<TfrmCodeWord>(image_, this);
    frmUserButtons_ = std::make_unique<TfrmUserButtons>(dialogs_, image_, this);
    frmPrint_ = std::make_unique<TfrmPrint>(dialogs_, TfrmPrint::Program::Pmr, this);
    frmPrint_->SetReport(
        [this](const CustomerDetails& c, const PmrReport::Sections& sections) {
            // The report reads the image when printed, so it shows the current edits and layout.
            return PmrReport::Lines(image_.Buffer(), image_.V3Features(), c, sections);
        },
        QString::fromLatin1(PmrReport::kTitle), [this] { return PmrReport::SelcallOffered(image_.Buffer()); });
    frmAdvanced_ = std::make_unique<TfrmAdvanced>(Deliverable::Pmr, dialogs_, image_.Buffer(), EEbuffer::kImageSize,
                                                  *port_, *radio_, this);
    transfer_ = std::make_unique<TransferImageOperation>(Deliverable::Pmr, *radio_, transferCancel_, *frmProgress_,
                                                         this);
    // programmer_ asks its questions and reports results through this window's front-end methods
    // below.
    programmer_ = std::make_unique<RadioProgrammer>(Deliverable::Pmr, *radio_, image_.Buffer(),
                                                    static_cast<ProgrammerFrontEnd&>(*this));
    frmEngineering_ = std::make_unique<TfrmEngineering>(Deliverable::Pmr, image_.Buffer(), *radio_, dialogs_, this);
    frmEEpromEdit_ = std::make_unique<TfrmEEpromEdit>(Deliverable::Pmr, image_.Buffer(), EEbuffer::kImageSize, *radio_,
                                                      dialogs_, this);

    // FormCreate runs only after every window it may need exists.
    FormCreate(arguments);
}

Tfrm4100::~Tfrm4100()
{
    // The session's receive thread reads from the port, so it ends first;
    // closing the port then ends the reader and writer threads.
    programmer_.reset();
    transfer_.reset();
    // These two windows hold references to the port and session, so they go before the session and
    // port they refer to.
    frmAutoDetect_.reset();
    frmFirmwareVersion_.reset();
    radio_.reset();
    port_.reset();
}

void Tfrm4100::FormCreate(const QStringList& arguments)
{
    setWindowTitle(QStringLiteral("ZYN QL4100/4120/4300/4320 PMR Radio Programmer PR2044.3.01b"));
    ui_->lblRadioHWType->clear();
    ui_->lblFirmwareVersion->clear();
    ui_->lblFreqBand->setVisible(false);

    // Present in the program, never offered to the user.
    ui_->mnuEngineering->setVisible(false);
    ui_->btnEngineering->setVisible(false);
    ui_->btnEEPROMEdit->setVisible(false);
    ui_->mnuPacketMonitor->setVisible(false);
    ui_->mnuCommsMonitor->setVisible(false);
    ui_->btnVerify->setVisible(false);
    // A first argument of /pmon, in any case, shows the packet monitor menu.
    if (!arguments.isEmpty() && arguments.first().toLower() == QStringLiteral("/pmon"))
        ui_->mnuPacketMonitor->setVisible(true);
    // The image commands take the current flag, still its initial value until an image loads.
    ApplyCommandStates();
}

QString Tfrm4100::StatusText(int panel) const
{
    // Panel 1 is the message panel; any other number reads the clock.
    return panel == 1 ? status_->Message()->text() : status_->Clock()->text();
}

QString Tfrm4100::HelpLine() const
{
    return help_->Text();
}

void Tfrm4100::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The first activation runs once the window is on screen, so its
    // messages appear over it.
    if (firstActivation_)
        QMetaObject::invokeMethod(this, &Tfrm4100::FormShow, Qt::QueuedConnection);
}

void Tfrm4100::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Every later activation refreshes the model: after a write, after a
    // window that changed the image, the labels follow address 40 again.
    // The first one is left to the call queued when the window was shown.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !firstActivation_)
        FormShow();
}

void Tfrm4100::ReadSettings()
{
    Settings port(QString::fromLatin1(kPortKey));
    if (port.Open(true)) {
        // A missing port number means port 1.
        if (!port.ReadInt(QStringLiteral("ComPort"), portNumber_))
            portNumber_ = 1;
        // Only the four rates of the hardware window are taken.
        if (!port.ReadInt(QStringLiteral("maxBdRate"), maxBaudRate_) ||
            (maxBaudRate_ != 9600 && maxBaudRate_ != 19200 && maxBaudRate_ != 38400 && maxBaudRate_ != 57600))
            maxBaudRate_ = 9600;
        if (!port.ReadInt(QStringLiteral("FlashVerify"), flashVerify_))
            flashVerify_ = 0;
    }
    // The range check also covers a settings key that could not be opened: a stored 300 becomes 1.
    if (portNumber_ < 1 || portNumber_ > 256)
        portNumber_ = 1;

    Settings files(QString::fromLatin1(kFilesKey));
    if (files.Open(true)) {
        if (!files.ReadString(QStringLiteral("DefaultFile"), defaultFile_))
            defaultFile_ = QString::fromLatin1(kDefaultFileName);
        QString current;
        // The last file is only handed to the image; this window never writes it back.
        if (files.ReadString(QStringLiteral("CurrentFile"), current))
            image_.SetCurrentFile(current);
    }
    // An empty stored name falls back to the shipped default name.
    if (defaultFile_.isEmpty())
        defaultFile_ = QString::fromLatin1(kDefaultFileName);
}

void Tfrm4100::FormShow()
{
    // Clearing the flag first makes this block run once; every later call only refreshes the
    // model.
    if (firstActivation_) {
        firstActivation_ = false;
        statusPanel1_->clear();
        ui_->lblRadioHWType->clear();
        ui_->lblFirmwareVersion->clear();
        ReadSettings();
        // The image commands start disabled, so a missing or foreign default file leaves them off.
        SetImageCommandsEnabled(false);

        if (image_.Load(ResolveShippedFile(defaultFile_), *this)) {
            if (IsPmrImage())
                SetImageCommandsEnabled(true);
            else
                ShowMessage(QString::fromUtf8(kUnknownDefaultType), QStringLiteral("Read file"), Dialogs::Buttons::Ok,
                            Dialogs::Icon::Warning);
        } else {
            ShowMessage(QStringLiteral("Default file ") + defaultFile_ + QStringLiteral(" does not exist."),
                        QStringLiteral("No default file"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        }

        // What the default file holds is nobody's unsaved work.
        document_->MarkSaved();
        // Port number 3 opens "COM3"; the outcome goes to the status bar whether or not it opened.
        const bool opened = port_->Open(QStringLiteral("COM%1").arg(portNumber_));
        ShowPortOpenResult(statusBar(), Deliverable::Pmr, portNumber_, opened, port_->LastOpenError());
        if (!opened)
            ShowMessage(QStringLiteral("There is a problem opening the Com port."), QStringLiteral("No port."),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    }
    // Every call, the first included, decodes the model from the image and updates the labels.
    RefreshModel();
}

void Tfrm4100::closeEvent(QCloseEvent* event)
{
    // A declined close keeps the window open and writes no settings.
    if (!document_->ConfirmClose()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void Tfrm4100::FormClose()
{
    {
        Settings port(QString::fromLatin1(kPortKey));
        // A failed write stops the rest of this key; closing never asks anything.
        if (port.Open(true))
            port.WriteInt(QStringLiteral("ComPort"), portNumber_) &&
                port.WriteInt(QStringLiteral("maxBdRate"), maxBaudRate_) &&
                port.WriteInt(QStringLiteral("FlashVerify"), flashVerify_);
    }
    Settings files(QString::fromLatin1(kFilesKey));
    if (files.Open(true))
        files.WriteString(QStringLiteral("DefaultFile"), defaultFile_);
}

void Tfrm4100::customEvent(QEvent* event)
{
    // The cast only means something for the message types below; any other event goes to the base
    // class untouched.
    auto* message = static_cast<WindowMessageEvent*>(event);
    switch (static_cast<int>(event->type())) {
    case WindowMessage::TransferProgress:
        // Follow-up of a transfer is left to the command that ran it.
        transfer_->HandleMessage(*message);
        break;
    case WindowMessage::PacketReceived:
        FeedReceivedFrame(*radio_, *frmPktMonitor_, *message);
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
        QMainWindow::customEvent(event);
        break;
    }
}

// Each tick updates the status bar's clock panel.
void Tfrm4100::Timer1Timer()
{
    status_->Tick();
}

bool Tfrm4100::ShowMessage(const QString& text, const QString& caption, Dialogs::Buttons buttons, Dialogs::Icon icon,
                           Dialogs::DefaultButton defaultButton)
{
    const Dialogs::Answer a = dialogs_.Message(this, text, caption, buttons, icon, defaultButton);
    // Only Ok or Yes count as agreement, so Cancel, No or closing the box give false.
    return a == Dialogs::Answer::Ok || a == Dialogs::Answer::Yes;
}

bool Tfrm4100::IsPmrImage() const
{
    // The image is taken as PMR only when the single radio-type byte matches the PMR type.
    return image_.Buffer().GetByte(RadioIdent::kRadioTypeAddress) == RadioIdent::kTypePmr;
}

void Tfrm4100::SetImageCommandsEnabled(bool enabled)
{
    // The flag is kept so ApplyCommandStates can reapply it, as FormCreate does.
    imageCommandsEnabled_ = enabled;
    ApplyCommandStates();
}

// Image commands follow the flag; file, port, help and setup commands are always wanted. Either
// way a control missing from BuiltCommands stays disabled, so btnVerify and mnuVerify stay off
// even with an image loaded.
void Tfrm4100::ApplyCommandStates()
{
    auto apply = [](QObject* control, bool wanted) { SetCommandEnabled(control, wanted, BuiltCommands()); };
    for (QObject* c : std::initializer_list<QObject*>{
             ui_->btnWriteRadio, ui_->mnuWriteRadio, ui_->btnVerify, ui_->mnuVerify, ui_->btnChannel,
             ui_->mnuChannel, ui_->btnSelcall, ui_->mnuSelcall, ui_->btnOptions, ui_->mnuOptions, ui_->btnButtons,
             ui_->mnuButtons, ui_->btnEditCodeWord, ui_->mnuEditCodeWord, ui_->EditRadioHardware,
             ui_->mnuRadioHardware, ui_->btnPrintRadio, ui_->mnuPrintRadio})
        apply(c, imageCommandsEnabled_);
    for (QObject* c : std::initializer_list<QObject*>{
             ui_->btnReadRadio, ui_->mnuReadRadio, ui_->btnFileOpen, ui_->mnuFileOpen, ui_->btnFileSave,
             ui_->mnuFileSave, ui_->mnuFileExit, ui_->mnuComPort, ui_->mnuAutoDetect, ui_->mnuSetDefaultFilename,
             ui_->menuV3FeaturesEn, ui_->mnuHelpAbout, ui_->mnuHelpRadioSummary, ui_->mnuFileInfo})
        apply(c, true);
}

void Tfrm4100::SetBandLabel()
{
    ui_->lblFreqBand->setText(vhfChassis_ == 0 ? QStringLiteral("UHF")
                                               : vhfChassis_ == 1 ? QStringLiteral("VHF") : QStringLiteral("???"));
}

void Tfrm4100::RefreshModel()
{
    // The model is decoded from the image's hardware byte, and the band follows from it, replacing
    // any band set in the channel editor.
    model_ = DecodeHardware(Deliverable::Pmr, image_.Buffer().GetByte(RadioIdent::kHardwareAddress));
    vhfChassis_ = IsVhf(model_) ? 1 : 0;
    ui_->lblRadioHWType->setText(model_.text);
    SetBandLabel();
}

bool Tfrm4100::TransferImage(ImageBlocks& image, bool write, int first, int last)
{
    // Block transfers run through transfer_, which also handles their progress messages.
    return transfer_->Run(image, write, first, last);
}

// --- Reading and writing the radio ---

void Tfrm4100::btnReadRadioClick()
{
    if (!ShowMessage(QStringLiteral("All current edit data will be lost"), QStringLiteral("Read from Radio?"),
                     Dialogs::Buttons::OkCancel, Dialogs::Icon::Question))
        return;
    ui_->lblRadioHWType->clear();
    ui_->lblFirmwareVersion->clear();
    // The old identity is dropped so a failed read cannot leave it showing.
    radioIdentity_.clear();

    RadioInfo info;
    const RadioProgrammer::ReadResult result = programmer_->ReadFromRadio(info);
    using R = RadioProgrammer::ReadResult;
    const QString unable = QString::fromUtf8(ProgrammerText::kUnableToRead);
    // Each failure shows its message and returns before RefreshModel. Declined and WrongRadioType
    // return without a message here. TransferFailed goes on to RefreshModel without enabling
    // commands or marking the image saved.
    switch (result) {
    case R::NoRadio:
        ShowMessage(unable, QStringLiteral("Error"), Dialogs::Buttons::Ok, Dialogs::Icon::None);
        return;
    case R::ProgModeFailed:
        ShowMessage(unable, QStringLiteral("Error setting radio to prog mode"), Dialogs::Buttons::Ok,
                    Dialogs::Icon::None);
        return;
    case R::TypeReadFailed:
        ShowMessage(unable, QStringLiteral("Error reading radio type"), Dialogs::Buttons::Ok, Dialogs::Icon::None);
        return;
    case R::ReviveFailed:
        ShowMessage(QString::fromUtf8(ProgrammerText::kReviveFailed), QStringLiteral("Reviving radio"), Dialogs::Buttons::Ok,
                    Dialogs::Icon::None);
        return;
    case R::RevivedReadFailed:
        ShowMessage(QString::fromUtf8(ProgrammerText::kRevivedReadFailed), QStringLiteral("Error reading radio type"),
                    Dialogs::Buttons::Ok, Dialogs::Icon::None);
        return;
    case R::Declined:
    case R::WrongRadioType:
        return;
    case R::Loaded:
        SetImageCommandsEnabled(true);
        statusPanel1_->setText(QString::fromUtf8(ProgrammerText::kReadDone));
        document_->MarkSaved(); // the image is the radio's
        break;
    case R::TransferFailed:
        break;
    }
    RefreshModel();
}

void Tfrm4100::btnWriteRadioClick()
{
    if (!ShowMessage(QStringLiteral("All current radio data will be lost"), QStringLiteral("Write to radio?"),
                     Dialogs::Buttons::OkCancel, Dialogs::Icon::Question))
        return;
    ui_->lblRadioHWType->clear();
    RadioInfo info;
    // Only NoRadio gets its own message here; every other result goes to the status panel.
    const RadioProgrammer::WriteResult result = programmer_->WriteToRadio(info);
    if (result == RadioProgrammer::WriteResult::NoRadio) {
        ShowMessage(QString::fromUtf8(ProgrammerText::kUnableToWrite), QStringLiteral("Error"), Dialogs::Buttons::Ok,
                    Dialogs::Icon::None);
        return;
    }
    ShowWriteResult(*statusPanel1_, result);
    if (result == RadioProgrammer::WriteResult::Written)
        document_->MarkSaved(); // the radio holds the image
    // A write that read the radio's hardware keeps the model it found; the labels are redrawn by
    // the next RefreshModel.
    if (info.hardware >= 0)
        model_ = info.model;
}

bool Tfrm4100::ConfirmFirmwareMismatch(const QString& ident, int imageRadioType, int imageRepeaterFlags)
{
    // The scope operator calls the free function of the same name, not this member.
    return ::ConfirmFirmwareMismatch(dialogs_, this, ident, imageRadioType, imageRepeaterFlags);
}

void Tfrm4100::RadioIdentified(const RadioInfo& info)
{
    radioIdentity_ = info.ident;
    ui_->lblFirmwareVersion->setText(info.ident);
    // A negative radio type marks a write.
    if (info.radioType < 0)
        return; // a write shows only the identity
    ui_->lblRadioHWType->setText(info.model.text);
    // The status panel keeps naming the file loaded until a read has
    // replaced the image.
}

bool Tfrm4100::ConfirmReviveStunned()
{
    // Yes revives the radio; No or closing the box declines.
    return ShowMessage(QString::fromUtf8(ProgrammerText::kReviveStunned),
                       QStringLiteral("Stunned radio"), Dialogs::Buttons::YesNo, Dialogs::Icon::Warning);
}

bool Tfrm4100::ConfirmNotPmr()
{
    // Cancel is the default, so Enter alone does not accept a radio that is not a PMR.
    return ShowMessage(QString::fromUtf8(ProgrammerText::kNotPmr), QStringLiteral("Wrong radio type"),
                       Dialogs::Buttons::OkCancel, Dialogs::Icon::Warning, Dialogs::DefaultButton::Cancel);
}

bool Tfrm4100::ConfirmLayoutLoss(LayoutLoss loss)
{
    // Cancel is the default, so a write that would lose layout data needs an explicit OK.
    return ShowMessage(LayoutLossText(loss), QStringLiteral("Write radio"), Dialogs::Buttons::OkCancel,
                       Dialogs::Icon::None, Dialogs::DefaultButton::Cancel);
}

void Tfrm4100::SetExtendedLayout(bool extended)
{
    // The image changes its layout with this window as its front end.
    image_.SetV3Features(extended, *this);
}

void Tfrm4100::ShowStatus(const QString& text)
{
    statusPanel1_->setText(text);
}

void Tfrm4100::ClearRadioLabels()
{
    ui_->lblRadioHWType->clear();
    ui_->lblFirmwareVersion->clear();
}

void Tfrm4100::ShowLayout(bool extended)
{
    // The menu tick follows the image's layout.
    ui_->menuV3FeaturesEn->setChecked(extended);
}

// --- Files ---

Dialogs::FileRequest Tfrm4100::OpenRequest(const QString& title, const QString& initialPath) const
{
    // Open and set-default share this request; mustExist limits the choice to files that exist.
    Dialogs::FileRequest r;
    r.title = title;
    r.filter = QString::fromLatin1(kMemFilter);
    r.defaultExtension = QStringLiteral("*.mem");
    r.initialPath = initialPath;
    r.mustExist = true;
    return r;
}

void Tfrm4100::btnFileOpenClick()
{
    if (!ShowMessage(QStringLiteral("All current data will be lost."), QStringLiteral("Read from file?"),
                     Dialogs::Buttons::OkCancel, Dialogs::Icon::Question))
        return;
    // The dialog opens at the current file; an empty name means it was cancelled.
    const QString name =
        dialogs_.OpenFile(this, OpenRequest(QStringLiteral("Open Programming File..."), image_.CurrentFile()));
    if (name.isEmpty())
        return;
    LoadChosenFile(name);
}

// Recent-file picks arrive here and get the same confirmation as the Open button.
void Tfrm4100::ReadFromFile(const QString& fileName)
{
    if (!ShowMessage(QStringLiteral("All current data will be lost."), QStringLiteral("Read from file?"),
                     Dialogs::Buttons::OkCancel, Dialogs::Icon::Question))
        return;
    LoadChosenFile(fileName);
}

void Tfrm4100::LoadChosenFile(const QString& name)
{
    // A failed load disables the image commands, since the image can no longer be trusted to be a
    // PMR image.
    if (!image_.Load(name, *this)) {
        SetImageCommandsEnabled(false);
        ShowReadError();
        return;
    }
    statusPanel1_->setText(QStringLiteral("File loaded: ") + name);
    // A foreign image disables editing; Cancel leaves it loaded but neither in the recent list nor
    // marked saved.
    if (!IsPmrImage()) {
        SetImageCommandsEnabled(false);
        if (!ShowMessage(QStringLiteral("Unknown radio type in mem-file.\n\nPlease ensure correct mem-file is being "
                                        "used for the radio type.\nContinue anyway?"),
                         QStringLiteral("Read file"), Dialogs::Buttons::OkCancel, Dialogs::Icon::Warning,
                         Dialogs::DefaultButton::Cancel))
            return;
        // After the user continues, the type byte is rewritten so IsPmrImage and every editor
        // accept the image.
        image_.Buffer().SetByte(RadioIdent::kRadioTypeAddress, RadioIdent::kTypePmr);
    }
    SetImageCommandsEnabled(true);
    RefreshModel();
    document_->AddRecent(name);
    document_->MarkSaved();
}

void Tfrm4100::btnFileSaveClick()
{
    Dialogs::FileRequest r;
    r.title = QStringLiteral("Save Programming File...");
    r.filter = QStringLiteral("Programming Files (*.mem)|*.mem|All Files (*.*)|*.* ");
    r.defaultExtension = QStringLiteral("*.mem");
    r.confirmOverwrite = true;
    const QString name = dialogs_.SaveFile(this, r);
    // The recent list and the saved mark change only when the save succeeds.
    if (!name.isEmpty() && image_.Save(name, *this)) {
        document_->AddRecent(name);
        document_->MarkSaved();
    }
}

void Tfrm4100::mnuSetDefaultFilenameClick()
{
    const QString name = dialogs_.OpenFile(this, OpenRequest(QStringLiteral("Set Default Filename."), defaultFile_));
    if (name.isEmpty())
        return;
    // The new default is written to the settings at once, even if the user then declines to load
    // it.
    defaultFile_ = name;
    {
        Settings files(QString::fromLatin1(kFilesKey));
        if (files.Open(true))
            files.WriteString(QStringLiteral("DefaultFile"), defaultFile_);
    }
    if (!ShowMessage(QStringLiteral("Load file  ") + name + QStringLiteral("?\n") +
                         QStringLiteral("All current data will be lost."),
                     QStringLiteral("Load Default File."), Dialogs::Buttons::OkCancel, Dialogs::Icon::Question))
        return;
    // Loading here follows the startup path: commands follow the image's type and the model is
    // refreshed.
    if (image_.Load(name, *this)) {
        if (IsPmrImage()) {
            SetImageCommandsEnabled(true);
        } else {
            SetImageCommandsEnabled(false);
            ShowMessage(QString::fromUtf8(kUnknownDefaultType), QStringLiteral("Read file"), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Warning);
        }
        RefreshModel();
    } else {
        SetImageCommandsEnabled(false);
        ShowReadError();
    }
}

void Tfrm4100::menuV3FeaturesEnClick()
{
    // The image switches its own layout, with this window as its front end.
    image_.SwitchLayout(*this);
}

// --- Setup and help ---

void Tfrm4100::mnuComPortClick()
{
    bool opened = false;
    // A false return means no port was chosen and nothing changes; opened reports whether the new
    // port opened.
    if (!ChooseComPort(*frmPorts_, *port_, portNumber_, opened))
        return;
    ShowPortOpenResult(statusBar(), Deliverable::Pmr, portNumber_, opened, port_->LastOpenError());
    if (!opened)
        ShowMessage(QStringLiteral("There is a problem opening the Com port."), QStringLiteral("No port."),
                    Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

void Tfrm4100::mnuAutoDetectClick()
{
    AutoDetectPort(*frmAutoDetect_, portNumber_);
}

void Tfrm4100::mnuHelpRadioSummaryClick()
{
    // However the summary window closes, its model and identity are copied into the labels
    // afterwards.
    frmFirmwareVersion_->exec();
    model_ = frmFirmwareVersion_->CopyModel();
    ui_->lblRadioHWType->setText(model_.text);
    radioIdentity_ = frmFirmwareVersion_->CopyIdent();
    ui_->lblFirmwareVersion->setText(radioIdentity_);
    programmer_->RepairAddress20();
}

void Tfrm4100::mnuHelpAboutClick()
{
    aboutBox_->exec();
}

void Tfrm4100::mnuFileInfoClick()
{
    frmFileInfo_->exec();
}

void Tfrm4100::mnuPacketMonitorClick()
{
    frmPktMonitor_->show();
}

void Tfrm4100::mnuCommsMonitorClick()
{
    frmCommsMonitor_->show();
}

// --- The editors ---

void Tfrm4100::btnPrintRadioClick()
{
    frmPrint_->exec();
}

bool Tfrm4100::CheckPmrImage()
{
    // Editors that change PMR data open only for a PMR image; the rest open without this check.
    if (IsPmrImage())
        return true;
    ShowMessage(QStringLiteral("Radio config is not for a PMR - please use correct software to make configuration "
                               "changes"),
                QStringLiteral("Wrong radio config type"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    return false;
}

void Tfrm4100::EditButtonClick(QObject* sender)
{
    if (sender == ui_->btnChannel || sender == ui_->mnuChannel) {
        if (!CheckPmrImage())
            return;
        // The channel editor starts on the current band and its band is kept only on OK; the label
        // is redrawn either way.
        frmChannelData_->SetBand(vhfChassis_);
        if (frmChannelData_->exec() == QDialog::Accepted)
            vhfChassis_ = frmChannelData_->Band();
        SetBandLabel();
    } else if (sender == ui_->btnSelcall || sender == ui_->mnuSelcall) {
        if (CheckPmrImage())
            frmSelcall_->exec();
    } else if (sender == ui_->btnOptions || sender == ui_->mnuOptions) {
        if (CheckPmrImage())
            frmOptions_->exec();
    } else if (sender == ui_->btnEditCodeWord || sender == ui_->mnuEditCodeWord) {
        if (CheckPmrImage())
            frmCodeWord_->exec();
    } else if (sender == ui_->btnButtons || sender == ui_->mnuButtons) {
        if (CheckPmrImage())
            frmUserButtons_->exec();
    } else if (sender == ui_->btnEngineering || sender == ui_->mnuEngineering) {
        // The engineering window can change the hardware byte, so an accepted run decodes the
        // model again.
        if (frmEngineering_->exec() == QDialog::Accepted)
            RefreshModel();
    } else if (sender == ui_->btnEEPROMEdit) {
        frmEEpromEdit_->exec();
    } else if (sender == ui_->EditRadioHardware || sender == ui_->mnuRadioHardware) {
        // The upgrade settings come back only with OK.
        frmAdvanced_->SetSettings(maxBaudRate_, flashVerify_ != 0);
        // The upgrade rate and verify choice are read back into the settings only on OK; verify is
        // stored as 0 or 1.
        if (frmAdvanced_->exec() == QDialog::Accepted) {
            bool verify = false;
            frmAdvanced_->GetSettings(maxBaudRate_, verify);
            flashVerify_ = verify ? 1 : 0;
        }
    }
}

} // namespace pmr
