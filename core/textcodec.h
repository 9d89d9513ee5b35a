#pragma once

#include <QByteArray>
#include <QString>

namespace pilo {

// The encoding of the settings and report files: CP932 (Windows-31J) as Windows writes it. A text
// that CP932 cannot hold is written whole as UTF-8 with a byte order mark instead, so nothing is
// lost; a file that starts with that mark is read as UTF-8.
namespace TextCodec {

// True when every character of `text` has a CP932 form.
bool fitsCp932(const QString &text);

// The bytes of a whole text file: CP932 when it fits, else a byte order mark and UTF-8.
QByteArray encodeFile(const QString &text);

// The text of a whole file: UTF-8 after a byte order mark, else CP932. Bytes that are no valid
// CP932 become U+FFFD.
QString decodeFile(const QByteArray &bytes);

} // namespace TextCodec

} // namespace pilo
