#pragma once

#include <QString>
#include <QStringList>

namespace pilo {

// The mounted, ready volumes by their root path, as the drive list shows them.
QStringList mountedVolumes();

// The root path of the volume that holds `path` ("/" when nothing better is known).
QString volumeRoot(const QString &path);

} // namespace pilo
