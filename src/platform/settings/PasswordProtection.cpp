/*
 * Encrypts texts with AES-256-GCM under a random key held in a file of the user, and opens them
 * again. Protect() may create that file, while Unprotect() only reads an existing one. Both get
 * the key from loadKey(), which checks the file's owner and mode on each call. A protected value
 * is the prefix, the nonce, the ciphertext and the tag in that order, and Unprotect() takes it
 * apart by the same lengths. Failures are thrown as TarvoloError.
 */
#include "platform/settings/PasswordProtection.h"

#include "platform/base/Error.h"

#include <QDir>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The prefix and the lengths below fix the stored layout. Changing one of them makes values that
// are already stored impossible to open.
const QByteArray kPrefix = QByteArrayLiteral("TVP1");
constexpr int kKeyLen = 32;
constexpr int kNonceLen = 12;
constexpr int kTagLen = 16;

// Lets CipherCtx free the OpenSSL context on every way out, throws included.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Reads errno, so it must be called before another system call can change it.
QString sysError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A key anyone else could read or swap protects nothing.
void checkPrivate(const struct stat &st, const QString &path, mode_t wantedMode)
{
    if (st.st_uid != geteuid())
        throw TarvoloError(QStringLiteral("The key file %1 belongs to another user.").arg(path));
    // The mask includes the set-id and sticky bits, and the mode must match exactly: even the
    // stricter 0400 is refused. The message shows it in octal, for example 0644.
    if ((st.st_mode & 07777) != wantedMode)
        throw TarvoloError(QStringLiteral("The key file %1 may be read by other users (mode %2).")
                               .arg(path)
                               .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')));
}

void makePrivateFolder(const QString &dir)
{
    const QByteArray native = QFile::encodeName(dir);
    struct stat st {};
    // lstat() does not follow links, so a symbolic link in place of the folder fails the S_ISDIR
    // test below.
    if (::lstat(native.constData(), &st) != 0) {
        QDir().mkpath(QFileInfo(dir).absolutePath());
        // Another process may create the folder between the two calls, so EEXIST is accepted and
        // the second lstat() judges what is there.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            throw TarvoloError(QStringLiteral("Cannot create the folder %1: %2").arg(dir, sysError()));
        if (::lstat(native.constData(), &st) != 0)
            throw TarvoloError(QStringLiteral("Cannot create the folder %1: %2").arg(dir, sysError()));
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        throw TarvoloError(QStringLiteral("The folder %1 is not a folder of this user.").arg(dir));
    // Changed only when group or others have some access: 0755 & 077 is 055, so the mode becomes
    // 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        throw TarvoloError(QStringLiteral("Cannot make the folder %1 private: %2").arg(dir, sysError()));
}

} // namespace

TPasswordProtection::TPasswordProtection(const QString &keyFile) : m_keyFile(keyFile) {}

bool TPasswordProtection::IsProtected(const QByteArray &value) { return value.startsWith(kPrefix); }

// With create false a missing file is an error, because a new key could not open values protected
// under the old one.
QByteArray TPasswordProtection::loadKey(bool create) const
{
    const QByteArray native = QFile::encodeName(m_keyFile);
    // O_NOFOLLOW makes a symbolic link fail with an error other than ENOENT, so a link never leads
    // to the creation of a key.
    int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create) {
        makePrivateFolder(QFileInfo(m_keyFile).absolutePath());
        QByteArray key(kKeyLen, Qt::Uninitialized);
        if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), kKeyLen) != 1)
            throw TarvoloError(QStringLiteral("No random numbers for the password key."));
        // O_EXCL: a second process that got here first keeps its key.
        const QByteArray tmp = native + ".new";
        ::unlink(tmp.constData());
        // The key is written in full under a temporary name first, so the real name never shows a
        // partly written key. The mode is given at creation, which leaves no moment with wider
        // access.
        int out = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0)
            throw TarvoloError(QStringLiteral("Cannot create the key file %1: %2").arg(m_keyFile, sysError()));
        const bool ok = ::write(out, key.constData(), kKeyLen) == kKeyLen && ::fsync(out) == 0;
        ::close(out);
        if (!ok) {
            // Taken before unlink(), which could overwrite errno.
            const QString err = sysError();
            ::unlink(tmp.constData());
            throw TarvoloError(QStringLiteral("Cannot write the key file %1: %2").arg(m_keyFile, err));
        }
        // Unlike rename(), link() fails when the name exists and so cannot replace a key that
        // another process has just made. EEXIST is therefore no error.
        const int linked = ::link(tmp.constData(), native.constData());
        const int linkErr = errno;
        ::unlink(tmp.constData());
        if (linked != 0 && linkErr != EEXIST)
            throw TarvoloError(QStringLiteral("Cannot create the key file %1: %2")
                                   .arg(m_keyFile, QString::fromLocal8Bit(std::strerror(linkErr))));
        // Reads the key back from the real name instead of using the one generated here, so that
        // processes racing to create it all end up with the same key.
        fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0)
        throw TarvoloError(QStringLiteral("Cannot open the key file %1: %2").arg(m_keyFile, sysError()));
    struct stat st {};
    // fstat() looks at the open file, so the checks apply to the very file that is read below,
    // even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw TarvoloError(QStringLiteral("The key file %1 is not a regular file.").arg(m_keyFile));
    }
    // The descriptor is a plain int that nothing closes on a throw, so it is closed here before
    // the error goes on.
    try {
        checkPrivate(st, m_keyFile, 0600);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // One byte more than a key needs: a longer file then reads as 33 bytes and is refused, just
    // like a short one.
    QByteArray key(kKeyLen + 1, Qt::Uninitialized);
    const ssize_t n = ::read(fd, key.data(), key.size());
    ::close(fd);
    if (n != kKeyLen)
        throw TarvoloError(QStringLiteral("The key file %1 is damaged.").arg(m_keyFile));
    key.truncate(kKeyLen);
    return key;
}

