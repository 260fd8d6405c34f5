#include <gtest/gtest.h>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <vector>
#include <sys/stat.h>

#include "foundation/crypt/crypt.h"
#include "foundation/text/exception.h"
#include "support/logsince.h"
#include "support/tempdir.h"
#include "support/testworld/worldrsakey.h"

namespace {

TEST(Base64, KnownVectorsBothWays)
{
    const std::pair<std::string_view, std::string_view> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string_view("\0\xff\x10", 3), "AP8Q"},
    };
    for(const auto& [plain, text] : vectors) {
        EXPECT_EQ(Crypt::base64Encode(plain), text);
        EXPECT_EQ(Crypt::base64Decode(text), plain) << text;
    }
}

TEST(Base64, InvalidTextsDecodeToNothing)
{
    for(std::string_view text : {"Zg=", "Z", "Zm9v!A==", "Zg==Zg==", "Z===", "Zm=v", "Zm9vY\nmFy"})
        EXPECT_EQ(Crypt::base64Decode(text), "") << text;
}

TEST(Crc32, TextsWithoutLeadingZeros)
{
    EXPECT_EQ(Crypt::crc32("", false), "0");
    EXPECT_EQ(Crypt::crc32("123456789", false), "cbf43926");
    EXPECT_EQ(Crypt::crc32("123456789", true), "CBF43926");
    EXPECT_EQ(Crypt::crc32("a", false), "e8b7be43");
    // "hello world!" has a CRC whose top nibble is zero: seven digits.
    EXPECT_EQ(Crypt::crc32("hello world!", false), "3b4c26d");
    EXPECT_EQ(Crypt::crc32("hi", false), "d8932aac");
}

TEST(Sha256, KnownDigests)
{
    EXPECT_EQ(Crypt::sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Crypt::sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Uuid, RandomUuidsAreVersionFour)
{
    const std::string uuid = g_crypt.genUUID();
    ASSERT_EQ(uuid.size(), 36u);
    EXPECT_EQ(uuid[14], '4');
    EXPECT_NE(std::string_view("89ab").find(uuid[19]), std::string_view::npos);
    EXPECT_NE(uuid, g_crypt.genUUID());
}

class SealingTest : public ::testing::Test
{
protected:
    void SetUp() override { crypt.setKeyFile(dir / "keys" / "sealing.key"); }
    TempDir dir;
    Crypt crypt;
};

TEST_F(SealingTest, SealedTextsOpenWithTheSameKeyOnly)
{
    const std::string sealed = crypt.encrypt("my password", true);
    EXPECT_EQ(sealed.find("my password"), std::string::npos);
    EXPECT_EQ(crypt.decrypt(sealed, true), "my password");
    EXPECT_EQ(crypt.decrypt(sealed, false), "");
    EXPECT_NE(crypt.encrypt("my password", true), sealed); // a fresh nonce every time

    Crypt other;
    other.setKeyFile(dir / "other.key");
    EXPECT_EQ(other.decrypt(sealed, true), "");

    Crypt sameFile;
    sameFile.setKeyFile(dir / "keys" / "sealing.key");
    EXPECT_EQ(sameFile.decrypt(sealed, true), "my password");
}

TEST_F(SealingTest, DamagedOrForeignTextsOpenToNothing)
{
    std::string sealed = crypt.encrypt("secret", true);
    sealed[10] = sealed[10] == 'A' ? 'B' : 'A';
    for(std::string_view text : {std::string_view(sealed), std::string_view(""), std::string_view("AAAA"), std::string_view("not base64")})
        EXPECT_EQ(crypt.decrypt(text, true), "");
    EXPECT_EQ(crypt.decrypt(crypt.encrypt("", true), true), "");
}

TEST_F(SealingTest, KeyFileIsPrivateToTheUser)
{
    crypt.encrypt("x", false);
    struct stat status{};
    ASSERT_EQ(stat((dir / "keys" / "sealing.key").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_size, 32);
}

// Every key file that is there but cannot be used leaves sealing unavailable and the file as it
// was; once it is mended (here: removed), sealing works again with a new key.
TEST_F(SealingTest, AKeyFileThatCannotBeUsedIsNeverReplaced)
{
    namespace fs = std::filesystem;
    const fs::path key = dir / "keys" / "sealing.key";
    const fs::path elsewhere = dir / "elsewhere.txt";
    struct Case
    {
        std::string_view name;
        std::function<void()> plant;
        std::string_view reason;
    };
    const Case cases[] = {
        {"damaged", [&] { dir.write("keys/sealing.key", "short"); }, "it is damaged"},
        {"a directory", [&] { fs::create_directories(key); }, "it is not a regular file"},
        {"a link to a file", [&] { dir.write("elsewhere.txt", std::string(32, 'k')); fs::create_symlink(elsewhere, key); },
         "it is a symbolic link"},
        {"a dangling link", [&] { fs::create_symlink(elsewhere, key); }, "it is a symbolic link"},
        {"below a file", [&] { fs::remove_all(dir / "keys"); dir.write("keys", "a file"); }, "Not a directory"},
        {"unreadable", [&] { dir.write("keys/sealing.key", std::string(32, 'k')); fs::permissions(key, fs::perms::none); },
         "Permission denied"},
    };
    for(const Case& c : cases) {
        fs::remove_all(dir / "keys");
        fs::remove(elsewhere);
        fs::create_directories(dir / "keys");
        c.plant();
        if(c.name == "unreadable" && ::access(key.c_str(), R_OK) == 0)
            continue; // the superuser reads it anyway
        const auto before = fs::symlink_status(dir / "keys").type() == fs::file_type::directory
                                ? std::vector<fs::path>(fs::directory_iterator(dir / "keys"), fs::directory_iterator())
                                : std::vector<fs::path>();
        const std::string elsewhereBefore = fs::exists(elsewhere) ? dir.read("elsewhere.txt") : "";

        Crypt fresh;
        fresh.setKeyFile(key);
        const LogSince log = [] { LogSince mark; mark.mark(); return mark; }();
        for(int attempt = 0; attempt < 2; ++attempt)
            EXPECT_EQ(fresh.encrypt("secret", true), "") << c.name << ": sealing worked";
        EXPECT_EQ(log.count("Sealing is unavailable: the key file '" + key.string() + "' cannot be used: " + std::string(c.reason)), 2)
            << c.name;
        if(fs::symlink_status(dir / "keys").type() == fs::file_type::directory) {
            EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir / "keys"), fs::directory_iterator()), before) << c.name;
        }
        EXPECT_EQ(fs::exists(elsewhere) ? dir.read("elsewhere.txt") : "", elsewhereBefore) << c.name;

        fs::remove_all(dir / "keys");
        EXPECT_EQ(fresh.decrypt(fresh.encrypt("secret", true), true), "secret") << c.name << ": after the mend";
    }
}

