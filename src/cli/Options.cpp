/*
 * Turns ql41's arguments into CliOptions using CLI11. The CommandLine constructor registers the
 * options every command accepts, then one subcommand per kCommands entry, each binding its values
 * to a member string. Parse runs CLI11 and turns its exceptions into ql41's messages through
 * Reason. Finish then rejects leftover words through LeftOver and copies the members into
 * CliOptions, with cross-option checks. HelpFormatter builds every --help page from the same App
 * objects, and validators made by Check throw UsageError, whose text Reason passes through as it
 * is. A fresh CommandLine is built for each parse or help call, so portChoices_ and the bound
 * values start clean.
 */
#include "Options.h"

#include "platform/PortNames.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// The only line rates --baud accepts for flash.
const int kRates[] = {9600, 19200, 38400, 57600};

// Where the second column of --help starts.
constexpr int kColumn = 24;
// The group of the options only one of which may be given.
const char* const kOneOf = "one of";
// The group of the options that ask about ql41 rather than give a command.
const char* const kAbout = "about";

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A usage error in ql41's own words. The checks below throw it from inside
// the parser, which passes it on as it is.
class UsageError : public CLI::ParseError {
public:
    // Reason finds this type by dynamic_cast and returns its text unchanged, rather than rewording
    // it as it does CLI11's own errors.
    explicit UsageError(const QString& text)
        : CLI::ParseError("UsageError", text.toStdString(), CLI::ExitCodes::ValidationError)
    {
    }
};

// A check of an option's value: the reason it gives is a usage error.
CLI::Validator Check(std::function<QString(const QString&)> reason)
{
    // The lambda's empty return tells CLI11 the value passed; a non-empty reason never returns but
    // throws, so the message is ql41's wording, not the validator's.
    return CLI::Validator(
        [reason](std::string& value) {
            const QString why = reason(Q(value));
            if (!why.isEmpty())
                throw UsageError(why);
            return std::string();
        },
        std::string());
}

// "-o", "--port", or "-h, --help" for an option with both forms.
QString OptionNames(const CLI::Option* option)
{
    QStringList names;
    // Short names get one dash and long names two, short forms first.
    for (const std::string& s : option->get_snames())
        names << QStringLiteral("-") + Q(s);
    for (const std::string& l : option->get_lnames())
        names << QStringLiteral("--") + Q(l);
    return names.join(QStringLiteral(", "));
}

// An option as the user types it: "--baud 9600|19200|38400|57600".
QString OptionUse(const CLI::Option* option)
{
    const QString type = Q(option->get_type_name());
    // A positional shows only its type name, such as "FILE.mem".
    if (option->get_positional())
        return type;
    QString names = OptionNames(option);
    // Flags take no value (type_size_max 0), so only their names show, as "--verify"; others add
    // the type, as "--baud 9600|19200|38400|57600".
    return type.isEmpty() || option->get_type_size_max() == 0 ? names : names + QLatin1Char(' ') + type;
}

