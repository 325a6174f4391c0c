/*
 * Builds the integer-range prompt, led by the field's name when one is left after trimming.
 */
#include "platform/qt/range_prompt.h"

#include "platform/qt/qt_texts.h"
#include "platform/qt/qtext.h"

namespace qv {

QString RangePromptText(long long low, long long high, const QString& field)
{
    QString name = field.trimmed();
    // Strips every trailing ASCII or fullwidth colon, so "Speed：" becomes "Speed" before
    // kFieldNamed adds its own.
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A)))
        name.chop(1);
    const QString range = toQString(qt::text::kEnterIntegerIn).arg(low).arg(high);
    return name.isEmpty() ? range : toQString(qt::text::kFieldNamed).arg(name) + range;
}

} // namespace qv
