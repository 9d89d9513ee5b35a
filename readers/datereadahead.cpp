#include "datereadahead.h"

#include "fileactions.h"
#include "filedate.h"
#include "filesystem.h"
#include "platformterms.h"

#include <algorithm>
#include <atomic>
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
constexpr qsizetype minFilesForThreads = 128;
// More threads gain little on a machine shared with other work (each thread opens and closes
// files on a table of its own, so they do not queue on one lock).
constexpr int maxThreads = 8;
// How many dates may wait, read, for the caller: enough to keep the threads busy while the
// caller spends longer on one file (a copy), or while one thread is held off its processor with
// the caller's next file (the others must not run out of room meanwhile and sleep: with 256 the
// threads slept for room dozens of times a run), and no more, so that the memory stays small
// (a few hundred bytes a date).
constexpr qsizetype window = 4096;
// The threads wake for room in the window only when this much of it is free, rather than at
// every date taken.
constexpr qsizetype wakeRoom = window / 4;
// How many files a thread takes at once, so that taking them seldom meets another thread.
constexpr qsizetype batchSize = 4;
// A folder whose entries take at least this many bytes (as stat tells its length: a block of
// names on ext4, the names' own length on btrfs or tmpfs) holds some hundreds of files or more,
// enough for threads to start before its names are listed; a smaller one waits for its names,
// so that a few files are not kept waiting for threads they do not need.
constexpr qint64 largeFolderBytes = 8192;

// The folder held open for one thread; null for no folder, or where it cannot be held (each file
// is then opened by its whole path). Each thread holds its own: a thread may have a table of
// open files of its own (FileSystem::startReaderThread), and a handle hands its path to every file
// it opens, so one path shared by all would have every thread count references on one text for
// every file.
std::unique_ptr<FolderHandle> holdFolder(FileSystem &fs, const QString &folder)
{
    if (folder.isEmpty())
        return nullptr;
    Result<std::unique_ptr<FolderHandle>> held
        = fs.openFolder(QString(folder.constData(), folder.size()));
    return held ? std::move(*held) : nullptr;
}

// The threads to read `files` files with; for files not yet listed (none), as for many.
int threadsFor(const FileSystem &fs, std::optional<qsizetype> files, int asked)
{
    if (!fs.allowsConcurrentReads() || asked == 0 || files == 0)
        return 0;
    if (asked > 0)
        return asked;
    const int cores = int(std::thread::hardware_concurrency());
    if (files.value_or(minFilesForThreads) < minFilesForThreads || cores < 2)
        return 0;
    return std::min(cores, maxThreads);
}

} // namespace

// The threads take the files in order, a few at a time, each batch the next files not taken, and
// leave each date in the window's slot of its file; the caller takes the slots in order. A caller
// that finds its slot not yet read reads the next file not taken itself, and waits only when
// every file in the window is being read. Whoever waits sleeps on a condition and is woken by the
// one that changes what it waits for: nobody spins, so a caller slower than the threads (a run
// that renames or copies each file) leaves them asleep rather than yielding in a loop.
class DateReadAhead::Workers
{
public:
    // With `named` false, the threads wait for named() before they take any file.
    Workers(const DateReadAhead &owner, int count, std::optional<CopyAhead> copies,
            bool named = true)
        : m_owner(owner)
        , m_total(owner.m_names.size())
        , m_named(named)
        , m_slots(size_t(window))
        , m_mayCopy(copies.has_value())
        , m_plan(copies ? std::move(*copies) : CopyAhead{})
        , m_copying(m_mayCopy && !m_plan.folder.isEmpty())
        , m_wakeStep(m_mayCopy ? std::clamp<qsizetype>(m_plan.files / 4, 1, wakeRoom) : wakeRoom)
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

    // The owner's names are there: the threads take them from now on.
    void named()
    {
        const std::lock_guard lock(m_mutex);
        m_total = m_owner.m_names.size();
        m_named = true;
        m_room.notify_all();
    }

    void copyAhead(const QString &folder)
    {
        {
            const std::lock_guard lock(m_copyMutex);
            if (!m_mayCopy || m_dropped || m_copying.load())
                return;
            m_plan.folder = folder;
            m_copying.store(true);
        }
        // Threads that wait for room see the copies' bounds now.
        const std::lock_guard lock(m_mutex);
        m_room.notify_all();
    }

