/*
 * Runs Settings against real files in a temporary directory and checks what ends up on disk, in
 * memory and in the log. The fixture shares that directory, the settings.xml path and one log
 * stream with the test body. A body typically puts a file in place, constructs Settings, which
 * loads it at once, changes values through writeOptions, then compares the raw bytes or opens a
 * second Settings to stand for a restart. When the disk refuses a write, the old file must stay
 * whole while the new value still holds in memory. Directory listings are compared as well, so a
 * temporary file left behind fails the test.
 */
#include "settings.hpp"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sw::client {
namespace {

namespace fs = std::filesystem;

// Compared byte for byte with the file, so the order of the keys, the one-space indent, the final
// newline and the open-and-close form of empty elements are all fixed here.
const std::string defaultText = "<?xml version=\"1.0\"?>\n"
                                "<data>\n"
                                " <soundOn>yes</soundOn>\n"
                                " <musicOn>no</musicOn>\n"
                                " <fblogin>ask</fblogin>\n"
                                " <username></username>\n"
                                " <password></password>\n"
                                " <id></id>\n"
                                " <introduction>yes</introduction>\n"
                                " <timesstarted>0</timesstarted>\n"
                                " <ratingasked>no</ratingasked>\n"
                                " <askedtobuy>no</askedtobuy>\n"
                                "</data>\n";

// A fresh documents directory per test, removed afterwards.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string sjabloon = (fs::temp_directory_path() / "sw-settings-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the buffer it is given, so the string must be
        // writable and is the real path only after this call. A failed assertion here keeps the
        // test body from running.
        ASSERT_NE(::mkdtemp(sjabloon.data()), nullptr);
        dir = sjabloon;
        file = dir / "settings.xml";
    }
    void TearDown() override {
        std::error_code ec;
        // Entries can only be removed from a directory its owner may write to, and a test may have
        // taken that right away. The error codes keep a failed clean-up from throwing.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    // Binary mode keeps CR LF and a BOM as they are on disk. A file that cannot be opened gives
    // the same empty string as an empty one, so tests that care which it is also look at names().
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream inhoud;
        inhoud << in.rdbuf();
        return inhoud.str();
    }
    // Replaces the file's earlier content. Writing by size rather than up to a terminator keeps
    // NUL bytes, and the stream closes on return, so the text is in the file before a Settings
    // opens it.
    static void put(const fs::path& path, std::string_view text) {
        std::ofstream out(path, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    // Direct entries only, as bare names; a set, because directory iteration has no fixed order.
    std::set<std::string> names() const {
        std::set<std::string> uit;
        for (const auto& entry : fs::directory_iterator(dir)) {
            uit.insert(entry.path().filename().string());
        }
        return uit;
    }

    fs::path dir;
    fs::path file;
    // Messages of all Settings objects in one test pile up here, so an empty log at the end speaks
    // for each of them.
    std::ostringstream log;
};

TEST_F(SettingsTest, FirstLaunchWritesTheTenDefaults) {
    const Settings settings(dir, log);
    EXPECT_EQ(read(file), defaultText);
    EXPECT_EQ(settings.entries(), defaultSettings());
    EXPECT_EQ(settings.entries().size(), 10u);
    EXPECT_EQ(settings.value("introduction"), "yes");
    EXPECT_EQ(settings.number("timesstarted"), 0);
    EXPECT_EQ(names(), std::set<std::string>{"settings.xml"});
    // The file holds a login: only its owner may read it.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(log.str(), "");

    // The defaults read back as they were written, and reading writes nothing.
    const Settings again(dir, log);
    EXPECT_EQ(again.entries(), defaultSettings());
}

TEST_F(SettingsTest, EveryWriteRewritesTheWholeFileAndSurvivesARestart) {
    struct Geval {
        const char* key;
        std::string value;
    };
    // Besides plain values these cover new keys, outer spaces, markup characters, line ends and
    // UTF-8. An XML parser turns a raw CR LF into LF, so "regels" only comes back intact if its CR
    // is written in escaped form. The empty "ratingasked" must stay empty after a restart and not
    // fall back to its default "no".
    const std::vector<Geval> gevallen = {
        {"username", "Bob"},
        {"password", "0123456789abcdef0123456789abcdef"},
        {"id", "Xy7Kq2"},
        {"introduction", "no"},
        {"extra", "  spaces kept  "},
        {"tekens", "a&b<c>d"},
        {"regels", "one\ntwo\r\nthree"},
        {"accent", "Gérard € 5"},
        {"ratingasked", ""},
    };
    Settings settings(dir, log);
    for (const auto& geval : gevallen) {
        EXPECT_TRUE(settings.writeOptions(geval.key, geval.value)) << geval.key;
        EXPECT_EQ(read(file), settingsText(settings.entries()));
    }
    EXPECT_TRUE(settings.writeOptions("timesstarted", 12));
    EXPECT_NE(read(file).find(" <username>Bob</username>\n"), std::string::npos);
    EXPECT_NE(read(file).find(" <timesstarted>12</timesstarted>\n"), std::string::npos);
    EXPECT_NE(read(file).find(" <tekens>a&amp;b&lt;c&gt;d</tekens>\n"), std::string::npos);
    EXPECT_EQ(names(), std::set<std::string>{"settings.xml"});

    // Opened while the first object still lives, so what it knows can only come from the file.
    const Settings again(dir, log);
    for (const auto& geval : gevallen) {
        EXPECT_EQ(again.value(geval.key), geval.value) << geval.key;
    }
    EXPECT_EQ(again.number("timesstarted"), 12);
    EXPECT_EQ(again.entries(), settings.entries());
    EXPECT_EQ(log.str(), "");
}

TEST_F(SettingsTest, ReadableFilesGoOverTheDefaults) {
    struct Geval {
        const char* naam;
        std::string text;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    const std::vector<Geval> gevallen = {
        {"a key missing keeps its default",
         "<?xml version=\"1.0\"?>\n<data>\n <username>Bob</username>\n</data>\n",
         {{"username", "Bob"}, {"askedtobuy", "no"}, {"soundOn", "yes"}}},
        {"a key twice takes the later value",
         "<data><username>Eerst</username><username>Later</username></data>",
         {{"username", "Later"}}},
        {"empty elements read as nothing",
         "<data><username/><password></password><id>   </id></data>",
         {{"username", ""}, {"password", ""}, {"id", "   "}}},
        {"the root's name plays no part",
         "<instellingen><timesstarted>7</timesstarted></instellingen>",
         {{"timesstarted", "7"}}},
        {"CRLF, tabs, a BOM and a comment",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<data>\r\n\t<!-- hand made -->\r\n"
         "\t<username>Bob</username>\r\n</data>\r\n",
         {{"username", "Bob"}}},
        {"escaped text and CDATA",
         "<data><username>a&amp;b</username><id><![CDATA[x<y]]></id></data>",
         {{"username", "a&b"}, {"id", "x<y"}}},
        {"nested elements are no text",
         "<data><username><b>Bob</b></username></data>",
         {{"username", ""}}},
    };
    for (const auto& geval : gevallen) {
        put(file, geval.text);
        const Settings settings(dir, log);
        for (const auto& [key, value] : geval.expected) {
            EXPECT_EQ(settings.value(key), value) << geval.naam << ": " << key;
        }
        // The cases use default keys only, so the count stays at ten: a repeated key gives one
        // entry, and a nested element such as b adds none.
        EXPECT_EQ(settings.entries().size(), 10u) << geval.naam;
        // Reading alone never rewrites the file.
        EXPECT_EQ(read(file), geval.text) << geval.naam;
    }
    EXPECT_EQ(log.str(), "");
}

TEST_F(SettingsTest, MissingDuplicateAndExtraKeysAreSetRightByTheNextWrite) {
    put(file, "<data>\n <username>Eerst</username>\n <volume>7</volume>\n"
              " <username>Later</username>\n</data>\n");
    Settings settings(dir, log);
    EXPECT_EQ(settings.value("volume"), "7");
    // Writing an unrelated key is enough: the complete set of entries goes out, which adds the
    // missing defaults and leaves one username, the later one.
    EXPECT_TRUE(settings.writeOptions("id", "sessie1"));

    const std::string text = read(file);
    EXPECT_EQ(text, settingsText(settings.entries()));
    EXPECT_NE(text.find(" <askedtobuy>no</askedtobuy>\n"), std::string::npos);
    EXPECT_NE(text.find(" <volume>7</volume>\n"), std::string::npos);
    EXPECT_NE(text.find(" <username>Later</username>\n"), std::string::npos);
    EXPECT_EQ(text.find("Eerst"), std::string::npos);
    // The ten defaults plus "volume"; "id" and "username" are defaults already.
    EXPECT_EQ(settings.entries().size(), 11u);

    // The extra key outlives later writes and restarts.
    EXPECT_TRUE(settings.writeOptions("username", ""));
    const Settings again(dir, log);
    EXPECT_EQ(again.value("volume"), "7");
    EXPECT_EQ(again.value("username"), "");
    EXPECT_EQ(again.value("id"), "sessie1");
}

TEST_F(SettingsTest, UnreadableFilesAreReplacedByTheDefaultsAndKeptAside) {
    struct Geval {
        const char* naam;
        std::string text;
    };
    // The binary case gives its length because the text begins with a NUL, where a plain C string
    // would end. In the last case the value alone is maxFileSize bytes, so the tags around it push
    // the file over the limit.
    const std::vector<Geval> gevallen = {
        {"not XML", "username=Bob\n"},
        {"empty", ""},
        {"only whitespace", " \n\n"},
        {"binary", std::string("\x00\xff\xfe\x01<data>\x00\x9c", 11)},
        {"cut off", "<?xml version=\"1.0\"?>\n<data>\n <username>Bob</user"},
        {"a declaration alone", "<?xml version=\"1.0\"?>\n"},
        {"a comment alone", "<!-- nothing -->"},
        {"too large",
         "<data><username>" + std::string(Settings::maxFileSize, 'x') + "</username></data>"},
    };
    for (const auto& geval : gevallen) {
        SCOPED_TRACE(geval.naam);
        std::error_code ec;
        // Without this the copy kept by the previous case would still be there: the "empty" case
        // would find the one from "not XML", and the others could pass without making their own.
        fs::remove(dir / "settings.xml.bad", ec);
        put(file, geval.text);
        // Cleared so that the message looked for below comes from this case.
        log.str("");

        const Settings settings(dir, log);
        EXPECT_EQ(settings.entries(), defaultSettings());
        EXPECT_EQ(read(file), defaultText);
        EXPECT_NE(log.str().find("writing the defaults"), std::string::npos);
        // What was there is kept, unless there was nothing.
        if (geval.text.empty()) {
            EXPECT_EQ(names(), std::set<std::string>{"settings.xml"});
        } else {
            // Whitespace alone counts as content: " \n\n" is kept aside like the others, and only
            // a file of zero bytes is not.
            EXPECT_EQ(names(), (std::set<std::string>{"settings.xml", "settings.xml.bad"}));
            EXPECT_EQ(read(dir / "settings.xml.bad"), geval.text);
        }
    }
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsLeftAloneAndWritesFail) {
    // A directory in the file's place: nothing can be read from it nor renamed over it.
    fs::create_directory(file);
    put(file / "inside", "kept");

    Settings settings(dir, log);
    EXPECT_EQ(settings.entries(), defaultSettings());
    EXPECT_NE(log.str().find("not a readable file"), std::string::npos);

    // A temporary file can still be made next to the directory, so this write gets as far as the
    // rename and fails there, which the "cannot replace" message confirms.
    EXPECT_FALSE(settings.writeOptions("username", "Bob"));
    // The value holds in memory; the directory and its content are untouched, and no
    // temporary file is left behind.
    EXPECT_EQ(settings.value("username"), "Bob");
    EXPECT_EQ(read(file / "inside"), "kept");
    // No settings.xml.bad either: the directory is not moved aside as an unreadable file would be.
    EXPECT_EQ(names(), std::set<std::string>{"settings.xml"});
    EXPECT_NE(log.str().find("cannot replace"), std::string::npos);
}

TEST_F(SettingsTest, AMissingDocumentsDirectoryFailsSoftly) {
    put(dir / "plain-file", "x");
    // A path under a plain file can be neither read nor created.
    Settings settings(dir / "plain-file" / "docs", log);
    EXPECT_EQ(settings.entries(), defaultSettings());
    EXPECT_FALSE(settings.writeOptions("username", "Bob"));
    EXPECT_EQ(settings.value("username"), "Bob");
    // Here the write already stops at its first step, unlike a rename that fails at the end.
    EXPECT_NE(log.str().find("cannot create a temporary file"), std::string::npos);
    EXPECT_EQ(read(dir / "plain-file"), "x");
}

TEST_F(SettingsTest, AWriteCutOffByAFullDiskKeepsTheOldFile) {
    Settings settings(dir, log);
    ASSERT_TRUE(settings.writeOptions("username", "Bob"));
    const std::string before = read(file);

    // A file size limit makes write() fail half-way, as a full disk would.
    rlimit oud{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oud), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, write() returns an error instead, and that is the path under test.
    const auto vorigSignaal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit krap = oud;
    // The limit is the size of the present file. The password was empty and becomes 200
    // characters, so the new text is 200 bytes longer and its tail no longer fits. Only the soft
    // limit is lowered, because an ordinary process could not raise the hard one again.
    krap.rlim_cur = before.size();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &krap), 0);
    // Kept in a variable and checked after the limit and the signal handler are put back: both
    // hold for the whole process, the test runner's own output files included.
    const bool geschreven = settings.writeOptions("password", std::string(200, 'a'));
    ::setrlimit(RLIMIT_FSIZE, &oud);
    std::signal(SIGXFSZ, vorigSignaal);

    EXPECT_FALSE(geschreven);
    EXPECT_EQ(read(file), before);
    EXPECT_EQ(names(), std::set<std::string>{"settings.xml"});
    EXPECT_NE(log.str().find("cannot write"), std::string::npos);

    // Once there is room again, the next write stores everything, the value that failed too.
    EXPECT_TRUE(settings.writeOptions("id", "sessie1"));
    const Settings again(dir, log);
    EXPECT_EQ(again.value("password"), std::string(200, 'a'));
    EXPECT_EQ(again.value("id"), "sessie1");
    EXPECT_EQ(again.value("username"), "Bob");
}

