#include "clirun.h"
#include "fileactions.h"
#include "pictureset.h"
#include "runtexts.h"
#include "runworld.h"
#include "testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

enum class Job {
    Copy,
    Rename,
    MoveSameVolume,
    MoveOtherVolume,
    // A copy and a move into a folder that another run of pilo-cli writes into meanwhile, with
    // pictures of its own: its temporary files, and the names it takes, in the same folder.
    CopyBesideAnother,
    MoveBesideAnother,
};

bool besideAnother(Job job)
{
    return job == Job::CopyBesideAnother || job == Job::MoveBesideAnother;
}

// The other run's pictures: OTH00001.JPG ..., named Q00001.JPG ...
const QString otherPrefix = u"OTH"_s;

QString otherTargetName(int i)
{
    return u"Q"_s + PictureSet::sourceName(i).mid(3);
}

constexpr qint64 roundMicroseconds = 400'000;

int fromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The new name of picture `i`: "P" and the five digits of its camera name ("P@F0405").
QString targetName(int i)
{
    return u"P"_s + PictureSet::sourceName(i).mid(3);
}

bool onOneDevice(const QString &a, const QString &b)
{
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0
           && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

// Where each picture is found, by its bytes, in the source and the target folder; and with
// `others`, where the other run's pictures are found in the target and in `otherSource` (none:
// that folder is not looked at).
struct Census
{
    QList<int> atSource, atTarget;
    QList<int> otherAtSource, otherAtTarget; // the other run's pictures
    QStringList temps;                       // temporary files, by path
    QStringList damaged; // final names that hold no picture whole, or another picture
    int filesRead = 0;
};

Census takeCensus(const PictureSet &pictures, const QString &source, const QString &target,
                  const PictureSet *others = nullptr, const QString &otherSource = {})
{
    Census census;
    census.atSource = QList<int>(pictures.count(), 0);
    census.atTarget = census.atSource;
    if (others) {
        census.otherAtSource = QList<int>(others->count(), 0);
        census.otherAtTarget = census.otherAtSource;
    }
    auto scan = [&](const QString &folder) {
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &name : names) {
            const QString path = folder + u'/' + name;
            if (FileActions::isTempName(name)) {
                census.temps << path;
                continue;
            }
            ++census.filesRead;
            const QByteArray bytes = readBytes(path);
            const int i = pictures.identify(bytes);
            const int o = others ? others->identify(bytes) : -1;
            if (o >= 0 && folder == otherSource && name == PictureSet::sourceName(o, otherPrefix))
                ++census.otherAtSource[o];
            else if (o >= 0 && folder == target && name == otherTargetName(o))
                ++census.otherAtTarget[o];
            else if (i >= 0 && folder == source && name == PictureSet::sourceName(i))
                ++census.atSource[i];
            else if (i >= 0 && folder == target && name == targetName(i))
                ++census.atTarget[i];
            else
                census.damaged << path;
        }
    };
    scan(source);
    if (target != source)
        scan(target);
    if (others && !otherSource.isEmpty())
        scan(otherSource);
    return census;
}

struct Figures
{
    int roundFiles = 0;
    qint64 wholeMilliseconds = 0, roundMilliseconds = 0;
    int killsTried = 0;
    int killedMidRun = 0;
    int filesChecked = 0;
    int lost = 0;
    int damaged = 0;
    int misplaced = 0; // whole, but under two names, or not finished by the restart
    QStringList faults;

    void fault(const QString &text)
    {
        if (faults.size() < 10)
            faults << text;
    }
};

// One folder of pictures and the command that works on it.
struct World : PictureFolder
{
    World(Job job, const PictureSet &pictures, const QString &otherVolume)
        : PictureFolder(u"src"_s)
        , source(folder())
    {
        ready = dir.isValid() && pictures.writeInto(source);
        arguments = {u"run"_s,      u"--dir"_s,    source,      u"--pattern"_s,
                     u"DSC*.JPG"_s, u"--format"_s, u"P@F0405"_s};
        switch (job) {
        case Job::Copy:
            // A relative folder format lies under the source folder.
            target = source + u"/out"_s;
            arguments << u"--folder-format"_s << u"out"_s;
            break;
        case Job::Rename:
            target = source;
            arguments << u"--move"_s;
            break;
        case Job::MoveSameVolume:
            target = dir.path() + u"/moved"_s;
            arguments << u"--move"_s << u"--folder-format"_s << target;
            break;
        case Job::MoveOtherVolume:
            far.emplace(otherVolume + u"/pilo-kill-XXXXXX"_s);
            ready = ready && far->isValid();
            target = far->path() + u"/moved"_s;
            arguments << u"--move"_s << u"--folder-format"_s << target;
            break;
        case Job::CopyBesideAnother:
        case Job::MoveBesideAnother:
            target = dir.path() + u"/shared"_s;
            otherSource = dir.path() + u"/other"_s;
            otherArguments
                = {u"run"_s,      u"--dir"_s,   otherSource,          u"--pattern"_s, u"OTH*.JPG"_s,
                   u"--format"_s, u"Q@F0405"_s, u"--folder-format"_s, target};
            arguments << u"--folder-format"_s << target;
            if (job == Job::MoveBesideAnother) {
                arguments << u"--move"_s;
                otherArguments << u"--move"_s;
            }
            break;
        }
    }