QByteArray TPasswordProtection::Protect(const QString &password) const
{
    const QByteArray key = loadKey(true);
    const QByteArray plain = password.toUtf8();
    // GCM requires a new nonce for every encryption under the same key. It also makes the same
    // password give a different value each time.
    QByteArray nonce(kNonceLen, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), kNonceLen) != 1)
        throw TarvoloError(QStringLiteral("No random numbers for the password."));

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    // GCM ciphertext is as long as the text, and the tag follows it. A password of 8 bytes gives 8
    // + 16 = 24 bytes here, and 4 + 12 + 24 = 40 in the returned value.
    QByteArray cipher(plain.size() + kTagLen, Qt::Uninitialized);
    int len = 0, fin = 0;
    // The order of the calls below matters: cipher, nonce length, key and nonce, prefix, text,
    // final step, tag. The first failure stops the chain.
    auto *out = reinterpret_cast<unsigned char *>(cipher.data());
    // The prefix is authenticated too, so it cannot be swapped for another version's.
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) == 1
              && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                                    reinterpret_cast<const unsigned char *>(nonce.constData())) == 1
              && EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(kPrefix.constData()),
                                   kPrefix.size()) == 1
              && EVP_EncryptUpdate(ctx.get(), out, &len, reinterpret_cast<const unsigned char *>(plain.constData()),
                                   plain.size()) == 1
              && EVP_EncryptFinal_ex(ctx.get(), out + len, &fin) == 1
              && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen, out + len + fin) == 1;
    if (!ok)
        throw TarvoloError(QStringLiteral("The password could not be protected."));
    return kPrefix + nonce + cipher;
}

QString TPasswordProtection::Unprotect(const QByteArray &value) const
{
    // The smallest valid value is 4 + 12 + 16 = 32 bytes, which is an empty password. Anything
    // shorter would make bodyLen negative.
    if (!IsProtected(value) || value.size() < kPrefix.size() + kNonceLen + kTagLen)
        throw TarvoloError(QStringLiteral("The stored password is not in a form this program protects."));
    const QByteArray key = loadKey(false);
    const char *nonce = value.constData() + kPrefix.size();
    const char *body = nonce + kNonceLen;
    const int bodyLen = value.size() - kPrefix.size() - kNonceLen - kTagLen;
    QByteArray tag = value.right(kTagLen);

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    QByteArray plain(bodyLen + 16, Qt::Uninitialized);
    int len = 0, fin = 0;
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    // The same sequence as in Protect(), except that the expected tag is set before the final
    // step, which verifies it. Until that step succeeds the bytes in plain are unverified, so a
    // failure must throw and not return them.
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) == 1
              && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                                    reinterpret_cast<const unsigned char *>(nonce)) == 1
              && EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(kPrefix.constData()),
                                   kPrefix.size()) == 1
              && EVP_DecryptUpdate(ctx.get(), out, &len, reinterpret_cast<const unsigned char *>(body), bodyLen) == 1
              && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) == 1
              && EVP_DecryptFinal_ex(ctx.get(), out + len, &fin) == 1;
    if (!ok)
        throw TarvoloError(QStringLiteral("The stored password was altered or protected under another key."));
    plain.truncate(len + fin);
    return QString::fromUtf8(plain);
}
