#pragma once

#include "config/ConfigSchema.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

// A whole configuration as YAML text, and back. The text starts with
// "format: 1", the program, the radio type and (ql4100p) the layout; then
// one map per window (and page), the channels as a list, and last the
// bytes no setting shows as hexadecimal blocks, so that export then import
// gives back the same bytes.
namespace ConfigText {

constexpr int kFormat = 1;

// The text of an image; empty, with the reason, for an image neither
// program takes.
QByteArray Export(Deliverable program, const Image& image, QString* reason = nullptr);

// What a refused text says: the line (1 = first), the setting's name as
// the text nests it ("radio_options.options_time_out_seconds") and why.
struct Refusal {
    int line = 0;
    QString setting;
    QString reason;
    // "line 12: radio_options.options_time_out_seconds: must be 1 s to 255 s"
    QString Text() const;
};

struct Imported {
    Kind kind;
    Image image;
};

// The factory image of a kind (the programs' default file in its layout);
// none, with the reason, when it cannot be had.
using FactoryImage = std::function<std::optional<Image>(const Kind&, QString* reason)>;

// The image a text makes. With a base only what the text names changes;
// without one the factory image of the text's radio type is the base. The
// first value the windows would refuse stops the import.
std::variant<Imported, Refusal> Import(const QByteArray& text, const std::optional<Image>& base,
                                       const FactoryImage& factory);

// The reference of every setting name (docs/config-names.md): for each
// kind of image, each window's settings with the value the kind's
// factory image shows.
QString NamesReference(const FactoryImage& factory);

// Whether a file name is a configuration text rather than a programming
// file (.yaml or .yml).
bool IsTextFile(const QString& fileName);

} // namespace ConfigText
