#include "commandline.h"
#include "common/interfacelanguage.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

// The board's executable, beside this one as the install tree lays them out.
std::string boardExecutable()
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    std::string path(self, size_t(length));
    path.erase(path.rfind('/') + 1);
    return path + VORNELLE_BOARD_RELATIVE_PATH;
}

} // namespace

int main(int argc, char *argv[])
{
    if (commandline::isCommand(argc, argv))
        return commandline::runCommand(argc, argv);

    // The window: the board's own executable takes over this process (same
    // id, arguments and environment, so a desktop's start-up notice and the
    // one-board-per-session rule work as if it had been started directly).
    const std::string board = boardExecutable();
    if (!board.empty())
        ::execv(board.c_str(), argv);
    const int error = errno;
    const QCoreApplication app(argc, argv);
    const interfacelanguage::Installed translation(interfacelanguage::catalogues(
        interfacelanguage::localeName(QProcessEnvironment::systemEnvironment())));
    std::fputs(qPrintable(QCoreApplication::translate("Command", "vornelle: 无法启动音效板: %1: %2")
                              .arg(QString::fromStdString(board), QString::fromLocal8Bit(
                                                                      std::strerror(error)))
                          + QLatin1Char('\n')),
               stderr);
    return 1;
}
