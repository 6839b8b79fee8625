/*
 * Checks the text fields a client sends and turns secrets into the forms that are stored or
 * compared. The checks are plain ASCII tests on length and characters, independent of locale. A
 * digest that passes them goes through Argon2id by way of libsodium: one function makes the string
 * to store, one checks a digest against it, and one tells whether its cost settings are out of
 * date. Session tokens and their hashes use the random and plain hash helpers instead. Nothing
 * here keeps state between calls.
 */
#include "protocol/credentials.hpp"

#include <array>
#include <openssl/evp.h>
#include <sodium.h>

namespace sw::protocol {

namespace {

std::string hex(const unsigned char* data, std::size_t size) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High four bits first, so the byte 0xAF becomes "af".
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0x0F];
    }
    return out;
}

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

bool validAccountName(std::string_view name) {
    if (name.size() < 3 || name.size() > 32) return false;
    for (char c : name)
        if (!isAlnum(c) && c != '.' && c != ' ') return false;
    return true;
}

std::string_view newAccountNameProblem(std::string_view name) {
    if (name.size() < 3) return "naamtekort";
    if (name.size() > 32) return "naamtelang";
    if (!validAccountName(name) || name.front() == ' ' || name.back() == ' ') return "naamongeldig";
    // Dots and inner spaces alone pass the checks above: "..." gets this far and is refused for
    // want of a letter or digit.
    for (char c : name)
        if (isAlnum(c)) return "";
    return "naamongeldig";
}

std::string accountNameKey(std::string_view name) {
    std::string key(name);
    // Only A to Z change; digits, dots and spaces stay, so "Jan.2" gives "jan.2".
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

bool validDigest(std::string_view digest) {
    if (digest.size() != 32) return false;
    for (char c : digest)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool validRequestId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!isAlnum(c)) return false;
    return true;
}

std::string randomToken(std::size_t length) {
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out(length, ' ');
    for (char& c : out)
        c = alphabet[randombytes_uniform(static_cast<uint32_t>(alphabet.size()))];
    return out;
}

std::uint64_t randomSeed() {
    std::uint64_t seed = 0;
    randombytes_buf(&seed, sizeof seed);
    return seed;
}

std::string md5Hex(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_md5(), nullptr) != 1)
        return {};
    return hex(digest.data(), size);
}

std::string sha256Hex(std::string_view text) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()),
                       text.size());
    return hex(digest.data(), digest.size());
}

bool equalConstantTime(std::string_view a, std::string_view b) {
    // The lengths are public (hex digests of fixed size); only the content is secret.
    if (a.size() != b.size()) return false;
    return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::string> hashPassword(std::string_view digest, const PasswordCost& cost) {
    std::array<char, crypto_pwhash_STRBYTES> out{};
    if (crypto_pwhash_str_alg(out.data(), digest.data(), digest.size(), cost.opsLimit,
                              cost.memLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    // The string ends at the terminator, leaving out the zero padding. It carries its own salt and
    // cost, so hashing one digest twice gives different strings: compare through verifyPassword,
    // not with ==.
    return std::string(out.data());
}

bool verifyPassword(std::string_view hash, std::string_view digest) {
    // libsodium wants a terminated string of at most STRBYTES.
    if (hash.size() >= crypto_pwhash_STRBYTES) return false;
    // Zero-filled, and the hash is at least one byte shorter, so a terminator always follows the
    // copy.
    std::array<char, crypto_pwhash_STRBYTES> terminated{};
    hash.copy(terminated.data(), hash.size());
    return crypto_pwhash_str_verify(terminated.data(), digest.data(), digest.size()) == 0;
}

bool needsRehash(std::string_view hash, const PasswordCost& cost) {
    if (hash.size() >= crypto_pwhash_STRBYTES) return true;
    std::array<char, crypto_pwhash_STRBYTES> terminated{};
    hash.copy(terminated.data(), hash.size());
    // libsodium returns 1 for other settings and -1 for a string it cannot read; both count as
    // needing a new hash.
    return crypto_pwhash_str_needs_rehash(terminated.data(), cost.opsLimit, cost.memLimit) != 0;
}

} // namespace sw::protocol
