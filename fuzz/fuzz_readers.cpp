// Feeds arbitrary bytes to the date dispatch: from memory, and from a file for inputs long enough
// to need more than the first read. Aborts on any outcome the readers may never give.

#include "datedispatch.h"
#include "imagebytes.h"
#include "mainstate.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace pilo;

namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "readers: %s\n", what);
    std::abort();
}

void check(const MainState &ms)
{
    if (ms.dtstamp.size() != MainState::dtstampLength)
        fail("dtstamp is not 20 characters");
    if (ms.readerr != 0 && ms.readerr != 10 && ms.readerr != 20 && ms.readerr != 30)
        fail("readerr out of range");
    if (ms.datesrc != 1 && ms.datesrc != 4 && ms.datesrc != 5)
        fail("datesrc out of range");
    if (ms.datesrc != 1 && ms.readerr != 0)
        fail("a PMP or scan date with a read error");
}

MainState freshState()
{
    MainState ms;
    ms.datesrc = 1;
    return ms;
}

QString scratchFile()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("input.jpg"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    MainState fromBytes = freshState();
    exifyomi(fromBytes, ImageBytes(bytes));
    check(fromBytes);

    if (bytes.size() > firstReadSize) {
        QFile file(scratchFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size())
            fail("cannot write the scratch file");
        file.close();
        MainState fromPath = freshState();
        exifyomi(fromPath, file.fileName());
        check(fromPath);
        if (fromPath.readerr != fromBytes.readerr || fromPath.datesrc != fromBytes.datesrc
            || fromPath.dtstamp != fromBytes.dtstamp)
            fail("the file read on demand and its bytes in memory differ");
    }
    return 0;
}