TEST_F(SealingTest, MachineIdentifierRoundTrips)
{
    EXPECT_FALSE(crypt.setMachineUUID(""));
    const std::string sealed = crypt.getMachineUUID();
    EXPECT_EQ(crypt.getMachineUUID(), sealed) << "the same text call after call";
    const std::string plainBefore = crypt.decrypt(sealed, false);
    EXPECT_EQ(plainBefore.size(), 36u);

    // Texts sealed with the identifier open only while the same identifier is set.
    const std::string withId = crypt.encrypt("remembered", true);
    Crypt fresh;
    fresh.setKeyFile(dir / "keys" / "sealing.key");
    EXPECT_EQ(fresh.decrypt(withId, true), "");
    EXPECT_TRUE(fresh.setMachineUUID(sealed));
    EXPECT_EQ(fresh.decrypt(withId, true), "remembered");
    EXPECT_EQ(fresh.getMachineUUID(), sealed) << "the same identifier and key seal alike in another run";
    Crypt another;
    another.setKeyFile(dir / "keys" / "sealing.key");
    EXPECT_NE(another.getMachineUUID(), sealed) << "another identifier";

    EXPECT_FALSE(crypt.setMachineUUID(crypt.encrypt(std::string(35, 'a'), false)));
    EXPECT_THROW(crypt.setMachineUUID(crypt.encrypt(std::string(36, 'z'), false)), stdext::exception);
}

