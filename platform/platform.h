#pragma once

#include "dialogs.h"
#include "filesystem.h"
#include "system.h"

namespace pilo {

// The platform services a procedure may use, passed in from the top.
struct Platform
{
    Dialogs &dialogs;
    System &system;
    FileSystem &files;
};

} // namespace pilo
