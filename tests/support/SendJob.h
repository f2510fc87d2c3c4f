#pragma once

#include "core/JobJournal.h"
#include "core/Records.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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

// After a job of contactRows(contacts) was killed and resumed: every contact
// got the message exactly once (received: the recipients the server took),
// or is the one contact the journal leaves unconfirmed, whose message was in
// flight at the kill. Returns the unconfirmed addresses.
inline QStringList expectEveryContactOnce(QStringList received, const QString &journal, int contacts)
{
    EXPECT_EQ(received.removeDuplicates(), 0) << received.join(u' ').toStdString();
    QStringList unconfirmed;
    for (const JournalRecord &r : ReadJournal(journal)) {
        if (r.outcome == JournalOutcome::Unconfirmed)
            unconfirmed << r.address;
    }
    unconfirmed.removeDuplicates();
    EXPECT_LE(unconfirmed.size(), 1);
    for (int i = 1; i <= contacts; ++i) {
        const QString a = QStringLiteral("p%1@example.com").arg(i);
        EXPECT_TRUE(received.contains(a) || unconfirmed.contains(a)) << a.toStdString();
    }
    return unconfirmed;
}
