#pragma once

#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

// The message of the TarvoloError the action throws; empty when it throws none.
inline QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const TarvoloError &e) {
        return e.message();
    }
    return QString();
}

// Each fragment occurs after the previous one.
inline void expectInOrder(const QString &text, const QStringList &fragments)
{
    qsizetype pos = 0;
    for (const QString &f : fragments) {
        const qsizetype at = text.indexOf(f, pos);
        ASSERT_GE(at, 0) << "missing or out of order: " << f.toStdString() << "\nin:\n" << text.toStdString();
        pos = at + f.size();
    }
}
