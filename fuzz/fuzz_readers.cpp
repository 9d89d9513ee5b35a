// Feeds arbitrary bytes to the date dispatch: from memory, and from a file for inputs long enough
// to need more than the first read. Aborts on any outcome the readers may never give.

#include "datedispatch.h"
#include "filedate.h"
#include "imagebytes.h"
#include "linuxfilesystem.h"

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

void check(const FileDate &date)
{
    if (date.stamp.size() != FileDate::stampLength)
        fail("the stamp is not 20 characters");
    if (date.status != ReadStatus::ok && date.status != ReadStatus::noDate
        && date.status != ReadStatus::noDateTag && date.status != ReadStatus::badYear)
        fail("status out of range");
    if (date.dated() && date.source != DateSource::exif && date.source != DateSource::pmpHeader
        && date.source != DateSource::dateText && date.source != DateSource::movie)
        fail("a date from no reader");
    if (!date.dated() && date.source != DateSource::noDate)
        fail("a read error without the source 'no date'");
    // The date parts go into names and folders: a date read holds digits there, nothing else.
    for (const qsizetype at : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) {
        if (date.dated() && (date.stamp[at] < u'0' || date.stamp[at] > u'9'))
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
    const FileDate fromBytes = readFileDate(ImageBytes(bytes));
    check(fromBytes);

    if (bytes.size() > firstReadSize) {
        static LinuxFileSystem fs;
        writeScratch(fs, scratchFile(), bytes);
        const FileDate fromPath = readFileDate(fs, scratchFile());
        if (fromPath.failure)
            fail("the scratch file cannot be read");
        check(fromPath);
        if (fromPath.status != fromBytes.status || fromPath.source != fromBytes.source
            || fromPath.stamp != fromBytes.stamp)
            fail("the file read on demand and its bytes in memory differ");
    }
    return 0;
}
