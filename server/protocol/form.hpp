#pragma once
// The request body: name=value pairs joined by "&", names and values percent-encoded
// ("+" also stands for a space).

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sw::protocol {

// The same type as the rules' sw::game::Fields.
using Fields = std::map<std::string, std::string, std::less<>>;

// Percent-decodes one name or value; nullopt for a "%" not followed by two hex digits. A "+"
// is a space in a form, and itself in a path (`plusIsSpace` false).
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace = true);

// The fields of a form body. Empty pairs ("a=1&&b=2", a trailing "&") are skipped and a
// pair without "=" is a name with an empty value. nullopt when an escape is malformed or a
// name occurs twice: such a request is refused as a whole.
std::optional<Fields> parseForm(std::string_view body);

// The field's value, or the empty text when the field is absent.
std::string_view field(const Fields& fields, std::string_view name);

} // namespace sw::protocol