TEST_F(SettingsTest, AReadOnlyDirectoryKeepsTheOldFile) {
    // Permission bits do not stop root, so the write would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only directories";
    }
    Settings settings(dir, log);
    ASSERT_TRUE(settings.writeOptions("username", "Bob"));
    const std::string before = read(file);
    // Read and execute remain, so the directory can be listed and its file opened, but no new file
    // can be created in it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);

    EXPECT_FALSE(settings.writeOptions("username", "Eve"));
    // Memory and disk differ from here on: "Eve" in this object, "Bob" in the file.
    EXPECT_EQ(settings.value("username"), "Eve");
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(read(file), before);
    EXPECT_EQ(names(), std::set<std::string>{"settings.xml"});
}

TEST_F(SettingsTest, LeftoversOfAnInterruptedWriteAreRemovedAtStart) {
    put(file, "<data><username>Bob</username></data>");
    put(dir / "settings.xml.tmp-a1B2c3", "<data><username>Half");
    // A name with the XXXXXX still in it counts as a leftover too; the prefix settings.xml.tmp- is
    // what the two have in common.
    put(dir / "settings.xml.tmp-XXXXXX", "");
    put(dir / "notes.txt", "not ours");

    Settings settings(dir, log);
    EXPECT_EQ(settings.value("username"), "Bob");
    // Checked before any write, so it is the constructor that removed them, and it left the
    // unrelated notes.txt alone.
    EXPECT_EQ(names(), (std::set<std::string>{"settings.xml", "notes.txt"}));
    EXPECT_TRUE(settings.writeOptions("id", "sessie1"));
    EXPECT_EQ(names(), (std::set<std::string>{"settings.xml", "notes.txt"}));
}

