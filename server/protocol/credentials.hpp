#pragma once
// Account names, password digests, session tokens and the hashes the store keeps of them.
// Everything random comes from libsodium; call sodium_init() (or construct a Dispatcher)
// before using these.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sw::protocol {

// Argon2id work per hash. The default is one of OWASP's settings of equal strength: 9 MiB
// and four passes (about 18 ms). The one of 19 MiB and two passes costs as much time, but
// three or four such hashes at once no longer fit the processor's cache, and logins per
// core drop to half. Tests may go lighter.
struct PasswordCost {
    unsigned long long opsLimit = 4;
    std::size_t memLimit = 9u * 1024u * 1024u;
};

// 3 to 32 of the characters the game's keyboard types: letters, digits, "." and space.
// Logins take every such name, since accounts made before the rule below have them.
bool validAccountName(std::string_view name);
// What is wrong with the name of a new account, as the answer of "maakaccount" says it:
// "naamtekort" (fewer than 3 characters), "naamtelang" (more than 32), "naamongeldig"
// (other characters, no letter or digit at all, or a space at either end, which would
// make a twin of another name), or "" for a good name.
std::string_view newAccountNameProblem(std::string_view name);
// The name as the store looks it up: letters folded to lower case, so that "Piet" and
// "piet" are one account.
std::string accountNameKey(std::string_view name);
// Exactly 32 lower-case hexadecimal characters (an MD5 digest).
bool validDigest(std::string_view digest);
// The client's request ids: 1 to 64 letters and digits.
bool validRequestId(std::string_view id);

// `length` random letters and digits, each of the 62 equally likely.
std::string randomToken(std::size_t length);
std::uint64_t randomSeed();

// Lower-case hex of MD5 and SHA-256.
std::string md5Hex(std::string_view text);
std::string sha256Hex(std::string_view text);

// Equal texts, compared in time that does not depend on where they differ.
bool equalConstantTime(std::string_view a, std::string_view b);

// libsodium's string form of an Argon2id hash; nullopt when memory runs out.
std::optional<std::string> hashPassword(std::string_view digest, const PasswordCost& cost);
bool verifyPassword(std::string_view hash, std::string_view digest);
// Whether a hash was made with other settings than `cost` (or cannot be read): a login that
// matched it then stores a new one.
bool needsRehash(std::string_view hash, const PasswordCost& cost);

} // namespace sw::protocol
