#include "namelookup.h"

#include "filesystem.h"

namespace pilo {

bool nameTaken(FileSystem &fs, const QString &destdir, const QString &candidate)
{
    // Anything that holds the name, a folder or a link that points nowhere too, takes it: a file
    // cannot be put there. A folder that cannot be looked in leaves the name to the transfer,
    // which reports why it cannot put the file there.
    return bool(fs.entryInfo(destdir + candidate));
}

} // namespace pilo
