#include "config/ConfigSchema.h"

#include "service/EngineeringFields.h"
#include "service/HardwareFields.h"
#include "telemetry/ChannelFields.h"
#include "telemetry/DataFields.h"
#include "telemetry/DataTelemetryFields.h"
#include "telemetry/RawBytesRecord.h"
#include "telemetry/RepeaterFields.h"
#include "telemetry/TelemetryFields.h"

// The settings of a ql4100 image: the window of its radio type, the
// service windows and the channel list.
namespace ConfigText {

namespace {

RecordList TelemetryChannels()
{
    RecordList list;
    list.key = QStringLiteral("channels");
    list.numberKey = QStringLiteral("channel");
    list.listed = [](const Image& image) {
        std::vector<int> numbers;
        for (int c = ChannelField::kFirstChannel; c <= ChannelField::kListedChannels; ++c)
            if (ByteAt(image, ChannelField::RecordAddress(c) + ChannelField::kFlags7) & ChannelField::kInUseBit)
                numbers.push_back(c);
        return numbers;
    };
    list.refuse = [](const Image&, int c) -> std::optional<QString> {
        if (!ChannelField::IsChannel(c))
            return QStringLiteral("must be a channel from %1 to %2").arg(ChannelField::kFirstChannel).arg(ChannelField::kListedChannels);
        return std::nullopt;
    };
    list.settings = [](const Image&, int c) {
        const QString prefix = QStringLiteral("channel%1_").arg(c);
        return GroupFromTable(QString(), QString(), ChannelFieldTable(c), {}, prefix).settings;
    };
    return list;
}

} // namespace

Schema TelemetrySchemaFor(const Kind& kind)
{
    Schema schema;
    schema.headerBits.push_back({50, 0xFF});
    if (kind.radioType == QLatin1String("data")) {
        schema.groups.push_back(GroupFromTable(QStringLiteral("data"), QString(), DataFieldTable()));
        schema.groups.push_back(GroupFromTable(QStringLiteral("data_telemetry"), QString(), DataTelemetryFieldTable()));
        schema.groups.push_back(GroupFromTable(QStringLiteral("raw_bytes"), QString(), RawBytesFieldTable()));
    } else {
        schema.headerBits.push_back({78, 0x08});
        if (kind.radioType == QLatin1String("repeater"))
            schema.groups.push_back(GroupFromTable(QStringLiteral("repeater"), QString(), RepeaterFieldTable()));
        else
            schema.groups.push_back(GroupFromTable(QStringLiteral("telemetry"), QString(), TelemetryFieldTable()));
    }
    schema.groups.push_back(GroupFromTable(QStringLiteral("hardware"), QString(), TelemetryHardwareFieldTable()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("engineering"), QString(), Engineering::EngineeringFieldTable(Deliverable::Telemetry)));
    schema.lists.push_back(TelemetryChannels());
    return schema;
}

} // namespace ConfigText
