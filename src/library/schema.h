#pragma once

#include <QString>

#include <functional>
#include <vector>

class Database;

// Versions of the board's own tables beside tb_music (tb_loudness,
// tb_sound_options), kept in the file's PRAGMA user_version. tb_music itself
// is never altered: other readers of the file rely on its ten columns.
//
// Step i of the ladder brings the file from version i to i + 1 and runs in a
// transaction of its own with the new version number, so a file is always at
// one version or the next, never between. A library that does not say its
// version (0) is one from before the ladder: its tables were made with
// "if not exists", and the first step takes them as it finds them.
namespace schema {

// A step's writes; false when one of them failed (its transaction is then
// rolled back and the version stays where it was).
using Step = std::function<bool(Database &db)>;

// The board's ladder; its length is the version this board writes.
const std::vector<Step> &ladder();
int currentVersion();

enum class State {
    Current, // at the top of the ladder (perhaps after climbing it)
    Older,   // below it: upgrade() climbs
    Newer,   // written by a newer board: the connection is made read-only
    Failed,  // could not be read, or a step failed: left as it was
};

struct Outcome
{
    State state = State::Failed;
    int version = 0; // what the file says now
};

// Reads the file's version without writing. A file from a newer board puts
// the connection in read-only mode (PRAGMA query_only), with a warning
// saying so, so that nothing this board does overwrites what it does not
// know.
Outcome check(Database &db, int known = currentVersion());

// Climbs from the file's version to the top of the given ladder, one
// transaction per step; stops at the first step that fails. A newer file is
// checked as check() does and left as it is.
Outcome upgrade(Database &db, const std::vector<Step> &steps = ladder());

// Brings a readable library's tables up to date, once per connection's
// user: false (with a warning) when the file has no readable tb_music, or
// a step failed.
[[nodiscard]] bool prepareBoardTables(Database &db);

// Why a newer library is read-only, as the warning says it.
QString newerMessage(const QString &path, int found, int known);

} // namespace schema
