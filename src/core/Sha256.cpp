/*
 * Computes SHA-256 through the platform, behind a State that the header does not show: CNG through
 * win32::Sha256Hash on Windows, an OpenSSL EVP context elsewhere. The constructor sets up the
 * state, addData() feeds it and result() reads the digest. Each step turns a failure into an
 * AppError through fail(). hash() chains the three steps for a single buffer.
 */
#include "core/Sha256.h"

#include "core/AppError.h"

#include <QCoreApplication>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#else
#include <openssl/evp.h>
#endif

namespace {

[[noreturn]] void fail()
{
    throw AppError(QCoreApplication::translate("Sha256", "The system's SHA-256 is not available."));
}

} // namespace

#ifdef Q_OS_WIN

struct Sha256::State
{
    win32::Sha256Hash hash;
};

Sha256::Sha256() : m_state(std::make_unique<State>())
{
    if (!m_state->hash.isValid())
        fail();
}

Sha256::~Sha256() = default;

void Sha256::addData(QByteArrayView bytes)
{
    if (!m_state->hash.add(bytes.data(), size_t(bytes.size())))
        fail();
}

QByteArray Sha256::result() const
{
    QByteArray digest(Size, Qt::Uninitialized);
    if (!m_state->hash.digest(reinterpret_cast<unsigned char *>(digest.data())))
        fail();
    return digest;
}

#else

struct Sha256::State
{
    // EVP_MD_CTX_new may return null; the constructor checks for that before it starts the digest.
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    ~State() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : m_state(std::make_unique<State>())
{
    if (!m_state->context || EVP_DigestInit_ex(m_state->context, EVP_sha256(), nullptr) != 1)
        fail();
}

Sha256::~Sha256() = default;

void Sha256::addData(QByteArrayView bytes)
{
    if (EVP_DigestUpdate(m_state->context, bytes.data(), size_t(bytes.size())) != 1)
        fail();
}

QByteArray Sha256::result() const
{
    // Finishing a digest ends it: a copy is finished instead, so that adding
    // may go on.
    State copy;
    QByteArray digest(Size, Qt::Uninitialized);
    unsigned int size = 0;
    // The running context is copied into a fresh one and the copy is finished, so m_state keeps
    // taking data. A digest of any length but 32 bytes counts as a failure.
    if (!copy.context || EVP_MD_CTX_copy_ex(copy.context, m_state->context) != 1
        || EVP_DigestFinal_ex(copy.context, reinterpret_cast<unsigned char *>(digest.data()), &size) != 1
        || size != unsigned(Size))
        fail();
    return digest;
}

#endif

QByteArray Sha256::hash(QByteArrayView bytes)
{
    Sha256 sha256;
    sha256.addData(bytes);
    return sha256.result();
}
