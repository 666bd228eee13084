/*
 * Builds the shared head of a configuration report: the title, customer name, date and serial
 * lines, then the comment lines as typed. Dates use the system locale's short format.
 */
#include "ReportEngine.h"

#include <QDate>
#include <QLocale>

QStringList ReportHeader(const QString& title, const CustomerDetails& customer)
{
    QStringList lines{title,
                      QStringLiteral("Customers name: ") + customer.name,
                      QStringLiteral("Date: ") + customer.date,
                      QStringLiteral("Serial number: ") + customer.serial};
    lines += customer.comments;
    return lines;
}

QString ReportDate()
{
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
}