// Before the user directory names the key file, scripts that seal get an empty text and one
// logged error per call; opening gives an empty text as any failure does. Nothing is thrown.
TEST_F(SealingTest, BeforeTheKeyFileIsSetSealingGivesEmptyTextsAndRaisesNothing)
{
    const std::string sealedElsewhere = crypt.encrypt("kept", true);
    const std::string identifierElsewhere = crypt.getMachineUUID();
    ASSERT_FALSE(sealedElsewhere.empty());

    Crypt early;
    LogSince log;
    log.mark();
    const std::vector<std::pair<std::string_view, std::function<std::string()>>> calls = {
        {"encrypt", [&] { return early.encrypt("my password", true); }},
        {"getMachineUUID", [&] { return early.getMachineUUID(); }},
        {"getMachineUUID again", [&] { return early.getMachineUUID(); }},
        {"decrypt", [&] { return early.decrypt(sealedElsewhere, true); }},
        {"decrypt of no sealed text", [&] { return early.decrypt("not base64", true); }},
    };
    for(const auto& [name, call] : calls) {
        std::string result = "unset";
        EXPECT_NO_THROW(result = call()) << name;
        EXPECT_EQ(result, "") << name;
    }
    EXPECT_NO_THROW(EXPECT_FALSE(early.setMachineUUID(identifierElsewhere)));
    // One error per call that needed the key (the text that is no sealed text needs none).
    EXPECT_EQ(log.count("Sealing is unavailable: no sealing key file is set yet"), 5);

    early.setKeyFile(dir / "keys" / "sealing.key");
    const std::string identifier = early.getMachineUUID();
    EXPECT_EQ(early.decrypt(identifier, false).size(), 36u);
    EXPECT_EQ(early.getMachineUUID(), identifier);
    EXPECT_EQ(early.decrypt(early.encrypt("my password", true), true), "my password");
}

std::string decimal(const BIGNUM* number)
{
    char* text = BN_bn2dec(number);
    std::string result(text);
    OPENSSL_free(text);
    return result;
}

TEST(Rsa, RawBlocksAgreeWithTheOpensslCommand)
{
    TempDir dir;
    const auto keyFile = dir / "key.pem";
    ASSERT_EQ(std::system(("openssl genrsa -out " + keyFile.string() + " 1024 2>/dev/null").c_str()), 0);

    FILE* file = std::fopen(keyFile.c_str(), "r");
    ASSERT_NE(file, nullptr);
    EVP_PKEY* pkey = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    ASSERT_NE(pkey, nullptr);
    const RSA* rsa = EVP_PKEY_get0_RSA(pkey);
    const BIGNUM *n, *e, *d, *p, *q;
    RSA_get0_key(rsa, &n, &e, &d);
    RSA_get0_factors(rsa, &p, &q);

    Crypt crypt;
    EXPECT_EQ(crypt.rsaGetSize(), 0);
    ASSERT_TRUE(crypt.rsaSetPublicKey(decimal(n), decimal(e)));
    ASSERT_TRUE(crypt.rsaSetPrivateKey(decimal(p), decimal(q), decimal(d)));
    ASSERT_EQ(crypt.rsaGetSize(), 128);
    EVP_PKEY_free(pkey);

    std::string block(128, '\0');
    for(std::size_t i = 1; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 7);
    const std::string plain = block;

    std::vector<uint8_t> shortBlock(127, 1);
    EXPECT_FALSE(crypt.rsaEncrypt(shortBlock.data(), 127));
    EXPECT_EQ(shortBlock, std::vector<uint8_t>(127, 1));

    ASSERT_TRUE(crypt.rsaEncrypt(reinterpret_cast<uint8_t*>(block.data()), 128));
    EXPECT_NE(block, plain);
    { std::ofstream(dir / "cipher.bin", std::ios::binary) << block; }
    const std::string command = "openssl pkeyutl -decrypt -pkeyopt rsa_padding_mode:none -inkey " + keyFile.string()
        + " -in " + (dir / "cipher.bin").string() + " -out " + (dir / "plain.bin").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir / "plain.bin", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), plain);

    ASSERT_TRUE(crypt.rsaDecrypt(reinterpret_cast<uint8_t*>(block.data()), 128));
    EXPECT_EQ(block, plain);
}

TEST(Rsa, ANewPublicKeyReplacesTheOneUsedBefore)
{
    Crypt crypt;
    std::string block(128, '\0');
    for(std::size_t i = 1; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 3);
    for(int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const testworld::WorldRsaKey key;
        ASSERT_TRUE(crypt.rsaSetPublicKey(key.modulus(), key.exponent()));
        std::string cipher = block;
        ASSERT_TRUE(crypt.rsaEncrypt(reinterpret_cast<uint8_t*>(cipher.data()), 128));
        EXPECT_EQ(key.decrypt(cipher), block);
    }
    // A part that is no number keeps the value it had.
    const testworld::WorldRsaKey key;
    ASSERT_TRUE(crypt.rsaSetPublicKey(key.modulus(), key.exponent()));
    ASSERT_TRUE(crypt.rsaSetPublicKey(key.modulus(), "no number"));
    std::string cipher = block;
    ASSERT_TRUE(crypt.rsaEncrypt(reinterpret_cast<uint8_t*>(cipher.data()), 128));
    EXPECT_EQ(key.decrypt(cipher), block);
}

} // namespace