// "A", "A and B", "A, B and C".
QString Enumerate(const QStringList& items)
{
    // No item gives an empty string; one item gives that item alone.
    if (items.size() <= 1)
        return items.join(QString());
    // For {A, B, C} this is "A, B" plus " and C".
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

bool IsHelp(const CLI::App* app, const CLI::Option* option)
{
    return option == app->get_help_ptr();
}

std::vector<const CLI::App*> Subcommands(const CLI::App* app)
{
    return app->get_subcommands(std::function<bool(const CLI::App*)>());
}

// A command as the user names it: "read", or "channels export" for a
// command within a command.
QString CommandName(const CLI::App* command)
{
    QString name = Q(command->get_name());
    // The loop stops below the root, whose name ("ql41") is left out: export within channels
    // becomes "channels export".
    for (const CLI::App* p = command->get_parent(); p && p->get_parent(); p = p->get_parent())
        name = Q(p->get_name()) + QLatin1Char(' ') + name;
    return name;
}

// The commands that do something, in --help's order: each command, and
// in place of one that holds commands ("channels"), those.
std::vector<const CLI::App*> Leaves(const CLI::App* root)
{
    std::vector<const CLI::App*> leaves;
    for (const CLI::App* c : Subcommands(root)) {
        // Only one level of nesting is flattened; this matches the commands kCommands builds.
        const std::vector<const CLI::App*> inner = Subcommands(c);
        if (inner.empty())
            leaves.push_back(c);
        else
            leaves.insert(leaves.end(), inner.begin(), inner.end());
    }
    return leaves;
}

// "export or import": the commands within a command.
QString InnerNames(const CLI::App* group)
{
    QStringList names;
    for (const CLI::App* c : Subcommands(group))
        names << Q(c->get_name());
    return names.join(QStringLiteral(" or "));
}

// What a command says when its files are not all there: "write needs one
// file", "channels import needs FILE.mem and IN.csv".
QString FilesNeeded(const CLI::App* command)
{
    QStringList files;
    for (const CLI::Option* o : command->get_options())
        if (o->get_positional())
            files << OptionUse(o);
    // Zero or one positional both read "needs one file".
    if (files.size() <= 1)
        return QStringLiteral("%1 needs one file").arg(CommandName(command));
    // For channels import, whose positionals are FILE.mem and IN.csv, this gives "channels import
    // needs FILE.mem and IN.csv".
    return QStringLiteral("%1 needs %2").arg(CommandName(command), Enumerate(files));
}

// A command as the user types it: its FILE, the options it needs, then
// those it may take in brackets: "flash FILE.mot [--baud ...] [--verify]".
QString Synopsis(const CLI::App* command)
{
    QString text = CommandName(command);
    QString optional;
    for (const CLI::Option* o : command->get_options()) {
        if (IsHelp(command, o))
            continue;
        // Positionals and required options stay in declaration order in the main text; everything
        // else is gathered after them, so read shows "read -o FILE.mem".
        if (o->get_positional() || o->get_required())
            text += QLatin1Char(' ') + OptionUse(o);
        else
            optional += QStringLiteral(" [") + OptionUse(o) + QLatin1Char(']');
    }
    return text + optional;
}

// A line of --help: the left part, then the description from kColumn on
// (on a line of its own when the left part reaches it); the description's
// own line ends are kept, its lines indented.
QString HelpLine(const QString& left, const QString& description)
{
    QString line = QStringLiteral("  ") + left;
    if (description.isEmpty())
        return line + QLatin1Char('\n');
    // With the two-space indent, a left part of 22 or more characters would leave no gap before
    // column 24, so the description starts on the next line; "  --port COMn|auto" (18 characters)
    // is padded instead.
    if (line.size() >= kColumn - 1)
        line += QLatin1Char('\n') + QString(kColumn, QLatin1Char(' '));
    else
        line = line.leftJustified(kColumn);
    const QString indent = QLatin1Char('\n') + QString(kColumn, QLatin1Char(' '));
    // Each line end inside the description is followed by 24 spaces, so wrapped lines line up
    // under the first.
    return line + QString(description).replace(QLatin1Char('\n'), indent) + QLatin1Char('\n');
}

// ql41's --help, made from the parser's own commands and options: the usage
// line, each command's synopsis, the options, then the notes.
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override
    {
        // Even a command's help needs the root for the program name, the options of every command
        // and the footer.
        const CLI::App* root = app;
        while (root->get_parent())
            root = root->get_parent();
        QString text;
        // Three layouts follow: the root's page, a command that holds commands, and a command that
        // does the work.
        if (app == root) {
            text += QStringLiteral("Usage: ") + Q(root->get_name()) + Globals(root) +
                    QStringLiteral(" COMMAND [ARGS]\n");
            text += Q(root->get_description()) + QStringLiteral("\n\nCommands:\n");
            for (const CLI::App* c : Leaves(root))
                text += HelpLine(Synopsis(c), Q(c->get_description()));
            text += QStringLiteral("\nOptions:\n") + Options(root);
        } else if (!Subcommands(app).empty()) {
            // A command that holds commands: those.
            text += QStringLiteral("Usage: ") + Q(root->get_name()) + QStringLiteral(" [OPTIONS] ") + CommandName(app) +
                    QLatin1Char(' ') + InnerNames(app).replace(QStringLiteral(" or "), QStringLiteral("|")) +
                    QStringLiteral(" [ARGS]\n");
            text += Q(app->get_description()) + QStringLiteral("\n\nCommands:\n");
            for (const CLI::App* c : Subcommands(app))
                text += HelpLine(Synopsis(c), Q(c->get_description()));
            // false leaves out --help and the kAbout group, which belong to the root's page.
            text += QStringLiteral("\nOptions of every command (before or after it):\n") + Options(root, false);
        } else {
            text += QStringLiteral("Usage: ") + Q(root->get_name()) + QStringLiteral(" [OPTIONS] ") + Synopsis(app) +
                    QLatin1Char('\n');
            text += Q(app->get_description()) + QStringLiteral("\n\n");
            QString arguments;
            // Positionals are listed under Arguments, because Options skips them.
            for (const CLI::Option* o : app->get_options())
                if (o->get_positional())
                    arguments += HelpLine(OptionUse(o), Q(o->get_description()));
            if (!arguments.isEmpty())
                text += QStringLiteral("Arguments:\n") + arguments + QLatin1Char('\n');
            text += QStringLiteral("Options:\n") + Options(app) + QLatin1Char('\n');
            text += QStringLiteral("Options of every command (before or after it):\n") + Options(root, false);
        }
        // The root's footer (progress, Ctrl-C and exit codes) ends every page, not only the
        // root's.
        const QString footer = Q(root->get_footer());
        if (!footer.isEmpty())
            text += QLatin1Char('\n') + footer;
        return text.toStdString();
    }

private:
    // The options of every command, in brackets, those only one of which
    // may be given together: "[--port COMn|auto | --device PATH]".
    static QString Globals(const CLI::App* root)
    {
        QString text;
        QStringList choices;
        // Emits the gathered choices as one bracketed group, joined by " | ", and starts a new
        // one.
        const auto close = [&]() {
            if (!choices.isEmpty())
                text += QStringLiteral(" [") + choices.join(QStringLiteral(" | ")) + QLatin1Char(']');
            choices.clear();
        };
        for (const CLI::Option* o : root->get_options()) {
            // Help and the kAbout options (--version) are not part of the usage line.
            if (IsHelp(root, o) || o->get_group() == kAbout)
                continue;
            // An option outside kOneOf closes the group before and after itself, so it gets
            // brackets of its own while adjacent kOneOf options share one: "[--port COMn|auto |
            // --device PATH] [--program telemetry|pmr] [--yes]".
            if (o->get_group() != kOneOf)
                close();
            choices << OptionUse(o);
            if (o->get_group() != kOneOf)
                close();
        }
        close();
        return text;
    }

    // The options with their descriptions, --help last.
    static QString Options(const CLI::App* app, bool withHelp = true)
    {
        QString text;
        for (const CLI::Option* o : app->get_options())
            if (!o->get_positional() && !IsHelp(app, o) && (withHelp || o->get_group() != kAbout))
                text += HelpLine(OptionUse(o), Q(o->get_description()));
        // Help is added last, after every other option.
        if (withHelp && app->get_help_ptr())
            text += HelpLine(OptionUse(app->get_help_ptr()), Q(app->get_help_ptr()->get_description()));
        return text;
    }
};

