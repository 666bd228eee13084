#pragma once

#include <QString>
#include <QStringList>

// The lines that differ between two texts, as a unified diff without
// context lines ("--- a", "+++ b", then "@@ -l,n +l,n @@" hunks of "-"
// and "+" lines). Empty when the texts are the same.
namespace LineDiff {
QStringList Unified(const QStringList& a, const QStringList& b, const QString& nameA, const QString& nameB);
} // namespace LineDiff
