#include "commands.h"
#include "output.h"

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

int runVersion(CliPlatform &platform, const Arguments &)
{
    const Version v = platform.system.version();
    printLine(QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision));
    return 0;
}

} // namespace

const Command &versionCommand()
{
    static const Command command{
        {u"version"_s, u"プログラムのバージョンを表示します。"_s, {}, {}},
        runVersion,
        Application::NotNeeded,
    };
    return command;
}

} // namespace pilo::cli
