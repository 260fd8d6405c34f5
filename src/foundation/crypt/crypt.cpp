/*
 * Provides raw RSA on fixed-size blocks, sealing of text with AES-256-GCM, and small hash and
 * encoding helpers. For sealing, fileKey loads or creates one stored key, getCryptKey derives a
 * key per purpose from it, and encrypt and decrypt use the result. setKeyFile must therefore name
 * a file first. The machine identifier is sealed under one derived key and is itself part of the
 * other, so it must be restored before texts bound to it are opened. m_keyMutex guards the key
 * file path and the cached key, not the RSA object or the identifier.
 */
#include "foundation/crypt/crypt.h"

// The game protocol speaks raw RSA without padding on fixed-size blocks, which the low-level RSA
// interface expresses directly.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <fmt/format.h>
#include <zlib.h>

#include "foundation/text/base64.h"
#include "foundation/text/exception.h"
#include "foundation/log/logger.h"
#include "platform/basedirs.h"
#include "platform/newfile.h"

namespace {

// A sealed block is the format byte, the nonce, the cipher text and the tag, in that order, then
// base64. The fixed parts take 1 + 12 + 16 = 29 bytes, so a text of 5 bytes makes a block of 34.
// Changing a size here makes blocks already stored unreadable.
constexpr uint8_t SealFormat = 1;
constexpr std::size_t NonceSize = 12;
constexpr std::size_t TagSize = 16;

BIGNUM* parseDecimal(const std::string& text)
{
    BIGNUM* number = nullptr;
    // BN_dec2bn allocates the number, which the caller then owns, and returns 0 if the text does
    // not begin with one. It stops at the first character that is no digit, so "12x" gives 12.
    if(BN_dec2bn(&number, text.c_str()) == 0)
        return nullptr;
    return number;
}

struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

bool readWhole(int fd, uint8_t* data, std::size_t size)
{
    while(size > 0) {
        const ssize_t n = ::read(fd, data, size);
        // read may deliver less than was asked for, hence the loop. The file ending before size
        // bytes have arrived is a failure, just like a read error.
        if(n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads the key without following a link. Only a key file that is not there at all counts as
// missing; any other trouble is reported, so that a key is never silently replaced.
enum class KeyState { Read, Missing, Unusable };

KeyState readKey(const std::filesystem::path& path, Crypt::Key& key, std::string& reason)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if(fd < 0) {
        if(errno == ENOENT)
            return KeyState::Missing;
        reason = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return KeyState::Unusable;
    }
    struct stat status{};
    // fstat checks the file already opened, so the answer holds for the bytes read below even if
    // the path is given to another file meanwhile.
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    // The size must match exactly; a key file that is too long is refused just like one that is
    // too short.
    const bool read = regular && status.st_size == static_cast<off_t>(key.size()) && readWhole(fd, key.data(), key.size());
    ::close(fd);
    if(read)
        return KeyState::Read;
    reason = regular ? "it is damaged" : "it is not a regular file";
    return KeyState::Unusable;
}

// Makes a new random key readable by the user alone, never in place of a file already there.
KeyState createKey(const std::filesystem::path& path, Crypt::Key& key, std::string& reason)
{
    if(RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        reason = "no random bytes";
        return KeyState::Unusable;
    }
    std::error_code ec;
    // create_directories returns true only when it made a directory, so the permissions of an
    // existing one are left alone.
    if(std::filesystem::create_directories(path.parent_path(), ec))
        std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all, ec);
    const std::string_view bytes(reinterpret_cast<const char*>(key.data()), key.size());
    if(createNewFile(path, bytes, S_IRUSR | S_IWUSR, reason))
        return KeyState::Read;
    // symlink_status does not follow links, so a dangling link also counts as present and readKey
    // gets to name it as the reason.
    if(std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found)
        return readKey(path, key, reason); // another run made it first: use that one, or say why not
    return KeyState::Unusable;
}

std::string configHome() { return userBaseDir("XDG_CONFIG_HOME", ".config"); }

Crypt::Key keyedHash(const Crypt::Key& key, std::string_view data)
{
    Crypt::Key out{};
    unsigned int length = 0;
    // HMAC-SHA256 writes 32 bytes straight into the key, so Crypt::Key must never be shorter than
    // that.
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const uint8_t*>(data.data()), data.size(),
         out.data(), &length);
    return out;
}

std::optional<Crypt::Uuid> parseUuid(std::string_view text)
{
    if(text.size() >= 2 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, text.size() - 2);
    std::string digits;
    for(char c : text) {
        // Hyphens are skipped wherever they stand; what counts is that exactly 32 hexadecimal
        // digits remain.
        if(c == '-')
            continue;
        if(!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        digits += c;
    }
    if(digits.size() != 32)
        return std::nullopt;
    Crypt::Uuid uuid{};
    // Two digits make one byte: "0aff..." starts with 10 and 255. stoi cannot throw here, as every
    // character was checked above.
    for(std::size_t i = 0; i < uuid.size(); ++i)
        uuid[i] = static_cast<uint8_t>(std::stoi(digits.substr(i * 2, 2), nullptr, 16));
    return uuid;
}

} // namespace

Crypt::Crypt() : m_rsa(RSA_new()) {}

Crypt::~Crypt()
{
    RSA_free(m_rsa);
}

bool Crypt::rsaEncrypt(uint8_t* buffer, int size)
{
    // Without padding the block must be exactly as long as the modulus, for example 128 bytes for
    // a 1024-bit key. The result replaces the input in the same buffer.
    if(rsaGetSize() == 0 || size != RSA_size(m_rsa))
        return false;
    // OpenSSL also refuses a block whose value, read as a number, is not below the modulus.
    return RSA_public_encrypt(size, buffer, buffer, m_rsa, RSA_NO_PADDING) != -1;
}

bool Crypt::rsaDecrypt(uint8_t* buffer, int size)
{
    // Needs the private exponent too, so both rsaSetPublicKey and rsaSetPrivateKey must have been
    // called, in that order.
    if(rsaGetSize() == 0 || size != RSA_size(m_rsa))
        return false;
    return RSA_private_decrypt(size, buffer, buffer, m_rsa, RSA_NO_PADDING) != -1;
}

int Crypt::rsaGetSize()
{
    const BIGNUM* n = nullptr;
    RSA_get0_key(m_rsa, &n, nullptr, nullptr);
    // RSA_size may not be asked of a key without a modulus, so 0 stands for "no key yet" and the
    // callers test for it.
    return n ? RSA_size(m_rsa) : 0;
}

bool Crypt::rsaSetPublicKey(const std::string& n, const std::string& e)
{
    BIGNUM* bn = parseDecimal(n);
    BIGNUM* be = parseDecimal(e);
    // A part that is no number keeps its value.
    const BIGNUM* oldN = nullptr;
    const BIGNUM* oldE = nullptr;
    RSA_get0_key(m_rsa, &oldN, &oldE, nullptr);
    if(!bn && oldN)
        bn = BN_dup(oldN);
    if(!be && oldE)
        be = BN_dup(oldE);
    // A new key object: the library keeps state computed from the first modulus it used, which
    // setting another modulus on the same object would leave in place.
    RSA* fresh = RSA_new();
    // On success the new key owns both numbers; on failure they are still ours and are freed here,
    // which is harmless for null. m_rsa is replaced only after success, so a failed call keeps the
    // old key. The private parts are not carried over, so rsaSetPrivateKey has to follow each
    // successful change.
    if(!fresh || RSA_set0_key(fresh, bn, be, nullptr) != 1) {
        BN_free(bn);
        BN_free(be);
        RSA_free(fresh);
        return false;
    }
    RSA_free(m_rsa);
    m_rsa = fresh;
    return true;
}

bool Crypt::rsaSetPrivateKey(const std::string& p, const std::string& q, const std::string& d)
{
    BIGNUM* bd = parseDecimal(d);
    // Null for modulus and exponent means "keep what is there", which works only once a public key
    // is set. If the call fails, ownership of the number has not moved.
    if(RSA_set0_key(m_rsa, nullptr, nullptr, bd) != 1)
        BN_free(bd);
    BIGNUM* bp = parseDecimal(p);
    BIGNUM* bq = parseDecimal(q);
    // The factors are taken over together or not at all, so both are freed on failure.
    if(RSA_set0_factors(m_rsa, bp, bq) != 1) {
        BN_free(bp);
        BN_free(bq);
        return false;
    }
    return true;
}

void Crypt::setKeyFile(const std::filesystem::path& path)
{
    std::lock_guard lock(m_keyMutex);
    m_keyFile = path;
    // Makes the next fileKey() read from the new path instead of returning the cached key.
    m_fileKeyLoaded = false;
}

// A copy taken under the lock: another thread may point sealing at a new key file meanwhile.
std::optional<Crypt::Key> Crypt::fileKey()
{
    std::lock_guard lock(m_keyMutex);
    if(!m_fileKeyLoaded) {
        // Scripts may seal before the user directory names the key file: they get an empty
        // text, and the log says why.
        if(m_keyFile.empty()) {
            g_logger.error("Sealing is unavailable: no sealing key file is set yet (the user directory is not set up)");
            return std::nullopt;
        }
        std::string reason;
        KeyState state = readKey(m_keyFile, m_fileKey, reason);
        // A key is made only where none exists. A damaged or unreadable file is left as it is,
        // because a new key could not open anything sealed with the old one.
        if(state == KeyState::Missing)
            state = createKey(m_keyFile, m_fileKey, reason);
        if(state != KeyState::Read) {
            // Tried again at the next use, once the file has been mended.
            g_logger.error(fmt::format("Sealing is unavailable: the key file '{}' cannot be used: {}", m_keyFile.string(), reason));
            return std::nullopt;
        }
        m_fileKeyLoaded = true;
    }
    return m_fileKey;
}

std::filesystem::path Crypt::defaultKeyFile(const std::string& compactName)
{
    const std::string config = configHome();
    // An empty path, given to setKeyFile, leaves sealing unavailable. Otherwise the name "korvo"
    // leads to korvo/sealing.key below the configuration directory.
    if(config.empty() || compactName.empty())
        return {};
    return std::filesystem::path(config) / compactName / "sealing.key";
}

std::optional<Crypt::Key> Crypt::getCryptKey(bool useMachineUUID)
{
    // Distinct keys per purpose, derived from the one stored key.
    std::string label = useMachineUUID ? "korvo sealed text" : "korvo machine identifier";
    // Binds sealed texts to this identifier: under another one the derived key differs and they do
    // not open. The identifier's own key must leave it out, since setMachineUUID has to open the
    // sealed identifier before it is known.
    if(useMachineUUID)
        label.append(reinterpret_cast<const char*>(m_machineUuid.data()), m_machineUuid.size());
    const std::optional<Key> base = fileKey();
    if(!base)
        return std::nullopt;
    return keyedHash(*base, label);
}

std::string Crypt::encrypt(std::string_view text, bool useMachineUUID)
{
    // No usable key gives an empty text, while a failure of the library further down throws;
    // callers have to expect both.
    const std::optional<Key> key = getCryptKey(useMachineUUID);
    if(!key)
        return {};
    std::string block(1 + NonceSize + text.size() + TagSize, '\0');
    auto* out = reinterpret_cast<uint8_t*>(block.data());
    out[0] = SealFormat;
    uint8_t* nonce = out + 1;
    uint8_t* cipher = nonce + NonceSize;
    uint8_t* tag = cipher + text.size();
    if(useMachineUUID) {
        // A fresh random nonce makes the same text seal differently each time, and keeps a nonce
        // from being used for two texts under one key.
        if(RAND_bytes(nonce, NonceSize) != 1)
            throw stdext::exception("unable to seal text: no random bytes");
    } else {
        // The machine identifier is sealed to the same text every time: the nonce is a keyed hash
        // of the text, so a nonce repeats only with its own text (which then seals alike).
        const Key nonceKey = keyedHash(*key, "korvo synthetic nonce");
        const Key synthetic = keyedHash(nonceKey, text);
        std::copy_n(synthetic.begin(), NonceSize, nonce);
    }

    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    // The chain stops at the first step that fails. GCM output is as long as its input, so the
    // cipher text fits the space reserved for it, and the tag can be fetched only after the final
    // step.
    const bool sealed = context && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) == 1
        && EVP_EncryptUpdate(context.get(), cipher, &length, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size())) == 1
        && EVP_EncryptFinal_ex(context.get(), cipher + length, &length) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagSize, tag) == 1;
    if(!sealed)
        throw stdext::exception("unable to seal text");
    return base64::encode(block);
}

