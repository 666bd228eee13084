/*
 * Reads and writes comma-separated text. Read removes a leading byte-order mark and has Decode
 * turn the bytes into text one line at a time. It then walks the characters once with a four-state
 * machine, gathering characters into a field, fields into a Record, and records into the caller's
 * list. The endField and endRecord lambdas share that parser state through captured references.
 * Errors from both stages go through Fail, which puts the line number into the optional error
 * string. On the writing side, Write joins the output of Line, and Line quotes each field through
 * Field.
 */
#include "Csv.h"

#include <QStringDecoder>

namespace Csv {

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// Always returns false, so a caller can return its result directly; the message is built only when
// an error string was passed.
bool Fail(QString* error, int line, const QString& reason)
{
    if (error)
        *error = QStringLiteral("Line %1: %2").arg(line).arg(reason);
    return false;
}

// The text of UTF-8 bytes, line by line so that a byte that is not UTF-8
// is named by its line (a line feed is never part of a longer sequence).
bool Decode(const QByteArray& bytes, QString& text, QString* error)
{
    int line = 1;
    qsizetype from = 0;
    // Looping while from <= size decodes one more, empty, part after a final line feed, and runs
    // once on empty input. For "a\nb" the parts are "a", then a line feed, then "b".
    while (from <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        // A fresh decoder for each line carries no half-decoded sequence from one line to the
        // next. ConvertInitialBom keeps a byte-order mark found inside the text as a character
        // instead of dropping it.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        const QString part = decoder(QByteArrayView(bytes).sliced(from, end - from));
        if (decoder.hasError())
            return Fail(error, line, QStringLiteral("not UTF-8 text"));
        text += part;
        if (end < bytes.size())
            text += QLatin1Char('\n');
        from = end + 1;
        ++line;
    }
    return true;
}

} // namespace

bool Read(const QByteArray& bytes, QList<Record>& records, QString* error)
{
    records.clear();
    QString text;
    // Only the mark at the very start of the bytes is removed here; Decode keeps any later one as
    // text.
    if (!Decode(bytes.startsWith(kByteOrderMark) ? bytes.mid(kByteOrderMark.size()) : bytes, text, error))
        return false;

    enum class State {
        FieldStart, // nothing of the field read yet
        Plain,      // inside an unquoted field
        Quoted,     // inside quotes
        Closed,     // after a quote inside quotes: the end, or the first of ""
    };
    State state = State::FieldStart;
    int line = 1;
    int quoteLine = 0; // where the open quoted field began
    Record record;
    record.line = 1;
    QString field;

    const auto endField = [&]() {
        record.fields << field;
        field.clear();
        state = State::FieldStart;
    };
    const auto endRecord = [&]() {
        endField();
        records << record;
        record = Record();
        ++line;
        record.line = line;
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // Inside quotes, everything but a quote is field text, commas and line breaks included.
        // Counting line feeds here keeps line, and so each record's starting line, true to the
        // file.
        if (state == State::Quoted) {
            if (c == QLatin1Char('"')) {
                state = State::Closed;
            } else {
                field += c;
                if (c == QLatin1Char('\n'))
                    ++line;
            }
            continue;
        }
        // A quote straight after a quote inside quotes is one literal quote, so "b""c" gives b"c.
        if (state == State::Closed && c == QLatin1Char('"')) {
            field += c;
            state = State::Quoted;
            continue;
        }
        if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n')) {
            endRecord();
        } else if (c == QLatin1Char('\r')) {
            if (i + 1 >= n || text[i + 1] != QLatin1Char('\n'))
                return Fail(error, line, QStringLiteral("a carriage return without a line feed"));
            ++i;
            endRecord();
        } else if (state == State::Closed) {
            return Fail(error, line, QStringLiteral("text after the closing quote of a field"));
        } else if (c == QLatin1Char('"')) {
            if (state == State::Plain)
                return Fail(error, line, QStringLiteral("a quote inside an unquoted field"));
            state = State::Quoted;
            quoteLine = line;
        } else {
            field += c;
            state = State::Plain;
        }
    }
    // The error names the line where the quoted field opened, not the end of the input.
    if (state == State::Quoted)
        return Fail(error, quoteLine, QStringLiteral("a quoted field that is never closed"));
    // A last record without its line end.
    if (state != State::FieldStart || !record.fields.isEmpty())
        endRecord();
    return true;
}

QString Field(const QString& text)
{
    // For example, say "hi" is written as "say ""hi""", and a plain word comes back unchanged.
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                       text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString Line(const QStringList& fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString& f : fields)
        written << Field(f);
    return written.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QString Write(const QList<QStringList>& records)
{
    QString text;
    // No records give an empty string.
    for (const QStringList& r : records)
        text += Line(r);
    return text;
}

} // namespace Csv
