#include "commands.h"
#include "output.h"

#include "qtsystem.h"

namespace pilo::cli {

int runVersion(const QStringList &)
{
    const Version v = QtSystem().version();
    printLine(QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision));
    return 0;
}

} // namespace pilo::cli
