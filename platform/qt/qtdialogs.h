#pragma once

#include "dialogs.h"

class QWidget;

namespace pilo {

// Message boxes of Qt Widgets with Japanese button texts whatever the locale.
class QtDialogs : public Dialogs
{
public:
    MessageAnswer message(const QString &text, const QString &title,
                          MessageButtons buttons) override;
    RepeatedAnswer repeated(RepeatedBox kind, const QString &text, const QString &title) override;
};

} // namespace pilo
