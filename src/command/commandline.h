#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// `vornelle` starts (or raises a new window of) the board; `vornelle play
// <what>`, `stop` and `list [--json]` ask the running board over D-Bus and
// start it first when none runs; `quit` ends the running board.
namespace commandline {

enum class Action { RunBoard, Play, Stop, List, Quit, Help, Version, BadUsage };

struct Command
{
    Action action = Action::RunBoard;
    QString what;     // play: id, key name or title
    bool json = false; // list: JSON for scripts
    QString error;    // bad usage: what was wrong
};

// Exit codes of the commands.
enum ExitCode : int { Success = 0, Failure = 1, Usage = 2 };

// Reads the arguments (the program's name first).
[[nodiscard]] Command parse(const QStringList &arguments);

// Whether the arguments ask for a command rather than the board's window,
// decided before any application object exists (a command needs no display).
[[nodiscard]] bool isCommand(int argc, char *argv[]);

// Whether a window has somewhere to appear: an X display or a Wayland one in
// the environment, or a Qt platform named outright (QT_QPA_PLATFORM or
// -platform, as headless runs and tests do), which is taken at its word.
// Without one Qt would abort deep in its start-up; the board says so first.
[[nodiscard]] bool hasGraphicalSession(const QStringList &arguments,
                                       const QProcessEnvironment &environment);
// What the board and the commands say on stderr when there is none.
QString noGraphicalSessionText();

// Runs a command as a client of the running board; returns the exit code.
int runCommand(int argc, char *argv[]);

// The text --help prints.
QString helpText();

} // namespace commandline
