#pragma once

// The settings that the app keeps between launches: the stored login, whether the
// introduction is due, the launch count and the prompts already shown.
//
// They live in `settings`, a table from key to text value, and in "settings.xml" in the
// documents directory. Every change goes through `writeOptions`, which rewrites the whole file:
// the new text goes to a temporary file beside it that is then renamed over the old one, so a
// crash or a full disk leaves either the old file or the new one, never half of one.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sw::client {

// The file's name inside the documents directory.
inline constexpr std::string_view settingsFile = "settings.xml";

// Key and value pairs in the order in which the keys first appeared: the ten defaults first,
// then keys that only the file or a later write brought. The file's order carries no meaning,
// but a fixed one keeps the file stable between writes.
using SettingsTable = std::vector<std::pair<std::string, std::string>>;

// The ten keys with their defaults.
SettingsTable defaultSettings();

// The whole text of settings.xml for `entries`. Values are written as they are; the three
// characters that would break the document ("&", "<", ">") and a carriage return, which a
// reader would turn into a line feed, are written as character references instead.
std::string settingsText(const SettingsTable& entries);

// The entries of a settings document: one per child element of the root, in document order,
// with the element's text ("" when it has none). nullopt when the text is not XML with a root
// element. The root's name does not matter.
std::optional<SettingsTable> parseSettingsText(std::string_view text);

// Whether `key` can stand as an element name in the file.
bool isValidSettingsKey(std::string_view key);

// Replaces the file at `path` with `text`: writes a temporary file in the same directory,
// flushes it to disk and renames it over `path`. On failure the old file is left as it was, the
// temporary file is removed, `error` says what went wrong and the result is false. The new
// file is readable by its owner only, since it holds a login. Without `flush` the rename is
// still atomic but nothing waits for the disk: a crash soon after may leave no file or an
// empty one, which is only fit for text that is as good as no file (the defaults).
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::string& error, bool flush = true);

class Settings {
  public:
    // Puts the defaults in place, then reads settings.xml from `documentsDir`:
    // - missing: the file is written from the defaults (without waiting for the disk: a file
    //   lost to a crash is written again from the same defaults at the next start);
    // - readable: its entries go over the defaults (a key that occurs twice takes the later
    //   value; keys the defaults lack are kept and written back later);
    // - not a settings document (not XML, empty, binary, larger than `maxFileSize`): the old
    //   file is kept as "settings.xml.bad" and a new one is written from the defaults;
    // - present but not readable (no permission, a directory): the defaults are used and the
    //   file is left alone until the next write.
    // Temporary files left by a write that was cut off are removed. Nothing here throws on a
    // bad file or directory; every fault goes to `log` as one line.
    Settings(std::filesystem::path documentsDir, std::ostream& log);

    // A settings file is a few hundred bytes; anything much larger is not one.
    static constexpr std::uintmax_t maxFileSize = 1024 * 1024;

    // The value of a key; "" when the table has no such key.
    std::string value(std::string_view key) const;
    bool has(std::string_view key) const;
    // The value as a whole number (as `timesstarted`), or nullopt when it is not one: an
    // optional minus sign and decimal digits, nothing else.
    std::optional<long long> number(std::string_view key) const;

    const SettingsTable& entries() const { return entries_; }
    const std::filesystem::path& filePath() const { return path_; }

    // Sets `key` to `value` and rewrites the whole file at once. The value holds in memory
    // even when the file cannot be written (the fault is logged and the result is false); the
    // next write that succeeds stores it. A key that cannot be an element name is refused
    // whole, since it would make the file unreadable.
    bool writeOptions(std::string_view key, std::string_view value);
    // A number is stored as its whole decimal form ("0", "12").
    bool writeOptions(std::string_view key, long long value);

  private:
    void set(std::string_view key, std::string value);
    bool writeFile(bool flush = true);

    std::filesystem::path path_;
    std::ostream* log_;
    SettingsTable entries_;
};

} // namespace sw::client
