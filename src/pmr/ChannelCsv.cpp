/*
 * Writes a channel table as CSV and reads such a CSV back into it. Export writes a header and then
 * one row per listed record, using ExportCells. Import runs an Importer on a copy of the table,
 * next_, one row at a time. A cell that reads as what Export wrote for that record keeps its
 * stored bytes, and other cells are parsed and checked. Listed records that get no row are
 * deleted, and group members are checked only after every row is read. The caller's table is
 * replaced only when the whole file was accepted, and the counts tell how many records were added,
 * changed, kept and deleted.
 */
#include "ChannelCsv.h"

#include "platform/Csv.h"
#include "pmr/ChannelRules.h"
#include "pmr/Ctcss.h"

#include <QHash>
#include <QList>
#include <optional>
#include <vector>

namespace ChannelCsv {

namespace {

// Column order is the order of Headers(), and the index into every cells list; kColumnCount sizes
// those lists.
enum Column {
    kChannel,
    kKind,
    kName,
    kTxMhz,
    kRxMhz,
    kTxSubtone,
    kRxSubtone,
    kEnabled,
    kTalkAround,
    kBusyLockout,
    kLowPower,
    kSubtoneVoting,
    kOpenScan,
    kGroupScan,
    kQuiet,
    kSquelchSwitch,
    kNarrowBand,
    kWarmStart,
    kDigitalSelcall,
    kMembers,
    kMembersForm,
    kVoting,
    kColumnCount
};

// Row kinds, written and read as lower-case text by KindText.
enum class Kind { Channel, Group, Hidden };

// The Y/N columns: the flag byte (A or B), the bit, and whether a group
// row has it (every one applies to a channel row).
struct FlagColumn {
    Column column;
    bool inB;
    uint8_t mask;
    bool group;
};
// All twelve apply to normal and hidden channels. Only the four marked true (busy lockout, low
// power, quiet and squelch switch) are written for groups and read from group rows.
constexpr FlagColumn kFlagColumns[] = {
    {kEnabled, false, ChFlagA::kEnabled, false},
    {kTalkAround, false, ChFlagA::kTalkAround, false},
    {kBusyLockout, false, ChFlagA::kBusyLockout, true},
    {kLowPower, false, ChFlagA::kLowPower, true},
    {kSubtoneVoting, false, ChFlagA::kVoteSubtone, false},
    {kOpenScan, true, ChFlagB::kOpenScan, false},
    {kGroupScan, true, ChFlagB::kGroupScan, false},
    {kQuiet, true, ChFlagB::kQuiet, true},
    {kSquelchSwitch, true, ChFlagB::kSquelchSwitch, true},
    {kNarrowBand, true, ChFlagB::kNarrow, false},
    {kWarmStart, true, ChFlagB::kWarmStart, false},
    {kDigitalSelcall, true, ChFlagB::kMdc1200, false},
};

// Flag bits of a group record that no column shows: an import keeps them.
constexpr uint8_t kGroupShownA = ChFlagA::kEnabled | ChFlagA::kBusyLockout | ChFlagA::kLowPower | ChFlagA::kGroup |
                                 ChFlagA::kSignalVote | ChFlagA::kEightMembers;
// Group() clears the shown bits from the stored flag bytes and keeps the rest.
constexpr uint8_t kGroupShownB = ChFlagB::kQuiet | ChFlagB::kSquelchSwitch;

// A linear search of kFlagColumns; it returns nullptr for columns that are not Y/N.
const FlagColumn* FlagOf(int column)
{
    for (const FlagColumn& f : kFlagColumns)
        if (f.column == column)
            return &f;
    return nullptr;
}

QString KindText(Kind kind)
{
    switch (kind) {
    case Kind::Channel: return QStringLiteral("channel");
    case Kind::Group: return QStringLiteral("group");
    case Kind::Hidden: return QStringLiteral("hidden");
    }
    return {};
}

Kind KindOf(const ChData& table, int n)
{
    // Every number from the first hidden channel upward counts as hidden, whatever its record
    // holds.
    if (n >= FirstHiddenChannel(table.Layout()))
        return Kind::Hidden;
    return table.IsGroup(n) ? Kind::Group : Kind::Channel;
}

// Whether a column has a value in a row of the kind.
bool Applies(Column column, Kind kind, bool shortHidden)
{
    switch (column) {
    case kChannel:
    case kKind: return true;
    case kName: return !shortHidden;
    case kMembers:
    case kMembersForm:
    case kVoting: return kind == Kind::Group;
    default: break;
    }
    // A flag column applies to channels and hidden channels, and to a group only when its group
    // field is set.
    if (const FlagColumn* flag = FlagOf(column))
        return kind != Kind::Group || flag->group;
    // Frequency and subtone columns apply only to non-group rows.
    return kind != Kind::Group; // frequencies and subtones
}

QString TrimEnd(const QString& text)
{
    // Only trailing whitespace is removed, so "  AB  " becomes "  AB".
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

QString YesNo(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

QString MhzText(uint32_t hz)
{
    // 0 Hz is written as an empty cell, and ParseMhz reads an empty cell back as 0.
    return hz == 0 ? QString() : ChannelRules::ListText(hz);
}

QString BandName(ChBand band)
{
    return band == ChBand::Vhf ? QStringLiteral("VHF") : QStringLiteral("UHF");
}

// The members of the places in use, in place order.
QList<int> MembersOf(const CH_GROUP_STRUCT& group)
{
    QList<int> members;
    // A member value of 0 marks an unused place, so it is skipped; the others stay in place order.
    for (int32_t m : group.members)
        if (m != 0)
            members << m;
    return members;
}

// The cells Export writes for a record.
QStringList ExportCells(const ChData& table, int n)
{
    // Cells that do not apply stay empty strings, and Same reads an empty exported cell as "empty
    // or N".
    QStringList cells(kColumnCount);
    const Kind kind = KindOf(table, n);
    cells[kChannel] = QString::number(n);
    cells[kKind] = KindText(kind);
    if (kind == Kind::Group) {
        CH_GROUP_STRUCT g;
        table.GetGroup(n, g);
        cells[kName] = TrimEnd(g.name);
        // Only the group flags are filled; the other flag cells of a group row stay empty.
        for (const FlagColumn& f : kFlagColumns)
            if (f.group)
                cells[f.column] = YesNo(((f.inB ? g.flagsB : g.flagsA) & f.mask) != 0);
        QStringList members;
        for (int m : MembersOf(g))
            members << QString::number(m);
        cells[kMembers] = members.join(QLatin1Char(' '));
        cells[kMembersForm] = (g.flagsA & ChFlagA::kEightMembers) ? QStringLiteral("8") : QStringLiteral("6");
        cells[kVoting] = (g.flagsA & ChFlagA::kSignalVote) ? QStringLiteral("Signal") : QStringLiteral("Busy");
        return cells;
    }
    CH_NORMAL_STRUCT c;
    table.GetNormal(n, c);
    // A short-layout hidden channel exports no name.
    if (!ChannelRules::IsShortHidden(table.Layout(), n))
        cells[kName] = TrimEnd(c.name);
    cells[kTxMhz] = MhzText(c.txFrequency);
    cells[kRxMhz] = MhzText(c.rxFrequency);
    cells[kTxSubtone] = SubtoneText(c.txSubtone);
    cells[kRxSubtone] = SubtoneText(c.rxSubtone);
    for (const FlagColumn& f : kFlagColumns)
        cells[f.column] = YesNo(((f.inB ? c.flagsB : c.flagsA) & f.mask) != 0);
    return cells;
}

bool Listed(const ChData& table, bool cbOn, int n)
{
    // Export writes only these records, and Run deletes only these records when they have no row,
    // so reserved CB records are left alone.
    return table.IsUsed(n) && !ChannelRules::IsReservedCbSlot(table.Layout(), cbOn, n);
}

// ---- reading cells ------------------------------------------------------------

std::optional<Kind> ParseKind(const QString& text)
{
    const QString t = text.trimmed();
    for (Kind k : {Kind::Channel, Kind::Group, Kind::Hidden})
        if (t.compare(KindText(k), Qt::CaseInsensitive) == 0)
            return k;
    return std::nullopt;
}

std::optional<bool> ParseFlag(const QString& text)
{
    const QString t = text.trimmed().toLower();
    // An empty cell counts as N, so a blank flag cell turns the flag off.
    if (t.isEmpty() || t == QLatin1String("n") || t == QLatin1String("no") || t == QLatin1String("0") ||
        t == QLatin1String("false"))
        return false;
    if (t == QLatin1String("y") || t == QLatin1String("yes") || t == QLatin1String("1") || t == QLatin1String("true"))
        return true;
    return std::nullopt;
}

// Hertz of a MHz text, a decimal comma taken as a point; empty is 0.
std::optional<uint32_t> ParseMhz(const QString& text)
{
    QString t = text.trimmed();
    // A leading minus is refused here instead of being left to ParseFrequency.
    if (t.startsWith(QLatin1Char('-')))
        return std::nullopt;
    // Only a single comma is taken as a decimal point: "146,5" becomes "146.5", while text with
    // two commas goes to ParseFrequency unchanged.
    if (t.count(QLatin1Char(',')) == 1)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    return ChannelRules::ParseFrequency(t);
}

// Subtone code of a text as Ctcss.h writes it, in any case; empty and OFF
// are no subtone.
std::optional<int> ParseSubtone(const QString& text)
{
    // Built once on the first call, with upper-case keys, so the lookup ignores case.
    static const QHash<QString, int> codes = [] {
        QHash<QString, int> h;
        for (int code = kSubtoneFirstCtcss; code <= kSubtoneLastDcs; ++code)
            h.insert(SubtoneText(code).toUpper(), code);
        return h;
    }();
    const QString t = text.trimmed().toUpper();
    // An empty cell means no subtone.
    if (t.isEmpty())
        return kSubtoneOff;
    const auto it = codes.constFind(t);
    if (it == codes.constEnd())
        return std::nullopt;
    return *it;
}

bool IsDigits(const QString& text)
{
    // Used together with toInt so that only plain digits count; toInt by itself would also take a
    // sign.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Channel numbers separated by spaces (commas and semicolons as well).
std::optional<QList<int>> ParseMembers(const QString& text)
{
    QString t = text;
    // Commas and semicolons become spaces: "1,2; 3" gives [1, 2, 3].
    t.replace(QLatin1Char(','), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
    QList<int> members;
    for (const QString& word : t.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString w = word.trimmed();
        if (w.isEmpty())
            continue;
        bool ok = false;
        const int n = w.toInt(&ok);
        // A word that overflows int fails toInt and refuses the whole list.
        if (!IsDigits(w) || !ok)
            return std::nullopt;
        members << n;
    }
    return members;
}

// true: the 8-member form.
std::optional<bool> ParseForm(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("6"))
        return false;
    if (t == QLatin1String("8"))
        return true;
    return std::nullopt;
}

// true: signal strength voting.
std::optional<bool> ParseVoting(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("busy"), Qt::CaseInsensitive) == 0)
        return false;
    if (t.compare(QLatin1String("signal"), Qt::CaseInsensitive) == 0)
        return true;
    return std::nullopt;
}

// Whether a cell reads as the cell Export wrote for the record.
bool Same(int column, const QString& cell, const QString& exported, ChLayout layout)
{
    // Name, members and both frequency columns have their own rules for empty below, so an empty
    // exported cell is not read as "not applying" for them.
    if (exported.isEmpty() && column != kName && column != kMembers && column != kTxMhz && column != kRxMhz) {
        // A cell that does not apply (or an unknown subtone): empty, or N.
        if (FlagOf(column))
            return ParseFlag(cell) == false;
        return cell.trimmed().isEmpty();
    }
    switch (column) {
    // The row was matched to this record by its number, so the number always agrees.
    case kChannel: return true;
    case kKind: return ParseKind(cell) == ParseKind(exported);
    case kName: {
        const QString name = TrimEnd(cell);
        // A name matches either as written or as the text AcceptName turns it into.
        if (name == exported)
            return true;
        const std::optional<QString> accepted = ChannelRules::AcceptName(name, layout);
        return accepted && *accepted == exported;
    }
    case kTxMhz:
    case kRxMhz: {
        const std::optional<uint32_t> hz = ParseMhz(cell);
        // Frequencies are compared in Hz, not as text, and a cell that does not parse never
        // matches.
        return hz && hz == ParseMhz(exported);
    }
    case kTxSubtone:
    case kRxSubtone: {
        const std::optional<int> code = ParseSubtone(cell);
        return code && code == ParseSubtone(exported);
    }
    case kMembers: {
        const std::optional<QList<int>> members = ParseMembers(cell);
        return members && members == ParseMembers(exported);
    }
    case kMembersForm: {
        const std::optional<bool> eight = ParseForm(cell);
        return eight && eight == ParseForm(exported);
    }
    case kVoting: {
        const std::optional<bool> signal = ParseVoting(cell);
        return signal && signal == ParseVoting(exported);
    }
    default: break;
    }
    // Flag cells are compared as values, so "yes" matches an exported "Y".
    const std::optional<bool> on = ParseFlag(cell);
    return on && on == ParseFlag(exported);
}

// ---- the import ---------------------------------------------------------------

// A group row's members, checked against the table the import makes.
struct GroupCheck {
    // The row the group came from, used to name it in a later member error.
    int line = 0;
    int n = 0;
    bool eight = false;
    QList<int> members;
    // Set when the row left the stored members unchanged.
    bool kept = false; // the record's own members: only those that were members in use must stay so
};

// Reads the rows into next_, which starts as a copy of table_. table_ stays as it was, for
// comparing cells and for reading stored bytes.
class Importer {
public:
    Importer(const ChData& table, bool cbOn) : table_(table), next_(table), cbOn_(cbOn) {}

    bool Run(const QByteArray& csv, QString& error, ImportCounts& counts);
    const ChData& Result() const { return next_; }

private:
    bool Header(const Csv::Record& header);
    bool Row(const Csv::Record& record);
    bool Normal(int n, Kind kind, bool sameKind);
    bool Group(int n, bool sameKind);
    bool CheckMembers(const GroupCheck& check);
    bool CheckNotApplying(Kind kind, bool shortHidden);
    std::optional<uint32_t> Frequency(int column, bool needed);
    std::optional<QString> Name();

    const QString& Cell(int column) const { return cells_[column]; }
    bool SameAsRecord(int column) const { return Same(column, Cell(column), exported_[column], Layout()); }
    ChLayout Layout() const { return table_.Layout(); }
    // Always returns false so that callers can return it. A column of −1 leaves out the column
    // name, giving for example "Row 4: TX MHz: reason" with a column and "Row 1: reason" without.
    bool Refuse(int column, const QString& reason)
    {
        error_ = QStringLiteral("Row %1: ").arg(line_);
        if (column >= 0)
            error_ += Headers()[column] + QStringLiteral(": ");
        error_ += reason;
        return false;
    }

    const ChData& table_;
    ChData next_;
    const bool cbOn_;
    // −1 until Header finds the column.
    std::vector<int> columnIndex_; // field index of each column
    // Sized Count() + 1 so it can be indexed directly by channel number.
    std::vector<int> rowOf_;       // line of the row of each channel number, 0 = none
    QList<GroupCheck> groups_;
    ImportCounts counts_;
    QString error_;
    // The row being read.
    int line_ = 0;
    QStringList cells_;
    QStringList exported_; // what Export writes for the record; all empty when it is not in use
};

bool Importer::Run(const QByteArray& csv, QString& error, ImportCounts& counts)
{
    QList<Csv::Record> records;
    QString csvError;
    // A read error from Csv is passed on as it is.
    if (!Csv::Read(csv, records, &csvError)) {
        error = csvError;
        return false;
    }
    if (records.isEmpty()) {
        error = QStringLiteral("Row 1: no header row; the file is empty");
        return false;
    }
    // Must be sized before Row indexes it.
    rowOf_.assign(static_cast<size_t>(table_.Count() + 1), 0);
    bool ok = Header(records.first());
    // Reading stops at the first refused row.
    for (qsizetype i = 1; ok && i < records.size(); ++i)
        ok = Row(records[i]);
    if (ok) {
        // A record in use that has no row is deleted.
        for (int n = 1; n <= table_.Count(); ++n)
            if (rowOf_[static_cast<size_t>(n)] == 0 && Listed(table_, cbOn_, n)) {
                next_.ClearRecord(n);
                ++counts_.deleted;
            }
        // Members are checked last, because a member channel may come in a later row or be deleted
        // because it has no row.
        for (const GroupCheck& g : groups_)
            if (!(ok = CheckMembers(g)))
                break;
    }
    if (!ok) {
        error = error_;
        return false;
    }
    counts = counts_;
    return true;
}

bool Importer::Header(const Csv::Record& header)
{
    // A header error names the header's own line.
    line_ = header.line;
    columnIndex_.assign(kColumnCount, -1);
    for (qsizetype i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].trimmed();
        // Names are trimmed and compared without regard to case. Columns with other names are
        // ignored, and a name that appears twice is refused.
        for (int c = 0; c < kColumnCount; ++c) {
            if (name.compare(Headers()[c], Qt::CaseInsensitive) != 0)
                continue;
            if (columnIndex_[static_cast<size_t>(c)] >= 0)
                return Refuse(-1, QStringLiteral("the %1 column is there twice").arg(Headers()[c]));
            columnIndex_[static_cast<size_t>(c)] = static_cast<int>(i);
        }
    }
    // Every one of the columns must be present.
    for (int c = 0; c < kColumnCount; ++c)
        if (columnIndex_[static_cast<size_t>(c)] < 0)
            return Refuse(-1, QStringLiteral("no %1 column (the first row names the columns)").arg(Headers()[c]));
    return true;
}

bool Importer::Row(const Csv::Record& record)
{
    bool blank = true;
    for (const QString& f : record.fields)
        blank = blank && f.trimmed().isEmpty();
    // A row whose fields are all blank is skipped without claiming a number or moving line_.
    if (blank)
        return true;
    line_ = record.line;
    cells_ = QStringList(kColumnCount);
    for (int c = 0; c < kColumnCount; ++c) {
        const int i = columnIndex_[static_cast<size_t>(c)];
        // A row shorter than the header leaves its missing cells empty.
        if (i < record.fields.size())
            cells_[c] = record.fields[i];
    }

    const QString number = Cell(kChannel).trimmed();
    if (number.isEmpty())
        return Refuse(kChannel, QStringLiteral("no channel number"));
    bool ok = false;
    const int n = number.toInt(&ok);
    if (!IsDigits(number) || !ok)
        return Refuse(kChannel, QStringLiteral("'%1' is not a channel number").arg(number));
    if (n < 1 || n > table_.Count())
        return Refuse(kChannel, QStringLiteral("%1 is not a channel of this radio (1..%2)").arg(n).arg(table_.Count()));
    if (ChannelRules::IsReservedCbSlot(Layout(), cbOn_, n))
        return Refuse(kChannel, QStringLiteral("%1 is one of the records the CB channels take (101..180)").arg(n));
    // A reference, so storing the line records the row for this number.
    int& row = rowOf_[static_cast<size_t>(n)];
    if (row != 0)
        return Refuse(kChannel, QStringLiteral("channel %1 has a row already (row %2)").arg(n).arg(row));
    row = line_;

    const std::optional<Kind> kind = ParseKind(Cell(kKind));
    if (!kind)
        return Refuse(kKind, QStringLiteral("'%1' is not channel, group or hidden").arg(Cell(kKind).trimmed()));
    const int firstHidden = FirstHiddenChannel(Layout());
    // The range shown in the hidden-kind messages.
    const QString hiddenRange = QStringLiteral("%1..%2").arg(firstHidden).arg(firstHidden + kHiddenChannelCount - 1);
    if (*kind == Kind::Hidden && n < firstHidden)
        return Refuse(kKind, QStringLiteral("channel %1 is not a hidden channel (those are %2)").arg(n).arg(hiddenRange));
    if (*kind == Kind::Group && n >= firstHidden)
        return Refuse(kKind, QStringLiteral("a group cannot be a hidden channel (%1)").arg(n));
    if (*kind == Kind::Channel && n >= firstHidden)
        return Refuse(kKind, QStringLiteral("channel %1 is a hidden channel: its kind is hidden").arg(n));

    const bool inUse = Listed(table_, cbOn_, n);
    // A record not in use has all-empty export cells; since sameKind is false for it, every cell
    // is parsed.
    exported_ = inUse ? ExportCells(table_, n) : QStringList(kColumnCount);
    const bool sameKind = inUse && KindOf(table_, n) == *kind;
    // A row counts as unchanged only when it has the same kind and every cell matches what Export
    // would write.
    bool unchanged = sameKind;
    for (int c = 0; unchanged && c < kColumnCount; ++c)
        unchanged = SameAsRecord(c);

    CH_GROUP_STRUCT current;
    table_.GetGroup(n, current);
    // An unchanged row leaves next_ as it was copied, but a group's stored members are still
    // queued for CheckMembers.
    if (unchanged) {
        ++counts_.unchanged;
        if (*kind == Kind::Group)
            groups_ << GroupCheck{line_, n, (current.flagsA & ChFlagA::kEightMembers) != 0, MembersOf(current), true};
        return true;
    }
    if (!(*kind == Kind::Group ? Group(n, sameKind) : Normal(n, *kind, sameKind)))
        return false;
    // A changed row of a record that is not in use counts as added.
    ++(inUse ? counts_.changed : counts_.added);
    return true;
}

// The cells that do not apply to the row's kind are empty (N in a flag
// cell).
bool Importer::CheckNotApplying(Kind kind, bool shortHidden)
{
    // Each cell that does not apply must be empty, or N in a flag column. The first one that is
    // not is refused.
    for (int c = 0; c < kColumnCount; ++c) {
        const Column column = static_cast<Column>(c);
        if (Applies(column, kind, shortHidden))
            continue;
        const bool empty = FlagOf(c) ? ParseFlag(Cell(c)) == false : Cell(c).trimmed().isEmpty();
        if (empty)
            continue;
        if (column == kName)
            return Refuse(c, QStringLiteral("a hidden channel of the short layout keeps no name"));
        const QString what = kind == Kind::Group ? QStringLiteral("a group") : QStringLiteral("a channel");
        return Refuse(c, QStringLiteral("'%1' given, but %2 has none").arg(Cell(c).trimmed(), what));
    }
    return true;
}

std::optional<QString> Importer::Name()
{
    const QString name = TrimEnd(Cell(kName));
    const std::optional<QString> accepted = ChannelRules::AcceptName(name, Layout());
    if (accepted)
        return accepted;
    const int length = ChannelRules::NameLength(Layout());
    // The refusal names the length when the name is too long, and the characters otherwise.
    if (name.size() > length)
        Refuse(kName, QStringLiteral("'%1' is longer than %2 characters").arg(name).arg(length));
    else
        Refuse(kName, QStringLiteral("'%1' has a character the radio cannot show (it shows A-Z, 0-9, space and + - * .)")
                          .arg(name));
    return std::nullopt;
}

std::optional<uint32_t> Importer::Frequency(int column, bool needed)
{
    const QString text = Cell(column).trimmed();
    const std::optional<uint32_t> hz = ParseMhz(text);
    const ChBand band = table_.Band();
    if (!hz) {
        Refuse(column, QStringLiteral("'%1' is not a frequency in MHz").arg(text));
        return std::nullopt;
    }
    const QString& mhz = text;
    // Only RX is needed; a TX of 0 is allowed.
    if (*hz == 0 && needed) {
        Refuse(column, QStringLiteral("a channel needs a receive frequency"));
        return std::nullopt;
    }
    // The checks run in this order: parse, required, upper limit, other band, and then fit in the
    // table's band.
    if (*hz > ChannelRules::kHighestFrequency) {
        Refuse(column, QStringLiteral("%1 MHz is above 550 MHz").arg(mhz));
        return std::nullopt;
    }
    if (ChannelRules::OutOfBand(band, *hz)) {
        Refuse(column, QStringLiteral("%1 MHz is a %2 frequency; this radio is %3")
                           .arg(mhz, BandName(band == ChBand::Vhf ? ChBand::Uhf : ChBand::Vhf), BandName(band)));
        return std::nullopt;
    }
    if (!ChannelRules::FrequencyFits(band, *hz)) {
        QString reason = QStringLiteral("%1 MHz is not a frequency a %2 channel holds").arg(mhz, BandName(band));
        const uint32_t nearest = ChannelRules::Snap(*hz);
        // The nearest frequency is offered only when snapping gives one that fits the band.
        if (ChannelRules::FrequencyFits(band, nearest))
            reason += QStringLiteral(" (nearest %1)").arg(ChannelRules::ListText(nearest));
        Refuse(column, reason);
        return std::nullopt;
    }
    return hz;
}

bool Importer::Normal(int n, Kind kind, bool sameKind)
{
    const bool shortHidden = ChannelRules::IsShortHidden(Layout(), n);
    CH_DATA_STRUCT current;
    table_.GetRaw(n, current);
    // What reads as the record's own keeps its stored bytes.
    const auto keep = [&](int column) { return sameKind && SameAsRecord(column); };

    CH_NORMAL_STRUCT c;
    // A kept column is not parsed here; its stored bytes are copied into the raw record after
    // PutNormal.
    if (!shortHidden && !keep(kName)) {
        const std::optional<QString> name = Name();
        if (!name)
            return false;
        c.name = *name;
    }
    for (int column : {kTxMhz, kRxMhz}) {
        if (keep(column))
            continue;
        const std::optional<uint32_t> hz = Frequency(column, column == kRxMhz);
        if (!hz)
            return false;
        (column == kTxMhz ? c.txFrequency : c.rxFrequency) = *hz;
    }
    for (int column : {kTxSubtone, kRxSubtone}) {
        if (keep(column))
            continue;
        const std::optional<int> code = ParseSubtone(Cell(column));
        if (!code)
            return Refuse(column, QStringLiteral("'%1' is not a subtone (OFF, CTC1 - 67.0 .. CTC50 - 254.1, DCS 023 .. "
                                                 "DCS 754)")
                                      .arg(Cell(column).trimmed()));
        (column == kTxSubtone ? c.txSubtone : c.rxSubtone) = *code;
    }
    // Flags are always taken from the cells, even when the row kind is unchanged.
    for (const FlagColumn& f : kFlagColumns) {
        const std::optional<bool> on = ParseFlag(Cell(f.column));
        if (!on)
            return Refuse(f.column, QStringLiteral("'%1' is not Y or N").arg(Cell(f.column).trimmed()));
        if (*on)
            (f.inB ? c.flagsB : c.flagsA) |= f.mask;
    }
    // This is checked after parsing, so an enabled short-layout hidden channel is refused even
    // though its Enabled cell applies.
    if (shortHidden && (c.flagsA & ChFlagA::kEnabled))
        return Refuse(kEnabled, QStringLiteral("a hidden channel of the short layout cannot be enabled"));
    if (!CheckNotApplying(kind, shortHidden))
        return false;

    // PutNormal encodes the parsed values. Reading the raw record back and overwriting the kept
    // fields with current's bytes keeps each cell that read as exported exactly as it was stored.
    next_.PutNormal(n, c);
    CH_DATA_STRUCT r;
    next_.GetRaw(n, r);
    if (!shortHidden && keep(kName))
        r.name = current.name;
    if (keep(kTxMhz)) {
        r.txCode = current.txCode;
        // Only the TX frequency flag bit comes from the stored record; the other bits stay as
        // PutNormal set them.
        r.flagsA = static_cast<uint8_t>((r.flagsA & ~ChFlagA::kTxFreqFlag) | (current.flagsA & ChFlagA::kTxFreqFlag));
    }
    if (keep(kRxMhz)) {
        r.rxCode = current.rxCode;
        r.flagsB = static_cast<uint8_t>((r.flagsB & ~ChFlagB::kRxFreqFlag) | (current.flagsB & ChFlagB::kRxFreqFlag));
    }
    if (keep(kTxSubtone))
        r.txSubtone = current.txSubtone;
    if (keep(kRxSubtone))
        r.rxSubtone = current.rxSubtone;
    next_.PutRaw(n, r);
    return true;
}

bool Importer::Group(int n, bool sameKind)
{
    CH_DATA_STRUCT current;
    table_.GetRaw(n, current);
    CH_GROUP_STRUCT currentGroup;
    table_.GetGroup(n, currentGroup);
    const auto keep = [&](int column) { return sameKind && SameAsRecord(column); };

    CH_GROUP_STRUCT g;
    // A record that was already a group keeps its bits that no column shows. A new group starts
    // from the default flags.
    if (sameKind) {
        g.flagsA = static_cast<uint8_t>(current.flagsA & ~kGroupShownA);
        g.flagsB = static_cast<uint8_t>(current.flagsB & ~kGroupShownB);
    }
    if (!keep(kName)) {
        const std::optional<QString> name = Name();
        if (!name)
            return false;
        g.name = *name;
    }
    for (const FlagColumn& f : kFlagColumns) {
        if (!f.group)
            continue;
        const std::optional<bool> on = ParseFlag(Cell(f.column));
        if (!on)
            return Refuse(f.column, QStringLiteral("'%1' is not Y or N").arg(Cell(f.column).trimmed()));
        if (*on)
            (f.inB ? g.flagsB : g.flagsA) |= f.mask;
    }

    // Members, then their form and the voting.
    const std::optional<QList<int>> members = ParseMembers(Cell(kMembers));
    if (!members)
        return Refuse(kMembers, QStringLiteral("'%1' is not a list of channel numbers").arg(Cell(kMembers).trimmed()));
    const std::optional<bool> eight = ParseForm(Cell(kMembersForm));
    if (!eight)
        return Refuse(kMembersForm, QStringLiteral("'%1' is not 6 or 8").arg(Cell(kMembersForm).trimmed()));
    const std::optional<bool> signal = ParseVoting(Cell(kVoting));
    if (!signal)
        return Refuse(kVoting, QStringLiteral("'%1' is not Busy or Signal").arg(Cell(kVoting).trimmed()));
    // Form and voting are parsed and set even when the members are kept.
    if (*eight)
        g.flagsA |= ChFlagA::kEightMembers;
    if (*signal)
        g.flagsA |= ChFlagA::kSignalVote;
    // Members stay as stored only when both the members cell and the form cell read as exported.
    const bool keepMembers = keep(kMembers) && keep(kMembersForm);
    if (!keepMembers) {
        const int places = *eight ? 8 : 6;
        // For example, seven members in the 6-member form are refused.
        if (members->size() > places)
            return Refuse(kMembers, QStringLiteral("%1 members; a %2-member group holds at most %2")
                                        .arg(members->size())
                                        .arg(places));
        const int firstHidden = FirstHiddenChannel(Layout());
        for (qsizetype i = 0; i < members->size(); ++i) {
            const int m = (*members)[i];
            // indexOf returns the first position, so any repeat of a number is found.
            if (members->indexOf(m) != i)
                return Refuse(kMembers, QStringLiteral("channel %1 is there twice").arg(m));
            if (!ChannelRules::IsMemberNumber(Layout(), *eight, m))
                return Refuse(kMembers, QStringLiteral("a %1-member group cannot hold channel %2 (it holds 1..%3 and "
                                                       "the hidden channels %4..%5)")
                                            .arg(places)
                                            .arg(m)
                                            .arg(HighestMemberChannel(Layout(), *eight))
                                            .arg(firstHidden)
                                            .arg(firstHidden + kHiddenChannelCount - 1));
            // Places beyond the list keep their default values.
            g.members[static_cast<size_t>(i)] = m;
        }
    }
    if (!CheckNotApplying(Kind::Group, false))
        return false;

    next_.PutGroup(n, g);
    CH_DATA_STRUCT r;
    next_.GetRaw(n, r);
    if (keep(kName))
        r.name = current.name;
    // With kept members, the record's code and subtone bytes are copied back from the stored
    // record.
    if (keepMembers) {
        r.txCode = current.txCode;
        r.rxCode = current.rxCode;
        r.txSubtone = current.txSubtone;
        r.rxSubtone = current.rxSubtone;
    }
    next_.PutRaw(n, r);
    // Queued for CheckMembers: the stored members when kept, otherwise the parsed list.
    groups_ << GroupCheck{line_, n, *eight, keepMembers ? MembersOf(currentGroup) : *members, keepMembers};
    return true;
}

// A group's members are normal channels in use once the import is done. Of
// a member list the row left as it was, only the members that were such
// channels must still be.
bool Importer::CheckMembers(const GroupCheck& check)
{
    for (int m : check.members) {
        if (ChannelRules::IsMemberCandidate(next_, check.eight, m))
            continue;
        if (check.kept && !ChannelRules::IsMemberCandidate(table_, check.eight, m))
            continue;
        // line_ is set back to the group's row, because by now it holds the last row read.
        line_ = check.line;
        return Refuse(kMembers, QStringLiteral("channel %1 is not a normal channel in use").arg(m));
    }
    return true;
}

} // namespace

const QStringList& Headers()
{
    // Same order as Column. Export writes these names, and Header looks them up without regard to
    // case.
    static const QStringList headers = {
        QStringLiteral("Channel"),      QStringLiteral("Kind"),          QStringLiteral("Name"),
        QStringLiteral("TX MHz"),       QStringLiteral("RX MHz"),        QStringLiteral("TX Subtone"),
        QStringLiteral("RX Subtone"),   QStringLiteral("Enabled"),       QStringLiteral("Talk Around"),
        QStringLiteral("Busy Lockout"), QStringLiteral("Low Power"),     QStringLiteral("Subtone Voting"),
        QStringLiteral("Open Scan"),    QStringLiteral("Group Scan"),    QStringLiteral("Quiet"),
        QStringLiteral("Squelch Switch"), QStringLiteral("Narrow Band"), QStringLiteral("Warm Start"),
        QStringLiteral("Digital Selcall"), QStringLiteral("Members"),    QStringLiteral("Members Form"),
        QStringLiteral("Voting"),
    };
    return headers;
}

QString Export(const ChData& table, bool cbOn)
{
    // The header row, then each listed record in ascending number order.
    QString text = Csv::Line(Headers());
    for (int n = 1; n <= table.Count(); ++n)
        if (Listed(table, cbOn, n))
            text += Csv::Line(ExportCells(table, n));
    return text;
}

bool Import(ChData& table, bool cbOn, const QByteArray& csv, QString* error, ImportCounts* counts)
{
    // The Importer works on its own copy, so the caller's table changes only after a full success.
    Importer importer(table, cbOn);
    QString why;
    ImportCounts done;
    if (!importer.Run(csv, why, done)) {
        // On failure the table and the counts are left untouched.
        if (error)
            *error = why;
        return false;
    }
    table = importer.Result();
    if (counts)
        *counts = done;
    // On success the error text is cleared, so a caller never sees an earlier message.
    if (error)
        error->clear();
    return true;
}

} // namespace ChannelCsv
