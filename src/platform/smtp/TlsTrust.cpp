/*
 * Identifies server certificates by SHA-256 fingerprint, describes them for the user, and adds
 * extra authorities to a TLS configuration. Fingerprints computed from a certificate and those
 * normalized from text go through the same formatting, so the two can be compared as plain
 * strings.
 */
#include "platform/smtp/TlsTrust.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace {

QString colonHex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex(':').toUpper()); }

// An invalid date gives "?"; others are converted to UTC, which the label in validity() relies on.
QString dateText(const QDateTime &when)
{
    return when.isValid() ? when.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("?");
}

} // namespace

QString certificateFingerprint(const QSslCertificate &certificate)
{
    return colonHex(certificate.digest(QCryptographicHash::Sha256));
}

// Takes a fingerprint with or without colons and blanks, in either case: "ab:cd ..." and "ABCD..."
// both become "AB:CD:...". Anything but 64 hex digits (32 bytes) gives a null string.
QString normalizeFingerprint(const QString &text)
{
    QString hex = text;
    hex.remove(QRegularExpression(QStringLiteral("[\\s:]")));
    static const QRegularExpression sha256(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (!sha256.match(hex).hasMatch())
        return QString();
    return colonHex(QByteArray::fromHex(hex.toLatin1()));
}

TlsPeerCertificate describeCertificate(const QSslCertificate &certificate, const QString &host, quint16 port)
{
    TlsPeerCertificate c;
    c.host = host;
    c.port = port;
    c.subject = certificate.subjectDisplayName();
    c.issuer = certificate.issuerDisplayName();
    c.validFrom = certificate.effectiveDate();
    c.validUntil = certificate.expiryDate();
    c.sha256 = certificateFingerprint(certificate);
    return c;
}

QString TlsPeerCertificate::validity() const
{
    return QStringLiteral("from %1 to %2 (UTC)").arg(dateText(validFrom), dateText(validUntil));
}

QString TlsPeerCertificate::describe() const
{
    return QStringLiteral("Certificate for \"%1\", issued by \"%2\", valid %3, SHA-256 fingerprint %4")
        .arg(subject, issuer, validity(), sha256);
}

// Compares the exact spelling made by certificateFingerprint(), upper-case with colons. A null
// certificate is never pinned.
bool TlsTrust::isPinned(const QSslCertificate &certificate) const
{
    return !certificate.isNull() && pinnedSha256.contains(certificateFingerprint(certificate));
}

// True without a configured file, as there is nothing to read. A file that yields no PEM
// certificate counts as unreadable. FixedString keeps characters such as * in the path from acting
// as wildcards.
bool TlsTrust::caFileReadable() const
{
    return caFile.isEmpty()
           || !QSslCertificate::fromPath(caFile, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString).isEmpty();
}

// When the file yields no certificate this returns false and leaves tls as it was.
bool TlsTrust::addAuthorities(QSslConfiguration &tls) const
{
    if (caFile.isEmpty())
        return true;
    // The path form adds to the system's roots; the list forms replace them.
    return caFileReadable() && tls.addCaCertificates(caFile, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
}