    std::optional<Copy> takeCopy() { return std::exchange(m_lastCopy, std::nullopt); }

    bool dropCopies()
    {
        bool held = false;
        {
            std::unique_lock lock(m_copyMutex);
            held = m_copying.load() || m_lastCopy.has_value() || m_bytesHeld.load() > 0;
            m_copying.store(false);
            m_dropped = true;
            m_copiesDone.wait(lock, [this] { return m_underWay == 0; });
            for (Slot &slot : m_slots) {
                held = held || slot.copy.has_value();
                slot.copy.reset();
            }
            m_lastCopy.reset();
            m_bytesHeld.store(0);
        }
        const std::lock_guard lock(m_mutex);
        m_room.notify_all();
        return held;
    }

    FileDate take()
    {
        const qsizetype index = m_taken.load(std::memory_order_relaxed);
        Slot &slot = m_slots[size_t(index % window)];
        while (!slot.ready.load(std::memory_order_acquire)) {
            if (const Batch batch = claim(1); batch.count > 0) {
                readBatch(m_callerReader, batch);
                continue;
            }
            // Every file up to this one is being read: a thread has this one.
            std::unique_lock lock(m_mutex);
            m_callerWaits.store(true);
            m_read.wait(lock, [&slot] { return slot.ready.load(); });
            m_callerWaits.store(false, std::memory_order_relaxed);
        }
        FileDate date = std::move(slot.date);
        // Written before the slot was marked ready, or by dropCopies() on this thread.
        m_lastCopy = std::move(slot.copy);
        slot.copy.reset();
        bool bytesFreed = false;
        if (m_lastCopy) {
            const qint64 size = m_lastCopy->file.size;
            const qint64 before = m_bytesHeld.fetch_sub(size);
            bytesFreed = before >= lowBytes() && before - size < lowBytes();
        }
        slot.ready.store(false, std::memory_order_relaxed);
        // Publishes the emptied slot to the thread that takes the file `window` places on.
        m_taken.store(index + 1);
        if (((index + 1) % m_wakeStep == 0 || bytesFreed) && m_threadsWaiting.load() > 0) {
            // Taken under the lock, so that a thread between its test of the room and its wait
            // is not passed by.
            const std::lock_guard lock(m_mutex);
            m_room.notify_all();
        }
        return date;
    }

private:
    struct Slot
    {
        // True from the moment the date below is read until it is taken.
        std::atomic<bool> ready{false};
        // Handed over, not shared: each date belongs to one thread at a time.
        FileDate date;
        // Its copy made ahead; written under m_copyMutex.
        std::optional<Copy> copy;
    };

    // Files taken for reading: `count` files from `first`, all in one run of a folder.
    struct Batch
    {
        qsizetype first = 0;
        qsizetype count = 0;
        bool finished = false; // every file is taken, or the threads are to stop
    };

    // What one thread reads through: the folder of the run of files it read last, held until
    // it reads a file of another run.
    struct Reader
    {
        qsizetype run = -1;
        std::unique_ptr<FolderHandle> folder;
        // The folder the copies are made in, held by this thread; tried once. What its volume
        // had free when last asked, and the bytes this thread copied since.
        std::unique_ptr<FolderHandle> copyFolder;
        bool copyFolderTried = false;
        qint64 free = -1;
        qint64 copiedSince = 0;
        bool copies = false; // a thread that copies, not the caller
    };

    // Takes up to `most` files not yet taken, within the window and within one run of a folder.
    Batch claim(qsizetype most)
    {
        const std::lock_guard lock(m_mutex);
        return claimLocked(most, false);
    }

    // A thread that copies takes files only while the copies held stay within their bounds; the
    // caller takes its own files to read in any case.
    Batch claimLocked(qsizetype most, bool copies)
    {
        Batch batch;
        if (m_stop || (m_named && m_claimed >= m_total)) {
            batch.finished = true;
            return batch;
        }
        if (!m_named)
            return batch;
        const qsizetype taken = m_taken.load(std::memory_order_acquire);
        qsizetype room = taken + window - m_claimed;
        if (copies && m_copying.load()) {
            room = std::min(room, taken + m_plan.files - m_claimed);
            if (m_bytesHeld.load() >= m_plan.bytes)
                room = 0;
        }
        const qsizetype count = std::min({most, room, m_total - m_claimed});
        if (count <= 0)
            return batch;
        batch.first = m_claimed;
        batch.count = 1;
        while (batch.count < count && !m_owner.startsRun(m_claimed + batch.count))
            ++batch.count;
        m_claimed += batch.count;
        return batch;
    }

