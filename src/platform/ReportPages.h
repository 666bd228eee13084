#pragma once

#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// A report printed as plain text: one printed line per report line, in a
// fixed-pitch font, a new page whenever one is full. The same layout goes
// to a printer and to a PDF file.
namespace ReportPages {
// Paints the lines on the device (a printer or a PDF writer already set
// up); the number of pages, 0 when the device cannot be painted on.
int Paint(QPagedPaintDevice& device, const QStringList& lines);
// Writes an A4 PDF with the title as its document title. The file is
// replaced only when the whole document was written.
bool WritePdf(const QString& fileName, const QString& title, const QStringList& lines, QString* error = nullptr);
} // namespace ReportPages