std::string Crypt::decrypt(std::string_view sealed, bool useMachineUUID)
{
    const auto block = base64::decode(sealed);
    // The size test must come before the subtraction below, which would wrap around for a block
    // shorter than 29 bytes. A block of exactly 29 holds an empty text.
    if(!block || block->size() < 1 + NonceSize + TagSize || static_cast<uint8_t>((*block)[0]) != SealFormat)
        return {};
    const std::optional<Key> key = getCryptKey(useMachineUUID);
    if(!key)
        return {};
    const auto* in = reinterpret_cast<const uint8_t*>(block->data());
    const uint8_t* nonce = in + 1;
    const uint8_t* cipher = nonce + NonceSize;
    const std::size_t cipherSize = block->size() - 1 - NonceSize - TagSize;
    std::array<uint8_t, TagSize> tag{};
    // Copied because the OpenSSL call that sets the tag takes a pointer to writable memory, while
    // the block is const here.
    std::copy_n(cipher + cipherSize, TagSize, tag.begin());

    std::string text(cipherSize, '\0');
    auto* plain = reinterpret_cast<uint8_t*>(text.data());
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    // The tag has to be set before the final step, which compares it with the data. Until that
    // succeeds the decrypted bytes are unverified, so they are returned only if the whole chain
    // did. An empty result can thus mean a failure or a sealed empty text.
    const bool opened = context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) == 1
        && EVP_DecryptUpdate(context.get(), plain, &length, cipher, static_cast<int>(cipherSize)) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) == 1
        && EVP_DecryptFinal_ex(context.get(), plain + length, &length) == 1;
    return opened ? text : std::string{};
}