// The commands, in the order --help lists them.
struct CommandShape {
    const char* name;
    // With a null file the command gets no positional argument at all.
    const char* file; // its FILE argument, or nullptr
    const char* fileDescription;
    const char* description;
};
// The order here is the order of --help. The constructor matches these names to add each command's
// own options; channels gets the inner commands export and import and no file of its own.
const CommandShape kCommands[] = {
    {"ident", nullptr, nullptr, "print the radio's identity, radio type and hardware"},
    {"read", nullptr, nullptr, "read the configuration into FILE.mem (-o -: to standard\noutput)"},
    {"write", "FILE.mem", "the configuration to write",
     "write FILE.mem to the radio; --verify reads back what was\n"
     "written and lists each address that differs"},
    {"verify", "FILE.mem", "the configuration to compare with",
     "read the radio and compare with FILE.mem over the range a\n"
     "write would send; lists each differing address"},
    {"flash", "FILE.mot", "the radio's software, as Motorola S-records",
     "upgrade the radio's software through its boot loader\n"
     "(service adapter fitted); --voice adds a voice\n"
     "identification recording (ql4100 radios only)"},
    {"info", "FILE.mem", "the programming file", "radio type, hardware model, layout and size of a file"},
    {"channels", nullptr, nullptr, "the channel table of a PMR programming file as CSV"},
    {"export", "FILE.mem", "the programming file",
     "every setting of FILE.mem as YAML text, by name, in the\n"
     "windows' units and words (to standard output without -o)"},
    {"import", "IN.yaml", "the configuration text",
     "the programming file IN.yaml makes, saved as NEW.mem:\n"
     "with --base only the settings the text names change,\n"
     "without it the factory file of the radio type is the\n"
     "base; a refused value is named with its line, and\n"
     "nothing is written"},
    {"report", "FILE.mem", "the programming file",
     "the configuration in words, as the programs print it (to\nstandard output without -o)"},
    {"diff", "A.mem", "the first programming file (or configuration text)",
     "the report lines that differ between A.mem and B.mem\n(either may be a .yaml text), as a unified diff; exit 0 when equal, 1 when they differ,\n2 when a file cannot be read"},
    {"ports", nullptr, nullptr, "each COM number that has a device here, with its path"},
};

// ql41's command line on CLI11: the options of every command on the
// program itself (before or after the command), each command a subcommand
// with its own FILE and options. What CLI11 says in its words is put in
// ql41's, so that every message and exit code stays as it was.
class CommandLine {
public:
    CommandLine();

    // Parses, fills options, and says why not in error.
    bool Parse(const QStringList& arguments, CliOptions& options, QString& error);
    QString Help(const QString& command) const;

private:
    QString Reason(const CLI::ParseError& e) const;
    QString LeftOver() const;
    bool Finish(CliOptions& options, QString& error);
    QString MisplacedOption(const QString& name, const CLI::App* command) const;
    QString HelpTopic() const;
    // The command given, if any: within "channels" the one given there, if
    // any. CLI11 does not list a command that follows "--" among those
    // parsed, but parses it all the same.
    const CLI::App* Command() const
    {
        for (const CLI::App* c : Subcommands(&app_)) {
            if (c->count() == 0)
                continue;
            for (const CLI::App* inner : Subcommands(c))
                if (inner->count() > 0)
                    return inner;
            return c;
        }
        return nullptr;
    }

