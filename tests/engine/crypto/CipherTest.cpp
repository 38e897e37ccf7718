/*
 * Checks the AES, DES, MD5 and Base64 code against published answers, against ciphertexts stored
 * from the openssl command line, and against libcrypto run in the same process. Inputs written as
 * hex pass through FromHex and outputs return through ToHex, so a mismatch prints as readable
 * text. Encrypting, decrypting and Base64 decoding give a Result that tests as true or false;
 * ASSERT_TRUE on it ends the test before later lines need the value.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/BuildSettings.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Des.h"
#include "engine/crypto/EvpCipher.h"
#include "engine/crypto/Md5.h"

namespace engine {
namespace {

// Reads two digits at a time, so "0f10" gives 15 and 16. A last odd digit is dropped, and
// std::stoi throws on a pair that holds no hex number.
Bytes FromHex(std::string_view hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// Digits come out in lower case, so expected strings must be lower case too: 0xd4 gives 'd' from
// its high four bits (13) and '4' from the low four.
std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (auto b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

struct BlockVector {
    const char *source;
    const char *key;
    const char *plain;
    const char *cipher; // first ciphertext block
};

// One block of plaintext becomes that block's known ciphertext followed by a full block of padding.
TEST(Aes, MatchesPublishedVectors) {
    const BlockVector vectors[] = {
        {"FIPS-197 C.1", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"FIPS-197 C.2", "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"FIPS-197 C.3", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
        {"SP 800-38A F.1.1", "2b7e151628aed2a6abf7158809cf4f3c", "6bc1bee22e409f96e93d7e117393172a",
         "3ad77bb40d7a3660a89ecaf32466ef97"},
        {"SP 800-38A F.1.5", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "6bc1bee22e409f96e93d7e117393172a", "f3eed1bdb5d2a03c064b5a7e3db181f8"},
    };
    for (const auto &v : vectors) {
        SCOPED_TRACE(v.source);
        Result<Bytes> enc = Aes::EncryptEcb(FromHex(v.key), FromHex(v.plain));
        ASSERT_TRUE(enc) << enc.Error();
        ASSERT_EQ(enc.Value().size(), 32u);
        // Only the first 16 bytes are compared, because the published answer covers the plaintext
        // block and not the encrypted padding after it.
        EXPECT_EQ(ToHex(std::span(enc.Value()).first(16)), v.cipher);
        Result<Bytes> dec = Aes::DecryptEcb(FromHex(v.key), enc.Value());
        ASSERT_TRUE(dec) << dec.Error();
        EXPECT_EQ(ToHex(dec.Value()), v.plain);
    }
}

TEST(Des, MatchesTheClassicVector) {
    // The textbook DES example; with a zero vector the first CBC block equals the ECB block.
    Bytes iv(8, 0);
    Result<Bytes> enc = Des::EncryptCbc(FromHex("133457799bbcdff1"), iv, FromHex("0123456789abcdef"));
    ASSERT_TRUE(enc) << enc.Error();
    ASSERT_EQ(enc.Value().size(), 16u);
    EXPECT_EQ(ToHex(std::span(enc.Value()).first(8)), "85e813540f0ab405");
}

// key and iv are hex, plain is literal text. The name "des-cbc" selects DES; any other is run as
// AES in ECB mode, with iv unused.
struct OpensslVector {
    std::string cipher, key, iv, plain, base64;
};

// A file that can't be opened yields an empty list, not an error, and lines with an unexpected
// number of fields are skipped. The caller's check on the count turns either into a failure.
std::vector<OpensslVector> ReadOpensslVectors() {
    std::ifstream in(std::string(WILDSHOT_TEST_DIR) + "/openssl_vectors.txt");
    std::vector<OpensslVector> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string part; std::getline(ss, part, '|');)
            f.push_back(part);
        if (f.size() == 4) // empty plaintext: getline drops nothing, but keep the shape explicit
            f.insert(f.begin() + 3, "");
        if (f.size() == 5)
            out.push_back({f[0], f[1], f[2], f[3], f[4]});
    }
    return out;
}

// Ciphertexts made by `openssl enc` (make_vectors.sh) decode and re-encode exactly.
TEST(Ciphers, AgreeWithTheOpensslCommandLine) {
    auto vectors = ReadOpensslVectors();
    ASSERT_EQ(vectors.size(), 15u);
    for (const auto &v : vectors) {
        SCOPED_TRACE(v.cipher + " \"" + v.plain + "\"");
        Result<Bytes> cipher = Base64::Decode(v.base64);
        ASSERT_TRUE(cipher) << cipher.Error();
        Result<Bytes> dec = v.cipher == "des-cbc" ? Des::DecryptCbc(FromHex(v.key), FromHex(v.iv), cipher.Value())
                                                  : Aes::DecryptEcb(FromHex(v.key), cipher.Value());
        ASSERT_TRUE(dec) << dec.Error();
        EXPECT_EQ(BytesToString(dec.Value()), v.plain);
        Result<Bytes> enc = v.cipher == "des-cbc" ? Des::EncryptCbc(FromHex(v.key), FromHex(v.iv), AsBytes(v.plain))
                                                  : Aes::EncryptEcb(FromHex(v.key), AsBytes(v.plain));
        ASSERT_TRUE(enc) << enc.Error();
        // An exact match can be asked for because both modes give the same output for the same
        // key, vector and plaintext.
        EXPECT_EQ(Base64::Encode(enc.Value()), v.base64);
    }
}

// The cipher is our own; libcrypto's must give the same bytes for every key length and every length of message
// around the block size, both ways.
TEST(Aes, AgreesWithLibcrypto) {
    // The fixed seed gives the same keys and messages on every run, so a failing case can be
    // repeated. The generator relies on unsigned overflow wrapping, and takes the top byte because
    // the low bits of such a generator repeat after short periods.
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    for (const auto &[keySize, name] : {std::pair{16, "AES-128-ECB"}, {24, "AES-192-ECB"}, {32, "AES-256-ECB"}}) {
        // Lengths 0 to 49 take in the empty message and both sides of 16, 32 and 48, where padding
        // switches from filling a block to adding a whole one.
        for (size_t length = 0; length <= 49; ++length) {
            SCOPED_TRACE(fmt::format("{} key bytes, {} message bytes", keySize, length));
            Bytes key(static_cast<size_t>(keySize)), plain(length);
            for (auto &b : key)
                b = next();
            for (auto &b : plain)
                b = next();
            Result<Bytes> ours = Aes::EncryptEcb(key, plain);
            Result<Bytes> theirs = EvpCipher::Run(name, key, {}, plain, true);
            ASSERT_TRUE(ours) << ours.Error();
            ASSERT_TRUE(theirs) << theirs.Error();
            EXPECT_EQ(ToHex(ours.Value()), ToHex(theirs.Value()));
            // Our decryption is fed libcrypto's output, so a mistake made alike in our two
            // directions can't cancel out.
            Result<Bytes> back = Aes::DecryptEcb(key, theirs.Value());
            ASSERT_TRUE(back) << back.Error();
            EXPECT_EQ(ToHex(back.Value()), ToHex(plain));
        }
    }
}

TEST(Ciphers, FailuresAreErrorsNotPassThrough) {
    const Bytes key256(32, 7), key128(16, 7), otherKey(32, 8), desKey(8, 1), iv(8, 2);
    // The text is 15 bytes, so it encrypts to one block with a single byte of padding; cutting one
    // byte off leaves a length that is not a multiple of 16.
    Result<Bytes> enc = Aes::EncryptEcb(key256, AsBytes("a secret record"));
    ASSERT_TRUE(enc);
    Bytes truncated(enc.Value().begin(), enc.Value().end() - 1);
    // The calls run while the array is built, before the loop looks at any result. ECB carries no
    // check value, so a wrong key shows only as malformed padding after decryption; fixed keys and
    // text keep that outcome the same on each run.
    const struct {
        const char *what;
        Result<Bytes> result;
    } cases[] = {
        {"wrong AES key", Aes::DecryptEcb(otherKey, enc.Value())},
        {"truncated AES ciphertext", Aes::DecryptEcb(key256, truncated)},
        {"empty AES ciphertext", Aes::DecryptEcb(key256, Bytes{})},
        {"AES key of 31 bytes", Aes::EncryptEcb(Bytes(31, 1), AsBytes("x"))},
        {"AES-128 key on AES-256 data", Aes::DecryptEcb(key128, enc.Value())},
        {"DES key of 7 bytes", Des::EncryptCbc(Bytes(7, 1), iv, AsBytes("x"))},
        {"DES vector of 16 bytes", Des::EncryptCbc(desKey, Bytes(16, 1), AsBytes("x"))},
        {"DES bad padding", Des::DecryptCbc(desKey, iv, Bytes(16, 0))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.result);
        EXPECT_FALSE(c.result.Error().empty());
    }
}

// 32 bytes select AES-256 and 16 select AES-128. The keys are used as raw characters through
// AsBytes, not parsed as hex, so the string length is the key length.
TEST(Ciphers, BuildKeysHaveTheirLengthAndWork) {
    EXPECT_EQ(build::kSaveKey.size(), 32u);
    EXPECT_EQ(build::kConfigKey.size(), 16u);
    const std::string record = R"({"OnlineTimeLog":{},"language":10})";
    for (std::string_view key : {build::kSaveKey, build::kConfigKey}) {
        Result<Bytes> enc = Aes::EncryptEcb(AsBytes(key), AsBytes(record));
        ASSERT_TRUE(enc);
        Result<Bytes> dec = Aes::DecryptEcb(AsBytes(key), Base64::Decode(Base64::Encode(enc.Value())).Value());
        ASSERT_TRUE(dec);
        EXPECT_EQ(BytesToString(dec.Value()), record);
    }
    // Only success is checked here. Since a DES key of 7 bytes or a vector of 16 is expected to
    // fail above, success shows that these two have usable lengths.
    Result<Bytes> des = Des::EncryptCbc(AsBytes(build::kPlayerInfoKey), build::kPlayerInfoIv, AsBytes(record));
    ASSERT_TRUE(des) << des.Error();
}

TEST(Md5, MatchesRfc1321) {
    const std::pair<const char *, const char *> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &[text, hex] : vectors)
        EXPECT_EQ(Md5::Hex(AsBytes(text)), hex) << text;
}

TEST(Base64, MatchesRfc4648) {
    const std::pair<const char *, const char *> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto &[plain, text] : vectors) {
        EXPECT_EQ(Base64::Encode(AsBytes(plain)), text);
        Result<Bytes> back = Base64::Decode(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(BytesToString(back.Value()), plain);
    }
    // Every byte value, zero included, must survive the round trip. 256 bytes encode to 344
    // characters, long enough for an encoder that wraps its lines to insert a newline.
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i);
    std::string text = Base64::Encode(all);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(Base64::Decode(text).Value(), all);
}

TEST(Base64, RejectsMalformedText) {
    // Covers padding that is missing, excessive or misplaced, whitespace including a final
    // newline, the '-' and '_' of the URL-safe alphabet, and plain JSON. Text must therefore be
    // trimmed before it is decoded.
    for (const char *bad : {"Zg=", "Zg", "Z===", "====", "Zm9v\n", " Zm9v", "Zm9v Zm9v", "Zm-v", "Zm_v",
                            "Z=g=", "Zg==Zm9v", "{\"OnlineTimeLog\":1}"}) {
        Result<Bytes> r = Base64::Decode(bad);
        EXPECT_FALSE(r) << '"' << bad << '"';
    }
}

} // namespace
} // namespace engine
