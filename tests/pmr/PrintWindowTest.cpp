// "Print Setup" of both programs, printing to PDF files through the
// scripted print dialog.
#include "ui/Print.h"

#include "EditorWindow.h"
#include "PmrEditorTest.h"
#include "ui_Print.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Fixture holding a PMR print window built on the fixture's scripted dialogs, plus a temporary
// directory that receives the PDF files.
class PrintWindow : public PmrEditorTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        UseFactory();
        // The report callbacks read image_ only when they are called, so bytes_ changes made in a
        // test before opening the window show in the printed lines and in whether Selcall may be
        // chosen.
        pmrWindow_.SetReport(
            [this](const CustomerDetails& c, const PmrReport::Sections& s) {
                return PmrReport::Lines(image_, false, c, s);
            },
            QString::fromLatin1(PmrReport::kTitle), [this] { return PmrReport::SelcallOffered(image_); });
    }

    // Reads the whole printed file; a failed open is recorded as a test failure and then yields an
    // empty array.
    QByteArray Pdf(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir_;
    TfrmPrint pmrWindow_{dialogs_, TfrmPrint::Program::Pmr};
};

TEST_F(PrintWindow, PrintsTheChosenSectionsWithTheCustomerLines)
{
    // Byte 75 = 0x03 sets both bits that PmrReport::SelcallOffered needs, so the Selcall check box
    // is enabled.
    bytes_[75] = 0x03;
    auto& f = OpenWindow(pmrWindow_);
    EXPECT_EQ(pmrWindow_.windowTitle(), QStringLiteral("Print Setup"));
    EXPECT_FALSE(f.txtDate->text().isEmpty());
    EXPECT_TRUE(f.chkChannel->isChecked());
    EXPECT_TRUE(f.chkSelcall->isEnabled());
    f.txtName->setText(QStringLiteral("Joe"));
    f.txtSerial->setText(QStringLiteral("SN1"));
    f.memoComments->setPlainText(QStringLiteral("line one\nline two"));
    f.chkOptions->setChecked(true);
    const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
    // The scripted print dialog is given a PDF printer writing to this path; the cancel test below
    // does not set one.
    dialogs_.ChoosePdfPrinter(pdf);
    f.btnPrint->click();
    EXPECT_FALSE(pmrWindow_.isVisible());
    const QStringList& lines = pmrWindow_.LastReport();
    // The first six lines are the title, the name, the date, the serial number and the two memo
    // lines, in that order.
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"QL4100/4300 PMR - Setup", "Customers name: Joe",
                                            "Date: " + f.txtDate->text(), "Serial number: SN1", "line one",
                                            "line two"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("Options")));
    EXPECT_FALSE(lines.contains(QStringLiteral("Selcall Setup")));
    const QByteArray bytes = Pdf(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The three counts match "/Type /Page" followed by a newline, a carriage return or a space, so
    // "/Type /Pages" entries are not counted.
    EXPECT_GE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);

    // The texts stay for the next opening; the date is today's again.
    OpenWindow(pmrWindow_);
    EXPECT_EQ(f.txtName->text(), QStringLiteral("Joe"));
    pmrWindow_.reject();
}

TEST_F(PrintWindow, SelcallCanBeChosenOnlyWhenReceiveAndTransmitAreOn)
{
    bytes_[75] = 0x03;
    auto& f = OpenWindow(pmrWindow_);
    f.chkSelcall->setChecked(true);
    pmrWindow_.reject();
    // With only bit 0 of byte 75 set, Selcall is not offered, so reopening disables and unchecks
    // the box that was checked before.
    bytes_[75] = 0x01;
    OpenWindow(pmrWindow_);
    EXPECT_FALSE(f.chkSelcall->isEnabled());
    EXPECT_FALSE(f.chkSelcall->isChecked());
    pmrWindow_.reject();
}

TEST_F(PrintWindow, ACancelledPrintDialogKeepsThePmrWindowOpenAndClosesTheTelemetryOne)
{
    auto& f = OpenWindow(pmrWindow_);
    // No PDF printer was chosen here; the print dialog is counted as shown once and no report
    // lines are made.
    f.btnPrint->click();
    EXPECT_EQ(dialogs_.printDialogs, 1);
    EXPECT_TRUE(pmrWindow_.isVisible());
    EXPECT_TRUE(pmrWindow_.LastReport().isEmpty());
    pmrWindow_.reject();

    // Unlike the PMR window, the telemetry window hides its section group and closes even when the
    // print dialog is cancelled.
    TfrmPrint telemetry(dialogs_, TfrmPrint::Program::Telemetry);
    telemetry.SetReport([](const CustomerDetails&, const PmrReport::Sections&) { return QStringList{"x"}; },
                        QStringLiteral("QL4100T - Setup"));
    auto& t = OpenWindow(telemetry);
    EXPECT_FALSE(t.gbSections->isVisibleTo(&telemetry));
    t.btnPrint->click();
    EXPECT_FALSE(telemetry.isVisible());
    EXPECT_TRUE(telemetry.LastReport().isEmpty());
}

TEST_F(PrintWindow, LongReportsBreakIntoPages)
{
    const QString pdf = dir_.filePath(QStringLiteral("long.pdf"));
    TfrmPrint telemetry(dialogs_, TfrmPrint::Program::Telemetry);
    // Four hundred lines must spread over at least five PDF pages.
    QStringList many;
    for (int i = 0; i < 400; ++i)
        many << QStringLiteral("line %1").arg(i);
    telemetry.SetReport([many](const CustomerDetails&, const PmrReport::Sections&) { return many; },
                        QStringLiteral("QL4100T - Setup"));
    auto& t = OpenWindow(telemetry);
    dialogs_.ChoosePdfPrinter(pdf);
    t.btnPrint->click();
    const QByteArray bytes = Pdf(pdf);
    EXPECT_GE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 5);
}

} // namespace