    QString source, target;
    std::optional<QTemporaryDir> far;
    QStringList arguments;
    QString otherSource;        // beside another run: its pictures' folder
    QStringList otherArguments; // and its command
    bool ready = false;         // the folders are made and the pictures written
};

// Checks the census against what `job` may leave: after a kill (`finished` false) each picture
// whole under its camera name or its new name (both for a copy, or a move to another volume cut
// between its copy and the removal of the source); after the restart every picture under its
// new name, and its camera name gone unless it is a copy or was left under both by the kill.
void judge(Job job, const Census &census, bool finished, const QSet<int> &leftUnderBoth,
           Figures &figures)
{
    figures.filesChecked += census.filesRead;
    figures.damaged += int(census.damaged.size());
    for (const QString &path : census.damaged)
        figures.fault(u"damaged or misnamed: "_s + path);
    for (qsizetype i = 0; i < census.atSource.size(); ++i) {
        const int s = census.atSource[i], t = census.atTarget[i];
        bool sound = false;
        switch (job) {
        case Job::Copy:
        case Job::CopyBesideAnother:
            sound = s == 1 && (finished ? t == 1 : t <= 1);
            break;
        case Job::Rename:
        case Job::MoveSameVolume:
        case Job::MoveBesideAnother:
            sound = s + t == 1 && (!finished || t == 1);
            break;
        case Job::MoveOtherVolume:
            sound = s <= 1 && t <= 1 && s + t >= 1
                    && (!finished || (t == 1 && (s == 0 || leftUnderBoth.contains(int(i)))));
            break;
        }
        if (sound)
            continue;
        const QString what = u"%1 under its camera name %2 times, under its new name %3 times%4"_s
                                 .arg(PictureSet::sourceName(int(i)))
                                 .arg(s)
                                 .arg(t)
                                 .arg(finished ? u" after the restart"_s : u" after a kill"_s);
        if (s + t == 0 || ((job == Job::Copy || job == Job::CopyBesideAnother) && s == 0))
            ++figures.lost;
        else
            ++figures.misplaced;
        figures.fault(what);
    }
}

// Checks what the other run did once it ended: each of its pictures under its new name, and its
// source kept by a copy, gone after a move.
void judgeOthers(Job job, const Census &census, Figures &figures)
{
    for (qsizetype i = 0; i < census.otherAtSource.size(); ++i) {
        const int s = census.otherAtSource[i], t = census.otherAtTarget[i];
        if (t == 1 && s == (job == Job::CopyBesideAnother ? 1 : 0))
            continue;
        if (s + t == 0)
            ++figures.lost;
        else
            ++figures.misplaced;
        figures.fault(u"the other run's %1 under its camera name %2 times, under its new name %3 "
                      u"times"_s.arg(PictureSet::sourceName(int(i), otherPrefix))
                          .arg(s)
                          .arg(t));
    }
}

// A temporary file left by a kill is never listed as a picture.
void checkListingHidesTemps(const QStringList &temps, Figures &figures)
{
    QSet<QString> folders;
    for (const QString &temp : temps)
        folders.insert(QFileInfo(temp).path());
    for (const QString &folder : folders) {
        const CliRun listed = runCli({u"list"_s, folder, u"*"_s, u"name"_s});
        if (listed.exitCode != 0)
            figures.fault(u"the list of %1 ended with %2"_s.arg(folder).arg(listed.exitCode));
        else if (QString::fromUtf8(listed.out).contains(u".pilo-tmp-"_s))
            figures.fault(u"the list of %1 shows a temporary file"_s.arg(folder));
    }
}

