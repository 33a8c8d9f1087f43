#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// The SHA-256 of a log's bytes, which a record names its log by and a review
// tells copies apart with: over a period's logs, hashing is most of the
// work. Hand-written over the system's cryptography (libcrypto on Linux,
// CNG on Windows) because QCryptographicHash hashes in plain C, without the
// processor's SHA instructions, at about a tenth of their speed.
//
// Throws AppError when the system gives no SHA-256, which only a broken
// installation does.
class Sha256
{
public:
    static constexpr int Size = 32;

    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(QByteArrayView bytes);
    // The 32 bytes of the digest of what was added so far; more may be added
    // after it, as with QCryptographicHash.
    QByteArray result() const;

    static QByteArray hash(QByteArrayView bytes);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
