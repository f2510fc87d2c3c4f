#include "platform/docx/DocxPackage.h"

#include "PackageBuilder.h"
#include "platform/base/Error.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

void put16(QByteArray &b, quint16 v)
{
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}

void put32(QByteArray &b, quint32 v)
{
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}

// A ZIP with one deflated entry whose headers claim `claimedSize` bytes
// while the data inflates to all of `content`.
QByteArray lyingZip(const QByteArray &content, quint32 claimedSize)
{
    // qCompress gives a 4-byte length, a 2-byte zlib header, raw deflate
    // data and a 4-byte Adler-32: the ZIP entry wants the raw part.
    const QByteArray z = qCompress(content, 9);
    const QByteArray deflated = z.mid(6, z.size() - 10);
    const QByteArray name = "word/document.xml";
    QByteArray local;
    put32(local, 0x04034b50);
    put16(local, 20); put16(local, 0); put16(local, 8); put16(local, 0); put16(local, 0);
    put32(local, 0); put32(local, quint32(deflated.size())); put32(local, claimedSize);
    put16(local, quint16(name.size())); put16(local, 0);
    local += name;
    QByteArray central;
    put32(central, 0x02014b50);
    put16(central, 20); put16(central, 20); put16(central, 0); put16(central, 8); put16(central, 0); put16(central, 0);
    put32(central, 0); put32(central, quint32(deflated.size())); put32(central, claimedSize);
    put16(central, quint16(name.size())); put16(central, 0); put16(central, 0); put16(central, 0); put16(central, 0);
    put32(central, 0); put32(central, 0);
    central += name;
    QByteArray end;
    put32(end, 0x06054b50);
    put16(end, 0); put16(end, 0); put16(end, 1); put16(end, 1);
    put32(end, quint32(central.size())); put32(end, quint32(local.size() + deflated.size())); put16(end, 0);
    return local + deflated + central + end;
}

QString readError(DocxPackage &package, const QString &part)
{
    try {
        package.read(part);
    } catch (const TarvoloError &e) {
        return e.message();
    }
    return QString();
}

TEST(DocxPackage, APartIsBoundedByWhatItInflatesToNotByWhatItClaims)
{
    const QByteArray big(2 * 1024 * 1024, ' ');
    DocxPackage liar(lyingZip(big, 1000), QStringLiteral("liar.docx"), 1024 * 1024);
    const QString message = readError(liar, QStringLiteral("word/document.xml"));
    EXPECT_TRUE(message.contains(QLatin1String("liar.docx"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("too large"))) << message.toStdString();

    DocxPackage honest(buildZip({{QStringLiteral("word/document.xml"), big}}), QStringLiteral("honest.docx"),
                       1024 * 1024);
    EXPECT_TRUE(readError(honest, QStringLiteral("word/document.xml")).contains(QLatin1String("too large")));

    // within the bound the same kind of entry reads back whole
    const QByteArray small(1000, 'x');
    DocxPackage fine(buildZip({{QStringLiteral("Word/Document.xml"), small}}), QStringLiteral("fine.docx"), 1024 * 1024);
    EXPECT_EQ(fine.read(QStringLiteral("/word/document.xml")), small); // part names ignore case and a leading '/'
    EXPECT_TRUE(fine.readOptional(QStringLiteral("word/none.xml")).isEmpty());
}

} // namespace