std::string Crypt::uuidText(const Uuid& uuid)
{
    std::string text;
    for(std::size_t i = 0; i < uuid.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits: 36
        // characters, the length setMachineUUID expects.
        if(i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += fmt::format("{:02x}", uuid[i]);
    }
    return text;
}

std::string Crypt::genUUID()
{
    Uuid uuid{};
    uuid_generate_random(uuid.data());
    return uuidText(uuid);
}

std::string Crypt::getMachineUUID()
{
    // All zeros means that no identifier is set yet. The first call makes one and keeps it in
    // memory, so later calls return the same sealed text; storing it for the next run is up to the
    // caller.
    if(std::all_of(m_machineUuid.begin(), m_machineUuid.end(), [](uint8_t b) { return b == 0; }))
        uuid_generate_random(m_machineUuid.data());
    return encrypt(uuidText(m_machineUuid), false);
}

bool Crypt::setMachineUUID(std::string_view sealed)
{
    if(sealed.empty())
        return false;
    const std::string text = decrypt(sealed, false);
    // Text that does not open, or has another length, returns false and keeps the current
    // identifier. Only 36 characters that are no identifier throw.
    if(text.size() != 36)
        return false;
    const auto uuid = parseUuid(text);
    if(!uuid)
        throw stdext::exception("invalid machine identifier '{}'", text);
    m_machineUuid = *uuid;
    return true;
}

std::string Crypt::base64Decode(std::string_view text)
{
    // Invalid input gives an empty result, the same as empty input does.
    return base64::decode(text).value_or(std::string{});
}

std::string Crypt::base64Encode(std::string_view bytes)
{
    return base64::encode(bytes);
}

std::string Crypt::crc32(std::string_view text, bool upperCase)
{
    const uLong crc = ::crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    // Leading zeros are not written, so the result can be shorter than 8 digits: 0x0000ab12 gives
    // "ab12".
    return upperCase ? fmt::format("{:X}", crc) : fmt::format("{:x}", crc);
}

std::string Crypt::sha256(std::string_view text)
{
    std::array<uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if(EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        return {};
    std::string hex;
    // The buffer has room for the largest digest, so only the length reported is written: 32
    // bytes, or 64 digits, each byte padded to two.
    for(unsigned int i = 0; i < length; ++i)
        hex += fmt::format("{:02x}", digest[i]);
    return hex;
}