    void readBatch(Reader &reader, const Batch &batch)
    {
        if (const qsizetype run = m_owner.runIndexOf(batch.first); run != reader.run) {
            reader.folder.reset();
            reader.folder = holdFolder(m_owner.m_fs, m_owner.m_runs[run].folder);
            reader.run = run;
        }
        for (qsizetype index = batch.first; index < batch.first + batch.count; ++index) {
            Slot &slot = m_slots[size_t(index % window)];
            if (reader.copies && m_copying.load())
                readAndCopy(reader, index, slot);
            else
                slot.date = m_owner.read(reader.folder.get(), index);
            slot.ready.store(true);
            // The caller tells that it waits before it looks at its slot a last time, and the
            // slot is marked before this looks whether it waits: one of the two sees the other.
            if (m_callerWaits.load()) {
                const std::lock_guard lock(m_mutex);
                m_read.notify_one();
            }
        }
    }

    // Whether the copy folder's volume keeps the reserve free beside a copy of `size` bytes just
    // made. The volume is asked again after each MiB this thread copied, and whenever the bytes
    // copied since would leave too little: no copy made from then on passes the reserve by more
    // than what the other threads copied meanwhile.
    bool keepsReserve(Reader &reader, qint64 size) const
    {
        constexpr qint64 lookEvery = qint64(1) << 20;
        reader.copiedSince += size;
        if (reader.free < 0 || reader.copiedSince >= lookEvery
            || reader.free - reader.copiedSince < m_plan.reserve) {
            const Result<qint64> free = reader.copyFolder->freeBytes();
            reader.free = free ? *free : 0;
            reader.copiedSince = 0;
        }
        return reader.free - reader.copiedSince >= m_plan.reserve;
    }

    // Reads the date of file `index` into its slot from an open that it keeps, and copies the
    // file from that open where the copies' bounds and the volume's free space allow. Whatever
    // fails leaves the file without a copy: the caller then copies it as it would without.
    void readAndCopy(Reader &reader, qsizetype index, Slot &slot)
    {
        const QString &name = m_owner.m_names.at(index);
        const QString &folder = m_owner.folderOf(index);
        Result<std::unique_ptr<ReadHandle>> file
            = reader.folder
                  ? reader.folder->openRead(name)
                  : m_owner.m_fs.openRead(folder.isEmpty() ? name : joinPath(folder, name));
        if (!file) {
            // Read as ever, so that the date tells the same failure.
            slot.date = m_owner.read(reader.folder.get(), index);
            return;
        }
        slot.date = readFileDate(*file.value());
        m_owner.addStatus(slot.date, reader.folder.get(), index);
        if (slot.date.failure)
            return;
        {
            const std::lock_guard lock(m_copyMutex);
            if (!m_copying.load())
                return;
            ++m_underWay;
            if (!reader.copyFolderTried) {
                reader.copyFolderTried = true;
                reader.copyFolder = holdFolder(m_owner.m_fs, m_plan.folder);
            }
        }
        std::optional<Copy> copy;
        if (reader.copyFolder) {
            Result<FileActions::StagedFile> made
                = FileActions::stageCopyAhead(*file.value(), joinPath(folder, name),
                                              *reader.copyFolder, m_plan.keptEnd, m_plan.largest);
            file.value().reset();
            // A folder that makes no files without a name makes none for the next file either.
            if (!made && made.failure().kind == FailureKind::Unsupported) {
                const std::lock_guard lock(m_copyMutex);
                m_copying.store(false);
            }
            if (made && keepsReserve(reader, made->size)) {
                copy = Copy{std::move(*made), {}};
                if (m_plan.digest && !copy->file.ends.isEmpty())
                    copy->ends = m_plan.digest(std::exchange(copy->file.ends, {}));
            }
        }
        const std::lock_guard lock(m_copyMutex);
        --m_underWay;
        if (copy && m_copying.load()) {
            m_bytesHeld.fetch_add(copy->file.size);
            slot.copy = std::move(copy);
        }
        if (m_underWay == 0 && !m_copying.load())
            m_copiesDone.notify_all();
    }

