#pragma once

#include <QtGlobal>

namespace pilo {

struct FileDate;
class ImageBytes;

// Looks for a date text such as 99/12/31 or 99/1/5 and a time such as 12:30:45 in the file's first
// 1281 bytes. Returns 1 and writes the stamp when it finds a date anchor (a date that does not read
// as one gives 1900:00:00); returns -1 and leaves the stamp alone when there is none.
// Touches neither the status nor the source.
qint16 jpgyomi(FileDate &out, const ImageBytes &bytes);

} // namespace pilo
