#pragma once

#include <QtGlobal>

namespace pilo {

class ImageBytes;
struct MainState;

// Looks for a date text such as 99/12/31 or 99/1/5 and a time such as 12:30:45 in the file's first
// 1281 bytes. Returns 1 and writes dtstamp when it finds a date anchor (a date that does not read
// as one gives 1900:00:00); returns -1 and leaves dtstamp alone when there is none. Touches
// neither readerr nor datesrc.
qint16 jpgyomi(MainState &ms, const ImageBytes &bytes);

} // namespace pilo
