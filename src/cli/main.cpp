// ql41: the command-line programmer for QL4100 family radios.
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Interrupt.h"
#include "cli/Options.h"
#include "platform/WindowMessages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Before any thread exists, so that only the watcher takes Ctrl-C.
    InterruptWatch::BlockSignals();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    CliOptions options;
    QString error;
    const bool parsed = ParseCliOptions(arguments, options, error);
    // A PDF is drawn with Qt's painter, which wants a GUI application; it
    // needs no display.
    std::unique_ptr<QCoreApplication> app;
    if (parsed && CliCommandNeedsPainting(options)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            // Where Qt would fall back to, made here so it need not say so.
            const QByteArray runtime = QDir::temp().filePath(QStringLiteral("runtime-%1").arg(getuid())).toLocal8Bit();
            if (mkdir(runtime.constData(), 0700) == 0 || errno == EEXIST)
                qputenv("XDG_RUNTIME_DIR", runtime);
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    WatchWindowMessageHandOver();

    Console console(stdout, stderr, isatty(STDERR_FILENO) == 1);
    if (!parsed) {
        console.Err(QStringLiteral("ql41: ") + error + QStringLiteral("\nTry 'ql41 --help'."));
        return CliExit::Usage;
    }
    if (options.help || options.version) {
        const QByteArray text =
            (options.help ? CliUsageText(options.helpCommand) : CliVersionText() + QLatin1Char('\n')).toLocal8Bit();
        fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        return CliExit::Done;
    }
    InterruptWatch interrupt;
    return RunCliCommand(options, console, interrupt);
}
