#pragma once

#include "link/Win32port.h"
#include "platform/Event.h"
#include "pmr/Eeprom.h"
#include "pmr/ImageDialogs.h"
#include "radio/Programmer.h"
#include "radio/Radio.h"
#include "radio/Radiorw.h"
#include "radio/Radiotype.h"
#include "ui/Dialogs.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>

class HelpPanel;
class QLabel;
class QTimer;
class StatusPanels;
class TAboutBox;
class TfrmAutoDetect;
class TfrmCommsMonitor;
class TfrmPktMonitor;
class TfrmFileInfo;
class TfrmFirmwareVersion;
class TfrmPorts;
class TfrmPrint;
class DocumentWindow;
class TfrmEngineering;
class TfrmEEpromEdit;
class TfrmAdvanced;

namespace Ui {
class Tfrm4100;
}

namespace pmr {

class TfrmChannelData;
class TfrmSelcall;
class TfrmOptions;
class TfrmCodeWord;
class TfrmUserButtons;

// Main window of ql4100p. It owns, for the whole run, the 8192-byte PMR
// image with its layout flag and file state, the serial port, the radio
// session bound to it, and the transfer cancel event.
class Tfrm4100 : public QMainWindow, private ProgrammerFrontEnd, private PmrImageDialogs {
    Q_OBJECT
public:
    static constexpr const char* kPortKey = "\\Zyn\\Ql4100P\\Port";
    static constexpr const char* kFilesKey = "\\Zyn\\Ql4100P\\Files";
    static constexpr const char* kDefaultFileName = "def41p.mem";

    // arguments: the program's command-line arguments after its name.
    Tfrm4100(Dialogs& dialogs, const QStringList& arguments, QWidget* parent = nullptr);
    ~Tfrm4100() override;

    PmrImage& Image() { return image_; }
    EEbuffer& Buffer() { return image_.Buffer(); }
    Win32Port& Port() { return *port_; }
    TRadio& Radio() { return *radio_; }
    Event& TransferCancelEvent() { return transferCancel_; }
    Ui::Tfrm4100& Form() { return *ui_; }

    int PortNumber() const { return portNumber_; }
    int MaxBaudRate() const { return maxBaudRate_; }
    int FlashVerify() const { return flashVerify_; }
    QString DefaultFile() const { return defaultFile_; }
    int FirmwareMajor() const { return programmer_->FirmwareMajor(); }
    int FirmwareMinor() const { return programmer_->FirmwareMinor(); }
    bool FirstActivationPending() const { return firstActivation_; }
    int VhfChassis() const { return vhfChassis_; }
    const ModelRecord& CurrentModel() const { return model_; }
    bool ImageCommandsEnabled() const { return imageCommandsEnabled_; }
    QString StatusText(int panel) const;
    QString HelpLine() const;
    QString RadioIdentity() const { return radioIdentity_; }
    QString LastBackup() const { return programmer_->LastBackup(); }

    TradioRWprogress& ProgressWindow() { return *frmProgress_; }
    TfrmPorts& PortsWindow() { return *frmPorts_; }
    TfrmAutoDetect& AutoDetectWindow() { return *frmAutoDetect_; }
    TfrmFirmwareVersion& FirmwareVersionWindow() { return *frmFirmwareVersion_; }
    TfrmFileInfo& FileInfoWindow() { return *frmFileInfo_; }
    TAboutBox& AboutBox() { return *aboutBox_; }
    TfrmPktMonitor& PacketMonitor() { return *frmPktMonitor_; }
    TfrmCommsMonitor& CommsMonitor() { return *frmCommsMonitor_; }
    TfrmChannelData& ChannelDataWindow() { return *frmChannelData_; }
    TfrmSelcall& SelcallWindow() { return *frmSelcall_; }
    TfrmOptions& OptionsWindow() { return *frmOptions_; }
    TfrmCodeWord& CodeWordWindow() { return *frmCodeWord_; }
    TfrmUserButtons& UserButtonsWindow() { return *frmUserButtons_; }
    TfrmPrint& PrintWindow() { return *frmPrint_; }
    DocumentWindow& Document() { return *document_; }
    // Read from File with a file already chosen (a recent file, a dropped
    // one): the question, then the load.
    void ReadFromFile(const QString& fileName);
    TfrmEngineering& EngineeringWindow() { return *frmEngineering_; }
    TfrmEEpromEdit& EepromWindow() { return *frmEEpromEdit_; }
    TfrmAdvanced& AdvancedWindow() { return *frmAdvanced_; }

