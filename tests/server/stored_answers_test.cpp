// The answers kept in a game row: found by session and request, newest first, capped per
// session and in all, expired by age, and a damaged value read as empty.
#include "store/stored_answers.hpp"

#include <gtest/gtest.h>
#include <string>

namespace sw::store {
namespace {

TEST(StoredAnswersTest, KeepsTheNewestOfEachSessionWithinTheTotal) {
    std::string kept;
    // Answers with a newline, a space and digits in them, as XML may carry.
    for (int i = 0; i < 6; ++i)
        kept = addStoredAnswer(kept, "sA", "r" + std::to_string(i),
                               "<a>\n" + std::to_string(i) + " x</a>", 100 + i, 3, 5);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(findStoredAnswer(kept, "sA", "r" + std::to_string(i), 0).has_value(), i >= 3)
            << i;
    EXPECT_EQ(findStoredAnswer(kept, "sA", "r5", 0), "<a>\n5 x</a>");
    EXPECT_FALSE(findStoredAnswer(kept, "sB", "r5", 0));

    kept = addStoredAnswer(kept, "sB", "r0", "b0", 200, 3, 5);
    kept = addStoredAnswer(kept, "sB", "r1", "b1", 201, 3, 5);
    kept = addStoredAnswer(kept, "sB", "r2", "b2", 202, 3, 5);
    // Five in all: the oldest of session A went first.
    EXPECT_FALSE(findStoredAnswer(kept, "sA", "r3", 0));
    EXPECT_TRUE(findStoredAnswer(kept, "sA", "r4", 0));
    EXPECT_EQ(findStoredAnswer(kept, "sB", "r0", 0), "b0");

    // A request stored again replaces its older answer; an old one has outlived its use.
    kept = addStoredAnswer(kept, "sB", "r0", "b0 again", 300, 3, 5);
    EXPECT_EQ(findStoredAnswer(kept, "sB", "r0", 0), "b0 again");
    EXPECT_FALSE(findStoredAnswer(kept, "sB", "r1", 202));
    EXPECT_TRUE(findStoredAnswer(kept, "sB", "r0", 300));
}

// An answer keeps the fingerprint of its request; one stored without (as rows written
// before fingerprints were kept) is found with an empty one.
TEST(StoredAnswersTest, AnAnswerKeepsItsRequestsFingerprint) {
    std::string kept = addStoredAnswer("s1 r0 5 3\nold", "s1", "r1", "new", 6, 4, 8, "f00d");
    const auto found = findStoredRequest(kept, "s1", "r1", 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->answer, "new");
    EXPECT_EQ(found->fingerprint, "f00d");
    EXPECT_EQ(findStoredAnswer(kept, "s1", "r1", 0), "new");
    const auto old = findStoredRequest(kept, "s1", "r0", 0);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->answer, "old");
    EXPECT_EQ(old->fingerprint, "");
    // Stored again under the same id, the request replaces its older answer whatever its
    // fingerprint was.
    kept = addStoredAnswer(kept, "s1", "r1", "newer", 7, 4, 8, "beef");
    EXPECT_EQ(findStoredRequest(kept, "s1", "r1", 0)->fingerprint, "beef");
    EXPECT_EQ(kept.find("f00d"), std::string::npos);
}

TEST(StoredAnswersTest, ADamagedValueIsReadAsFarAsItGoes) {
    const std::string good = addStoredAnswer("", "s1", "r1", "answer", 5, 4, 8);
    for (const std::string& bad :
         {std::string("s1 r1 5 999\nshort"), std::string("s1 r1 x 6\nanswer"),
          std::string("s1 r1 5\nanswer"), std::string("no newline"), std::string("\n\n"),
          std::string("s1 r1 5 -1\n")}) {
        EXPECT_FALSE(findStoredAnswer(bad, "s1", "r1", 0)) << bad;
        EXPECT_EQ(addStoredAnswer(bad, "s1", "r2", "new", 6, 4, 8),
                  addStoredAnswer("", "s1", "r2", "new", 6, 4, 8))
            << bad;
    }
    EXPECT_EQ(findStoredAnswer(good + "s1 r2 7 50\ncut", "s1", "r1", 0), "answer");
}

} // namespace
} // namespace sw::store