    // The second argument is the program name shown in usage lines.
    CLI::App app_{"Programs QL4100 family radios from the command line.", "ql41"};
    // Each command's values share these members, such as file_ and output_, since only the command
    // found by Command is read from them.
    std::string port_, device_, program_, output_, file_, csv_, voice_, name_, serial_, sections_, second_, base_;
    std::vector<std::string> comments_;
    int baud_ = 9600;
    bool yes_ = false;
    bool verify_ = false;
    // Counts --port and --device values as they are checked, so that a second one of either is
    // refused.
    int portChoices_ = 0;
    // Used by LeftOver to tell whether a plain leftover word came before or after the command.
    std::size_t wordsBeforeCommand_ = 0; // of app_.remaining(): those before the command
};

CommandLine::CommandLine()
{
    app_.formatter(std::make_shared<HelpFormatter>());
    // Unknown words are kept for Finish to name; options of every command
    // may follow the command.
    app_.allow_extras();
    app_.fallthrough();
    // At most one command is taken by CLI11; having none is reported later by LeftOver as "no
    // command given".
    app_.require_subcommand(0, 1);
    app_.footer("Progress goes to standard error; Ctrl-C cancels a transfer as the Cancel\n"
                "button does.\n"
                "\n"
                "Exit status: 0 done, 1 radio or file failure, 2 usage error, 3 a question\n"
                "was not answered yes (its text is printed on standard error).\n");

    // Both --port and --device run this check, so "--port COM1 --device X" or two --port values
    // fail on the second value.
    const auto onePort = [this](const QString&) {
        return ++portChoices_ > 1 ? QStringLiteral("give only one --port or --device") : QString();
    };
    app_.add_option("--port", port_,
                    "the radio's port, COM1..COM256 (the programs' port map\n"
                    "decides the device; without a port option the port\n"
                    "last chosen in ql4100 or ql4100p is used, else COM1);\n"
                    "--port auto scans COM1..COM256 for a radio, as Auto\n"
                    "Detect does; write, verify and read take a list\n"
                    "(COM3,COM5-COM8) or all (every port where a radio\n"
                    "answers) and program those radios at once")
        ->type_name("COMn|auto")
        ->group(kOneOf)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->check(Check(onePort))
        ->check(Check([](const QString& text) {
            // auto and all are accepted in any letter case, as Finish compares them the same way.
            if (text.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0 ||
                text.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
                return QString();
            const int number = PortNames::PortNumber(text);
            // A single port name is accepted when PortNames::PortNumber reads it within
            // 1..kHighestPort.
            if (number >= 1 && number <= CliOptions::kHighestPort)
                return QString();
            // A comma or dash marks a list; it passes only if ParsePortList accepts every item,
            // which returns empty otherwise.
            if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('-'))) {
                if (!ParsePortList(text).empty())
                    return QString();
                return QStringLiteral("--port takes a list such as COM3,COM5-COM8 of COM1..COM%1, not '%2'")
                    .arg(CliOptions::kHighestPort)
                    .arg(text);
            }
            return QStringLiteral("--port takes COM1..COM%1 or auto, not '%2'").arg(CliOptions::kHighestPort).arg(text);
        }));
    app_.add_option("--device", device_, "the radio's serial device, e.g. /dev/ttyUSB0")
        ->type_name("PATH")
        ->group(kOneOf)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->check(Check(onePort))
        ->check(Check([](const QString& text) {
            return text.isEmpty() ? QStringLiteral("--device needs a device path") : QString();
        }));
    app_.add_option("--program", program_,
                    "use ql4100's (telemetry) or ql4100p's (pmr) rules; by\n"
                    "default the radio's identity decides (P: pmr, T or D:\n"
                    "telemetry), and for write, verify and info the file\n"
                    "(8192 bytes or radio type 2 at address 50: pmr)")
        ->type_name("telemetry|pmr")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->check(Check([](const QString& text) {
            return text == QLatin1String("telemetry") || text == QLatin1String("pmr")
                       ? QString()
                       : QStringLiteral("--program takes telemetry or pmr, not '%1'").arg(text);
        }));
    app_.add_flag("--yes", yes_,
                  "answer yes to every question the programs would ask;\n"
                  "without it such a question stops the command")
        ->disable_flag_override();
    // Both go in kAbout, so Globals skips them and Options(root, false) hides them from a
    // command's page.
    app_.set_version_flag("--version", CliVersionText().toStdString(), "print the version of ql41")->group(kAbout);
    app_.set_help_flag("-h,--help", "this text")->group(kAbout);

    for (const CommandShape& shape : kCommands) {
        CLI::App* command = app_.add_subcommand(shape.name, shape.description);
        // Runs as the command begins; the number of words left over so far is those that came
        // before it.
        command->preparse_callback([this](std::size_t) { wordsBeforeCommand_ = app_.remaining().size(); });
        // The positional is named "file" because Finish, LeftOver and Reason look it up by that
        // name.
        if (shape.file)
            command->add_option("file", file_, shape.fileDescription)->type_name(shape.file)->required();
        const QString name = QString::fromLatin1(shape.name);
        if (name == QLatin1String("write")) {
            command->add_flag("--verify", verify_, "read back the addresses written and compare them")
                ->disable_flag_override();
        } else if (name == QLatin1String("read")) {
            command->add_option("-o", output_, "the file the configuration goes to; -o - writes it\n"
                                               "to standard output (and all else to standard error)")
                ->type_name("FILE.mem")
                ->required()
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                ->check(Check([](const QString& text) {
                    return text.isEmpty() ? QStringLiteral("-o needs a file name") : QString();
                }));
        } else if (name == QLatin1String("channels")) {
            // One check shared by the -o of channels export and channels import.
            const auto fileName = Check([](const QString& text) {
                return text.isEmpty() ? QStringLiteral("-o needs a file name") : QString();
            });
            CLI::App* out = command->add_subcommand("export", "the channel table of FILE.mem as CSV, a row for each\n"
                                                              "channel and group in use (without -o: to standard\n"
                                                              "output)");
            out->add_option("file", file_, "the PMR programming file")->type_name("FILE.mem")->required();
            out->add_option("-o", output_, "the file the table goes to; -o - or no -o writes it\n"
                                           "to standard output")
                ->type_name("OUT.csv")
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                ->check(fileName);
            CLI::App* in = command->add_subcommand("import", "FILE.mem with the channel table of IN.csv, saved as\n"
                                                             "OUT.mem; a row it refuses is named, and nothing is\n"
                                                             "written");
            in->add_option("file", file_, "the PMR programming file the table goes into")
                ->type_name("FILE.mem")
                ->required();
            in->add_option("csv", csv_, "the channel table, with the columns channels export\nwrites")
                ->type_name("IN.csv")
                ->required();
            in->add_option("-o", output_, "the file the changed configuration goes to (FILE.mem\n"
                                          "itself only when named); -o - writes it to standard\n"
                                          "output")
                ->type_name("OUT.mem")
                ->required()
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                ->check(fileName);
        } else if (name == QLatin1String("export")) {
            command->add_option("-o", output_, "the file the text goes to; -o - or no -o writes it to\n"
                                               "standard output")
                ->type_name("OUT.yaml")
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                ->check(Check([](const QString& text) {
                    return text.isEmpty() ? QStringLiteral("-o needs a file name") : QString();
                }));
        } else if (name == QLatin1String("import")) {
            command->add_option("--base", base_, "the programming file the text changes")
                ->type_name("FILE.mem")
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                ->check(Check([](const QString& text) {
                    return text.isEmpty() ? QStringLiteral("--base needs a file name") : QString();
                }));
            command->add_option("-o", output_, "the file the configuration goes to; -o - writes it to\n"
                                               "standard output")
                ->type_name("NEW.mem")
                ->required()
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                ->check(Check([](const QString& text) {
                    return text.isEmpty() ? QStringLiteral("-o needs a file name") : QString();
                }));
        } else if (name == QLatin1String("report") || name == QLatin1String("diff")) {
            if (name == QLatin1String("report")) {
                command->add_option("-o", output_, "the file the report goes to: a PDF when its name ends\n"
                                                   "in .pdf, plain text otherwise")
                    ->type_name("OUT.pdf|OUT.txt")
                    ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                    ->check(Check([](const QString& text) {
                        return text.isEmpty() ? QStringLiteral("-o needs a file name") : QString();
                    }));
            } else {
                // diff takes its second file as a second positional, with no -o.
                command->add_option("second", second_, "the second programming file (or configuration text)")->type_name("B.mem")->required();
            }
            command->add_option("--name", name_, "the customer's name line")
                ->type_name("TEXT")
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
            command->add_option("--serial", serial_, "the serial number line")
                ->type_name("TEXT")
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
            // No TakeLast here: each --comment adds one more line to comments_.
            command->add_option("--comment", comments_, "a comment line (again for more lines)")->type_name("TEXT");
            command->add_option("--sections", sections_, "the sections of a ql4100p report (all without it)")
                ->type_name("channels,selcall,options,buttons")
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                ->check(Check([](const QString& text) {
                    const QStringList known = {QStringLiteral("channels"), QStringLiteral("selcall"),
                                               QStringLiteral("options"), QStringLiteral("buttons")};
                    // Each item is trimmed before the check, so "channels, options" passes; split
                    // keeps empty items, so a trailing comma is refused.
                    for (const QString& s : text.split(QLatin1Char(',')))
                        if (!known.contains(s.trimmed()))
                            return QStringLiteral("--sections takes channels, selcall, options and buttons, not '%1'")
                                .arg(s);
                    return QString();
                }));
        } else if (name == QLatin1String("flash")) {
            command->add_option("--baud", baud_, "the line's rate while the pages go")
                ->type_name("9600|19200|38400|57600")
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                ->check(Check([](const QString& text) {
                    // The check sees the text before CLI11 converts it to baud_, so "fast" and
                    // 9601 are both refused here in ql41's words.
                    bool ok = false;
                    const int rate = text.toInt(&ok);
                    if (ok && std::find(std::begin(kRates), std::end(kRates), rate) != std::end(kRates))
                        return QString();
                    return QStringLiteral("--baud takes 9600, 19200, 38400 or 57600, not '%1'").arg(text);
                }));
            command->add_flag("--verify", verify_, "read each page back and compare it")->disable_flag_override();
            command->add_option("--voice", voice_, "a voice identification recording to add")
                ->type_name("FILE.wav")
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                ->check(Check([](const QString& text) {
                    return text.isEmpty() ? QStringLiteral("--voice needs a file name") : QString();
                }));
        }
    }
}

