#pragma once

#include "core/Records.h"
#include "support/TestSupport.h"

#include <QByteArray>

// A send job against the test SMTP server, as the send task and its window
// are tested.

// The record of a server on this machine that sends as sender@example.com.
inline TEmailSvr localServer(quint16 port)
{
    TEmailSvr svr;
    svr.SvrName = QStringLiteral("127.0.0.1");
    svr.SvrPort = port;
    svr.SvrUserName = QStringLiteral("sender@example.com");
    return svr;
}

// A job over a CSV list whose second column holds the addresses and an HTML
// template that merges the first column, both in a new folder.
inline TEmailerSetup csvJob(const QByteArray &csv)
{
    const QString dir = makeTempSubdir(QStringLiteral("job"));
    TEmailerSetup j;
    j.ListDataFile = dir + QStringLiteral("/members.csv");
    writeFile(j.ListDataFile, csv);
    j.ListDataFile_EmailColIndex = 1;
    j.EmailTemplateFile = dir + QStringLiteral("/t.html");
    writeFile(j.EmailTemplateFile, "<html><body><p>Dear [%COL_1%],</p></body></html>");
    j.EmailSubject = QStringLiteral("Hello [%COL_1%]");
    j.SvrUserName = QStringLiteral("sender@example.com");
    return j;
}

// n contacts: "P1,p1@example.com", "P2,p2@example.com", ...
inline QByteArray contactRows(int n)
{
    QByteArray csv;
    for (int i = 1; i <= n; ++i)
        csv += "P" + QByteArray::number(i) + ",p" + QByteArray::number(i) + "@example.com\n";
    return csv;
}
