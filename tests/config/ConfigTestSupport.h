#pragma once

#include "config/ConfigSchema.h"

#include <QFile>
#include <optional>
#include <vector>

// The configuration tests' factory files and setting look-ups.
namespace configtest {

// The factory programming file of a kind, in its size, with its type bytes:
// the start of an import without a base.
inline std::optional<ConfigText::Image> Factory(const ConfigText::Kind& kind, QString* reason = nullptr)
{
    QFile file(QStringLiteral(QL41_SOURCE_DIR "/data/") +
               (kind.program == Deliverable::Pmr ? QStringLiteral("def41p.mem") : QStringLiteral("def41t.mem")));
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    ConfigText::Image image(bytes.begin(), bytes.end());
    image.resize(static_cast<size_t>(kind.size), 0xFF);
    ConfigText::StoreKind(kind, image);
    return image;
}

// Every setting for the image: the windows' (all pages), then each listed
// record's.
inline std::vector<ConfigText::Setting> AllSettings(const ConfigText::Schema& schema, const ConfigText::Image& image)
{
    std::vector<ConfigText::Setting> all;
    for (const ConfigText::Group& g : schema.groups)
        all.insert(all.end(), g.settings.begin(), g.settings.end());
    for (const ConfigText::RecordList& l : schema.lists)
        for (int n : l.listed(image)) {
            const std::vector<ConfigText::Setting> s = l.settings(image, n);
            all.insert(all.end(), s.begin(), s.end());
        }
    return all;
}

// The setting of that key in a window (on any of its pages), or with a
// record number, in that record of the channel list.
inline std::optional<ConfigText::Setting> FindSetting(const ConfigText::Schema& schema, const ConfigText::Image& image,
                                                      const QString& window, const QString& key, int record = 0)
{
    if (record > 0) {
        for (const ConfigText::Setting& s : schema.lists.at(0).settings(image, record))
            if (s.key == key)
                return s;
        return std::nullopt;
    }
    for (const ConfigText::Group& g : schema.groups)
        if (g.window == window)
            for (const ConfigText::Setting& s : g.settings)
                if (s.key == key)
                    return s;
    return std::nullopt;
}

} // namespace configtest
