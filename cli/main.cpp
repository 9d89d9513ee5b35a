// pilo-cli: the program's procedures for scripts, checks and benchmarks.

#include "commands.h"
#include "output.h"

#include "coresystem.h"
#include "linuxfilesystem.h"

#include <QCoreApplication>

#include <algorithm>
#include <clocale>
#include <iterator>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Whether a command asks the application object for anything (the program's folder, its name
// for the settings folder). Those that only read files and print go without it: it is a good
// part of the start-up, which a script calling pilo-cli once per folder pays every time.
enum class Application { Needed, NotNeeded };

struct Command
{
    QString name;
    QString usage;
    int (*run)(pilo::cli::CliPlatform &platform, const QStringList &arguments);
    Application application;
};

const Command commands[] = {
    {u"version"_s, u"version"_s, pilo::cli::runVersion, Application::NotNeeded},
    {u"settings"_s, u"settings <設定ファイル>"_s, pilo::cli::runSettings, Application::Needed},
    {u"expand"_s,
     u"expand [--date \"YYYY:MM:DD HH:MM:SS\"] [--curname NAME] [--dirmode] [--destdir DIR] "
     u"[--start TEXT] [--step TEXT] [--sample] FORMAT"_s,
     pilo::cli::runExpand, Application::Needed},
    {u"date"_s, pilo::cli::dateUsage, pilo::cli::runDate, Application::NotNeeded},
    {u"list"_s, u"list <フォルダ> <パターン> <name|time|exif>"_s, pilo::cli::runList,
     Application::NotNeeded},
    {u"preview"_s,
     u"preview <フォルダ> <ファイル名> <名前フォーマット> [<フォルダ名フォーマット>] [--fallback] "
     u"[--start TEXT] [--step TEXT]"_s,
     pilo::cli::runPreview, Application::Needed},
    {u"run"_s,
     u"run --dir DIR [--pattern P] [--order name|time|exif] --format F [--folder-format FF] "
     u"[--move] [--case lower|upper] [--pmp-cut] [--set-time] [--fallback] [--start TEXT] "
     u"[--step TEXT] [--on-clash skip|stop] [--on-error skip|stop] [--report FILE]"_s,
     pilo::cli::runRun, Application::Needed},
};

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

int usage()
{
    pilo::cli::printError(u"使い方: pilo-cli <コマンド> [引数...]"_s);
    for (const Command &c : commands)
        pilo::cli::printError(u"  pilo-cli "_s + c.usage);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // As the application object would: the system's reasons for a failure (strerror) come in
    // the user's language.
    std::setlocale(LC_ALL, "");
    QStringList arguments = argumentTexts(argc, argv);
    if (arguments.isEmpty())
        return usage();
    const QString name = arguments.takeFirst();
    const auto command = std::find_if(std::begin(commands), std::end(commands),
                                      [&name](const Command &c) { return c.name == name; });
    if (command == std::end(commands))
        return usage();
    std::optional<QCoreApplication> app;
    if (command->application == Application::Needed)
        app.emplace(argc, argv);
    pilo::CoreSystem system;
    pilo::LinuxFileSystem files;
    pilo::cli::CliPlatform platform{system, files};
    return command->run(platform, arguments);
}
