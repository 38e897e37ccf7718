/*
 * Encrypts and decrypts whole messages with AES in ECB mode, using look-up tables worked out at
 * compile time. Both public calls go through RunAes, which checks the lengths, has Expand turn the
 * key into round keys, and runs Block over a copy of the input 16 bytes at a time. Padding is
 * added before the first block when encrypting, and checked and cut off after the last one when
 * decrypting. Calls share only the constant tables; the round keys belong to one call.
 */
#include "engine/crypto/Aes.h"

#include <array>
#include <cstdint>

#include <fmt/format.h>

namespace engine {
namespace {

// The cipher is done here rather than through libcrypto: a message is a save file or the configuration, and the
// first cipher libcrypto looks up costs it more than a start's whole save (it builds the tables of every algorithm
// it provides).

constexpr std::uint8_t Times2(std::uint8_t x) { return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

// Multiplies in GF(2^8) by shift and add: a doubles at each step through Times2, and is XORed in
// wherever b has a bit set. Multiply(0x57, 3) gives 0x57 ^ 0xAE = 0xF9.
constexpr std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    for (; b != 0; b >>= 1, a = Times2(a)) {
        if (b & 1)
            product ^= a;
    }
    return product;
}

// The operand is widened to int, so bits pushed past the top survive the shift and the cast drops
// them: 0x81 by 1 gives 0x103, cut to 0x03.
constexpr std::uint8_t Rotl8(std::uint8_t x, int n) { return static_cast<std::uint8_t>((x << n) | (x >> (8 - n))); }

// encrypt[k][b] is what byte b in row k adds to a column after substitution and column mixing
// together, so a round needs only four look-ups and XORs per column. decrypt holds the same for
// the inverse steps.
struct Tables {
    std::array<std::uint8_t, 256> sbox{};
    std::array<std::uint8_t, 256> inverse{};
    std::array<std::array<std::uint32_t, 256>, 4> encrypt{};
    std::array<std::array<std::uint32_t, 256>, 4> decrypt{};
};

// Zero is handled apart because shifting a 32-bit value by 32 is undefined, and MakeTables does
// ask for a rotation by 0 when k is 0.
constexpr std::uint32_t Rotr32(std::uint32_t x, int n) { return n == 0 ? x : (x >> n) | (x << (32 - n)); }

constexpr Tables MakeTables() {
    Tables t;
    // The S-box: the multiplicative inverse in GF(2^8), then the affine map.
    for (int x = 0; x < 256; ++x) {
        // x^254 is x's inverse (and 0 for 0).
        std::uint8_t inv = 1;
        for (int i = 0; i < 254; ++i)
            inv = Multiply(inv, static_cast<std::uint8_t>(x));
        // For x = 0 the inverse is 0 and the entry is 0x63; for x = 1 it is 0x1F ^ 0x63 = 0x7C.
        const auto s =
            static_cast<std::uint8_t>(inv ^ Rotl8(inv, 1) ^ Rotl8(inv, 2) ^ Rotl8(inv, 3) ^ Rotl8(inv, 4) ^ 0x63);
        t.sbox[static_cast<std::size_t>(x)] = s;
        t.inverse[s] = static_cast<std::uint8_t>(x);
    }
    // A second loop, because t.inverse is filled in S-box order and is complete only once the
    // first loop has ended.
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = t.sbox[static_cast<std::size_t>(x)];
        // The bytes are the column 2, 1, 1, 3 times s, top byte first. For x = 0, s is 0x63 and e
        // is 0xC66363A5; the table for row 1 holds it rotated to 0xA5C66363.
        const std::uint32_t e = static_cast<std::uint32_t>(Multiply(s, 2)) << 24 | static_cast<std::uint32_t>(s) << 16 |
                                static_cast<std::uint32_t>(s) << 8 | Multiply(s, 3);
        const std::uint8_t i = t.inverse[static_cast<std::size_t>(x)];
        const std::uint32_t d = static_cast<std::uint32_t>(Multiply(i, 14)) << 24 |
                                static_cast<std::uint32_t>(Multiply(i, 9)) << 16 |
                                static_cast<std::uint32_t>(Multiply(i, 13)) << 8 | Multiply(i, 11);
        for (int k = 0; k < 4; ++k) {
            t.encrypt[static_cast<std::size_t>(k)][static_cast<std::size_t>(x)] = Rotr32(e, 8 * k);
            t.decrypt[static_cast<std::size_t>(k)][static_cast<std::size_t>(x)] = Rotr32(d, 8 * k);
        }
    }
    return t;
}

constexpr Tables kTables = MakeTables();

// Byte 0 is the most significant, matching Load and Store: Byte(0x11223344, 1) is 0x22.
std::uint32_t Byte(std::uint32_t w, int n) { return (w >> (24 - 8 * n)) & 0xFF; }

std::uint32_t SubWord(std::uint32_t w) {
    const auto &s = kTables.sbox;
    return static_cast<std::uint32_t>(s[Byte(w, 0)]) << 24 | static_cast<std::uint32_t>(s[Byte(w, 1)]) << 16 |
           static_cast<std::uint32_t>(s[Byte(w, 2)]) << 8 | s[Byte(w, 3)];
}

/// The round keys of one key, for encryption and (in the equivalent inverse cipher's order and form) decryption.
struct Schedule {
    // The arrays hold 60 words, the need of the longest key: 4 * (14 + 1). Shorter keys leave the
    // end unused, so loops must go by rounds.
    int rounds = 0;
    std::array<std::uint32_t, 60> encrypt{};
    std::array<std::uint32_t, 60> decrypt{};
};

// The key must already be 16, 24 or 32 bytes long, which RunAes checks first. That gives 4, 6 or 8
// words, 10, 12 or 14 rounds, and 44, 52 or 60 round-key words.
Schedule Expand(std::span<const std::uint8_t> key) {
    Schedule k;
    const int words = static_cast<int>(key.size() / 4);
    k.rounds = words + 6;
    const int total = 4 * (k.rounds + 1);
    auto &w = k.encrypt;
    for (int i = 0; i < words; ++i) {
        const std::size_t at = static_cast<std::size_t>(4 * i);
        w[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(key[at]) << 24 |
                                         static_cast<std::uint32_t>(key[at + 1]) << 16 |
                                         static_cast<std::uint32_t>(key[at + 2]) << 8 | key[at + 3];
    }
    // Doubles in the field after each use, so with a 16-byte key it runs 1, 2, 4 up to 0x80, then
    // 0x1B and 0x36.
    std::uint8_t rcon = 1;
    for (int i = words; i < total; ++i) {
        std::uint32_t temp = w[static_cast<std::size_t>(i - 1)];
        if (i % words == 0) {
            temp = SubWord((temp << 8) | (temp >> 24)) ^ (static_cast<std::uint32_t>(rcon) << 24);
            rcon = Times2(rcon);
        } else if (words > 6 && i % words == 4) {
            temp = SubWord(temp);
        }
        w[static_cast<std::size_t>(i)] = w[static_cast<std::size_t>(i - words)] ^ temp;
    }
    // Decryption walks the rounds backwards, with the middle round keys through InvMixColumns.
    const auto &td = kTables.decrypt;
    const auto &s = kTables.sbox;
    for (int r = 0; r <= k.rounds; ++r) {
        for (int c = 0; c < 4; ++c) {
            std::uint32_t v = w[static_cast<std::size_t>(4 * (k.rounds - r) + c)];
            if (r != 0 && r != k.rounds) {
                // The decrypt tables begin with the inverse S-box, so passing each byte through
                // the S-box first cancels it and leaves just InvMixColumns. The first and last
                // round keys skip this because Block applies them outside its mixing rounds.
                v = td[0][s[Byte(v, 0)]] ^ td[1][s[Byte(v, 1)]] ^ td[2][s[Byte(v, 2)]] ^ td[3][s[Byte(v, 3)]];
            }
            k.decrypt[static_cast<std::size_t>(4 * r + c)] = v;
        }
    }
    return k;
}

std::uint32_t Load(const std::uint8_t *p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

void Store(std::uint32_t w, std::uint8_t *p) {
    p[0] = static_cast<std::uint8_t>(w >> 24);
    p[1] = static_cast<std::uint8_t>(w >> 16);
    p[2] = static_cast<std::uint8_t>(w >> 8);
    p[3] = static_cast<std::uint8_t>(w);
}

/// One 16-byte block in place. Encryption mixes column c from columns c, c+1, c+2, c+3 (the rows' shift to the
/// left); decryption from c, c+3, c+2, c+1.
void Block(const Schedule &k, bool encrypt, std::uint8_t *block) {
    const auto &t = encrypt ? kTables.encrypt : kTables.decrypt;
    const auto &last = encrypt ? kTables.sbox : kTables.inverse;
    const std::uint32_t *rk = encrypt ? k.encrypt.data() : k.decrypt.data();
    // Taken modulo 4, a step of 3 is a step back by one, so the same expressions shift the rows
    // the other way for decryption.
    const int step = encrypt ? 1 : 3;
    std::uint32_t s[4];
    for (int c = 0; c < 4; ++c)
        s[c] = Load(block + 4 * c) ^ rk[c];
    for (int r = 1; r < k.rounds; ++r) {
        rk += 4;
        // Each new column reads four old ones, so the results wait here until the whole round is
        // done.
        std::uint32_t n[4];
        for (int c = 0; c < 4; ++c) {
            n[c] = t[0][Byte(s[c], 0)] ^ t[1][Byte(s[(c + step) % 4], 1)] ^ t[2][Byte(s[(c + 2 * step) % 4], 2)] ^
                   t[3][Byte(s[(c + 3 * step) % 4], 3)] ^ rk[c];
        }
        for (int c = 0; c < 4; ++c)
            s[c] = n[c];
    }
    // The last round has no column mixing, hence the plain S-box instead of the combined tables.
    rk += 4;
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t w = static_cast<std::uint32_t>(last[Byte(s[c], 0)]) << 24 |
                                static_cast<std::uint32_t>(last[Byte(s[(c + step) % 4], 1)]) << 16 |
                                static_cast<std::uint32_t>(last[Byte(s[(c + 2 * step) % 4], 2)]) << 8 |
                                last[Byte(s[(c + 3 * step) % 4], 3)];
        Store(w ^ rk[c], block + 4 * c);
    }
}

constexpr std::size_t kBlock = 16;

Result<Bytes> RunAes(std::span<const std::uint8_t> key, std::span<const std::uint8_t> input, bool encrypt) {
    using R = Result<Bytes>;
    const char *name = nullptr;
    switch (key.size()) {
    case 16:
        name = "AES-128-ECB";
        break;
    case 24:
        name = "AES-192-ECB";
        break;
    case 32:
        name = "AES-256-ECB";
        break;
    default:
        return R::Fail(fmt::format("AES needs a key of 16, 24 or 32 bytes, not {}", key.size()));
    }
    // Rejecting empty input here is also what lets out.back() below be read. Encryption takes an
    // empty message, which becomes one block of padding.
    if (!encrypt && (input.empty() || input.size() % kBlock != 0))
        return R::Fail(fmt::format("{} ciphertext must be a non-empty multiple of {} bytes, not {} bytes", name, kBlock,
                                   input.size()));
    const Schedule schedule = Expand(key);
    Bytes out(input.begin(), input.end());
    if (encrypt) {
        // PKCS#7: 1 to 16 bytes, each the count.
        const std::size_t pad = kBlock - input.size() % kBlock;
        out.insert(out.end(), pad, static_cast<std::uint8_t>(pad));
    }
    for (std::size_t at = 0; at < out.size(); at += kBlock)
        Block(schedule, encrypt, out.data() + at);
    if (!encrypt) {
        // Wrong key or damaged data shows up here as bad padding.
        const std::size_t pad = out.back();
        // The range is tested before the loop runs; with pad at most 16 and at least one block in
        // out, the index cannot go below zero.
        bool good = pad >= 1 && pad <= kBlock;
        for (std::size_t i = 0; good && i < pad; ++i)
            good = out[out.size() - 1 - i] == pad;
        if (!good)
            return R::Fail(fmt::format("{} decryption failed: bad padding", name));
        out.resize(out.size() - pad);
    }
    return R::Ok(std::move(out));
}

} // namespace

Result<Bytes> Aes::EncryptEcb(std::span<const std::uint8_t> key, std::span<const std::uint8_t> plain) {
    return RunAes(key, plain, true);
}

Result<Bytes> Aes::DecryptEcb(std::span<const std::uint8_t> key, std::span<const std::uint8_t> cipher) {
    return RunAes(key, cipher, false);
}

} // namespace engine