bool CommandLine::Parse(const QStringList& arguments, CliOptions& options, QString& error)
{
    // A reused CliOptions starts from its defaults, so nothing from an earlier call remains.
    options = CliOptions();
    // CLI11 takes the arguments last first.
    std::vector<std::string> args;
    for (auto it = arguments.crbegin(); it != arguments.crend(); ++it)
        args.push_back(it->toStdString());
    try {
        app_.parse(args);
    } catch (const CLI::CallForHelp&) {
        options.help = true;
        options.helpCommand = HelpTopic();
        return true;
    } catch (const CLI::CallForVersion&) {
        options.version = true;
        return true;
    } catch (const CLI::ParseError& e) {
        // Any other CLI11 failure becomes a ql41 message and a false return.
        error = Reason(e);
        return false;
    }
    return Finish(options, error);
}

// Which --help was given: a command's, or ql41's.
QString CommandLine::HelpTopic() const
{
    // The root's own --help shows the whole page, whatever command is given.
    if (app_.get_help_ptr()->count() > 0)
        return QString();
    // Otherwise the given command and then its parents are tried, so "channels export --help"
    // names "channels export"; the loop stops before the root, which has no parent.
    for (const CLI::App* c = Command(); c && c->get_parent(); c = c->get_parent())
        if (c->get_help_ptr()->count() > 0)
            return CommandName(c);
    return QString();
}

