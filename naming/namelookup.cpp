#include "namelookup.h"

#include <QFileInfo>

namespace pilo {

bool nameTaken(const QString &destdir, const QString &candidate)
{
    // A folder or a link that points nowhere also holds the name: a file cannot be put there.
    const QFileInfo entry(destdir + candidate);
    return entry.exists() || entry.isSymLink();
}

} // namespace pilo
