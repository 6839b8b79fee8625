/*
 * Keeps the settings as a table in memory and mirrors it to one small XML file. The constructor
 * starts from the defaults and lays the file's entries over them; after that writeOptions checks a
 * key, changes the table and has the whole file written again. The table leads and the file
 * follows: a failed write is logged, but the change stays in memory. settingsText and
 * parseSettingsText are the two directions of the format, and writeFileAtomically knows nothing of
 * settings.
 */
#include "settings.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <ostream>
#include <pugixml.hpp>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace sw::client {

namespace fs = std::filesystem;

namespace {

// Temporary files of a write start with this, so that leftovers of a write that was cut off
// can be found and removed.
std::string temporaryPrefix() {
    // Must match the start of the name that writeFileAtomically builds for its temporary file, or
    // the constructor no longer finds the leftovers.
    return std::string(settingsFile) + ".tmp-";
}

std::string errnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

bool isNameStart(unsigned char c) {
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters and are all let through. The
    // unsigned parameter matters: as a signed char they would be negative and fail the comparison.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool isNameChar(unsigned char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

void appendEscaped(std::string& uit, std::string_view value) {
    // One pass over the original characters, so an ampersand that an escape adds is not escaped
    // again: "R&B" becomes "R&amp;B".
    for (const char c : value) {
        switch (c) {
        case '&':
            uit += "&amp;";
            break;
        case '<':
            uit += "&lt;";
            break;
        case '>':
            uit += "&gt;";
            break;
        case '\r':
            uit += "&#13;";
            break;
        default:
            uit += c;
        }
    }
}

// The element's own text: its text and CDATA children joined, nested elements left out.
std::string elementText(const pugi::xml_node& element) {
    std::string tekst;
    for (const pugi::xml_node kind : element.children()) {
        // A comment or a CDATA section inside a value splits it into several children, so the
        // first text child alone could be half a value.
        if (kind.type() == pugi::node_pcdata || kind.type() == pugi::node_cdata) {
            tekst += kind.value();
        }
    }
    return tekst;
}

} // namespace

SettingsTable defaultSettings() {
    return SettingsTable{
        {"soundOn", "yes"},    {"musicOn", "no"},    {"fblogin", "ask"},      {"username", ""},
        {"password", ""},      {"id", ""},           {"introduction", "yes"}, {"timesstarted", "0"},
        {"ratingasked", "no"}, {"askedtobuy", "no"},
    };
}

std::string settingsText(const SettingsTable& entries) {
    std::string tekst = "<?xml version=\"1.0\"?>\n<data>\n";
    for (const auto& [key, value] : entries) {
        tekst += " <";
        // Keys go out unescaped, so each must already be a valid element name: the defaults are,
        // the parser read the file's own as such, and writeOptions checks the rest.
        tekst += key;
        tekst += '>';
        appendEscaped(tekst, value);
        tekst += "</";
        tekst += key;
        tekst += ">\n";
    }
    tekst += "</data>\n";
    return tekst;
}

std::optional<SettingsTable> parseSettingsText(std::string_view text) {
    pugi::xml_document doc;
    // Whitespace-only values (a name of spaces) are values too, so keep whitespace text.
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    const pugi::xml_node root = doc.document_element();
    // The parser keeps the part of the tree it had read when it met an error, so a root alone does
    // not prove that the document is whole.
    if (!result || !root) {
        return std::nullopt;
    }
    SettingsTable entries;
    for (const pugi::xml_node element : root.children()) {
        // Keeping whitespace text also turns the line breaks and indents between the elements into
        // nodes; they are skipped here.
        if (element.type() == pugi::node_element) {
            entries.emplace_back(element.name(), elementText(element));
        }
    }
    return entries;
}

bool isValidSettingsKey(std::string_view key) {
    // The empty test comes first because front() needs a character. "a2" passes, "2a" does not.
    if (key.empty() || !isNameStart(static_cast<unsigned char>(key.front()))) {
        return false;
    }
    return std::all_of(key.begin(), key.end(),
                       [](char c) { return isNameChar(static_cast<unsigned char>(c)); });
}

bool writeFileAtomically(const fs::path& path, std::string_view text, std::string& error,
                         bool flush) {
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // The temporary file sits in the target's own directory because a rename cannot cross file
    // systems. mkostemp fills in the six X's in this string, which from then on holds the real
    // name.
    std::string temporary = (dir / (path.filename().string() + ".tmp-XXXXXX")).string();
    // mkostemp makes a new file of our own (mode 0600), so a leftover or a file an attacker
    // placed there is never written through.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot create a temporary file in " + dir.string() + ": " + errnoText(errno);
        return false;
    }
    // The error number comes in as an argument, read before close and unlink can overwrite errno.
    // `open` tells whether the descriptor still has to be closed.
    const auto fail = [&](std::string_view step, int err, bool open) {
        if (open) {
            ::close(fd);
        }
        ::unlink(temporary.c_str());
        error = std::string(step) + " " + temporary + ": " + errnoText(err);
        return false;
    };

