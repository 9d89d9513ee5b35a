#pragma once

#include <QString>

namespace pilo {

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Modal message boxes. Escape and the close box answer Cancel (No for Yes/No boxes).
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    virtual MessageAnswer message(const QString &text, const QString &title,
                                  MessageButtons buttons = MessageButtons::Ok)
        = 0;
};

} // namespace pilo
