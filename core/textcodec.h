#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>

namespace pilo {

// The encoding of the settings and report files: CP932 (Windows-31J) as Windows writes it,
// through the system's iconv. A text that CP932 cannot hold exactly is written whole as UTF-8
// with a byte order mark instead, so nothing is lost; a file that starts with that mark is read
// as UTF-8.
namespace TextCodec {

// True when the system can convert CP932 (a stripped system may lack the iconv module).
bool cp932Available();

// True when `text` comes back unchanged from its CP932 bytes. Converters take some characters
// CP932 lacks (〜 U+301C, ¥, −, ‖, ¢, £, ‾) and write codes that read back as others (～, "\"…):
// such a text does not fit.
bool fitsCp932(const QString &text);

// The bytes of a whole text file: CP932 when the text fits, else a byte order mark and UTF-8.
// Unsupported when the system cannot convert CP932.
Result<QByteArray> encodeFile(const QString &text);

// The text of a whole file: UTF-8 after a byte order mark, else CP932, where bytes that are no
// valid CP932 become U+FFFD. Unsupported when CP932 is needed and cannot be converted.
Result<QString> decodeFile(const QByteArray &bytes);

// Names the iconv converter taken for CP932 and gives the one named before. Tests name one
// that no system has, to see the program on a system without CP932.
QByteArray setConverterName(const QByteArray &name);

} // namespace TextCodec

} // namespace pilo
