// pilo-cli: the program's procedures for scripts, checks and benchmarks.

#include "commands.h"
#include "output.h"

#include "coresystem.h"
#include "linuxfilesystem.h"

#include <QCoreApplication>

#include <algorithm>
#include <clocale>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using pilo::cli::Command;

namespace {

const Command *commandNamed(const QString &name)
{
    const QList<Command> &commands = pilo::cli::commands();
    const auto named = std::find_if(commands.begin(), commands.end(),
                                    [&name](const Command &c) { return c.line.name == name; });
    return named == commands.end() ? nullptr : &*named;
}

// The usage of every command, one a line.
QStringList overview()
{
    QStringList lines{u"使い方: pilo-cli <コマンド> [引数...]"_s};
    for (const Command &command : pilo::cli::commands())
        lines << u"  pilo-cli "_s + command.line.usage();
    lines
        << u"  pilo-cli help [<コマンド>]"_s
        << u"コマンドの説明は pilo-cli help <コマンド>、バージョンは pilo-cli --version で表示します。"_s;
    return lines;
}

int print(const QStringList &lines, void (*printer)(const QString &))
{
    for (const QString &line : lines)
        printer(line);
    return 0;
}

// pilo-cli help [COMMAND]: the help on standard output, as asked for.
int help(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return print(overview(), pilo::cli::printLine);
    const Command *command = arguments.size() == 1 ? commandNamed(arguments.first()) : nullptr;
    if (!command) {
        pilo::cli::printError(arguments.size() == 1
                                  ? u"不明なコマンドです: %1"_s.arg(arguments.first())
                                  : u"使い方: pilo-cli help [<コマンド>]"_s);
        return 2;
    }
    return print(command->line.help(), pilo::cli::printLine);
}

// The command line as texts, in the file-name encoding as QCoreApplication::arguments() reads
// it; an argument of ASCII alone (the usual file name) takes the short way, which counts with
// tens of thousands of file names.
QStringList argumentTexts(int argc, char *argv[])
{
    QStringList texts;
    texts.reserve(argc);
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView arg(argv[i]);
        const bool ascii
            = std::all_of(arg.begin(), arg.end(), [](char c) { return uchar(c) < 0x80; });
        texts.append(ascii ? QString::fromLatin1(arg) : QString::fromLocal8Bit(arg));
    }
    return texts;
}

} // namespace

int main(int argc, char *argv[])
{
    // The system's reasons for a failure (strerror) come in the user's language and its
    // characters: only those two parts of the user's locale are read (the commands that make the
    // application object take the whole of it there), each a file or two less to open at every
    // start.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    QStringList arguments = argumentTexts(argc, argv);
    if (arguments.isEmpty()) {
        print(overview(), pilo::cli::printError);
        return 2;
    }
    QString name = arguments.takeFirst();
    if (name == u"--help"_s || name == u"-h"_s)
        return help({});
    if (name == u"help"_s)
        return help(arguments);
    if (name == u"--version"_s)
        name = u"version"_s;
    const Command *command = commandNamed(name);
    if (!command) {
        pilo::cli::printError(
            u"不明なコマンドです: %1（コマンドの一覧は pilo-cli --help で表示します）"_s.arg(name));
        return 2;
    }
    const pilo::cli::Arguments read = command->line.read(arguments);
    if (read.helpAsked())
        return print(command->line.help(), pilo::cli::printLine);
    if (!read.fault().isEmpty())
        return read.refuse(read.fault());
    std::optional<QCoreApplication> app;
    if (command->application == pilo::cli::Application::Needed)
        app.emplace(argc, argv);
    pilo::CoreSystem system;
    pilo::LinuxFileSystem files;
    pilo::cli::CliPlatform platform{system, files};
    return command->run(platform, read);
}
