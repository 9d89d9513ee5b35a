#pragma once

#include <QLoggingCategory>

namespace pilo {

// What the run decided where nothing shows it: a group put in place, a file numbered again, a
// source kept because it changed, a stale file swept away. Off by default; on with
// QT_LOGGING_RULES=pilo.run=true.
Q_DECLARE_LOGGING_CATEGORY(lcRun)

} // namespace pilo