    std::size_t written = 0;
    while (written < text.size()) {
        // A write may take less than it was given: if 200 of 300 bytes are accepted, the next
        // round offers the last 100. An interrupted call is repeated from the same place.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("cannot write", errno, true);
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename makes it the file, or a crash could leave
    // an empty settings file behind.
    if (flush && ::fsync(fd) != 0) {
        return fail("cannot flush", errno, true);
    }
    // Closing can still report a write error. The descriptor is not closed a second time after
    // that, since its number may already belong to another file.
    if (::close(fd) != 0) {
        return fail("cannot close", errno, false);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        error = "cannot replace " + path.string() + ": " + errnoText(err);
        return false;
    }
    if (!flush) {
        return true;
    }
    // Make the rename itself durable; a directory that cannot be flushed is no reason to
    // report a write that has happened as failed.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// With the defaults in place first, every early return below leaves a usable table. The log is
// kept by address and must outlive this object.
Settings::Settings(fs::path documentsDir, std::ostream& log)
    : path_(std::move(documentsDir) / settingsFile), log_(&log), entries_(defaultSettings()) {
    std::error_code ec;

    // Leftovers of a write that was cut off before its rename hold nothing the file lacks.
    const fs::path dir = path_.parent_path();
    const std::string prefix = temporaryPrefix();
    // The error-code forms do not throw: a directory that cannot be listed just ends the loop, and
    // the status call below sets `ec` anew.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        if (name.rfind(prefix, 0) == 0 && it->is_regular_file(typeEc)) {
            std::error_code removeEc;
            fs::remove(it->path(), removeEc);
        }
    }

    const fs::file_status status = fs::status(path_, ec);
    // Tested before `ec`, because a missing file may be reported through `ec` as well and would
    // then be taken for an unreadable one.
    if (status.type() == fs::file_type::not_found) {
        writeFile(false);
        return;
    }
    if (ec || status.type() != fs::file_type::regular) {
        *log_ << "settings: " << path_.string()
              << " is not a readable file; using the defaults and leaving it as it is\n";
        return;
    }

    std::string text;
    const std::uintmax_t size = fs::file_size(path_, ec);
    // Asking the size first spares reading a huge file. If the size cannot be had, the read goes
    // ahead and the check after it decides; exactly maxFileSize is still accepted.
    bool tooLarge = !ec && size > maxFileSize;
    if (!tooLarge) {
        std::ifstream in(path_, std::ios::binary);
        if (!in) {
            *log_ << "settings: cannot open " << path_.string() << ": " << errnoText(errno)
                  << "; using the defaults and leaving it as it is\n";
            return;
        }
        std::ostringstream inhoud;
        // An empty file sets the fail bit of `inhoud`, not the bad bit of `in`, so it passes as
        // empty text and is turned down by the parser.
        inhoud << in.rdbuf();
        if (in.bad()) {
            *log_ << "settings: cannot read " << path_.string()
                  << "; using the defaults and leaving it as it is\n";
            return;
        }
        text = std::move(inhoud).str();
        // A read that raced with a growing file is still bounded.
        tooLarge = text.size() > maxFileSize;
    }

    if (!tooLarge) {
        if (const auto stored = parseSettingsText(text)) {
            // Uses set rather than writeOptions, so that loading does not rewrite the file for
            // each entry.
            for (const auto& [key, value] : *stored) {
                set(key, value);
            }
            return;
        }
    }

    // Not a settings document: start from the defaults, but keep what was there for whoever
    // wants to look at it, rather than destroying it.
    *log_ << "settings: " << path_.string()
          << (tooLarge ? " is too large" : " is not a settings document")
          << "; writing the defaults";
    // Empty text leaves nothing to keep. A file found too large beforehand was not read, so its
    // text is empty too and needs the second test.
    if (!text.empty() || tooLarge) {
        fs::path bad = path_;
        bad += ".bad";
        // The rename replaces an earlier ".bad" file, so only the latest one is kept.
        fs::rename(path_, bad, ec);
        if (ec) {
            *log_ << " (could not keep the old file: " << ec.message() << ")";
        } else {
            *log_ << " (the old file is kept as " << bad.filename().string() << ")";
        }
    }
    *log_ << '\n';
    writeFile();
}

std::string Settings::value(std::string_view key) const {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [key](const auto& entry) { return entry.first == key; });
    // A missing key and an empty value look the same here; `has` tells them apart.
    return it == entries_.end() ? std::string() : it->second;
}

bool Settings::has(std::string_view key) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [key](const auto& entry) { return entry.first == key; });
}

std::optional<long long> Settings::number(std::string_view key) const {
    const std::string tekst = value(key);
    long long getal = 0;
    const char* const end = tekst.data() + tekst.size();
    const auto [ptr, err] = std::from_chars(tekst.data(), end, getal);
    // The number must use up the whole text: "12" gives 12, while "12a", "+12", " 12" and a number
    // too big for long long give nullopt.
    if (tekst.empty() || err != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return getal;
}

bool Settings::writeOptions(std::string_view key, std::string_view value) {
    if (!isValidSettingsKey(key)) {
        *log_ << "settings: refused the key \"" << key << "\": it cannot be an element name\n";
        return false;
    }
    set(key, std::string(value));
    return writeFile();
}

bool Settings::writeOptions(std::string_view key, long long value) {
    return writeOptions(key, std::string_view(std::to_string(value)));
}

void Settings::set(std::string_view key, std::string value) {
    // A known key is changed in place and a new one goes to the end, which keeps the file's order
    // stable.
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [key](const auto& entry) { return entry.first == key; });
    if (it == entries_.end()) {
        entries_.emplace_back(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

bool Settings::writeFile(bool flush) {
    std::string error;
    // The whole table is written each time, so this also stores changes left behind by an earlier
    // failed write.
    if (writeFileAtomically(path_, settingsText(entries_), error, flush)) {
        return true;
    }
    *log_ << "settings: " << error << "; the settings hold until a later write succeeds\n";
    return false;
}

} // namespace sw::client
