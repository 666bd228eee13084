// ql41sim: a QL4100-family radio on a pseudo-terminal. Prints the terminal's
// path as its first line and runs until SIGINT or SIGTERM.
#include "RadioSimulator.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <vector>
#include <signal.h>
#include <string>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Printed whole by --help, after which main exits with status 0. The parser below also takes
// repeater-output as another name for the repeater family. An option left off the command line
// keeps whatever value SimOptions holds.
const char kUsage[] =
    "Usage: ql41sim [options]\n"
    "Plays a QL4100-family radio on a pseudo-terminal; prints its path first.\n"
    "\n"
    "  --family F        telemetry (default), data, repeater, repeater-input, pmr\n"
    "  --memory FILE     configuration memory from a .mem file\n"
    "  --ident TEXT      identity text (default by family)\n"
    "  --save FILE       write the memory to FILE after each session and on exit\n"
    "                    (calibration written by an alignment included)\n"
    "  --link PATH       also make a symbolic link PATH to the terminal\n"
    "  --silent          never answer\n"
    "  --fail-after N    stop answering after N replies\n"
    "  --late MS         answer every request MS milliseconds late\n"
    "  --wrong-echo      read replies echo the address + 8\n"
    "  --noise P         stray byte before a reply with probability P (0-1);\n"
    "                    any value from 00 to FF, markers and escape included\n"
    "  --noise-bytes L   stray bytes only from the comma-separated hex bytes L,\n"
    "                    taken in turn (e.g. 7E,AA,CC; with --noise 1, one before\n"
    "                    every reply)\n"
    "  --seed N          seed for the noise\n"
    "  --line-rate BPS   pace the output like a line at BPS bits per second\n"
    "\n"
    "  --bootloader      start in the boot loader (service adapter fitted)\n"
    "  --boot-version T  boot loader version text, up to 8 characters\n"
    "  --id-code HEX     the flash ID code, 14 hex digits (default all FF)\n"
    "  --flash FILE      flash contents from a raw 256 KiB image (else erased)\n"
    "  --save-flash FILE write the flash to FILE on exit\n"
    "  --erase-ms MS     how long a full erase takes (default 300)\n"
    "  --bad-echo        speed changes echo a wrong byte\n"
    "  --id-mismatch     the ID check never passes\n"
    "  --erase-fail      erasing ends with the erase error bit\n"
    "  --program-fail-at ADDR  programming the page at ADDR (e.g. 0xC0100) fails\n"
    "  --corrupt-at ADDR the page at ADDR is stored with its first byte wrong\n"
    "  --help            this text\n";

// Reports a command-line mistake on standard error with a pointer to --help and returns 2, so main
// can return the result directly. Usage errors exit with 2; failures after parsing exit with 1.
int BadArguments(const std::string& message)
{
    std::fprintf(stderr, "ql41sim: %s\nTry 'ql41sim --help'.\n", message.c_str());
    return 2;
}

// Accepts only a whole decimal number within [low, high]. errno is cleared first, so an ERANGE
// left by an earlier call is not taken for this one. end must have moved (no digits fails) and
// must reach the terminating NUL, so "250ms" and "0x10" are refused. strtoll takes leading
// whitespace and a sign, so " +5" passes. value is written even when the check fails.
bool ParseInt(const char* text, long long low, long long high, long long& value)
{
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

// The same checks as ParseInt, made with strtod: "0.25" and "1e-1" pass. "nan" parses but fails
// both comparisons and is refused, and a value outside 0..1, such as 1.5, is refused.
bool ParseProbability(const char* text, double& value)
{
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0' && value >= 0.0 && value <= 1.0;
}

// "7E,AA,CC": one to two hex digits (0x allowed) per byte.
bool ParseByteList(const std::string& text, std::vector<uint8_t>& bytes)
{
    // Splits at each comma; the last item runs to the end of the text. Each item, after an
    // optional 0x or 0X, must be one or two hex digits: "7e,0xAA,c" gives 7E AA 0C. An empty item
    // ("7E,,AA" or a trailing comma) fails, and so does "100". A lone "0x" is not stripped,
    // because the size must exceed two, and it then fails on the x. bytes is cleared first, so a
    // repeated --noise-bytes replaces the earlier list.
    bytes.clear();
    size_t at = 0;
    for (;;) {
        const size_t comma = text.find(',', at);
        std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (item.size() > 2 && item[0] == '0' && (item[1] == 'x' || item[1] == 'X'))
            item.erase(0, 2);
        if (item.empty() || item.size() > 2)
            return false;
        for (char c : item)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
        // strtoul cannot fail here, since the item has already been checked as one or two hex
        // digits.
        bytes.push_back(static_cast<uint8_t>(std::strtoul(item.c_str(), nullptr, 16)));
        if (comma == std::string::npos)
            return true;
        at = comma + 1;
    }
}

bool ParseIdCode(const std::string& text, std::vector<uint8_t>& id)
{
    // Exactly fourteen characters, read as seven bytes two digits at a time, with no prefix or
    // separators: "0102030405060F" gives 01 02 03 04 05 06 0F. A non-hex character such as G fails
    // the pair check.
    if (text.size() != 14)
        return false;
    id.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const std::string pair = text.substr(i, 2);
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
            return false;
        id.push_back(static_cast<uint8_t>(std::strtoul(pair.c_str(), nullptr, 16)));
    }
    return true;
}

