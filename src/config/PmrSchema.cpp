#include "config/ConfigSchema.h"

#include "pmr/CbOptionsFields.h"
#include "pmr/OptionsFields.h"
#include "pmr/SelcallFields.h"
#include "pmr/UserButtonFields.h"
#include "service/EngineeringFields.h"
#include "service/HardwareFields.h"

// The settings of a ql4100p image: the editors' windows, the service
// windows and the channel list.
namespace ConfigText {

Schema PmrSchemaFor(const Kind& kind)
{
    const bool extended = kind.size == 8192;
    Schema schema;
    schema.headerBits.push_back({50, 0xFF});
    schema.groups.push_back(GroupFromTable(QStringLiteral("hardware"), QString(), PmrHardwareFieldTable()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("radio_options"), QString(), RadioOptionsFieldTable()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("group_channel_timers"), QString(), MacTimersFieldTable()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("page_alarm"), QString(), PageAlarmFieldTable()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("code_word"), QString(), CodeWordFieldTable()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("selcall"), QString(), SelcallFieldTable()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("selcall_idents"), QString(), SelcallIdentsFieldTable(extended)));
    schema.groups.push_back(GroupFromTable(QStringLiteral("user_buttons"), QString(), UserButtonFieldTable()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("cb_options"), QString(), CbOptionsFieldTable()));
    schema.groups.push_back(GroupFromTable(QStringLiteral("engineering"), QString(), Engineering::EngineeringFieldTable(Deliverable::Pmr)));
    return schema;
}

} // namespace ConfigText
