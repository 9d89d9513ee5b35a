#include "datereadahead.h"

#include "filedate.h"
#include "filesystem.h"
#include "mainstate.h"
#include "platformterms.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace pilo {

namespace {

// Below this many files the threads cost more to start than they save: a small file's date
// takes a few microseconds to read, a thread tens of microseconds to start.
constexpr qsizetype minFilesForThreads = 64;
// More threads gain little: the opens and closes of one process meet in the kernel's table of
// its open files.
constexpr int maxThreads = 4;
// How many dates may wait, read, for the caller: enough to keep the threads busy while the
// caller spends longer on one file (a copy), and no more, so that the memory stays small.
constexpr qsizetype window = 256;
// The threads wake for room in the window only when this much of it is free, rather than at
// every date taken.
constexpr qsizetype wakeRoom = window / 4;

int threadsFor(const FileSystem &fs, qsizetype files, int asked)
{
    if (!fs.allowsConcurrentReads() || asked == 0 || files == 0)
        return 0;
    if (asked > 0)
        return asked;
    const int cores = int(std::thread::hardware_concurrency());
    if (files < minFilesForThreads || cores < 2)
        return 0;
    return std::min(cores, maxThreads);
}

} // namespace

// The threads take the files in order, each the next one not taken, and leave each date in the
// window's slot of its file; the caller takes the slots in order, waiting for one not yet read.
class DateReadAhead::Workers
{
public:
    Workers(DateReadAhead &owner, int count)
        : m_owner(owner)
        , m_slots(size_t(window))
    {
        for (int i = 0; i < count; ++i) {
            try {
                m_threads.emplace_back([this] { work(); });
            } catch (const std::system_error &) {
                // The threads that did start read ahead alone; none at all leaves the reading to
                // the caller.
                break;
            }
        }
    }

    ~Workers()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_room.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    int count() const { return int(m_threads.size()); }

    Result<void> take(MainState &ms)
    {
        std::unique_lock lock(m_mutex);
        Slot &slot = m_slots[size_t(m_taken % window)];
        if (!slot.ready) {
            m_callerWaits = true;
            m_read.wait(lock, [&slot] { return slot.ready; });
            m_callerWaits = false;
        }
        ms.datesrc = slot.datesrc;
        ms.readerr = slot.readerr;
        ms.dtstamp = std::move(slot.dtstamp);
        Result<void> outcome = std::move(slot.outcome);
        slot.ready = false;
        ++m_taken;
        if (m_idle > 0 && hasRoomToWake()) {
            m_idle = 0;
            m_room.notify_all();
        }
        return outcome;
    }

private:
    struct Slot
    {
        bool ready = false;
        qint16 datesrc = 0;
        qint16 readerr = 0;
        QString dtstamp;
        Result<void> outcome;
    };

    bool hasRoomToWake() const { return m_claimed + wakeRoom <= m_taken + window; }

    void work()
    {
        MainState ms;
        const qsizetype total = m_owner.m_files.size();
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_stop || m_claimed >= total)
                return;
            if (m_claimed >= m_taken + window) {
                ++m_idle;
                m_room.wait(lock, [this] { return m_stop || hasRoomToWake(); });
                continue;
            }
            const qsizetype index = m_claimed++;
            // The files are taken in order, so the folder of a new run replaces the one before;
            // a thread still reading through the old one keeps it open until it is done.
            if (m_owner.startsRun(index))
                m_folder = openFolder(m_owner.m_files.at(index).folder);
            std::shared_ptr<FolderHandle> folder = m_folder;
            lock.unlock();
            Result<void> outcome = m_owner.read(ms, folder.get(), index);
            folder.reset();
            lock.lock();
            Slot &slot = m_slots[size_t(index % window)];
            slot.datesrc = ms.datesrc;
            slot.readerr = ms.readerr;
            slot.dtstamp = ms.dtstamp;
            slot.outcome = std::move(outcome);
            slot.ready = true;
            if (m_callerWaits && index == m_taken)
                m_read.notify_one();
        }
    }

    std::shared_ptr<FolderHandle> openFolder(const QString &folder)
    {
        if (folder.isEmpty())
            return {};
        Result<std::unique_ptr<FolderHandle>> held = m_owner.m_fs.openFolder(folder);
        if (!held)
            return {};
        return std::shared_ptr<FolderHandle>(std::move(*held));
    }

    const DateReadAhead &m_owner;
    std::mutex m_mutex;
    std::condition_variable m_read; // a date the caller waits for has been read
    std::condition_variable m_room; // the window has room again, or the threads are to stop
    std::vector<Slot> m_slots;
    qsizetype m_claimed = 0; // the next file a thread takes
    qsizetype m_taken = 0;   // the next file the caller takes
    int m_idle = 0;          // threads waiting for room, not yet woken
    bool m_callerWaits = false;
    bool m_stop = false;
    std::shared_ptr<FolderHandle> m_folder; // the folder of the file taken last
    std::vector<std::thread> m_threads;     // last: started when all else is ready
};

DateReadAhead::DateReadAhead(FileSystem &fs, QList<File> files, int threads)
    : m_fs(fs)
    , m_files(std::move(files))
{
    if (const int count = threadsFor(fs, m_files.size(), threads); count > 0) {
        m_workers = std::make_unique<Workers>(*this, count);
        if (m_workers->count() == 0)
            m_workers.reset();
    }
}

namespace {

QList<DateReadAhead::File> filesOf(const QString &folder, const QStringList &names)
{
    QList<DateReadAhead::File> files;
    files.reserve(names.size());
    for (const QString &name : names)
        files.append({folder, name});
    return files;
}

} // namespace

DateReadAhead::DateReadAhead(FileSystem &fs, const QString &folder, const QStringList &names,
                             int threads)
    : DateReadAhead(fs, filesOf(folder, names), threads)
{}

DateReadAhead::~DateReadAhead() = default;

int DateReadAhead::threadCount() const
{
    return m_workers ? m_workers->count() : 0;
}

Result<void> DateReadAhead::next(MainState &ms)
{
    const qsizetype index = m_next++;
    if (m_workers)
        return m_workers->take(ms);
    if (startsRun(index)) {
        m_folder.reset();
        const QString &folder = m_files.at(index).folder;
        if (!folder.isEmpty()) {
            if (Result<std::unique_ptr<FolderHandle>> held = m_fs.openFolder(folder))
                m_folder = std::move(*held);
        }
    }
    return read(ms, m_folder.get(), index);
}

Result<void> DateReadAhead::read(MainState &ms, FolderHandle *folder, qsizetype index) const
{
    const File &file = m_files.at(index);
    if (folder)
        return readFileDate(ms, *folder, file.name);
    return readFileDate(ms, m_fs,
                        file.folder.isEmpty() ? file.name : joinPath(file.folder, file.name));
}

bool DateReadAhead::startsRun(qsizetype index) const
{
    return index == 0 || m_files.at(index).folder != m_files.at(index - 1).folder;
}

} // namespace pilo
