#pragma once

#include <QStringView>

namespace pilo {

// Whether `c` is a control character (category Cc): U+0000 to U+001F and U+007F to U+009F.
constexpr bool isControlCharacter(char16_t c)
{
    return c < 0x20 || char16_t(c - 0x7F) <= 0x9F - 0x7F;
}

// Whether `text` holds a control character. Asked of every name and result line of a run: each
// character is looked at without a branch of its own, so that the compiler takes several at once.
inline bool holdsControlCharacter(QStringView text)
{
    const char16_t *const at = text.utf16();
    unsigned found = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        found |= unsigned(isControlCharacter(at[i]));
    return found != 0;
}

} // namespace pilo
