#pragma once

#include "result.h"

#include <QString>

namespace pilo {

// The reason of a failure as the user reads it: the system's own text, or, where the system gave
// none, a Japanese sentence for its kind.
QString failureReason(const Failure &failure);

} // namespace pilo
