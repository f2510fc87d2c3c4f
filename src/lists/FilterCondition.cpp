/*
 * Builds the texts of the filter builder: operator names, join captions, line prefixes, clauses
 * and the joined condition. Names and captions are marked for translation but returned in English,
 * so translating them for display is left to the caller.
 */
#include "lists/FilterCondition.h"

QStringList SearchOpNames(const TSearchOps &ops)
{
    QStringList names;
    if (ops.Equals)
        names << QStringLiteral(QT_TRANSLATE_NOOP("TEditPanel", "equals"));
    if (ops.StartsWith)
        names << QStringLiteral(QT_TRANSLATE_NOOP("TEditPanel", "starts with"));
    if (ops.Contains)
        names << QStringLiteral(QT_TRANSLATE_NOOP("TEditPanel", "contains"));
    if (ops.Between)
        names << QStringLiteral(QT_TRANSLATE_NOOP("TEditPanel", "between"));
    if (ops.GreaterThan)
        names << QStringLiteral(QT_TRANSLATE_NOOP("TEditPanel", "greater than"));
    if (ops.LessThan)
        names << QStringLiteral(QT_TRANSLATE_NOOP("TEditPanel", "less than"));
    return names;
}

QString PanelConditionCaption(TPanelCondition join)
{
    switch (join) {
    case pcAND:
        return QStringLiteral(QT_TRANSLATE_NOOP("TEditPanel", "AND"));
    case pcOR:
        return QStringLiteral(QT_TRANSLATE_NOOP("TEditPanel", "OR"));
    case pcANDNOT:
        return QStringLiteral(QT_TRANSLATE_NOOP("TEditPanel", "AND NOT"));
    case pcNONE:
        break;
    }
    return QString();
}

QString PanelConditionPrefix(TPanelCondition join)
{
    // Unlike the captions, these prefixes are not marked for translation, since they are part of
    // the condition text.
    switch (join) {
    case pcAND:
        return QStringLiteral("#AND#");
    case pcOR:
        return QStringLiteral("#OR#");
    case pcANDNOT:
        return QStringLiteral("#ANDNOT#");
    case pcNONE:
        break;
    }
    return QString();
}

QString FilterClauseText(const QString &field, const QString &op, const QString &valueA, const QString &valueB)
{
    // Trimming serves this test only, and valueB is not tested.
    if (valueA.trimmed().isEmpty())
        return QString();
    const QString f = field.trimmed();
    const QString o = op.trimmed();
    // op must be the untranslated name, or a range loses its second value. Age between 18 and 30
    // gives " {Age} {between} {18} and {30}". One arg call fills all places, so a value containing
    // "%1" is not expanded.
    if (o == QLatin1String("between"))
        return QStringLiteral(" {%1} {%2} {%3} and {%4}").arg(f, o, valueA, valueB);
    return QStringLiteral(" {%1} {%2} {%3} ").arg(f, o, valueA);
}

QString JoinConditionLines(const QStringList &lines)
{
    QString text;
    // The last line gets its CR LF too; an empty list gives an empty text.
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}
