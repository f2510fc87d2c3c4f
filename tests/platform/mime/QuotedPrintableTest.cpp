#include "platform/mime/MimeEncoding.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

namespace {

// Line breaks as the encoder writes them: any CR, LF or CR LF becomes CR LF.
QByteArray canonical(const QByteArray &in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\r' || in[i] == '\n') {
            if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else {
            out += in[i];
        }
    }
    return out;
}

} // namespace

// Bodies whose runs end right at the line limit, dots at a line's start,
// blanks before a line break and bytes that must be escaped: every line stays
// within 76 characters, none begins with a dot or ends in a blank, and
// Python's quopri gives back the bytes that went in.
TEST(QuotedPrintable, KeepsTheLineRulesAndDecodesToTheInput)
{
    QList<QByteArray> inputs = {
        QByteArray(75, 'a'),
        QByteArray(76, 'a'),
        QByteArray(77, 'a') + "\r\n" + QByteArray(150, 'b'),
        QByteArray(74, 'x') + "=" + QByteArray(10, 'y'),
        QByteArray(75, 'x') + "." + QByteArray(80, 'y'),
        ".starts with a dot\n.and again\r.and CR\r\n.",
        "blank at the end \r\ntab at the end\t\nlast blank ",
        QByteArray(73, 'z') + " \r\n",
        "caf\xc3\xa9 na\xc3\xafve \xe2\x82\xac = 5",
        QByteArray(200, '='),
        QByteArray(300, ' ') + "x",
    };
    QRandomGenerator rng(17);
    const char alphabet[] = "ab. =\t\r\n\xc3\xa9";
    for (int k = 0; k < 40; ++k) {
        QByteArray s;
        for (int i = 0, n = int(rng.bounded(400)); i < n; ++i)
            s += alphabet[rng.bounded(int(sizeof alphabet) - 1)];
        inputs << s;
    }

    const QString dir = makeTempSubdir();
    for (qsizetype k = 0; k < inputs.size(); ++k) {
        const QByteArray encoded = Mime::encodeQuotedPrintable(inputs[k]);
        for (const QByteArray &line : encoded.split('\n')) {
            const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
            EXPECT_LE(text.size(), 76) << k;
            EXPECT_FALSE(text.startsWith('.')) << k;
            EXPECT_FALSE(text.endsWith(' ') || text.endsWith('\t')) << k;
            for (const char c : text)
                EXPECT_TRUE((c >= 32 && c <= 126) || c == '\t') << k;
        }
        QFile in(dir + QStringLiteral("/%1.qp").arg(k));
        ASSERT_TRUE(in.open(QIODevice::WriteOnly));
        in.write(encoded);
    }
    const ProcessResult decoded = runPython(QStringLiteral(R"(
import quopri, sys
for k in range(int(sys.argv[2])):
    data = quopri.decodestring(open('%s/%d.qp' % (sys.argv[1], k), 'rb').read())
    open('%s/%d.out' % (sys.argv[1], k), 'wb').write(data)
)"),
                                            {dir, QString::number(inputs.size())});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    for (qsizetype k = 0; k < inputs.size(); ++k) {
        QFile out(dir + QStringLiteral("/%1.out").arg(k));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), canonical(inputs[k])) << k;
    }
}
