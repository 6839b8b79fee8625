#pragma once
// The answers kept for retried requests, as one value in the account's game row: the row is
// written by every action that changes the game anyway, so keeping the answer costs no
// further row, index entry or page. The newest come first; each entry is
// "SESSION REQUEST CREATED_MS SIZE\n" followed by SIZE bytes of the answer (session and
// request ids are letters and digits only). REQUEST may be "ID/FINGERPRINT", the
// fingerprint telling the request's action and fields apart from another's under the same
// id; an entry without one matches any. A value that cannot be read counts as empty.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sw::store {

// The answer stored for this request of this session, if it was stored at `notBeforeMs` or
// later (older ones have outlived their use).
std::optional<std::string> findStoredAnswer(std::string_view stored, std::string_view sessionId,
                                            std::string_view requestId, std::int64_t notBeforeMs);

// The same, with the fingerprint the answer was stored with ("" when none was).
struct StoredAnswer {
    std::string answer;
    std::string fingerprint;
};
std::optional<StoredAnswer> findStoredRequest(std::string_view stored, std::string_view sessionId,
                                              std::string_view requestId, std::int64_t notBeforeMs);

// `stored` with the answer added in front, keeping the newest `perSession` of each session
// and the newest `total` in all. A `fingerprint` (letters and digits) is kept with it.
std::string addStoredAnswer(std::string_view stored, std::string_view sessionId,
                            std::string_view requestId, std::string_view answer, std::int64_t nowMs,
                            int perSession, int total, std::string_view fingerprint = {});

} // namespace sw::store
