/*
 * Checks the memory cost of large inputs by running the command-line program as a separate process
 * and comparing its peak, in bytes, with a limit derived from the input. Each test first puts its
 * input on disk, then starts the program through runCliMeasuringPeak, which hands back the peak
 * through its last argument. The exit status and the error text or the resulting message are
 * checked as well, because a run that stopped early for another reason would also have a low peak.
 * The last test needs an SMTP server running before the program starts.
 */
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

// Inputs that once cost many times their size: the peak memory of the
// process that reads them must stay a fraction of it.

namespace {

constexpr qint64 kMB = qint64(1) << 20;

// head, then `megabytes` MB of the repeated piece, then tail.
QString writeLargeFile(const QString &name, const QByteArray &head, const QByteArray &piece, int megabytes,
                       const QByteArray &tail)
{
    // The result is the path, or an empty string if the file cannot be opened or a write comes up
    // short, so callers check it before running the program. The piece must not be empty, or the
    // loop that fills the chunk would not end.
    const QString path = makeTempSubdir(QStringLiteral("large")) + u'/' + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray chunk;
    while (chunk.size() < kMB)
        chunk += piece;
    // Cut to exactly 1 MB so that the file size follows from the count alone. The cut may split a
    // piece: 1,048,576 is not a multiple of 5, so a chunk of "a,b\nc" ends with a lone "a".
    chunk.truncate(kMB);
    bool ok = f.write(head) == head.size();
    for (int i = 0; ok && i < megabytes; ++i)
        ok = f.write(chunk) == chunk.size();
    ok = ok && f.write(tail) == tail.size();
    return ok ? path : QString();
}

} // namespace

TEST(CliMemory, ACsvCellOverTheLimitIsRefusedWhileReading)
{
    constexpr int kCellMB = 320;
    struct {
        const char *name;
        QByteArray head, piece, tail;
    } cases[] = {
        {"plain cell", "Name,Email\nAnna,", "x", "\n"},
        // Commas and line breaks inside quotes: the second thread starts in the cell.
        {"quoted cell", "Name,Email\nAnna,\"", "a,b\nc", "\"\n"},
    };
    for (const auto &c : cases) {
        const QString path = writeLargeFile(QStringLiteral("cell.csv"), c.head, c.piece, kCellMB, c.tail);
        ASSERT_FALSE(path.isEmpty());
        qint64 peak = 0;
        // Both cases must name row 2, the one after the header. In the quoted case this also shows
        // that the line breaks inside the quotes are not counted as rows.
        const ProcessResult r = runCliMeasuringPeak({QStringLiteral("read-list"), path}, peak);
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_TRUE(r.err.contains("cannot be read: row 2: a cell is longer than 32 MB.")) << c.name << r.err.constData();
        // Half of 320 MB is 160 MB: room for a cell up to the 32 MB limit, but not for the whole
        // file.
        EXPECT_LT(peak, kCellMB * kMB / 2) << c.name;
        QFile::remove(path);
    }
}

TEST(CliMemory, AnXlsxSheetOverTheCellCapIsRefusedBeforeItsCellsAreStored)
{
    // 4,200 rows ending in the last column stand for 68.8 million cells: a
    // small file whose table would take over half a gigabyte.
    const QString path = makeTempSubdir(QStringLiteral("xlsx")) + QStringLiteral("/wide.xlsx");
    // Only the last of 16,384 columns holds a value. 4,200 x 16,384 is 68,812,800 cells, just over
    // the cap; 4,096 rows would make exactly 67,108,864 and not exceed it.
    const ProcessResult made = runPython(QStringLiteral("import sys, openpyxl\n"
                                                        "wb = openpyxl.Workbook(write_only=True)\n"
                                                        "ws = wb.create_sheet()\n"
                                                        "for i in range(4200): ws.append([None] * 16383 + ['x'])\n"
                                                        "wb.save(sys.argv[1])\n"),
                                         {path});
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    qint64 peak = 0;
    const ProcessResult r = runCliMeasuringPeak({QStringLiteral("read-list"), path}, peak);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("the sheet has more than 67,108,864 cells")) << r.err.constData();
    EXPECT_LT(peak, 256 * kMB);
}

