/*
 * Maps a relative name not found in the current folder to the first existing copy beside the
 * program, in ../share/ql41 from it, or in QL41_DATA_DIR; otherwise the name is returned
 * unchanged.
 */
#include "ShippedFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ResolveShippedFile(const QString& fileName)
{
    if (fileName.isEmpty() || QFileInfo(fileName).isAbsolute() || QFileInfo::exists(fileName))
        return fileName;
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString places[] = {
        programDir.filePath(fileName),
        programDir.filePath(QStringLiteral("../share/ql41/") + fileName),
        QDir(QStringLiteral(QL41_DATA_DIR)).filePath(fileName),
    };
    for (const QString& place : places)
        if (QFileInfo::exists(place))
            return QDir::cleanPath(place);
    return fileName;
}
