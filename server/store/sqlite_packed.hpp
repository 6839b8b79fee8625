#pragma once
// The kept answers as the SQLite store keeps them: compressed with zstd into a BLOB, so
// that a playing account's game row fits one page (plain, the answers take some 3 KB and
// the row spills into an overflow page, so every action writes two scattered pages into
// the log and, at the checkpoint, into the database). Rows written before are plain TEXT
// and read as they are.

#include <sqlite3.h>
#include <string>
#include <string_view>

namespace sw::store::sqlite {

// The answers' stored form: true when `packed` holds a zstd frame to bind as a BLOB, false
// when the text is better kept plain (short, or it did not get smaller).
bool packAnswers(std::string_view answers, std::string& packed);

// The answers in column `column` of the row `statement` is on, BLOB or TEXT. A BLOB that
// does not decode (a damaged file) reads as no kept answers: the game itself is apart.
std::string unpackAnswers(sqlite3_stmt* statement, int column);

} // namespace sw::store::sqlite
