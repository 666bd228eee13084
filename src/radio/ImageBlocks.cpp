#include "ImageBlocks.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <vector>

namespace {

// Whether a temporary file can be made beside fileName under the name the
// save gives it (the target's name and a suffix), which a name near the
// length limit or a folder the user cannot create files in prevents.
bool TemporaryFitsBeside(const QString& fileName)
{
    QTemporaryFile probe(fileName + QStringLiteral(".XXXXXX"));
    // The name is asked for: a file opened without one does not count.
    return probe.open() && !probe.fileName().isEmpty();
}

void Fail(QString* errorText, const QString& reason)
{
    if (errorText)
        *errorText = reason;
}

// Writes the file in place: without a temporary, a failure part-way leaves
// a damaged file.
bool WriteDirectly(const QString& fileName, const std::vector<uint8_t>& bytes, QString* errorText)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Fail(errorText, file.errorString());
        return false;
    }
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.flush()) {
        Fail(errorText, file.errorString());
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        Fail(errorText, file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool SaveImageBlocks(const ImageBlocks& image, int size, const QString& fileName, QString* errorText)
{
    if (fileName.isEmpty() || size < 0) {
        Fail(errorText, fileName.isEmpty() ? QStringLiteral("No file name") : QStringLiteral("No image to save"));
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 0xFF);
    image.ReadBlock(0, bytes.data(), size);

    if (!TemporaryFitsBeside(fileName))
        return WriteDirectly(fileName, bytes, errorText);

    QSaveFile file(fileName);
    // Should the folder stop taking new files between the check and here.
    file.setDirectWriteFallback(true);
    // Unbuffered, so a failing write is seen here and not lost in a flush
    // at commit time.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Fail(errorText, file.errorString());
        return false;
    }
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.flush()) {
        Fail(errorText, file.errorString());
        file.cancelWriting();
        file.commit(); // removes the temporary file; the old file stays
        return false;
    }
    if (!file.commit()) {
        Fail(errorText, file.errorString());
        return false;
    }
    return true;
}