bool ParseAddress(const char* text, long long& value)
{
    errno = 0;
    char* end = nullptr;
    // Base 0 lets strtoll take the C prefixes: "0xC0100" is read as hex, a leading 0 as octal
    // ("010" is 8), and anything else as decimal. The value must lie in 0..0xFFFFF, which also
    // keeps the int casts in main exact.
    value = std::strtoll(text, &end, 0);
    return errno == 0 && end != text && *end == '\0' && value >= 0 && value <= 0xFFFFF;
}

bool IsSymlink(const std::string& path)
{
    struct stat st{};
    // lstat examines the path itself rather than what it points to, so a dangling link still
    // counts. A missing path, or any lstat error, gives false.
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

// Parses the options into SimOptions, then in order blocks the stop signals, starts the radio,
// makes the optional link, prints the terminal's path and waits for a stop signal. On the way out
// it stops the radio and removes the link.
int main(int argc, char** argv)
{
    SimOptions options;
    std::string link;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options are handled in order, so --help exits with status 0 even when a later argument
        // is wrong, while an error earlier than --help is reported first.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--silent") {
            options.silent = true;
            continue;
        }
        if (arg == "--wrong-echo") {
            options.wrongEcho = true;
            continue;
        }
        // The ternary picks a reference to one of the four flags, so one branch sets whichever
        // flag was named.
        if (arg == "--bootloader" || arg == "--bad-echo" || arg == "--id-mismatch" || arg == "--erase-fail") {
            bool& flag = arg == "--bootloader" ? options.bootloader
                : arg == "--bad-echo"          ? options.badEcho
                : arg == "--id-mismatch"       ? options.idMismatch
                                               : options.eraseFail;
            flag = true;
            continue;
        }
        // Every option that takes a value must appear here as well as in the chain below; one
        // missing here is reported as unknown before its branch is reached.
        const bool takesValue = arg == "--family" || arg == "--memory" || arg == "--ident"
            || arg == "--save" || arg == "--link" || arg == "--fail-after" || arg == "--late"
            || arg == "--noise" || arg == "--noise-bytes" || arg == "--seed" || arg == "--line-rate" || arg == "--boot-version"
            || arg == "--id-code" || arg == "--flash" || arg == "--save-flash" || arg == "--erase-ms"
            || arg == "--program-fail-at" || arg == "--corrupt-at";
        if (!takesValue)
            return BadArguments("unknown option " + arg);
        if (i + 1 >= argc)
            return BadArguments(arg + " needs a value");
        const char* value = argv[++i];
        // An empty value is refused for every option except --ident, so --ident "" sets an empty
        // identity text.
        if (*value == '\0' && arg != "--ident")
            return BadArguments(arg + " needs a value");
        long long number = 0;
        if (arg == "--family") {
            const std::string family = value;
            if (family == "telemetry") {
                options.family = SimOptions::Family::Telemetry;
            } else if (family == "data") {
                options.family = SimOptions::Family::Data;
            } else if (family == "repeater" || family == "repeater-output") {
                options.family = SimOptions::Family::Repeater;
            } else if (family == "repeater-input") {
                options.family = SimOptions::Family::Repeater;
                options.repeaterInput = true;
            } else if (family == "pmr") {
                options.family = SimOptions::Family::Pmr;
            } else {
                return BadArguments("unknown family " + family);
            }
        } else if (arg == "--memory") {
            options.memoryFile = value;
        } else if (arg == "--ident") {
            options.ident = value;
        } else if (arg == "--save") {
            options.saveFile = value;
        } else if (arg == "--link") {
            link = value;
        } else if (arg == "--fail-after") {
            if (!ParseInt(value, 0, INT_MAX, number))
                return BadArguments("--fail-after needs a count");
            options.failAfter = static_cast<int>(number);
        } else if (arg == "--late") {
            if (!ParseInt(value, 0, 3600000, number))
                return BadArguments("--late needs milliseconds");
            options.lateMs = static_cast<int>(number);
        } else if (arg == "--noise") {
            if (!ParseProbability(value, options.noise))
                return BadArguments("--noise needs a probability from 0 to 1");
        } else if (arg == "--noise-bytes") {
            if (!ParseByteList(value, options.noiseBytes))
                return BadArguments("--noise-bytes needs hex bytes such as 7E,AA,CC");
        } else if (arg == "--seed") {
            // The range stops at UINT_MAX, so the cast to unsigned keeps the value.
            if (!ParseInt(value, 0, UINT_MAX, number))
                return BadArguments("--seed needs a number");
            options.seed = static_cast<unsigned>(number);
        } else if (arg == "--line-rate") {
            if (!ParseInt(value, 0, 10000000, number))
                return BadArguments("--line-rate needs bits per second");
            options.lineRate = static_cast<int>(number);
        } else if (arg == "--boot-version") {
            // strlen counts bytes, so a multi-byte UTF-8 character uses more than one of the
            // eight.
            if (std::strlen(value) > 8)
                return BadArguments("--boot-version takes at most 8 characters");
            options.bootVersion = value;
        } else if (arg == "--id-code") {
            if (!ParseIdCode(value, options.idCode))
                return BadArguments("--id-code needs 14 hex digits");
        } else if (arg == "--flash") {
            options.flashFile = value;
        } else if (arg == "--save-flash") {
            options.saveFlashFile = value;
        } else if (arg == "--erase-ms") {
            if (!ParseInt(value, 0, 600000, number))
                return BadArguments("--erase-ms needs milliseconds");
            options.eraseMs = static_cast<int>(number);
        } else if (arg == "--program-fail-at") {
            if (!ParseAddress(value, number))
                return BadArguments("--program-fail-at needs a radio address");
            options.programFailAt = static_cast<int>(number);
        } else if (arg == "--corrupt-at") {
            if (!ParseAddress(value, number))
                return BadArguments("--corrupt-at needs a radio address");
            options.corruptAt = static_cast<int>(number);
        }
    }

    // Take SIGINT and SIGTERM through a descriptor; block them before the
    // radio's thread starts so it inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    if (sigprocmask(SIG_BLOCK, &stopSignals, nullptr) != 0) {
        std::perror("ql41sim: sigprocmask");
        return 1;
    }
    // The descriptor delivers the blocked signals as signalfd_siginfo records; SFD_CLOEXEC keeps
    // it out of any program the process executes.
    const int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (signals < 0) {
        std::perror("ql41sim: signalfd");
        return 1;
    }

    RadioSimulator radio(options);
    // When Start fails, its reason comes from Error(), and nothing is linked or printed.
    if (!radio.Start()) {
        std::fprintf(stderr, "ql41sim: %s\n", radio.Error().c_str());
        return 1;
    }
    const std::string path = radio.SlavePath();

    if (!link.empty()) {
        // Only an existing symbolic link is removed first. A regular file or directory at that
        // path stays, and symlink then fails (EEXIST) with the message below.
        if (IsSymlink(link) && ::unlink(link.c_str()) != 0) {
            std::fprintf(stderr, "ql41sim: cannot replace %s: %s\n", link.c_str(), std::strerror(errno));
            return 1;
        }
        if (::symlink(path.c_str(), link.c_str()) != 0) {
            std::fprintf(stderr, "ql41sim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
            return 1;
        }
    }

    // The path is printed only after the link exists, so whatever reads this first line can also
    // use the link. The flush matters when standard output is a pipe and therefore fully buffered.
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);

    signalfd_siginfo info{};
    for (;;) {
        // A complete record means SIGINT or SIGTERM arrived. EINTR is retried; any other read
        // error also ends the wait, so the radio is still stopped. A short read loops.
        const ssize_t n = ::read(signals, &info, sizeof info);
        if (n == static_cast<ssize_t>(sizeof info))
            break;
        if (n < 0 && errno != EINTR)
            break;
    }

    radio.Stop(); // saves when asked to
    if (!link.empty()) {
        // Remove the link only while it still names this radio's terminal.
        char target[PATH_MAX];
        // readlink adds no NUL, so the returned length builds the string, and one byte of the
        // buffer is left spare. If something else has pointed the link elsewhere, the link is left
        // alone.
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        if (length >= 0 && std::string(target, static_cast<size_t>(length)) == path)
            ::unlink(link.c_str());
    }
    ::close(signals);
    return 0;
}