    void work()
    {
        // A thread that copies hands its copies over as open files: it keeps the process's
        // table of open files, where the caller finds them.
        if (!m_mayCopy)
            m_owner.m_fs.startReaderThread();
        Reader reader;
        reader.copies = m_mayCopy;
        for (;;) {
            Batch batch;
            {
                std::unique_lock lock(m_mutex);
                batch = claimLocked(batchSize, m_mayCopy);
                if (!batch.finished && batch.count == 0) {
                    // The window is full: back when the caller has taken a part of it.
                    m_threadsWaiting.fetch_add(1);
                    m_room.wait(lock, [this] { return m_stop || enoughRoom(); });
                    m_threadsWaiting.fetch_sub(1, std::memory_order_relaxed);
                    continue;
                }
            }
            if (batch.finished)
                return;
            readBatch(reader, batch);
        }
    }

    // With the lock held.
    bool enoughRoom() const
    {
        if (!m_named)
            return false;
        const qsizetype taken = m_taken.load();
        if (m_claimed + wakeRoom > taken + window)
            return false;
        if (!m_mayCopy || !m_copying.load())
            return true;
        return m_claimed + m_wakeStep <= taken + m_plan.files && m_bytesHeld.load() < lowBytes();
    }

    // Below this many bytes of copies held, the threads that wait for room go on.
    qint64 lowBytes() const { return m_plan.bytes / 4 * 3; }

    const DateReadAhead &m_owner;
    qsizetype m_total; // with the lock held until named
    bool m_named;
    std::vector<Slot> m_slots;
    // The next file the caller takes.
    std::atomic<qsizetype> m_taken{0};
    std::mutex m_mutex;
    std::condition_variable m_read; // a date was read while the caller waits for it
    std::condition_variable m_room; // the caller took a part of the window
    std::atomic<bool> m_callerWaits{false};
    std::atomic<int> m_threadsWaiting{0};
    qsizetype m_claimed = 0; // the next file to take for reading
    bool m_stop = false;
    // The copies made ahead: the plan (its folder set once, under m_copyMutex), whether copies
    // are made, the bytes of those held in the slots, the copies under way, and the copy of the
    // file handed out last.
    const bool m_mayCopy;
    CopyAhead m_plan;
    std::mutex m_copyMutex;
    std::condition_variable m_copiesDone; // no copy is under way any more
    std::atomic<bool> m_copying;
    bool m_dropped = false;
    int m_underWay = 0;
    std::atomic<qint64> m_bytesHeld{0};
    std::optional<Copy> m_lastCopy;     // the caller's
    const qsizetype m_wakeStep;         // the threads wake for room at each this many dates taken
    Reader m_callerReader;              // for the files the caller reads
    std::vector<std::thread> m_threads; // last: started when all else is ready
};

DateReadAhead::DateReadAhead(FileSystem &fs, const QList<File> &files, int threads, Status status)
    : m_fs(fs)
    , m_status(status)
{
    m_names.reserve(files.size());
    for (const File &file : files) {
        if (m_runs.isEmpty() || file.folder != m_runs.constLast().folder)
            m_runs.append({m_names.size(), file.folder});
        m_names.append(file.name);
    }
    startThreads(threads, std::nullopt);
}

DateReadAhead::DateReadAhead(FileSystem &fs, const QString &folder, const QStringList &names,
                             int threads, Status status, std::optional<CopyAhead> copies)
    : m_fs(fs)
    , m_status(status)
    , m_names(names)
{
    if (!names.isEmpty())
        m_runs.append({0, folder});
    startThreads(threads, std::move(copies));
}

void DateReadAhead::startThreads(int threads, std::optional<CopyAhead> copies)
{
    if (const int count = threadsFor(m_fs, m_names.size(), threads); count > 0) {
        m_workers = std::make_unique<Workers>(std::as_const(*this), count, std::move(copies));
        if (m_workers->count() == 0)
            m_workers.reset();
    }
}

