#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QSslCertificate;
class QSslConfiguration;

// What a server presented that could not be verified: enough for a person
// to decide whether it is their own server's certificate.
struct TlsPeerCertificate {
    QString host;
    quint16 port = 0;
    QString subject; // whom it is for
    QString issuer;  // who issued it
    QDateTime validFrom;
    QDateTime validUntil;
    QString sha256; // "AB:CD:..." as mail clients show it
    // A different certificate had been trusted for this host and port.
    bool changed = false;

    // "Certificate for "x", issued by "y", valid from 2026-01-01 to
    // 2027-01-01 (UTC), SHA-256 fingerprint AB:CD:..."
    QString describe() const;
    // "from 2026-01-01 10:00 to 2027-01-01 10:00 (UTC)"
    QString validity() const;
};

// The extra trust a connection may be given beyond the system's roots: the
// certificates the user chose to trust for this very host and port, by their
// SHA-256 fingerprint, and a file of further authorities (PEM). A pinned
// certificate is accepted whatever its chain or name says; everything else
// is verified in full.
struct TlsTrust {
    QStringList pinnedSha256; // normalised, see normalizeFingerprint()
    QString caFile;           // empty: the system's roots only

    bool isPinned(const QSslCertificate &certificate) const;
    // Whether caFile is empty or holds at least one certificate (PEM).
    bool caFileReadable() const;
    // Adds the authorities of caFile to tls, keeping the system's roots.
    // Returns false when the file holds no certificate it can read.
    bool addAuthorities(QSslConfiguration &tls) const;
};

// The SHA-256 fingerprint of a certificate, "AB:CD:..." (upper case).
QString certificateFingerprint(const QSslCertificate &certificate);
// A fingerprint as typed, with or without colons or spaces, in any letter
// case, brought to the form above; empty unless it is 32 bytes of hex.
QString normalizeFingerprint(const QString &text);
TlsPeerCertificate describeCertificate(const QSslCertificate &certificate, const QString &host, quint16 port);
