/*
 * Looks up fields by name and merges the image bits that a set of field tables claims.
 */
#include "FieldTable.h"

const FieldInfo* FindField(const FieldTable& table, const QString& name)
{
    for (const FieldInfo& field : table)
        if (field.name == name)
            return &field;
    return nullptr;
}

std::vector<int> OwnedBits(const std::vector<const FieldTable*>& tables, int size)
{
    std::vector<int> owned(static_cast<size_t>(size), 0);
    // Masks on the same address are ORed together. Bits at addresses outside 0..size-1 are
    // skipped.
    for (const FieldTable* table : tables)
        for (const FieldInfo& field : *table)
            for (const FieldBits& bits : field.bits)
                if (bits.address >= 0 && bits.address < size)
                    owned[static_cast<size_t>(bits.address)] |= bits.mask;
    return owned;
}
