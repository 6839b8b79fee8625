/*
 * Parses a display-list dump with a small recursive-descent JSON reader and copies the parts the
 * tests use into plain structs. leesDump drives it: Lezer turns the text into a tree of Waarde
 * values, einde refuses leftovers, and small lookup helpers pick the fields out of the tree. The
 * structure is strict, so bad syntax or a missing object list throws, while a missing or
 * differently typed field of a listed object quietly becomes 0, an empty string or false.
 */
#include "dump_lezer.hpp"

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <variant>

namespace sw::client::testing {

namespace {

// A JSON value, enough for a dump (\u escapes are read for the basic plane only).
struct Waarde;
using Lijst = std::vector<Waarde>;
using Object = std::map<std::string, Waarde>;
// Lists and objects sit behind shared_ptr because Waarde is still incomplete here; copying a
// Waarde therefore shares its children.
struct Waarde {
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Lijst>,
                 std::shared_ptr<Object>>
        v;
};

// The cursor i_ is the next unread character, and the read methods leave it just past what they
// consumed. The text is held as a view, so it must outlive the reader.
class Lezer {
  public:
    explicit Lezer(std::string_view tekst) : t_(tekst) {}

    // The first character after the spaces picks the branch; what is no opening bracket, quote or
    // known word must be a number, so a stray ']' ends as "bad value" in getal.
    Waarde waarde() {
        spaties();
        if (i_ >= t_.size()) fout("unexpected end");
        const char c = t_[i_];
        if (c == '{') return object();
        if (c == '[') return lijst();
        if (c == '"') return {tekst()};
        if (woord("true")) return {true};
        if (woord("false")) return {false};
        if (woord("null")) return {nullptr};
        return {getal()};
    }

    void einde() {
        spaties();
        if (i_ != t_.size()) fout("trailing text");
    }

  private:
    [[noreturn]] void fout(const std::string& wat) const {
        throw std::runtime_error("dump: " + wat + " at " + std::to_string(i_));
    }
    void spaties() {
        while (i_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[i_])))
            ++i_;
    }
    bool woord(std::string_view w) {
        if (t_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }
    void verwacht(char c) {
        spaties();
        if (i_ >= t_.size() || t_[i_] != c) fout(std::string("expected ") + c);
        ++i_;
    }
    double getal() {
        // strtod needs a terminated string, which a view does not promise, so a short copy is
        // parsed; the distance to eind then moves the cursor.
        const std::string rest(t_.substr(i_, 64));
        char* eind = nullptr;
        const double d = std::strtod(rest.c_str(), &eind);
        if (eind == rest.c_str()) fout("bad value");
        i_ += static_cast<std::size_t>(eind - rest.c_str());
        return d;
    }
    std::string tekst() {
        verwacht('"');
        std::string uit;
        while (i_ < t_.size() && t_[i_] != '"') {
            char c = t_[i_++];
            if (c == '\\') {
                if (i_ >= t_.size()) fout("cut-off escape");
                const char e = t_[i_++];
                switch (e) {
                case 'n':
                    c = '\n';
                    break;
                case 't':
                    c = '\t';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case 'b':
                    c = '\b';
                    break;
                case 'f':
                    c = '\f';
                    break;
                case 'u': {
                    const unsigned code = static_cast<unsigned>(
                        std::stoul(std::string(t_.substr(i_, 4)), nullptr, 16));
                    i_ += 4;
                    // Encodes the code as UTF-8. The last byte goes into c, for the shared
                    // push_back after the switch: 00E9 pushes C3 here and leaves A9 in c, 20AC
                    // pushes E2 82 and leaves AC.
                    if (code < 0x80) {
                        c = static_cast<char>(code);
                    } else if (code < 0x800) {
                        uit.push_back(static_cast<char>(0xC0 | (code >> 6)));
                        c = static_cast<char>(0x80 | (code & 0x3F));
                    } else {
                        uit.push_back(static_cast<char>(0xE0 | (code >> 12)));
                        uit.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
                        c = static_cast<char>(0x80 | (code & 0x3F));
                    }
                    break;
                }
                default:
                    // An escaped quote, backslash or slash stands for itself.
                    c = e;
                    break;
                }
            }
            uit.push_back(c);
        }
        verwacht('"');
        return uit;
    }
    Waarde lijst() {
        verwacht('[');
        auto l = std::make_shared<Lijst>();
        spaties();
        // The empty list is handled first because the loop demands a value, which also makes a
        // trailing comma an error.
        if (i_ < t_.size() && t_[i_] == ']') {
            ++i_;
            return {l};
        }
        for (;;) {
            l->push_back(waarde());
            spaties();
            if (i_ < t_.size() && t_[i_] == ',') {
                ++i_;
                continue;
            }
            verwacht(']');
            return {l};
        }
    }
    // Same shape as lijst, with a name and a colon before the value. When a name occurs twice, the
    // last value wins.
    Waarde object() {
        verwacht('{');
        auto o = std::make_shared<Object>();
        spaties();
        if (i_ < t_.size() && t_[i_] == '}') {
            ++i_;
            return {o};
        }
        for (;;) {
            spaties();
            std::string naam = tekst();
            verwacht(':');
            (*o)[naam] = waarde();
            spaties();
            if (i_ < t_.size() && t_[i_] == ',') {
                ++i_;
                continue;
            }
            verwacht('}');
            return {o};
        }
    }

    std::string_view t_;
    std::size_t i_ = 0;
};

// The reference points into the tree, so the root must stay alive while it is used.
const Object& alsObject(const Waarde& w) {
    const auto* o = std::get_if<std::shared_ptr<Object>>(&w.v);
    if (!o) throw std::runtime_error("dump: expected an object");
    return **o;
}

const Lijst& alsLijst(const Waarde& w) {
    const auto* l = std::get_if<std::shared_ptr<Lijst>>(&w.v);
    if (!l) throw std::runtime_error("dump: expected a list");
    return **l;
}

// Absent and wrongly typed give the same 0, so a test cannot tell them from a real zero.
double getalVan(const Object& o, const std::string& naam) {
    const auto it = o.find(naam);
    if (it == o.end()) return 0.0;
    const auto* d = std::get_if<double>(&it->second.v);
    return d ? *d : 0.0;
}

std::string tekstVan(const Object& o, const std::string& naam) {
    const auto it = o.find(naam);
    if (it == o.end()) return {};
    const auto* s = std::get_if<std::string>(&it->second.v);
    return s ? *s : std::string();
}

bool vlagVan(const Object& o, const std::string& naam) {
    const auto it = o.find(naam);
    if (it == o.end()) return false;
    const auto* b = std::get_if<bool>(&it->second.v);
    return b && *b;
}

} // namespace

