#pragma once

#include "support/Checks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << list.join(QStringLiteral(" | ")).toStdString();
}

// Parses a message with Python's email package (strict) and returns the
// structure printed by tests/data/mime/parse_eml.py.
inline QJsonObject parseWithPython(const QByteArray &eml)
{
    const QString path = makeTempSubdir(QStringLiteral("eml")) + QStringLiteral("/m.eml");
    writeFile(path, eml);
    const ProcessResult r = runProcess(QStringLiteral("/usr/bin/python3"),
                                       {testDataPath(QStringLiteral("mime/parse_eml.py")), path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

inline QByteArray payloadOf(const QJsonObject &part)
{
    return QByteArray::fromBase64(part.value(QStringLiteral("payload")).toString().toLatin1());
}

// The part of a parsed message with that Content-ID; empty when none has it.
inline QJsonObject partWithCid(const QJsonObject &parsed, const QString &cid)
{
    for (const QJsonValue &p : parsed.value(QStringLiteral("parts")).toArray())
        if (p.toObject().value(QStringLiteral("cid")).toString() == cid)
            return p.toObject();
    return {};
}

// The decoded text of the first text/html part.
inline QString htmlOf(const QJsonObject &parsed)
{
    for (const QJsonValue &p : parsed.value(QStringLiteral("parts")).toArray())
        if (p.toObject().value(QStringLiteral("type")).toString() == QLatin1String("text/html"))
            return QString::fromUtf8(payloadOf(p.toObject()));
    return {};
}

inline QString headerOf(const QJsonObject &parsed, const QString &name)
{
    const QJsonArray values = parsed.value(QStringLiteral("headers")).toObject().value(name).toArray();
    return values.isEmpty() ? QString() : values.first().toString();
}

// Every line break is CRLF, and no line is longer than maxLine.
inline void expectWellFormedLines(const QByteArray &eml, int maxLine = 78)
{
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < eml.size(); ++i) {
        if (eml[i] == '\r') {
            ASSERT_TRUE(i + 1 < eml.size() && eml[i + 1] == '\n') << "bare CR at " << i;
        } else if (eml[i] == '\n') {
            ASSERT_TRUE(i > 0 && eml[i - 1] == '\r') << "bare LF at " << i;
            EXPECT_LE(i - 1 - lineStart, maxLine) << eml.mid(lineStart, i - 1 - lineStart).toStdString();
            lineStart = i + 1;
        }
    }
    EXPECT_TRUE(eml.endsWith("\r\n"));
}

inline QByteArray headerBlock(const QByteArray &eml)
{
    return eml.left(eml.indexOf("\r\n\r\n") + 2);
}

// Defects Python reports, except the two it raises for the quoted RFC 2047
// "name" that older readers need beside the RFC 2231 filename.
inline QStringList unexpectedDefects(const QJsonObject &parsed)
{
    QStringList list;
    for (const QJsonValue &v : parsed.value(QStringLiteral("defects")).toArray()) {
        const QString d = v.toString();
        if (d.contains(QStringLiteral(" Content-Type: "))
            && (d.contains(QStringLiteral("encoded word inside quoted string"))
                || d.contains(QStringLiteral("missing trailing whitespace after encoded-word"))))
            continue;
        list.append(d);
    }
    return list;
}