    // Reads [first, last] of the radio into image, or writes it, behind the
    // modal progress window; true only when every block went through.
    bool TransferImage(ImageBlocks& image, bool write, int first, int last) override;

    // Activation: the first one erases nothing (the image starts at 0x00),
    // reads the settings, loads the default file and opens the port; every
    // activation refreshes the model from image address 40.
    void FormShow();
    void SetImageCommandsEnabled(bool enabled);
    // Model record, VHF-chassis flag, hardware and band labels from image
    // address 40.
    void RefreshModel();

public slots:
    void btnReadRadioClick();
    void btnWriteRadioClick();
    void btnFileOpenClick();
    void btnFileSaveClick();
    void mnuSetDefaultFilenameClick();
    void menuV3FeaturesEnClick();
    void mnuComPortClick();
    void mnuAutoDetectClick();
    void mnuHelpRadioSummaryClick();
    void mnuHelpAboutClick();
    void mnuFileInfoClick();
    void mnuPacketMonitorClick();
    void mnuCommsMonitorClick();
    // The Edit commands, by the button or menu item that gave them.
    void EditButtonClick(QObject* sender);
    void btnPrintRadioClick();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    // The read and write sequences' questions.
    bool ConfirmFirmwareMismatch(const QString& ident, int imageRadioType, int imageRepeaterFlags) override;
    void RadioIdentified(const RadioInfo& info) override;
    bool ConfirmReviveStunned() override;
    bool ConfirmNotPmr() override;
    bool ConfirmLayoutLoss(LayoutLoss loss) override;
    bool ExtendedLayout() const override { return image_.V3Features(); }
    void SetExtendedLayout(bool extended) override;
    // The image operations' status, labels and check mark.
    void ShowStatus(const QString& text) override;
    void ClearRadioLabels() override;
    void ShowLayout(bool extended) override;

    void FormCreate(const QStringList& arguments);
    void FormClose();
    void ReadSettings();
    void ApplyCommandStates();
    void SetBandLabel();
    bool IsPmrImage() const;
    void LoadChosenFile(const QString& name);
    // The configuration editors are for PMR images only; says so otherwise.
    bool CheckPmrImage();
    bool ShowMessage(const QString& text, const QString& caption, Dialogs::Buttons buttons, Dialogs::Icon icon,
                     Dialogs::DefaultButton defaultButton = Dialogs::DefaultButton::Standard);
    Dialogs::FileRequest OpenRequest(const QString& title, const QString& initialPath) const;

    Dialogs& dialogs_;
    std::unique_ptr<Ui::Tfrm4100> ui_;
    StatusPanels* status_ = nullptr;
    QLabel* statusPanel1_ = nullptr; // messages
    HelpPanel* help_ = nullptr;

    bool firstActivation_ = true;
    PmrImage image_;
    int portNumber_ = 1;
    int maxBaudRate_ = 9600;
    int flashVerify_ = 0;
    QString defaultFile_;
    QString radioIdentity_;
    int vhfChassis_ = 0;
    ModelRecord model_;
    bool imageCommandsEnabled_ = false;

    std::unique_ptr<Win32Port> port_;
    std::unique_ptr<TRadio> radio_;
    Event transferCancel_;
    std::unique_ptr<TAboutBox> aboutBox_;
    std::unique_ptr<TfrmPorts> frmPorts_;
    std::unique_ptr<TfrmFirmwareVersion> frmFirmwareVersion_;
    std::unique_ptr<TfrmAutoDetect> frmAutoDetect_;
    std::unique_ptr<TradioRWprogress> frmProgress_;
    std::unique_ptr<TfrmPktMonitor> frmPktMonitor_;
    std::unique_ptr<TfrmCommsMonitor> frmCommsMonitor_;
    std::unique_ptr<TfrmFileInfo> frmFileInfo_;
    std::unique_ptr<TfrmChannelData> frmChannelData_;
    std::unique_ptr<TfrmSelcall> frmSelcall_;
    std::unique_ptr<TfrmOptions> frmOptions_;
    std::unique_ptr<TfrmCodeWord> frmCodeWord_;
    std::unique_ptr<TfrmUserButtons> frmUserButtons_;
    std::unique_ptr<TfrmPrint> frmPrint_;
    DocumentWindow* document_ = nullptr;
    std::unique_ptr<TfrmAdvanced> frmAdvanced_;
    std::unique_ptr<TransferImageOperation> transfer_;
    std::unique_ptr<RadioProgrammer> programmer_;
    std::unique_ptr<TfrmEngineering> frmEngineering_;
    std::unique_ptr<TfrmEEpromEdit> frmEEpromEdit_;
};

} // namespace pmr
