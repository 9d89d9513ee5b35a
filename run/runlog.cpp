#include "runlog.h"

namespace pilo {

Q_LOGGING_CATEGORY(lcRun, "pilo.run", QtWarningMsg)

} // namespace pilo
