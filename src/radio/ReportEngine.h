#pragma once

#include <QString>
#include <QStringList>

// What both programs' configuration reports begin with: the title line,
// the customer lines the user typed and the comment lines.
struct CustomerDetails {
    QString name;
    QString date; // as shown: the system's short date format
    QString serial;
    QStringList comments;
};

QStringList ReportHeader(const QString& title, const CustomerDetails& customer);
// Today's date as the report's date line shows it.
QString ReportDate();