DateReadAhead::DateReadAhead(FileSystem &fs, const QString &folder, NamesToCome, int threads)
    : m_fs(fs)
    , m_status(Status::Skipped)
    , m_folderToCome(folder)
{
    m_threadsAsked = threads;
    const int count = threadsFor(m_fs, std::nullopt, threads);
    if (count == 0)
        return;
    if (threads == automatic) {
        const Result<FileStatus> status = m_fs.status(folder);
        if (!status || status->size < largeFolderBytes)
            return;
    }
    // Making the window's slots and starting the threads takes a millisecond or two, which the
    // caller spends listing the folder meanwhile.
    try {
        m_starter = std::thread([this, count] {
            m_workers = std::make_unique<Workers>(std::as_const(*this), count, std::nullopt, false);
        });
    } catch (const std::system_error &) {
        // No thread to start them ahead: they start when the names come, if they can.
    }
}

void DateReadAhead::setNames(const QStringList &names)
{
    const bool started = m_starter.joinable();
    if (started)
        m_starter.join();
    m_names = names;
    if (!names.isEmpty())
        m_runs.append({0, m_folderToCome});
    if (!started) {
        // Nothing started ahead: as for the names given at once.
        startThreads(m_threadsAsked, std::nullopt);
        return;
    }
    if (m_workers && m_workers->count() == 0)
        m_workers.reset();
    if (m_workers)
        m_workers->named();
}

DateReadAhead::~DateReadAhead()
{
    if (m_starter.joinable())
        m_starter.join();
}

int DateReadAhead::threadCount() const
{
    return m_workers ? m_workers->count() : 0;
}

FileDate DateReadAhead::next()
{
    const qsizetype index = m_next++;
    if (m_workers)
        return m_workers->take();
    if (startsRun(index)) {
        m_folder.reset();
        const QString &folder = folderOf(index);
        if (!folder.isEmpty()) {
            if (Result<std::unique_ptr<FolderHandle>> held = m_fs.openFolder(folder))
                m_folder = std::move(*held);
        }
    }
    return read(m_folder.get(), index);
}

void DateReadAhead::copyAhead(const CopyAhead &plan)
{
    if (m_workers && !plan.folder.isEmpty())
        m_workers->copyAhead(plan.folder);
}

std::optional<DateReadAhead::Copy> DateReadAhead::takeCopy()
{
    return m_workers ? m_workers->takeCopy() : std::nullopt;
}

bool DateReadAhead::dropCopies()
{
    return m_workers && m_workers->dropCopies();
}

FileDate DateReadAhead::read(FolderHandle *folder, qsizetype index) const
{
    const QString &name = m_names.at(index);
    if (folder) {
        FileDate date = readFileDate(*folder, name);
        addStatus(date, folder, index);
        return date;
    }
    const QString &path = folderOf(index);
    FileDate date = readFileDate(m_fs, path.isEmpty() ? name : joinPath(path, name));
    addStatus(date, nullptr, index);
    return date;
}

void DateReadAhead::addStatus(FileDate &date, FolderHandle *folder, qsizetype index) const
{
    if (m_status != Status::Taken)
        return;
    const QString &name = m_names.at(index);
    const QString &path = folderOf(index);
    Result<FileStatus> status
        = folder ? folder->status(name) : m_fs.status(path.isEmpty() ? name : joinPath(path, name));
    if (folder && !status && status.failure().kind == FailureKind::Unsupported)
        status = m_fs.status(joinPath(path, name));
    if (status)
        date.fileStatus = *status;
}

qsizetype DateReadAhead::runIndexOf(qsizetype index) const
{
    // Mostly one run, the files of one folder.
    if (m_runs.size() == 1)
        return 0;
    const auto after
        = std::upper_bound(m_runs.cbegin(), m_runs.cend(), index,
                           [](qsizetype i, const FolderRun &run) { return i < run.first; });
    return (after - 1) - m_runs.cbegin();
}

const DateReadAhead::FolderRun &DateReadAhead::runOf(qsizetype index) const
{
    return m_runs[runIndexOf(index)];
}

const QString &DateReadAhead::folderOf(qsizetype index) const
{
    return runOf(index).folder;
}

bool DateReadAhead::startsRun(qsizetype index) const
{
    return runOf(index).first == index;
}

} // namespace pilo
