#pragma once

#include <QString>
#include <QStringList>

// The text side of the filter builder: how its rows become the condition
// lines that ParseListFilter reads.

// How a builder row joins the rows above it.
enum TPanelCondition { pcNONE, pcAND, pcOR, pcANDNOT };

// Which operators the builder's rows offer.
struct TSearchOps {
    bool Equals = false;
    bool StartsWith = false;
    bool Contains = false;
    bool Between = false;
    bool GreaterThan = false;
    bool LessThan = false;
};

// The operator texts of the set flags, in the fixed order "equals",
// "starts with", "contains", "between", "greater than", "less than".
QStringList SearchOpNames(const TSearchOps &ops);

// The caption a row shows for its join: "", "AND", "OR", "AND NOT".
QString PanelConditionCaption(TPanelCondition join);
// The prefix of a row's line: "", "#AND#", "#OR#", "#ANDNOT#".
QString PanelConditionPrefix(TPanelCondition join);

// One row's clause: empty when valueA is blank; otherwise
// " {field} {op} {valueA} and {valueB}" for "between" and
// " {field} {op} {valueA} " for the rest. field and op are trimmed, the
// values go in as typed.
QString FilterClauseText(const QString &field, const QString &op, const QString &valueA, const QString &valueB);

// The condition text of a job: every line followed by CR LF.
QString JoinConditionLines(const QStringList &lines);
