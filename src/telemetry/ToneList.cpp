/*
 * Writes a CTCSS tone from its tenths-of-hertz value as whole hertz and one decimal, so 1000
 * tenths gives "100.0Hz". Texts builds the whole list once, on first use.
 */
#include "ToneList.h"

#include "pmr/Ctcss.h"

QString ToneList::Text(int index)
{
    if (index < 0 || index >= kTones)
        return QString();
    const int tenths = CtcssTenthsHz(index);
    return QStringLiteral("%1.%2Hz").arg(tenths / 10).arg(tenths % 10);
}

const QStringList& ToneList::Texts()
{
    static const QStringList texts = [] {
        QStringList t;
        for (int i = 0; i < kTones; ++i)
            t << Text(i);
        return t;
    }();
    return texts;
}
