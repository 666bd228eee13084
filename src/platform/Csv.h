#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated values as spreadsheets write them (RFC 4180): fields
// separated by commas, records ended by CR LF or LF, a field in double
// quotes when it holds a comma, a quote ("" inside the quotes) or a line
// break. Text is UTF-8; a byte-order mark at the start is skipped.
namespace Csv {

struct Record {
    int line = 0; // 1-based line of the file where the record starts
    QStringList fields;
};

// Splits text into records. An empty line is a record of one empty field;
// a line end after the last record adds none. Malformed text (a quote
// inside an unquoted field, text after a closing quote, an unterminated
// quoted field, a carriage return without a line feed outside quotes, bytes
// that are not UTF-8) gives false, and error says where: "Line 4: ...".
bool Read(const QByteArray& text, QList<Record>& records, QString* error = nullptr);

// A field as written: in quotes, quotes doubled, when it holds a comma, a
// quote, a line break or a space at either end; else as it is.
QString Field(const QString& text);
// One record: the fields separated by commas, then CR LF.
QString Line(const QStringList& fields);
// Every record, each ended by CR LF.
QString Write(const QList<QStringList>& records);

} // namespace Csv
