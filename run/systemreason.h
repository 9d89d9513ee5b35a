#pragma once

#include "result.h"

#include <QString>

namespace pilo {

// The reason of a failure as the user reads it: the system's own text, or, where the system gave
// none, a Japanese sentence for its kind.
QString systemReason(const Failure &failure);

// The text of the "NG!" box for a file that could not be handled: its path, then why.
QString failureMessage(const QString &source, const Failure &failure);

} // namespace pilo
