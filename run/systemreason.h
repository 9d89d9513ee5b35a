#pragma once

#include "result.h"

#include <QString>

namespace pilo {

// The reason of a failure as the user reads it: the system's own text, or, where the system gave
// none, a Japanese sentence for its kind.
QString systemReason(const Failure &failure);

// The text of the "NG!" box for a file that could not be handled: its path, then on the next
// line the path that failed and why, in Japanese with the system's own text after it
// ("…/DSC00001.JPG(ファイルを変換できませんでした)\n…/out/P00001.JPG: ディスクの空きが足りません
// （No space left on device）。").
QString failureMessage(const QString &source, const Failure &failure);

// True when the failure says that a volume went away or no longer answers: the files after it
// would only fail the same way, so the run stops there.
bool isVolumeGone(const Failure &failure);

// The text of the one box that ends a run whose volume went away.
QString volumeGoneMessage(const QString &source, const Failure &failure);

} // namespace pilo
