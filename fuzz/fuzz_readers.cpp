// Feeds arbitrary bytes to the date dispatch: from memory, and from a file for inputs long enough
// to need more than the first read. Aborts on any outcome the readers may never give.

#include "datedispatch.h"
#include "filedate.h"
#include "imagebytes.h"
#include "mainstate.h"
#include "posixfilesystem.h"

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
    if (ms.readerr != ReadErr::ok && ms.readerr != ReadErr::noDate
        && ms.readerr != ReadErr::noDateTag && ms.readerr != ReadErr::badYear)
        fail("readerr out of range");
    if (ms.readerr == ReadErr::ok && ms.datesrc != DateSrc::exif && ms.datesrc != DateSrc::pmpHeader
        && ms.datesrc != DateSrc::dateText)
        fail("a date from no reader");
    if (ms.readerr != ReadErr::ok && ms.datesrc != DateSrc::noDate)
        fail("a read error without datesrc 2");
    // The date parts go into names and folders: a date read holds digits there, nothing else.
    for (const qsizetype at : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) {
        if (ms.readerr == ReadErr::ok && (ms.dtstamp[at] < u'0' || ms.dtstamp[at] > u'9'))
            fail("a date read with a part that is not all digits");
    }
}

// Writes the scratch file through the file layer, without the flush a safe write makes: the
// fuzzer writes thousands of inputs a second.
void writeScratch(FileSystem &fs, const QString &path, const QByteArray &bytes)
{
    (void)fs.removeFile(path);
    auto file = fs.createNew(path);
    if (!file || !file.value()->write(bytes) || !file.value()->close())
        fail("cannot write the scratch file");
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
    MainState fromBytes;
    readFileDate(fromBytes, ImageBytes(bytes));
    check(fromBytes);

    if (bytes.size() > firstReadSize) {
        static PosixFileSystem fs;
        writeScratch(fs, scratchFile(), bytes);
        MainState fromPath;
        if (!readFileDate(fromPath, fs, scratchFile()))
            fail("the scratch file cannot be read");
        check(fromPath);
        if (fromPath.readerr != fromBytes.readerr || fromPath.datesrc != fromBytes.datesrc
            || fromPath.dtstamp != fromBytes.dtstamp)
            fail("the file read on demand and its bytes in memory differ");
    }
    return 0;
}