// The kill rounds of one job, as the test settings say, and the figures they give. Runs on a
// thread of its own beside the other jobs, so it records its faults instead of failing.
Figures killRounds(Job job, const QString &otherVolume)
{
    const int rounds = fromEnvironment("PILO_KILL_ROUNDS", 30);
    const int files = fromEnvironment("PILO_KILL_FILES", 2000);
    const auto seed = quint32(fromEnvironment("PILO_KILL_SEED", 13));
    Figures figures;

    // One run to its end: it must do the whole job, and its length scales the moments of the
    // kills.
    auto wholeRun = [&](const PictureSet &pictures) -> qint64 {
        World world(job, pictures, otherVolume);
        if (!world.ready) {
            figures.fault(u"cannot write the pictures"_s);
            return 0;
        }
        QElapsedTimer clock;
        clock.start();
        const CliRun run = runCli(world.arguments);
        const qint64 microseconds = clock.nsecsElapsed() / 1000;
        if (run.exitCode != 0)
            figures.fault(u"a whole run ended with %1: %2"_s.arg(run.exitCode).arg(run.err));
        const Census census = takeCensus(pictures, world.source, world.target);
        judge(job, census, true, {}, figures);
        for (const QString &temp : census.temps)
            figures.fault(u"left behind by a whole run: "_s + temp);
        return microseconds;
    };
    const PictureSet allPictures(files, seed);
    const qint64 wholeMicroseconds = wholeRun(allPictures);
    figures.wholeMilliseconds = wholeMicroseconds / 1000;
    if (!figures.faults.isEmpty())
        return figures;

    // A job whose every file is flushed to the disk (a copy) takes long over many files; its
    // kill rounds work on fewer, so that each round's run takes about 0.4 s.
    const int roundFiles = fromEnvironment(
        "PILO_KILL_ROUND_FILES",
        int(std::clamp(files * roundMicroseconds / std::max(wholeMicroseconds, qint64(1)),
                       qint64(std::min(100, files)), qint64(files))));
    const PictureSet pictures(roundFiles, seed);
    // The other run's pictures, more of them, so that it goes on while this one is killed and
    // run again.
    const PictureSet others(besideAnother(job) ? roundFiles * 2 : 0, seed + 1);
    const PictureSet *besides = besideAnother(job) ? &others : nullptr;
    // The median of three runs, since one run that meets a slow disk would spread the kills
    // past the end of most runs.
    QList<qint64> lengths;
    if (roundFiles == files)
        lengths << wholeMicroseconds;
    while (lengths.size() < 3)
        lengths << wholeRun(pictures);
    std::sort(lengths.begin(), lengths.end());
    const qint64 runMicroseconds = lengths[1];
    figures.roundFiles = roundFiles;
    figures.roundMilliseconds = runMicroseconds / 1000;
    if (!figures.faults.isEmpty())
        return figures;
    QRandomGenerator moments(seed);

    for (int round = 0; round < rounds; ++round) {
        World world(job, pictures, otherVolume);
        if (!world.ready || (besides && !others.writeInto(world.otherSource, otherPrefix))) {
            figures.fault(u"cannot write the pictures"_s);
            return figures;
        }
        QProcess otherRun;
        if (besides) {
            otherRun.setStandardOutputFile(QProcess::nullDevice());
            otherRun.start(cliProgram(), world.otherArguments);
            if (!otherRun.waitForStarted()) {
                figures.fault(u"pilo-cli does not start"_s);
                return figures;
            }
        }
        QProcess run;
        run.setStandardOutputFile(QProcess::nullDevice());
        run.setStandardErrorFile(QProcess::nullDevice());
        run.start(cliProgram(), world.arguments);
        if (!run.waitForStarted()) {
            figures.fault(u"pilo-cli does not start"_s);
            return figures;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(moments.bounded(runMicroseconds)));
        run.kill();
        run.waitForFinished(60000);
        ++figures.killsTried;
        if (run.exitStatus() == QProcess::CrashExit)
            ++figures.killedMidRun;

        // The other run goes on meanwhile: its own folder, which it empties, is left alone.
        const Census cut = takeCensus(pictures, world.source, world.target, besides);
        judge(job, cut, false, {}, figures);
        checkListingHidesTemps(cut.temps, figures);
        QSet<int> leftUnderBoth;
        for (int i = 0; i < pictures.count(); ++i) {
            if (cut.atSource[i] == 1 && cut.atTarget[i] == 1)
                leftUnderBoth.insert(i);
        }

        // The same command again: done pictures are taken names, the rest is done now.
        const CliRun restart = runCli(world.arguments);
        if (restart.exitCode != 0 && restart.exitCode != 1)
            figures.fault(u"the restart ended with %1: %2"_s.arg(restart.exitCode)
                              .arg(restart.err.left(300)));
        for (const QString &line : restart.lines()) {
            if (line.startsWith(failedLabel))
                figures.fault(u"the restart failed: "_s + line);
        }
        if (besides) {
            otherRun.waitForFinished(120000);
            if (otherRun.exitStatus() != QProcess::NormalExit || otherRun.exitCode() != 0)
                figures.fault(
                    u"the other run ended with %1: %2"_s.arg(otherRun.exitCode())
                        .arg(QString::fromUtf8(otherRun.readAllStandardError().left(300))));
        }
        const Census done
            = takeCensus(pictures, world.source, world.target, besides, world.otherSource);
        judge(job, done, true, leftUnderBoth, figures);
        if (besides)
            judgeOthers(job, done, figures);
        for (const QString &temp : done.temps)
            figures.fault(u"left behind after the restart: "_s + temp);
    }
    return figures;
}

