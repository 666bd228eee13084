/*
 * Shows the print setup dialog and prints a configuration report from it. The constructor builds
 * the form and hides the section choices unless the program is Pmr. SetReport stores the line
 * builder, the print job title and the selcall test, and every later step reads them, so it
 * belongs before the dialog is shown. Each show that the program asks for runs FormShow, which
 * refreshes the date, the selcall choice and the focus. Print Report asks Dialogs for a printer,
 * passes Customer() and Sections() to the builder, paints the lines, keeps them in lastReport_ and
 * accepts.
 */
#include "Print.h"

#include "platform/ReportPages.h"
#include "ui/Dialogs.h"
#include "ui_Print.h"

#include <QPrinter>
#include <QShowEvent>

TfrmPrint::TfrmPrint(Dialogs& dialogs, Program program, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), program_(program), ui_(std::make_unique<Ui::TfrmPrint>())
{
    ui_->setupUi(this);
    // The telemetry report has no sections to choose.
    ui_->gbSections->setVisible(program == Program::Pmr);
    adjustSize();
    connect(ui_->btnPrint, &QPushButton::clicked, this, &TfrmPrint::btnPrintClick);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmPrint::~TfrmPrint() = default;

void TfrmPrint::SetReport(Report report, QString documentTitle, std::function<bool()> selcallOffered)
{
    report_ = std::move(report);
    documentTitle_ = std::move(documentTitle);
    selcallOffered_ = std::move(selcallOffered);
}

void TfrmPrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimized; only shows
    // the program asks for reset the date and focus, so a date the user typed survives a restore.
    if (!event->spontaneous())
        FormShow();
}

void TfrmPrint::FormShow()
{
    ui_->txtDate->setText(ReportDate());
    if (program_ == Program::Pmr) {
        const bool offered = selcallOffered_ && selcallOffered_();
        ui_->chkSelcall->setEnabled(offered);
        // A choice that cannot be changed is also cleared, so Sections() never reports selcall
        // while it is not offered.
        if (!offered)
            ui_->chkSelcall->setChecked(false);
    }
    ui_->txtName->setFocus(Qt::OtherFocusReason);
}

CustomerDetails TfrmPrint::Customer() const
{
    CustomerDetails c;
    c.name = ui_->txtName->text();
    c.date = ui_->txtDate->text();
    c.serial = ui_->txtSerial->text();
    const QString comments = ui_->memoComments->toPlainText();
    // QString::split on an empty string gives one empty line; checking first leaves comments empty
    // instead.
    if (!comments.isEmpty())
        c.comments = comments.split(QLatin1Char('\n'));
    return c;
}

PmrReport::Sections TfrmPrint::Sections() const
{
    PmrReport::Sections s;
    s.channels = ui_->chkChannel->isChecked();
    s.selcall = ui_->chkSelcall->isChecked();
    s.options = ui_->chkOptions->isChecked();
    s.buttons = ui_->chkButtons->isChecked();
    return s;
}

void TfrmPrint::btnPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentTitle_);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    if (!dialogs_.ChoosePrinter(this, printer)) {
        // ql4100 closes either way; ql4100p lets the user try again.
        if (program_ == Program::Telemetry)
            reject();
        return;
    }
    // With no builder set, the lines are an empty list.
    lastReport_ = report_ ? report_(Customer(), Sections()) : QStringList();
    ReportPages::Paint(printer, lastReport_);
    accept();
}
