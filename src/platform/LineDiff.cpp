/*
 * Computes a line diff and renders it as hunks without context lines. Script reduces the two lists
 * to a sequence of Same, Delete and Insert steps. Unified walks that sequence with one index into
 * each list. It turns each run of non-Same steps into one hunk, listing its removed lines before
 * its added lines, and Range formats each side's position.
 */
#include "LineDiff.h"

#include <vector>

namespace LineDiff {

namespace {

enum class Op : uint8_t { Same, Delete, Insert };

// The edit script from a to b: the longest common subsequence of the part
// between the common head and tail. A middle too large for the table is
// taken as replaced whole.
std::vector<Op> Script(const QStringList& a, const QStringList& b)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    qsizetype head = 0;
    while (head < n && head < m && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    // The bounds keep the tail from reaching into the head, so no line counts in both. For a=[x]
    // and b=[x,x], head is 1 and tail is 0.
    while (tail < n - head && tail < m - head && a[n - 1 - tail] == b[m - 1 - tail])
        ++tail;
    const qsizetype rows = n - head - tail;
    const qsizetype cols = m - head - tail;

    std::vector<Op> ops(static_cast<size_t>(head), Op::Same);
    // Caps the table at four million uint32_t cells. Beyond that, the middle lines are reported as
    // all removed and then all added.
    constexpr qsizetype kLargest = 4'000'000;
    if (rows * cols > kLargest) {
        ops.insert(ops.end(), static_cast<size_t>(rows), Op::Delete);
        ops.insert(ops.end(), static_cast<size_t>(cols), Op::Insert);
    } else {
        // lcs[i][j]: common lines of a[head+i..] and b[head+j..].
        std::vector<std::vector<uint32_t>> lcs(static_cast<size_t>(rows + 1),
                                               std::vector<uint32_t>(static_cast<size_t>(cols + 1), 0));
        // Filled from the bottom-right corner, so each cell reads only cells already computed
        // below and to its right.
        for (qsizetype i = rows - 1; i >= 0; --i)
            for (qsizetype j = cols - 1; j >= 0; --j)
                lcs[i][j] = a[head + i] == b[head + j] ? lcs[i + 1][j + 1] + 1
                                                       : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        qsizetype i = 0;
        qsizetype j = 0;
        while (i < rows || j < cols) {
            if (i < rows && j < cols && a[head + i] == b[head + j]) {
                ops.push_back(Op::Same);
                ++i;
                ++j;
            } else if (j < cols && (i == rows || lcs[i][j + 1] >= lcs[i + 1][j])) {
                ops.push_back(Op::Insert);
                ++j;
            } else {
                ops.push_back(Op::Delete);
                ++i;
            }
        }
    }
    ops.insert(ops.end(), static_cast<size_t>(tail), Op::Same);
    return ops;
}

QString Range(qsizetype start, qsizetype count)
{
    // A hunk that holds no line of a side names the line before it.
    const qsizetype first = count == 0 ? start : start + 1;
    return count == 1 ? QString::number(first) : QStringLiteral("%1,%2").arg(first).arg(count);
}

} // namespace

QStringList Unified(const QStringList& a, const QStringList& b, const QString& nameA, const QString& nameB)
{
    const std::vector<Op> ops = Script(a, b);
    QStringList out;
    qsizetype i = 0;
    qsizetype j = 0;
    size_t k = 0;
    while (k < ops.size()) {
        if (ops[k] == Op::Same) {
            ++i;
            ++j;
            ++k;
            continue;
        }
        const qsizetype i0 = i;
        const qsizetype j0 = j;
        QStringList removed;
        QStringList added;
        for (; k < ops.size() && ops[k] != Op::Same; ++k) {
            if (ops[k] == Op::Delete)
                removed << QLatin1Char('-') + a[i++];
            else
                added << QLatin1Char('+') + b[j++];
        }
        // The file header goes out only before the first hunk, so identical inputs give an empty
        // list.
        if (out.isEmpty())
            out << QStringLiteral("--- ") + nameA << QStringLiteral("+++ ") + nameB;
        out << QStringLiteral("@@ -%1 +%2 @@").arg(Range(i0, i - i0), Range(j0, j - j0));
        out += removed;
        out += added;
    }
    return out;
}

} // namespace LineDiff
