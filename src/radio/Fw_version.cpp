/*
 * ConfirmFirmwareMismatch shows a warning through Dialogs with OK and Cancel, Cancel as the
 * default, and returns true only when OK is chosen. The dialog queries the radio on each show made
 * by the program and fills three labels from the answer.
 */
#include "Fw_version.h"

#include "radio/Radio.h"
#include "ui_Fw_version.h"

#include <QShowEvent>

bool ConfirmFirmwareMismatch(Dialogs& dialogs, QWidget* parent, const QString& ident,
                             int imageRadioType, int imageRepeaterFlags)
{
    return dialogs.Message(parent, FirmwareMismatchText(ident, imageRadioType, imageRepeaterFlags),
                           QStringLiteral("Warning"), Dialogs::Buttons::OkCancel,
                           Dialogs::Icon::Warning, Dialogs::DefaultButton::Cancel)
           == Dialogs::Answer::Ok;
}

TfrmFirmwareVersion::TfrmFirmwareVersion(Deliverable deliverable, TRadio& radio, QWidget* parent)
    : QDialog(parent), deliverable_(deliverable), radio_(radio),
      ui_(std::make_unique<Ui::TfrmFirmwareVersion>())
{
    ui_->setupUi(this);
    connect(ui_->btnClose, &QPushButton::clicked, this, &TfrmFirmwareVersion::btnCloseClick);
}

TfrmFirmwareVersion::~TfrmFirmwareVersion() = default;

void TfrmFirmwareVersion::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmFirmwareVersion::FormShow()
{
    // The labels are cleared first, so a failed or unsupported query leaves no text from the
    // previous show. Type and model are shown only when the radio answered and is supported.
    ui_->lblVersion->clear();
    ui_->lblRadioType->clear();
    ui_->lblRadioModel->clear();
    summary_.Query(deliverable_, radio_);
    if (!summary_.answered) {
        ui_->lblVersion->setText(QStringLiteral("No radio connected"));
        return;
    }
    ui_->lblVersion->setText(summary_.ident);
    if (!summary_.supported)
        return;
    ui_->lblRadioType->setText(summary_.TypeText(deliverable_));
    ui_->lblRadioModel->setText(summary_.ModelText(deliverable_));
}

void TfrmFirmwareVersion::btnCloseClick()
{
    accept();
}
