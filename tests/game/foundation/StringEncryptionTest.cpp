/*
 * Checks DES encryption and MD5 hashing against independent references: the openssl command line
 * for DES, published digests for MD5. The DES tests share the key from the build settings, and the
 * openssl helper also takes its initialisation vector from the class under test, so both sides
 * work from the same inputs. Failures come back as error results, and the tests check the result,
 * its message and the log together. An openssl program must be on the path for the comparison
 * test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "engine/BuildSettings.h"
#include "engine/core/Debug.h"
#include "engine/crypto/Base64.h"
#include "game/foundation/legacy/StringEncryption.h"

using game::StringEncryption;

namespace {

// Two digits per byte keep leading zeros, so a byte of 5 gives "05" and an 8-byte key gives the 16
// digits that openssl expects.
std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (auto b : bytes)
        out += fmt::format("{:02x}", b);
    return out;
}

// Returns what the command writes to standard output. If the pipe cannot be opened the result is
// empty, which makes the caller's comparison fail instead of stopping the run.
std::string RunCommand(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    pclose(pipe);
    return out;
}

// Empty args mean encryption. The input sits between single quotes in a shell command, so it must
// not contain one itself. Single DES needs the legacy provider in OpenSSL 3, and -A keeps the
// Base64 on one line so it can be compared directly.
std::string OpensslDes(const std::string &args, const std::string &input) {
    const std::string key = Hex(engine::AsBytes(engine::build::kPlayerInfoKey));
    const std::string iv = Hex(StringEncryption::Keys());
    return RunCommand(fmt::format("printf '%s' '{}' | openssl enc -des-cbc -provider legacy -provider default "
                                  "-K {} -iv {} -base64 -A {}",
                                  input, key, iv, args));
}

/// The Base64 of a ciphertext without its last 8-byte block.
std::string LastBlockDropped(const std::string &base64) {
    auto bytes = engine::Base64::Decode(base64).Value();
    bytes.resize(bytes.size() - 8);
    return engine::Base64::Encode(bytes);
}

const std::string kKey(engine::build::kPlayerInfoKey);

TEST(StringEncryptionTest, DesMatchesTheOpensslCommandLineBothWays) {
    const std::string text = "{\"wave\":1,\"NAME\":\"猎人\"}";
    auto mine = StringEncryption::EncryptDES(text, kKey);
    ASSERT_TRUE(mine) << mine.Error();
    EXPECT_EQ(mine.Value(), OpensslDes("", text));
    // Sixteen characters fill two blocks, so padding adds a third and the ciphertext is 24 bytes;
    // decryption must strip that whole block.
    const std::string theirs = OpensslDes("", "abcdefgh12345678"); // a whole number of blocks: a padding block
    auto back = StringEncryption::DecryptDES(theirs, kKey);
    ASSERT_TRUE(back) << back.Error();
    EXPECT_EQ(back.Value(), "abcdefgh12345678");
    // An empty text still encrypts to one padding block, so it survives the round trip, whereas an
    // empty ciphertext is an error in the failure cases below.
    EXPECT_EQ(StringEncryption::DecryptDES(StringEncryption::EncryptDES("", kKey).Value(), kKey).Value(), "");
}

TEST(StringEncryptionTest, EncryptionUsesOnlyTheFirstEightCharactersOfTheKey) {
    // This relies on kKey being eight characters long: the suffix then changes nothing for
    // encryption but makes a 10-byte key for decryption.
    auto longKey = StringEncryption::EncryptDES("x", kKey + "99");
    ASSERT_TRUE(longKey);
    EXPECT_EQ(longKey.Value(), StringEncryption::EncryptDES("x", kKey).Value());
    // Decryption takes the whole key, and DES has no 10-byte key.
    EXPECT_FALSE(StringEncryption::DecryptDES(longKey.Value(), kKey + "99"));
    EXPECT_FALSE(StringEncryption::EncryptDES("x", "1234567"));
}

TEST(StringEncryptionTest, FailedDecryptionIsAnErrorAndLogsCatchNeverTheInput) {
    const std::string good = StringEncryption::EncryptDES("some player info", kKey).Value();
    const std::string wrongKey = kKey == "00000000" ? "11111111" : "00000000";
    struct Case {
        const char *what;
        std::string text;
        std::string key;
    };
    // The good text has 16 characters, so its last cipher block is pure padding; without it the
    // length is still a multiple of 8 but the padding check fails. "AQIDBAU=" decodes to 5 bytes,
    // which is no whole block.
    const Case cases[] = {
        {"wrong key", good, wrongKey},
        {"not Base64", "not base64!", kKey},
        {"last block missing", LastBlockDropped(good), kKey},
        {"not whole blocks", "AQIDBAU=", kKey},
        {"empty", "", kKey},
    };
    for (const auto &c : cases) {
        // A new capture for each case means the log must hold exactly one "catch" per failed call,
        // with nothing left from the case before.
        engine::LogCapture log;
        auto plain = StringEncryption::DecryptDES(c.text, c.key);
        EXPECT_FALSE(plain) << c.what;
        EXPECT_FALSE(plain.Error().empty()) << c.what;
        EXPECT_EQ(log.AllTexts(), std::vector<std::string>{"catch"}) << c.what;
    }
}

TEST(StringEncryptionTest, Md5OfTheRfc1321Vectors) {
    const std::pair<const char *, const char *> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &[text, digest] : vectors) {
        // The vectors are plain ASCII, so each character set yields the same bytes and digest. The
        // two spellings of UTF-8 show that the case of the name does not matter.
        for (const char *charset : {"utf-8", "UTF-8", "ascii"}) {
            auto md5 = StringEncryption::GetMD5_32(text, charset);
            ASSERT_TRUE(md5) << charset;
            EXPECT_EQ(md5.Value(), digest) << text << " in " << charset;
        }
        // The short form is the middle of the long one in capitals: skip 8 of the 32 digits and
        // keep 16.
        EXPECT_EQ(StringEncryption::GetMd5_16(text), [&] {
            std::string middle = std::string(digest).substr(8, 16);
            for (char &c : middle)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return middle;
        }());
    }
    EXPECT_EQ(StringEncryption::GetMd5_16("abc"), "3CD24FB0D6963F7D");
}

TEST(StringEncryptionTest, Md5CharacterSets) {
    // Outside ASCII each character becomes "?", as an ASCII encoder does.
    EXPECT_EQ(StringEncryption::GetMD5_32("猎a", "ascii").Value(), StringEncryption::GetMD5_32("?a", "utf-8").Value());
    // UTF-8 keeps the character's own bytes, so the replacement by "?" must not happen here.
    EXPECT_NE(StringEncryption::GetMD5_32("猎a", "utf-8").Value(), StringEncryption::GetMD5_32("?a", "utf-8").Value());
    auto unknown = StringEncryption::GetMD5_32("abc", "ebcdic");
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.Error().find("ebcdic"), std::string::npos);
}

} // namespace
