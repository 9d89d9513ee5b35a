// Feeds arbitrary formats, date parts, old names, folder mode and sequence boxes to both name
// format expansions. The names are looked up in a file system that touches no disk: it answers
// for one folder only, calling a name free or taken as the input chooses. Aborts on any outcome
// the expansion may never give.

#include "filesystem.h"
#include "mainstate.h"
#include "nameformat.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace pilo;
using namespace Qt::Literals::StringLiterals;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "nameformat: %s\n", what);
    std::abort();
}

const QString destdir = u"/fuzz-destination/"_s;

// Which names the destination folder holds.
enum class Taken { None, Some, AllThatFit };

// Answers entryInfo() for the destination folder and fails on every other call: the expansion
// looks names up and does nothing else. A name too long for a file name is never taken.
class NameLookupFileSystem : public FileSystem
{
public:
    explicit NameLookupFileSystem(Taken taken)
        : m_taken(taken)
    {}

    Result<EntryInfo> entryInfo(const QString &path) override
    {
        if (!path.startsWith(destdir))
            fail("a name looked up outside the destination folder");
        const QByteArray name = path.mid(destdir.size()).toUtf8();
        if (name.size() > 255)
            return Failure{FailureKind::NameTooLong, path, {}, {}};
        if (m_taken == Taken::None || (m_taken == Taken::Some && hash(name) % 3 == 0))
            return Failure{FailureKind::NotFound, path, {}, {}};
        EntryInfo info;
        info.type = EntryInfo::Type::File;
        return info;
    }

    Result<std::unique_ptr<ReadHandle>> openRead(const QString &) override { fail("openRead"); }
    Result<std::unique_ptr<WriteHandle>> createNew(const QString &) override { fail("createNew"); }
    Result<std::unique_ptr<LockedFile>> createLocked(const QString &) override
    {
        fail("createLocked");
    }
    Result<std::unique_ptr<LockedFile>> lockExisting(const QString &) override
    {
        fail("lockExisting");
    }
    Result<std::unique_ptr<FolderHandle>> openFolder(const QString &) override
    {
        fail("openFolder");
    }
    Result<QList<EntryInfo>> listFolder(const QString &, ListDetail) override
    {
        fail("listFolder");
    }
    bool comparesNamesExactly(const QString &) override { fail("comparesNamesExactly"); }
    bool isWritableFolder(const QString &) override { fail("isWritableFolder"); }
    Result<void> makeFolder(const QString &) override { fail("makeFolder"); }
    Result<void> renameNoReplace(const QString &, const QString &) override { fail("rename"); }
    Result<void> replace(const QString &, const QString &) override { fail("replace"); }
    Result<void> removeFile(const QString &) override { fail("removeFile"); }
    Result<void> flushPath(const QString &) override { fail("flushPath"); }
    Result<void> flushVolume(const QString &) override { fail("flushVolume"); }
    Result<void> setFileTimes(const QString &, const QDateTime &, const QDateTime &) override
    {
        fail("setFileTimes");
    }
    QStringList mountedVolumes() override { fail("mountedVolumes"); }
    QString volumeRoot(const QString &) override { fail("volumeRoot"); }

private:
    // FNV-1a, so that the same name is taken in every run (Qt's hash is seeded per process).
    static quint32 hash(const QByteArray &bytes)
    {
        quint32 h = 2166136261u;
        for (const char c : bytes)
            h = (h ^ quint8(c)) * 16777619u;
        return h;
    }

    Taken m_taken;
};

struct Input
{
    QString fo;
    MainState state;
    SequenceBoxes boxes;
    SampleDate sample;
};

// The first byte chooses the folder mode, the taken names and how the rest is decoded (UTF-8, or
// UTF-16 that may hold lone surrogates); the rest is the format, the six date parts, the old name
// and the two sequence boxes, separated by line ends.
Input parse(const std::uint8_t *data, std::size_t size, Taken &taken)
{
    Input in;
    if (size == 0)
        return in;
    const std::uint8_t control = data[0];
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const std::size_t restSize = size - 1;
    QString text;
    if (control & 4) {
        text.resize(static_cast<qsizetype>(restSize / 2));
        std::memcpy(text.data(), rest, restSize / 2 * 2);
    } else {
        text = QString::fromUtf8(rest, static_cast<qsizetype>(restSize));
    }
    QStringList parts = text.split(u'\n');
    while (parts.size() < 10)
        parts.append(QString());
    in.fo = parts[0];
    in.state.dtyear = parts[1];
    in.state.dtmonth = parts[2];
    in.state.dtday = parts[3];
    in.state.dthour = parts[4];
    in.state.dtmin = parts[5];
    in.state.dtsec = parts[6];
    in.state.curname = parts[7];
    in.boxes = {parts[8], parts[9]};
    in.state.dirmode = control & 1;
    in.state.destdir = destdir;
    in.sample = {parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]};
    taken = Taken((control >> 1 & 1) + (control >> 3 & 1));
    return in;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Taken taken = Taken::None;
    const Input in = parse(data, size, taken);
    NameLookupFileSystem fs(taken);

    const QString unset = u"\x01unset"_s;
    MainState first = in.state;
    first.namehead = unset;
    fnkime(first, fs, in.fo, in.boxes);
    if (first.newname.isEmpty())
        fail("an empty name");
    if (first.stampmark != StampMark::none && first.stampmark != StampMark::timeStamp)
        fail("stampmark out of range");
    if (holdsTimeStampToken(in.fo) != (first.stampmark == StampMark::timeStamp))
        fail("the token walk and the expansion disagree on the time-stamp token");
    if (first.namehead != unset && first.newname.contains(u"@N"_s))
        fail("a number placeholder left unfilled");
    if (first.dirmode == 0 && first.namehead == unset) {
        const qsizetype dot = in.state.curname.indexOf(u'.');
        if (dot >= 0 && !first.newname.endsWith(in.state.curname.mid(dot)))
            fail("the old extension is missing");
    }

    MainState second = in.state;
    second.namehead = unset;
    fnkime(second, fs, in.fo, in.boxes);
    if (second.newname != first.newname || second.namehead != first.namehead
        || second.nametail != first.nametail || second.seqtext != first.seqtext)
        fail("the same expansion gives another name");

    fnkime(in.sample, in.fo);
    return 0;
}