QString CommandLine::Reason(const CLI::ParseError& e) const
{
    const QString what = Q(e.what());
    // The reason a Check validator gave is already in ql41's words.
    if (dynamic_cast<const UsageError*>(&e))
        return what;
    if (dynamic_cast<const CLI::RequiredError*>(&e)) {
        // A word out of place says more than what it left missing.
        const QString leftOver = LeftOver();
        if (!leftOver.isEmpty())
            return leftOver;
        // The first required option of the command without a value is named: a missing positional
        // gives FilesNeeded, a missing -o of read gives "read needs -o FILE.mem".
        if (const CLI::App* c = Command())
            for (const CLI::Option* o : c->get_options())
                if (o->get_required() && o->count() == 0)
                    return o->get_positional() ? FilesNeeded(c)
                                               : QStringLiteral("%1 needs %2").arg(CommandName(c), OptionUse(o));
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        // CLI11 names the option first: "--port: 1 required COMn|auto
        // missing" when the value is missing, "yes was given a disallowed
        // flag override" when a flag is given one.
        const QString named = what.section(QLatin1Char(':'), 0, 0);
        if (what.contains(QLatin1String(" required ")) && what.endsWith(QLatin1String(" missing")))
            return QStringLiteral("%1 needs a value").arg(named);
        const QLatin1String override(" was given a disallowed flag override");
        if (what.endsWith(override))
            return QStringLiteral("--%1 takes no value").arg(what.chopped(override.size()));
    }
    // Anything not recognised above keeps CLI11's own text.
    return what;
}

