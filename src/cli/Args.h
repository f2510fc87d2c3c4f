#pragma once

#include "platform/base/Error.h"

#include <QMap>
#include <QString>
#include <QStringList>

// A wrong command line; main prints the message and the usage.
class UsageError : public TarvoloError
{
public:
    using TarvoloError::TarvoloError;
};

// "--name value" options (a name may repeat), "--flag" switches and
// positional arguments, in the order given.
class Args
{
public:
    // valueOptions take a value; flags do not. Anything else starting with
    // "--" is a usage error.
    Args(const QStringList &args, const QStringList &valueOptions, const QStringList &flags = {});

    bool has(const QString &name) const { return m_values.contains(name) || m_flags.contains(name); }
    QString value(const QString &name, const QString &fallback = QString()) const;
    QString required(const QString &name) const;
    QStringList values(const QString &name) const { return m_values.value(name); }
    const QStringList &positional() const { return m_positional; }
    QString onlyPositional(const QString &what) const;

    int intValue(const QString &name, int fallback) const;
    // A whole number from minimum to maximum; anything else is a usage error
    // that names the range.
    int intValue(const QString &name, int fallback, int minimum, int maximum) const;

private:
    QMap<QString, QStringList> m_values;
    QStringList m_flags;
    QStringList m_positional;
};

// A 1-based column given as "COL_n" or n, turned into a 0-based index.
int parseColumnArg(const QString &text);
