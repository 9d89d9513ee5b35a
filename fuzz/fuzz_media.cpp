// Feeds arbitrary bytes to each reader of RAW, HEIF, CR3 and video files. An input that begins
// as a file of those kinds (a seed from real files) is read as it is; for any other the first
// byte picks a kind, whose first bytes go in front of the rest, so that every input reaches a
// reader.
// The bytes are read from memory and from a file, which must give one date; aborts on any outcome
// the readers may never give. AddressSanitizer catches a read outside the bytes, the fuzzer's
// time-out a walk of boxes or directories that does not end.

#include "filedate.h"
#include "imagebytes.h"
#include "imagesignature.h"
#include "linuxfilesystem.h"

#include <QByteArrayView>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

using namespace pilo;

namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "media: %s\n", what);
    std::abort();
}

// The first bytes of each kind; a file of boxes goes on with the length of its file type box.
const QByteArrayView kinds[] = {
    QByteArrayView("II*\0", 4),
    QByteArrayView("MM\0*", 4),
    QByteArrayView("IIRO"),
    QByteArrayView("FUJIFILMCCD-RAW "),
    QByteArrayView("\0\0\0\x18"
                   "ftypheic",
                   12),
    QByteArrayView("\0\0\0\x18"
                   "ftypcrx ",
                   12),
    QByteArrayView("\0\0\0\x14"
                   "ftypqt  ",
                   12),
    QByteArrayView(""), // a QuickTime file of an older camera, or bytes of no kind
};

bool beginsAsKnownKind(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < 4; ++i) {
        if (bytes.startsWith(kinds[i]))
            return true;
    }
    const QByteArray box = bytes.mid(4, 4);
    for (const char *type : {"ftyp", "moov", "mdat", "wide", "free", "skip"}) {
        if (box == type)
            return true;
    }
    return false;
}

void check(const FileDate &date)
{
    if (date.stamp.size() != FileDate::stampLength)
        fail("the stamp is not 20 characters");
    if (date.dated() && date.source != DateSource::exif && date.source != DateSource::movie
        && date.source != DateSource::dateText)
        fail("a date from no reader of these kinds");
    if (!date.dated() && date.source != DateSource::noDate)
        fail("no date without the source 'no date'");
    if (date.dated() && date.source != DateSource::dateText
        && !(date.stamp.startsWith(u"19") || date.stamp.startsWith(u"20")))
        fail("an implausible date taken");
    if (date.subSecond.size() > 32 || date.offset.size() > 6)
        fail("a fraction or an offset of another form");
}

QString scratchFile()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("input.raw"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!beginsAsKnownKind(bytes)) {
        const QByteArrayView kind = kinds[data[0] % std::size(kinds)];
        bytes.replace(0, 1, QByteArray(kind.data(), kind.size()));
    }
    // A file that begins as a PMP file is one, whatever follows: the PMP reader dates it first,
    // and fuzz_readers feeds that reader.
    if (bytes.startsWith(pmpSignature))
        return 0;

    const FileDate fromBytes = readFileDate(ImageBytes(bytes));
    check(fromBytes);

    static LinuxFileSystem fs;
    const QString path = scratchFile();
    (void)fs.removeFile(path);
    auto file = fs.createNew(path);
    if (!file || !file.value()->write(bytes) || !file.value()->close())
        fail("cannot write the scratch file");
    const FileDate fromPath = readFileDate(fs, path);
    if (fromPath.failure)
        fail("the scratch file cannot be read");
    if (fromPath.status != fromBytes.status || fromPath.source != fromBytes.source
        || fromPath.stamp != fromBytes.stamp || fromPath.subSecond != fromBytes.subSecond
        || fromPath.offset != fromBytes.offset)
        fail("the file read where needed and its bytes in memory differ");
    return 0;
}