const QString otherVolume = u"/dev/shm"_s;

// A tmpfs that does not hold the test folder, for the move to another volume.
bool haveOtherVolume()
{
    return QFileInfo(otherVolume).isDir() && !onOneDevice(otherVolume, QDir::tempPath());
}

} // namespace

// pilo-cli run killed with SIGKILL at random moments, in every kind of job: whatever the moment,
// every picture is whole under one of its names, no final name holds part of a file, and the
// same command run again finishes the job and leaves no temporary file behind.
//
// PILO_KILL_ROUNDS (default 30) kills per job; PILO_KILL_FILES (default 2000) pictures in the
// folder of one whole run, and at most in each kill round; PILO_KILL_ROUND_FILES pictures in
// each kill round (by default as many as 0.4 s of the job takes); PILO_KILL_SEED (default 13)
// the seed of the pictures and of the moments.
class tst_InterruptedRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedRunLosesNothing_data();
    void killedRunLosesNothing();

private:
    QHash<int, Figures> m_figures; // by Job
};

void tst_InterruptedRun::initTestCase()
{
    // The jobs are independent and mostly wait for pilo-cli or the disk: they run side by side.
    std::vector<std::pair<Job, std::future<Figures>>> running;
    for (const Job job : {Job::Copy, Job::Rename, Job::MoveSameVolume, Job::MoveOtherVolume,
                          Job::CopyBesideAnother, Job::MoveBesideAnother}) {
        if (job == Job::MoveOtherVolume && !haveOtherVolume())
            continue;
        running.emplace_back(job, std::async(std::launch::async, killRounds, job, otherVolume));
    }
    for (auto &[job, figures] : running)
        m_figures.insert(int(job), figures.get());
}

void tst_InterruptedRun::killedRunLosesNothing_data()
{
    QTest::addColumn<Job>("job");
    QTest::newRow("a copy into a folder under the source folder") << Job::Copy;
    QTest::newRow("a rename in place") << Job::Rename;
    QTest::newRow("a move into a folder on the same volume") << Job::MoveSameVolume;
    QTest::newRow("a move into a folder on another volume") << Job::MoveOtherVolume;
    QTest::newRow("a copy into a folder another run writes into") << Job::CopyBesideAnother;
    QTest::newRow("a move into a folder another run writes into") << Job::MoveBesideAnother;
}

void tst_InterruptedRun::killedRunLosesNothing()
{
    QFETCH(Job, job);
    if (job == Job::MoveOtherVolume && !haveOtherVolume())
        QSKIP("/dev/shm is missing or lies on the volume of the test folder: no other volume");
    QVERIFY(m_figures.contains(int(job)));
    const Figures &figures = m_figures[int(job)];

    qInfo().noquote() << u"%1 killed %2 times (%3 during the run): %4 files checked, %5 lost, "
                         u"%6 damaged, %7 misplaced; %8 pictures a round, a run %9 ms; a whole "
                         u"run over %10 pictures %11 ms; seed %12"_s
                             .arg(QString::fromLatin1(QTest::currentDataTag()))
                             .arg(figures.killsTried)
                             .arg(figures.killedMidRun)
                             .arg(figures.filesChecked)
                             .arg(figures.lost)
                             .arg(figures.damaged)
                             .arg(figures.misplaced)
                             .arg(figures.roundFiles)
                             .arg(figures.roundMilliseconds)
                             .arg(fromEnvironment("PILO_KILL_FILES", 2000))
                             .arg(figures.wholeMilliseconds)
                             .arg(fromEnvironment("PILO_KILL_SEED", 13));
    QVERIFY2(figures.faults.isEmpty(), qPrintable(figures.faults.join(u'\n')));
    QCOMPARE(figures.killsTried, fromEnvironment("PILO_KILL_ROUNDS", 30));
    QCOMPARE(figures.lost, 0);
    QCOMPARE(figures.damaged, 0);
    QCOMPARE(figures.misplaced, 0);
}

QTEST_GUILESS_MAIN(tst_InterruptedRun)
#include "tst_interruptedrun.moc"
