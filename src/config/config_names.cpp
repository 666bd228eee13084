// Prints docs/config-names.md: every setting name of the configuration
// text, from the factory files in data/.
#include "config/ConfigText.h"

#include <QFile>
#include <QTextStream>

// The data directory comes from the first argument, or else from the built-in default.
int main(int argc, char** argv)
{
    const QString data = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QL41_DATA_SOURCE);
    const auto factory = [&](const ConfigText::Kind& kind, QString* reason) -> std::optional<ConfigText::Image> {
        // Pmr programs read def41p.mem and all others read def41t.mem. A file that won't open
        // gives its error text as the reason and no image.
        QFile file(data + (kind.program == Deliverable::Pmr ? QStringLiteral("/def41p.mem") : QStringLiteral("/def41t.mem")));
        if (!file.open(QIODevice::ReadOnly)) {
            *reason = file.errorString();
            return std::nullopt;
        }
        const QByteArray bytes = file.readAll();
        ConfigText::Image image(bytes.begin(), bytes.end());
        // The image is padded with 0xFF up to kind.size, or cut down if the file is longer.
        image.resize(static_cast<size_t>(kind.size), 0xFF);
        return image;
    };
    QTextStream(stdout) << ConfigText::NamesReference(factory);
    return 0;
}
