// Reading and writing comma-separated values.
#include "platform/Csv.h"

#include <gtest/gtest.h>

namespace {

struct ReadCase {
    const char* name;
    QByteArray text;
    QList<Csv::Record> records;
};

Csv::Record R(int line, const QStringList& fields)
{
    return Csv::Record{line, fields};
}

TEST(Csv, ReadsRecordsWithTheLineEachStartsOn)
{
    const ReadCase cases[] = {
        {"CR LF", "a,b,c\r\n1,2,3\r\n", {R(1, {"a", "b", "c"}), R(2, {"1", "2", "3"})}},
        {"LF", "a,b\n1,2\n", {R(1, {"a", "b"}), R(2, {"1", "2"})}},
        {"no line end after the last record", "a,b\r\n1,2", {R(1, {"a", "b"}), R(2, {"1", "2"})}},
        {"empty fields", ",a,,\r\n", {R(1, {"", "a", "", ""})}},
        {"an empty line is one empty field", "a\r\n\r\nb\r\n", {R(1, {"a"}), R(2, {""}), R(3, {"b"})}},
        {"nothing", "", {}},
        {"a comma in quotes", "\"x,y\",z\r\n", {R(1, {"x,y", "z"})}},
        {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"\r\n", {R(1, {"say \"hi\"", "\""})}},
        {"an empty quoted field", "\"\",a\r\n", {R(1, {"", "a"})}},
        {"line breaks in quotes",
         "a,\"one\r\ntwo\nthree\"\r\nb\r\n",
         {R(1, {"a", "one\r\ntwo\nthree"}), R(4, {"b"})}},
        {"a quoted last field without line end", "a,\"b\"", {R(1, {"a", "b"})}},
        {"byte-order mark", "\xEF\xBB\xBFName,Kind\r\nA,B\r\n", {R(1, {"Name", "Kind"}), R(2, {"A", "B"})}},
        {"UTF-8 text", "\xC3\x89t\xC3\xA9,x\n", {R(1, {QStringLiteral(u"\u00C9t\u00E9"), "x"})}},
        {"spaces kept", " a , b \n", {R(1, {" a ", " b "})}},
        {"a lone carriage return in quotes", "\"a\rb\"\n", {R(1, {"a\rb"})}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Csv::Record> records;
        QString error = "untouched";
        ASSERT_TRUE(Csv::Read(c.text, records, &error)) << error.toStdString();
        ASSERT_EQ(records.size(), c.records.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].line, c.records[i].line) << i;
            EXPECT_EQ(records[i].fields, c.records[i].fields) << i;
        }
    }
}

TEST(Csv, RefusesMalformedTextNamingTheLine)
{
    const struct {
        QByteArray text;
        const char* error;
    } cases[] = {
        {"a,b\r\nc\"d,e\r\n", "Line 2: a quote inside an unquoted field"},
        {"a,\"b", "Line 1: a quoted field that is never closed"},
        {"a\r\nb,\"c\r\nd\r\ne\r\n", "Line 2: a quoted field that is never closed"},
        {"\"a\"b,c\n", "Line 1: text after the closing quote of a field"},
        {"a\nb\n\"c\" ,d\n", "Line 3: text after the closing quote of a field"},
        {"a\rb\n", "Line 1: a carriage return without a line feed"},
        {"a\nb\r", "Line 2: a carriage return without a line feed"},
        {"a\nb\n\xC9t\xE9\n", "Line 3: not UTF-8 text"},
        {"\"x\ny\",\xFF\n", "Line 2: not UTF-8 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QList<Csv::Record> records;
        QString error;
        EXPECT_FALSE(Csv::Read(c.text, records, &error));
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
}

TEST(Csv, WriterQuotesOnlyWhereNeeded)
{
    const struct {
        QString field;
        QString written;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"CTC1 - 67.0", "CTC1 - 67.0"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"one\ntwo", "\"one\ntwo\""},
        {"one\r\ntwo", "\"one\r\ntwo\""},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
        {QStringLiteral(u"\u00C9"), QStringLiteral(u"\u00C9")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Csv::Field(c.field), c.written) << c.field.toStdString();
    EXPECT_EQ(Csv::Line({"1", "a,b", ""}), "1,\"a,b\",\r\n");
    EXPECT_EQ(Csv::Write({{"h1", "h2"}, {"x", "y"}}), "h1,h2\r\nx,y\r\n");
    EXPECT_EQ(Csv::Write({}), "");
}

TEST(Csv, WhatIsWrittenReadsBackTheSame)
{
    const QList<QStringList> rows = {
        {"Channel", "Name", "Note"},
        {"1", "A,B", "say \"hi\""},
        {"2", "", "one\r\ntwo"},
        {"3", " x ", QStringLiteral(u"\u00E9\u00FF")},
        {""},
    };
    QList<Csv::Record> records;
    QString error;
    ASSERT_TRUE(Csv::Read(Csv::Write(rows).toUtf8(), records, &error)) << error.toStdString();
    ASSERT_EQ(records.size(), rows.size());
    const int lines[] = {1, 2, 3, 5, 6};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(records[i].fields, rows[i]) << i;
        EXPECT_EQ(records[i].line, lines[i]) << i;
    }
}

} // namespace