TEST(CliMemory, AMessageWithALargeAttachmentCostsAboutItsOwnSize)
{
    constexpr int kAttachmentMB = 160;
    const QString attachment = writeLargeFile(QStringLiteral("big.bin"), {}, "0123456789abcdefghij\x01\xff", kAttachmentMB, {});
    ASSERT_FALSE(attachment.isEmpty());
    const QString dir = makeTempSubdir(QStringLiteral("msg"));
    writeFile(dir + QStringLiteral("/list.csv"), "anna@example.com,Anna\n");
    writeFile(dir + QStringLiteral("/letter.html"), "<p>Dear [%COL_2%]</p>\n");
    qint64 peak = 0;
    const ProcessResult r = runCliMeasuringPeak(
        {QStringLiteral("build-message"), QStringLiteral("--list"), dir + QStringLiteral("/list.csv"),
         QStringLiteral("--row"), QStringLiteral("1"), QStringLiteral("--column"), QStringLiteral("1"),
         QStringLiteral("--template"), dir + QStringLiteral("/letter.html"), QStringLiteral("--subject"),
         QStringLiteral("Files"), QStringLiteral("--attach"), attachment, QStringLiteral("--from"),
         QStringLiteral("me@example.com"), QStringLiteral("--out"), dir + QStringLiteral("/m.eml")},
        peak);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Base64 turns each 3 bytes, rounded up, into 4 characters, and each 76 characters take a line
    // break of 2 more. For 160 MB that is 55,924,054 groups, 223,696,216 characters and
    // 229,582,958 bytes with line breaks. The product before the last division needs the 64 bits
    // that kMB brings in.
    const qint64 encoded = (kAttachmentMB * kMB + 2) / 3 * 4 * 78 / 76;
    const qint64 size = QFileInfo(dir + QStringLiteral("/m.eml")).size();
    EXPECT_GT(size, encoded);
    // The 4,096 bytes leave room for the headers, the letter and the part boundaries.
    EXPECT_LT(size, encoded + 4096);
    // The message itself and the program; no copy of the file or of its encoding.
    EXPECT_LT(peak, size + 96 * kMB);
    QFile::remove(attachment);
}

// Sending holds the message once: it is dot-stuffed and written a piece at a
// time, never copied whole.
TEST(CliMemory, SendingALargeMessageCostsAboutItsOwnSize)
{
    constexpr int kAttachmentMB = 96;
    const QString attachment = writeLargeFile(QStringLiteral("big.bin"), {}, ".\n.0123456789\r\n", kAttachmentMB, {});
    ASSERT_FALSE(attachment.isEmpty());
    SmtpTestServer::Options o;
    o.extraArgs = {QStringLiteral("--size-limit"), QStringLiteral("0")};
    SmtpTestServer smtp(o);
    const QString dir = makeTempSubdir(QStringLiteral("send"));
    writeFile(dir + QStringLiteral("/list.csv"), "anna@example.com,Anna\n");
    writeFile(dir + QStringLiteral("/letter.html"), "<p>Dear [%COL_2%]</p>\n");
    qint64 peak = 0;
    const ProcessResult r = runCliMeasuringPeak(
        {QStringLiteral("send"), QStringLiteral("--list"), dir + QStringLiteral("/list.csv"), QStringLiteral("--column"),
         QStringLiteral("1"), QStringLiteral("--template"), dir + QStringLiteral("/letter.html"),
         QStringLiteral("--subject"), QStringLiteral("Files"), QStringLiteral("--attach"), attachment,
         QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
         QString::number(smtp.port()), QStringLiteral("--user"), QStringLiteral("me@example.com")},
        peak);
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const QList<SmtpTestServer::Message> mail = smtp.receivedMessages();
    ASSERT_EQ(mail.size(), 1);
    const qint64 size = mail[0].data.size();
    // The growth by base64 alone, 96 MB to 128 MB, without line breaks. It also makes the next
    // limit meaningful: a second copy of over 128 MB would not fit into the 96 MB allowed on top.
    EXPECT_GT(size, qint64(kAttachmentMB) * kMB * 4 / 3);
    RecordProperty("peak_mb", int(peak / kMB));
    // The message itself and the program; no stuffed copy of it.
    EXPECT_LT(peak, size + 96 * kMB) << "peak " << peak / kMB << " MB for a message of " << size / kMB << " MB";
    QFile::remove(attachment);
}
