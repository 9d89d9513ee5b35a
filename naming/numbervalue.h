#pragma once

#include <QStringView>
#include <QtGlobal>

namespace pilo {

// The whole number a text begins with, as the sequence boxes and the date parts are read: leading
// blanks skipped, then an optional sign, digits with an optional decimal point and exponent,
// rounded halves to even. A text that begins with no number, or whose value does not fit a signed
// 16-bit integer, gives 0.
qint16 numberValue(QStringView text);

} // namespace pilo
