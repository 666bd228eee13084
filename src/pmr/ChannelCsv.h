#pragma once

#include "pmr/Chdata.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The PMR channel table as comma-separated values, for a spreadsheet or a
// script: a header row, then one row per channel or group in use, in
// number order. The reserved CB slots (records 101..180 of the extended
// layout with the CB channels on) are neither written nor taken.
//
// Columns, by header text (the import matches them in any case and order
// and ignores columns it does not know):
//   Channel          the number, 1..124 (short layout) or 1..256
//   Kind             channel, group or hidden (the hidden channels, from
//                    100 short or 232 extended)
//   Name             as the table holds it, trailing spaces dropped; a
//                    hidden channel of the short layout has none
//   TX MHz, RX MHz   "446.00625"; an empty cell is 0 Hz (transmit
//                    disabled); the import also takes "446,00625"
//   TX Subtone, RX Subtone
//                    "OFF", "CTC1 - 67.0" or "DCS 023" (Ctcss.h); a stored
//                    code that names no subtone is an empty cell, and the
//                    import reads an empty cell as OFF
//   Enabled, Talk Around, Busy Lockout, Low Power, Subtone Voting,
//   Open Scan, Group Scan, Quiet, Squelch Switch, Narrow Band, Warm Start,
//   Digital Selcall
//                    Y or N (flags A bits 0, 1, 2, 3, 6; flags B bits 0..6);
//                    the import takes y/n, yes/no, 1/0, true/false, and an
//                    empty cell as N
//   Members          a group's member channels, separated by spaces
//   Members Form     6 or 8 (flags A bit 7)
//   Voting           Busy or Signal (flags A bit 5)
// A group row has a name, Busy Lockout, Low Power, Quiet, Squelch Switch
// and the three group columns; a channel or hidden row leaves the group
// columns empty. A cell that does not apply to its row is empty (the
// import also takes N in a flag cell).
namespace ChannelCsv {

// The header texts, in the order Export writes them.
const QStringList& Headers();

// The rows of the records in use, frequencies decoded for table.Band();
// each line ended by CR LF.
QString Export(const ChData& table, bool cbOn);

// What an import did, in records.
struct ImportCounts {
    int unchanged = 0; // rows as Export would write them: record kept byte for byte
    int changed = 0;   // rows that changed a record in use
    int added = 0;     // rows for records that were not in use
    int deleted = 0;   // records in use without a row, now cleared
};

// Takes CSV text (UTF-8, a byte-order mark allowed) into the table, whole
// or not at all: on any refused row the table is left as it was and error
// says "Row N: <column>: <reason>", N the line of the file where the row
// starts.
//
// A record in use without a row is cleared; a record not in use without a
// row keeps its bytes. A row whose every cell reads as Export would write
// it for the record leaves the record as it is. Otherwise the record is
// built from the row; within it, a frequency, subtone, name or member list
// that reads as the record's own keeps its stored bytes, and a group keeps
// the flag bits the columns do not show. A frequency must be held exactly
// by the band's code, in the radio's band and not above 550 MHz; a name is
// taken as the radio shows it (lower-case letters in capitals), at most 5
// (short layout) or 11 characters; a group's members are normal channels
// in use after the import that the form can name, at most 6 or 8.
// The table goes back into its image with ChData::SaveChangesToImage and
// the table as it was loaded, so that only the names that changed are
// written.
bool Import(ChData& table, bool cbOn, const QByteArray& csv, QString* error, ImportCounts* counts = nullptr);

} // namespace ChannelCsv