std::vector<DumpObject> Dump::beelden(std::string_view pad) const {
    std::vector<DumpObject> uit;
    // The path must match exactly; the results are copies and do not depend on the Dump staying
    // alive.
    for (const auto& o : objects)
        if (o.image == pad) uit.push_back(o);
    return uit;
}

Dump leesDump(std::string_view json) {
    Lezer lezer(json);
    const Waarde wortel = lezer.waarde();
    lezer.einde();
    const Object& o = alsObject(wortel);
    Dump dump;
    dump.time = static_cast<long long>(getalVan(o, "time"));
    if (const auto scherm = o.find("screen"); scherm != o.end()) {
        const Lijst& wh = alsLijst(scherm->second);
        // Without a pair of values the size stays 0 by 0.
        if (wh.size() == 2) {
            dump.screenW = static_cast<int>(std::get<double>(wh[0].v));
            dump.screenH = static_cast<int>(std::get<double>(wh[1].v));
        }
    }
    const auto objecten = o.find("objects");
    // Unlike the screen size, the list is required; an empty one is accepted.
    if (objecten == o.end()) throw std::runtime_error("dump: no objects");
    for (const Waarde& w : alsLijst(objecten->second)) {
        const Object& d = alsObject(w);
        DumpObject obj;
        obj.kind = tekstVan(d, "kind");
        obj.image = tekstVan(d, "image");
        obj.sequence = tekstVan(d, "sequence");
        obj.text = tekstVan(d, "text");
        obj.x = getalVan(d, "x");
        obj.y = getalVan(d, "y");
        obj.w = getalVan(d, "w");
        obj.h = getalVan(d, "h");
        obj.rotation = getalVan(d, "rotation");
        obj.alpha = getalVan(d, "alpha");
        obj.visible = vlagVan(d, "visible");
        dump.objects.push_back(std::move(obj));
    }
    return dump;
}

} // namespace sw::client::testing