// An option of a command that is not where that command can take it.
QString CommandLine::MisplacedOption(const QString& name, const CLI::App* command) const
{
    const std::string wanted = name.toStdString();
    // Lists every command that does the work and takes the option as a named, non-help option.
    const auto owners = [this](const std::string& option) {
        QStringList names;
        for (const CLI::App* c : Leaves(&app_)) {
            const CLI::Option* o = c->get_option_no_throw(option);
            if (o && !o->get_positional() && !IsHelp(c, o))
                names << CommandName(c);
        }
        return names;
    };
    const QStringList commands = owners(wanted);
    // An empty result means no command knows the option; the caller then calls it unknown.
    if (commands.isEmpty())
        return QString();
    // The command given does take the option, so it must have come before the command name, as in
    // "ql41 -o x.mem read".
    if (command && commands.contains(CommandName(command)))
        return QStringLiteral("%1 must follow %2").arg(name, CommandName(command));
    // Named with the other options that go with the same commands.
    QStringList together;
    // Gathers every option with exactly the same owners, so --voice gives "--baud and --voice are
    // for flash only", and --name gives one message naming --name, --serial, --comment and
    // --sections for report and diff.
    for (const CLI::App* c : Leaves(&app_))
        for (const CLI::Option* o : c->get_options()) {
            const QString option = OptionNames(o);
            if (!o->get_positional() && !IsHelp(c, o) && !together.contains(option) &&
                owners(option.toStdString()) == commands)
                together << option;
        }
    return QStringLiteral("%1 %2 for %3 only")
        .arg(Enumerate(together), together.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
             Enumerate(commands));
}

// Why the words that no command or option took are wrong; empty when
// there are none. Options first, as they come; then the first argument
// before the command, which was meant as the command; then those after it.
QString CommandLine::LeftOver() const
{
    const CLI::App* command = Command();
    // true includes the words left over inside commands as well as those of ql41 itself.
    const std::vector<std::string> words = app_.remaining(true);
    QStringList before;
    QStringList after;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const QString word = Q(words[i]);
        if (word == QLatin1String("--"))
            continue;
        // A plain word, or "-" alone, is sorted by its position against wordsBeforeCommand_;
        // without a command every such word counts as before.
        if (!word.startsWith(QLatin1Char('-')) || word == QLatin1String("-")) {
            (command && i >= wordsBeforeCommand_ ? after : before) << word;
            continue;
        }
        // "--port=COM3" is looked up as "--port"; short options are kept as typed.
        const QString name = word.startsWith(QLatin1String("--")) ? word.section(QLatin1Char('='), 0, 0) : word;
        const QString misplaced = MisplacedOption(name, command);
        // The first option word decides the whole message; later words are not examined.
        return misplaced.isEmpty() ? QStringLiteral("unknown option '%1'").arg(word) : misplaced;
    }
    if (!before.isEmpty())
        return QStringLiteral("unknown command '%1'").arg(before.first());
    if (!command)
        return QStringLiteral("no command given");
    // After "--" CLI11 may take a second command; to ql41 it is an argument.
    const CLI::App* top = command;
    // Climbs to the top-level command, so that "channels" is not counted against "channels
    // export".
    while (top->get_parent() && top->get_parent()->get_parent())
        top = top->get_parent();
    // Another top-level command that CLI11 parsed after "--" is treated as an extra plain word.
    for (const CLI::App* c : Subcommands(&app_))
        if (c != top && c->count() > 0)
            after << Q(c->get_name());
    if (after.isEmpty())
        return QString();
    // A group takes only its inner commands, so for channels this reads "channels takes export or
    // import, not 'x'".
    if (!Subcommands(command).empty())
        return QStringLiteral("%1 takes %2, not '%3'").arg(CommandName(command), InnerNames(command), after.first());
    // A command with a file has been given too many; one without is given one it cannot take.
    return command->get_option_no_throw("file")
               ? FilesNeeded(command)
               : QStringLiteral("%1 takes no file argument").arg(CommandName(command));
}

