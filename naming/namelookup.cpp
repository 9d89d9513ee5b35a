#include "namelookup.h"

#include "filesystem.h"

namespace pilo {

bool nameTaken(FileSystem &fs, const QString &destdir, const QString &candidate)
{
    // Whatever holds the name, a folder or a link that points nowhere as well as a file, keeps a
    // file from being put there. A lookup that fails for another reason leaves the name to the
    // transfer, which reports what keeps it from writing there.
    return fs.entryInfo(destdir + candidate).ok();
}

} // namespace pilo
