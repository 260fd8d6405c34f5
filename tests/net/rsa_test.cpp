/*
 * Takes the last block of an outgoing message through RSA and back. Both message classes work
 * through the process-wide g_crypt, so a key pair must be loaded there before either is used.
 * OpenSSL makes a new pair on each run, which is handed over as decimal strings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "foundation/crypt/crypt.h"
#include "foundation/text/exception.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "netsupport.h"

namespace {

std::string decimalParam(EVP_PKEY* key, const char* name)
{
    // A null pointer has OpenSSL allocate the number. The number and the text from BN_bn2dec both
    // belong to the caller, so the text is copied before they are freed.
    BIGNUM* value = nullptr;
    EVP_PKEY_get_bn_param(key, name, &value);
    char* text = BN_bn2dec(value);
    std::string result(text);
    OPENSSL_free(text);
    BN_free(value);
    return result;
}

// A fresh 1024-bit key pair in the process-wide crypt object.
void loadTestKey()
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(1024), EVP_PKEY_free);
    ASSERT_TRUE(key);
    ASSERT_TRUE(g_crypt.rsaSetPublicKey(decimalParam(key.get(), OSSL_PKEY_PARAM_RSA_N), decimalParam(key.get(), OSSL_PKEY_PARAM_RSA_E)));
    ASSERT_TRUE(g_crypt.rsaSetPrivateKey(decimalParam(key.get(), OSSL_PKEY_PARAM_RSA_FACTOR1),
                                         decimalParam(key.get(), OSSL_PKEY_PARAM_RSA_FACTOR2),
                                         decimalParam(key.get(), OSSL_PKEY_PARAM_RSA_D)));
}

} // namespace

TEST(MessageRsa, TheLastBlockRoundTripsThroughThePrivateKey)
{
    nettest::GameScope game(1100);
    loadTestKey();
    ASSERT_EQ(g_crypt.rsaGetSize(), 128);

    OutputMessage out;
    out.addBytes("prefix");
    // The leading zero byte keeps the block, read as a big-endian number, below the 1024-bit
    // modulus, as RSA without padding requires.
    std::string block(128, '\0');
    for(int i = 1; i < 128; ++i)
        block[i] = static_cast<char>(i);
    out.addBytes(block);
    out.encryptRsa();
    const std::string sent = out.getBuffer();
    EXPECT_EQ(sent.substr(0, 6), "prefix");
    EXPECT_NE(sent.substr(6), block);

    InputMessage in;
    in.setBuffer(sent);
    in.skipBytes(6);
    EXPECT_TRUE(in.decryptRsa(128));
    EXPECT_EQ(in.getU8(), 1); // the read position is at the second byte of the block
    // The decryption took one byte of the 128 and getU8 another, so 126 are left, too few for 200.
    EXPECT_THROW(in.decryptRsa(200), stdext::exception);
}
