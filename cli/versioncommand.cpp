/*
 * Prints the version reported by the platform as three numbers joined by dots.
 */
#include "commands.h"
#include "output.h"

namespace pilo::cli {

int runVersion(CliPlatform &platform, const Arguments &)
{
    const Version v = platform.system.version();
    printLine(QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision));
    return 0;
}

} // namespace pilo::cli
