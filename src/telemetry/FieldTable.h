#pragma once

#include <QString>
#include <vector>

// One field an editor writes: a stable lower-case name (the printout and
// the text export name fields by it), the control that edits it, and the
// bits of the image it owns.
struct FieldBits {
    int address;
    int mask;
};
struct FieldInfo {
    QString name;
    QString control;
    std::vector<FieldBits> bits;
};
using FieldTable = std::vector<FieldInfo>;

// The field of that name, or none.
const FieldInfo* FindField(const FieldTable& table, const QString& name);
// The bits of each address 0..size-1 the tables own together.
std::vector<int> OwnedBits(const std::vector<const FieldTable*>& tables, int size);