TEST_F(SettingsTest, NumbersAreWholeDecimalNumbersOnly) {
    // Leading zeros are read as decimal, so "007" is 7. A minus sign is accepted, but a plus, a
    // space or any trailing character makes the whole text no number. The last value has twenty
    // digits, more than a long long holds, and gives nullopt rather than a clamped number.
    const std::vector<std::pair<std::string, std::optional<long long>>> gevallen = {
        {"0", 0},
        {"12", 12},
        {"-3", -3},
        {"007", 7},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {" 12", std::nullopt},
        {"+4", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    Settings settings(dir, log);
    for (const auto& [tekst, getal] : gevallen) {
        // The text is stored as it is, number or not; only number() judges it, at the moment of
        // reading.
        ASSERT_TRUE(settings.writeOptions("timesstarted", tekst));
        EXPECT_EQ(settings.number("timesstarted"), getal) << '"' << tekst << '"';
    }
    EXPECT_EQ(settings.number("bestaat_niet"), std::nullopt);
    EXPECT_FALSE(settings.has("bestaat_niet"));
    // An absent key and an empty value look the same through value(); has() tells them apart.
    EXPECT_EQ(settings.value("bestaat_niet"), "");
}

TEST_F(SettingsTest, KeysThatCannotBeElementNamesAreRefused) {
    Settings settings(dir, log);
    const std::string before = read(file);
    for (const char* key : {"", "1abc", "a b", "a<b", "a/b", "a&b", "-x"}) {
        EXPECT_FALSE(settings.writeOptions(key, "v")) << '"' << key << '"';
        // A refused key does not reach memory either, unlike a value whose write fails on disk.
        // One bad name in the file would make all of it unreadable at the next start.
        EXPECT_FALSE(settings.has(key)) << '"' << key << '"';
    }
    EXPECT_EQ(read(file), before);
    for (const char* key : {"a-b.c", "_x", "x1", "naam:deel"}) {
        EXPECT_TRUE(settings.writeOptions(key, "v")) << key;
    }
    // Accepted names must also survive parsing: the colon in "naam:deel" stays part of the key and
    // is not split off as a namespace prefix.
    const Settings again(dir, log);
    EXPECT_EQ(again.value("a-b.c"), "v");
    EXPECT_EQ(again.value("naam:deel"), "v");
}

} // namespace
} // namespace sw::client
