#pragma once
// One running game: everything the server keeps of it, as a plain value.

#include <optional>
#include <string>
#include <string_view>

namespace sw::game {

struct Game; // defined by the rules below this line (fields, defaults)

// The stored form of a game: a text that decodeGame() reads back into the same value.
// decodeGame() answers nullopt for a text it cannot read, never throws.
std::string encodeGame(const Game& game);
std::optional<Game> decodeGame(std::string_view text);

} // namespace sw::game
