#pragma once

#include "pmr/PmrReport.h"
#include "radio/ReportEngine.h"

#include <QDialog>
#include <functional>
#include <memory>

class Dialogs;

namespace Ui {
class TfrmPrint;
}

// "Print Setup": the customer details at the head of a configuration
// report and, in ql4100p, the sections to print. "Print Report" asks for a
// printer, builds the report and prints it as one document. The typed texts
// stay between openings; the date is today's at every show.
class TfrmPrint : public QDialog {
    Q_OBJECT
public:
    enum class Program { Telemetry, Pmr };
    // The report for the details and sections typed and chosen.
    using Report = std::function<QStringList(const CustomerDetails&, const PmrReport::Sections&)>;

    TfrmPrint(Dialogs& dialogs, Program program, QWidget* parent = nullptr);
    ~TfrmPrint() override;

    Ui::TfrmPrint& Form() { return *ui_; }
    // report builds the lines; documentTitle names the print job;
    // selcallOffered says whether the selcall section can be chosen.
    void SetReport(Report report, QString documentTitle, std::function<bool()> selcallOffered = {});
    // The lines last printed.
    const QStringList& LastReport() const { return lastReport_; }

public slots:
    void FormShow();
    void btnPrintClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CustomerDetails Customer() const;
    PmrReport::Sections Sections() const;

    Dialogs& dialogs_;
    Program program_;
    std::unique_ptr<Ui::TfrmPrint> ui_;
    Report report_;
    QString documentTitle_;
    std::function<bool()> selcallOffered_;
    QStringList lastReport_;
};
