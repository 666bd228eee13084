/*
 * Lays text lines out top to bottom in a fixed-pitch 10-point font on a paged device, and wraps
 * that layout in a PDF written through QSaveFile. Paint divides the page's paint rectangle by the
 * line spacing to find how many lines fit on a page. WritePdf sets up an A4 portrait writer with
 * 15 mm margins and passes it to Paint.
 */
#include "ReportPages.h"

#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace ReportPages {

int Paint(QPagedPaintDevice& device, const QStringList& lines)
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(10);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiY());
    const qreal lineHeight = metrics.lineSpacing();
    // At least one line goes on each page, even when a line is taller than the page. The break
    // comes before the line that does not fit, so no empty page ends the document, and an empty
    // list still gives one page.
    const int perPage = std::max(1, static_cast<int>(page.height() / lineHeight));
    int pages = 1;
    int onPage = 0;
    for (const QString& line : lines) {
        if (onPage == perPage) {
            device.newPage();
            ++pages;
            onPage = 0;
        }
        painter.drawText(QPointF(0, onPage * lineHeight + metrics.ascent()), line);
        ++onPage;
    }
    painter.end();
    return pages;
}

bool WritePdf(const QString& fileName, const QString& title, const QStringList& lines, QString* error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("ql41"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                         QPageLayout::Millimeter));
        if (Paint(writer, lines) == 0) {
            if (error)
                *error = QStringLiteral("the PDF could not be drawn");
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace ReportPages
