#pragma once

#include "platform/Deliverable.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What the command line of ql41 asks for.
struct CliOptions {
    static constexpr int kHighestPort = 256; // COM1..COM256
    enum class Port {
        Saved,  // the port last chosen in the programs, else COM1
        Number, // --port COMn
        Auto,   // --port auto: scan COM1..COM256 for a radio
        Device, // --device PATH
        List,   // --port COM3,COM5-COM8: a batch, one radio on each port
        All,    // --port all: a batch of every port where a radio answers
    };
    Port port = Port::Saved;
    int portNumber = 0;
    std::vector<int> portNumbers; // Port::List, ascending, each once
    QString devicePath;
    std::optional<Deliverable> program; // --program: rules forced
    bool yes = false;
    bool help = false;
    bool version = false; // --version
    QString helpCommand; // the command whose --help was asked; empty: ql41's own

    QString command; // ident, read, write, verify, flash, info, "channels export",
                     // "channels import", export, import, report, diff or ports
    QString file;    // the FILE argument of write, verify, flash, info, channels,
                     // export and import (IN.yaml)
    QString csvFile; // channels import: the IN.csv argument
    QString output;  // read, channels, export and import: -o FILE
    int baud = 9600; // flash --baud
    bool verify = false; // write or flash --verify: read back and compare
    QString voiceFile;
    // report and diff: the customer lines and the PMR report's sections
    QString name;
    QString serial;
    QStringList comments;
    QStringList sections; // empty: all four
    QString secondFile;   // diff: B.mem
    QString base;         // import --base: the programming file the text changes
};

// Exit codes of ql41.
namespace CliExit {
constexpr int Done = 0;
constexpr int Failed = 1;  // the radio or a file failed
constexpr int Usage = 2;   // the command line is wrong
constexpr int Refused = 3; // a question was not answered yes (no --yes)
} // namespace CliExit

// Parses the arguments (without the program name). False with a one-line
// reason in error when the command line is wrong.
// The port numbers of a --port list ("COM3,COM5-COM8"), ascending, each
// once; empty when text is not such a list.
std::vector<int> ParsePortList(const QString& text);

bool ParseCliOptions(const QStringList& arguments, CliOptions& options, QString& error);

// The --help text of ql41, or of one of its commands.
QString CliUsageText(const QString& command = QString());

// The --version line: "ql41 " and the version.
QString CliVersionText();