bool CommandLine::Finish(CliOptions& options, QString& error)
{
    // LeftOver also reports a missing command, so command is never null below this check.
    error = LeftOver();
    if (!error.isEmpty())
        return false;
    const CLI::App* command = Command();
    // A group named with no inner command: "channels needs export or import".
    if (!Subcommands(command).empty()) {
        error = QStringLiteral("%1 needs %2").arg(CommandName(command), InnerNames(command));
        return false;
    }
    options.command = CommandName(command);
    if (command->get_option_no_throw("file")) {
        options.file = Q(file_);
        options.csvFile = Q(csv_);
        // An empty file value is refused like an absent one; channels import also needs its csv
        // value.
        if (options.file.isEmpty() || (command->get_option_no_throw("csv") && options.csvFile.isEmpty())) {
            error = FilesNeeded(command);
            return false;
        }
    }

    // --device comes first; onePort already refuses both together. With neither given,
    // options.port keeps its CliOptions default.
    if (app_.get_option("--device")->count() > 0) {
        options.port = CliOptions::Port::Device;
        options.devicePath = Q(device_);
    } else if (app_.get_option("--port")->count() > 0) {
        const QString port = Q(port_);
        if (port.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
            options.port = CliOptions::Port::Auto;
        } else if (port.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
            options.port = CliOptions::Port::All;
        } else if (PortNames::PortNumber(port) < 1) {
            options.port = CliOptions::Port::List;
            options.portNumbers = ParsePortList(port);
        } else {
            options.port = CliOptions::Port::Number;
            options.portNumber = PortNames::PortNumber(port);
        }
    }
    // Empty means --program was not given; the check allows only telemetry and pmr otherwise.
    if (!program_.empty())
        options.program = program_ == "pmr" ? Deliverable::Pmr : Deliverable::Telemetry;
    options.yes = yes_;
    options.output = Q(output_);
    options.baud = baud_;
    options.verify = verify_;
    options.voiceFile = Q(voice_);
    options.name = Q(name_);
    options.serial = Q(serial_);
    for (const std::string& c : comments_)
        options.comments << Q(c);
    if (!sections_.empty())
        for (const QString& s : Q(sections_).split(QLatin1Char(',')))
            options.sections << s.trimmed();
    options.secondFile = Q(second_);
    options.base = Q(base_);
    // The second file of diff is checked here as well.
    if (options.command == QLatin1String("diff") && options.secondFile.isEmpty()) {
        error = FilesNeeded(command);
        return false;
    }

    // A batch of ports is allowed only for write, verify and read, and each has its own condition
    // below.
    if (options.port == CliOptions::Port::List || options.port == CliOptions::Port::All) {
        const QString& c = options.command;
        if (c != QLatin1String("write") && c != QLatin1String("verify") && c != QLatin1String("read")) {
            error = QStringLiteral("a --port list or --port all is for write, verify and read only");
            return false;
        }
        if (c == QLatin1String("write") && options.verify) {
            error = QStringLiteral("write --verify takes one port; verify the batch afterwards with verify");
            return false;
        }
        // Each radio's file needs its own name, so the -o value must hold the text "{port}".
        if (c == QLatin1String("read") && !options.output.contains(QLatin1String("{port}"))) {
            error = QStringLiteral("read of several radios needs -o naming each file with {port} (and {ident})");
            return false;
        }
    }

    const bool flash = options.command == QLatin1String("flash");
    // Refused only when --program pmr is given; without --program this check does not apply.
    if (flash && !options.voiceFile.isEmpty() && options.program == Deliverable::Pmr) {
        error = QStringLiteral("--voice: voice identification is for ql4100 radios only");
        return false;
    }
    // Comment above explains why the scan cannot find the radio.
    if (flash && options.port == CliOptions::Port::Auto) {
        // The scan asks the application firmware; a radio waiting in its
        // boot loader does not answer it.
        error = QStringLiteral("flash needs --port COMn or --device: a radio in its boot loader cannot be found "
                               "with --port auto");
        return false;
    }
    return true;
}

QString CommandLine::Help(const QString& command) const
{
    // Names are matched in full, as "read" or "channels export"; an empty or unknown name falls
    // back to ql41's page.
    if (!command.isEmpty())
        for (const CLI::App* c : Subcommands(&app_)) {
            if (CommandName(c) == command)
                return Q(c->help());
            for (const CLI::App* inner : Subcommands(c))
                if (CommandName(inner) == command)
                    return Q(inner->help());
        }
    return Q(app_.help());
}

} // namespace

// Each comma item is a single port or a range with a dash, and any bad item makes the whole result
// empty. The numbers are then sorted and duplicates removed, so "COM5-COM8,COM3,COM5" gives 3, 5,
// 6, 7, 8.
std::vector<int> ParsePortList(const QString& text)
{
    std::vector<int> numbers;
    const auto number = [](const QString& name) {
        const int n = PortNames::PortNumber(name.trimmed());
        return n >= 1 && n <= CliOptions::kHighestPort ? n : 0;
    };
    for (const QString& item : text.split(QLatin1Char(','))) {
        const QStringList ends = item.split(QLatin1Char('-'));
        // An item with two dashes cannot be a range.
        if (ends.size() > 2)
            return {};
        const int first = number(ends.first());
        // "COM5-COM8" or "COM5-8".
        int last = first;
        if (ends.size() == 2) {
            const QString to = ends.last().trimmed();
            bool plain = false;
            const int n = to.toInt(&plain);
            // A bare number such as the 8 of "COM5-8" is used as it is; any other end is read as a
            // port name, and one out of range becomes 0.
            last = plain ? (n >= 1 && n <= CliOptions::kHighestPort ? n : 0) : number(to);
        }
        // A bad start, or an end below it such as COM8-COM5 or a failed end of 0, refuses the
        // list.
        if (first == 0 || last < first)
            return {};
        for (int n = first; n <= last; ++n)
            numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

QString CliVersionText()
{
    return QStringLiteral("ql41 " QL41_VERSION);
}

QString CliUsageText(const QString& command)
{
    // A fresh CommandLine for each call builds the same App objects that parsing uses, so the help
    // matches the parser.
    return CommandLine().Help(command);
}

bool ParseCliOptions(const QStringList& arguments, CliOptions& options, QString& error)
{
    // A fresh instance resets the bound members and portChoices_ for each parse.
    return CommandLine().Parse(arguments, options, error);
}
