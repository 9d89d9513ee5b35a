#pragma once

#include <QFont>

namespace pilo {

// "ＭＳ Ｐゴシック" where installed, else the system's Japanese sans-serif font, at `pointSize`.
QFont japaneseFont(qreal pointSize, bool bold = false);

} // namespace pilo
