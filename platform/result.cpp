/*
 * Turns an errno value into a Failure that holds a kind to branch on, the paths concerned and the
 * system's own text.
 */
#include "result.h"

#include <cerrno>
#include <cstring>

namespace pilo {

Failure Failure::fromErrno(int error, const QString &path, const QString &otherPath)
{
    FailureKind kind = FailureKind::Other;
    switch (error) {
    case EEXIST:
    // A folder that still has entries counts as Exists, like a taken name.
    case ENOTEMPTY:
        kind = FailureKind::Exists;
        break;
    case ENOENT:
        kind = FailureKind::NotFound;
        break;
    case EACCES:
    case EPERM:
        kind = FailureKind::Denied;
        break;
    case EROFS:
        kind = FailureKind::ReadOnly;
        break;
    case ENOSPC:
    case EDQUOT:
        kind = FailureKind::NoSpace;
        break;
    case EFBIG:
        kind = FailureKind::TooLarge;
        break;
    case EILSEQ:
        kind = FailureKind::BadName;
        break;
    case EIO:
    case ENODEV:
    case ENXIO:
    case ENOTCONN:
    case ESHUTDOWN:
    case ENOMEDIUM:
        kind = FailureKind::DeviceGone;
        break;
    case ENOTDIR:
        kind = FailureKind::NotAFolder;
        break;
    case EISDIR:
        kind = FailureKind::IsAFolder;
        break;
    case ENAMETOOLONG:
        kind = FailureKind::NameTooLong;
        break;
    case EXDEV:
        kind = FailureKind::CrossVolume;
        break;
    case ENOSYS:
    case EOPNOTSUPP:
        kind = FailureKind::Unsupported;
        break;
    // An errno not listed keeps Other; its text still tells which it was.
    default:
        break;
    }
    // strerror_r, as files may be read on several threads; the GNU form gives the text itself.
    char buffer[256];
    // The returned pointer is what counts, since the GNU form may point to a fixed text and leave
    // `buffer` unused. fromLocal8Bit() copies the text before `buffer` goes away.
    return {kind, path, otherPath,
            QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer))};
}

} // namespace pilo
