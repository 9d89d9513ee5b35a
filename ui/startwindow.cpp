#include "startwindow.h"

#include "controltable.h"
#include "drivelist.h"
#include "dryrunwindow.h"
#include "folderlist.h"
#include "quickaddpanelwidget.h"
#include "resultpanelwidget.h"

#include "dryrun.h"
#include "failuretext.h"
#include "filenaming.h"
#include "foldertree.h"
#include "platformterms.h"
#include "runjournal.h"
#include "runmessages.h"
#include "settingsfile.h"
#include "startup.h"
#include "textcodec.h"
#include "viewerlaunch.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QItemSelection>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QUrl>

#include <utility>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds an entry without changing the selection: the box's own handler runs only when the
// selection is set, not when an entry is added to an empty box.
void addEntry(QComboBox *box, const QString &text)
{
    const int current = box->currentIndex();
    const QSignalBlocker blocker(box);
    box->addItem(text);
    box->setCurrentIndex(current);
}

// The height in pixels of the run's progress bar along the window's bottom edge, below the
// buttons.
constexpr int progressHeight = 4;
// Where the quick-add panel opens, in twips from the client area's top left corner.
constexpr int quickAddInset = 105;

// Whether `text` is a number as the sequence boxes read one, or the start of one while it is
// typed: blanks, an optional sign, digits with an optional decimal point and exponent.
bool readsAsNumber(const QString &text)
{
    static const QRegularExpression number(
        u"^ *[+-]?([0-9]+(\\.[0-9]*)?([eE][+-]?[0-9]*)?|\\.[0-9]*)?$"_s);
    return number.match(text).hasMatch();
}

// The local path of the first file or folder of a drag, empty when it holds none.
QString droppedPath(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            return folderWithoutSeparator(url.toLocalFile());
    }
    return {};
}

// The folder of the file `path` (absolute, without trailing separator) and its name.
std::pair<QString, QString> splitPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(pathSeparator);
    return {slash > 0 ? path.left(slash) : QString(pathSeparator), path.mid(slash + 1)};
}

// The busy cursor while a rebuild reads the date of every listed file.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

FormatBox formatBox(const QComboBox *box)
{
    FormatBox formats;
    for (int i = 0; i < box->count(); ++i)
        formats.entries << box->itemText(i);
    formats.current = box->currentIndex();
    return formats;
}

// Gives `box` the entries and the selection of `formats`, raising none of its events; the
// edit field shows the selected entry again, whatever was typed into it.
void showFormatBox(QComboBox *box, const FormatBox &formats)
{
    const QSignalBlocker blocker(box);
    for (qsizetype i = box->count(); i < formats.entries.size(); ++i)
        box->addItem(formats.entries[i]);
    box->setCurrentIndex(formats.current);
    box->setEditText(formats.current >= 0 ? box->itemText(formats.current) : QString());
}

} // namespace

StartWindow::StartWindow(Platform &platform, QWidget *parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_layout(platform.system.logicalDpi())
    , m_c(withJapaneseFont(this), platform.files)
    , m_windows(platform, m_program)
{
    setObjectName(u"start"_s);
    m_layout.fit(this, startClientTwips);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"runProgress"_s);
    m_progress->setTextVisible(false);
    m_progress->setGeometry(0, height() - progressHeight, width(), progressHeight);
    m_progress->hide();
    // The pattern box rebuilds the list at every keystroke: in the image-date order, dates of
    // files whose size and time stamp are unchanged are taken from the last rebuild.
    m_list.reuseDates(true);
    m_list.onProgress([this] { m_platform.system.repaint(); });
    // The hidden file list starts with the pattern box's text, as the layout gives both.
    static_cast<void>(m_list.filepaChange(m_state, platform.files, m_c.Filepa->text(),
                                          m_c.Dir1->path(), sortOrder()));
    connectHandlers();
    connectListAndRun();
    // Files and folders dropped anywhere on the window go to the window, not as text into a box.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAcceptDrops(false);
    setAcceptDrops(true);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
}

void StartWindow::connectHandlers()
{
    connect(m_c.Command3, &QPushButton::clicked, this, &StartWindow::command3Click);
    connect(m_c.Command1, &QPushButton::clicked, this, &StartWindow::endProgram);
    connect(&m_windows, &WindowSet::mainWindowWanted, this, &StartWindow::activate);
}

void StartWindow::load()
{
    m_layout.centre(this, m_platform.system.availableScreen());
    setWindowTitle(Startup::caption(m_platform.system.version()));
    m_state.resetAtLoad();
    m_program.apppath = Startup::resolveAppPath(m_platform.files, m_platform.system.programFolder(),
                                                m_platform.system.configFolder());
    // Without CP932 a settings file can be neither read nor written: the window shows its reset
    // values, and no file is written that the next start would read wrongly.
    const bool canConvert = TextCodec::cp932Available();
    if (!canConvert)
        m_platform.dialogs.message(
            u"このシステムには CP932（Shift_JIS）の文字コード変換がありません。\n"
            "設定ファイルを読み書きできないため、初期値で表示し、設定は保存しません。"_s,
            u"Pilo"_s);

    const Result<void> migrated
        = SettingsFile::migrateLegacySettings(m_platform.files, m_program.apppath);
    if (!migrated)
        m_platform.dialogs.message(
            failureText(FailedAction::takeOverLegacySettings, migrated.failure()), u"Pilo"_s);
    m_platform.system.yield();

    m_program.firstrun = Startup::firstRunCode(m_platform.files, m_program.apppath);
    // A first start leaves the main window hidden until the settings window hands over. Without
    // CP932 nothing can be written, so the main window starts with its reset values instead.
    if (m_program.firstrun != FirstRun::normal && canConvert)
        m_windows.showSettings();
    else
        activate();
}

void StartWindow::activate()
{
    m_panel.activate(m_program.apppath);
    m_c.Pic2->mirror(m_panel);
    show();
    m_program.firstrun = FirstRun::normal;

    // The options come before the state's reset, as the reset's order has it: the listing that
    // Ops3's handler starts still sees the last activation's selectall.
    m_c.Op1->setChecked(true);
    m_c.Ops3->setChecked(true);
    m_state.resetAtActivation();
    m_c.OpM1->setChecked(true);

    m_c.list1->clear();
    m_c.Combocf->clear();
    addEntry(m_c.Combocf, QString::fromUtf16(SettingsFile::thisFolder));
    m_c.Combocf->setCurrentIndex(0);

    MainWindowValues values;
    if (TextCodec::cp932Available()) {
        const auto items
            = SettingsFile::readMainItems(m_platform.files, SettingsFile::path(m_program.apppath));
        if (items) {
            values = SettingsFile::applyMainItems(*items, m_state);
            applySettings(values);
        } else {
            m_platform.dialogs.message(failureText(FailedAction::readFile, items.failure())
                                           + u"\n初期値で表示します。"_s,
                                       u"Pilo"_s);
        }
    }

    QString folder = m_program.apppath;
    if (!values.initialFolder.isEmpty()) {
        const auto initial = m_platform.files.entryInfo(values.initialFolder);
        if (initial && initial->type == EntryInfo::Type::Folder)
            folder = values.initialFolder;
    }
    // The folder list's handler points the hidden list at the folder.
    m_c.Drive1->setDrive(folder);
    m_c.Dir1->setPath(folder);

    if (m_state.selectall == 1)
        zensen();
    if (m_c.list1->count() > 0)
        m_c.list1->setCurrentIndex(0);
    // The pattern box's handler has given the hidden list its text, unless the text did not
    // change or could not be taken: then the handler runs for it now.
    if (m_list.file1().pattern() != m_c.Filepa->text())
        filepaChange(m_c.Filepa->text());

    if (!values.defaultFolderFormat.isEmpty()) {
        for (int i = 1; i < m_c.Combocf->count(); ++i) {
            if (m_c.Combocf->itemText(i) == values.defaultFolderFormat)
                m_c.Combocf->setCurrentIndex(i);
        }
    }
    if (!m_openAtStart.isEmpty())
        dropped(std::exchange(m_openAtStart, QString()));
}

void StartWindow::applySettings(const MainWindowValues &values)
{
    if (values.filePattern) {
        m_c.Filepa->setText(*values.filePattern);
        // A long pattern shows from its start.
        m_c.Filepa->setCursorPosition(0);
    }
    (values.copyMode ? m_c.Op1 : m_c.Op2)->setChecked(true);
    (values.sortKey == 1 ? m_c.Ops1 : values.sortKey == 2 ? m_c.Ops2 : m_c.Ops3)->setChecked(true);
    for (const QString &format : values.fileFormats)
        addEntry(m_c.list1, format);
    for (const QString &format : values.folderFormats)
        addEntry(m_c.Combocf, format);
}

void StartWindow::command3Click()
{
    // The settings window's hand-over activates this window again, which would reset the state
    // of the run at work.
    if (m_state.runphase == RunPhase::running)
        return;
    hide();
    m_windows.showSettings();
}

// The program ends at once, also while the other windows are loaded but hidden; nothing is saved.
// While a run goes it stops after the file at work and the program ends then, as with the close
// box: the run's files and its end are not left half done behind hidden windows.
void StartWindow::endProgram()
{
    if (m_state.runphase == RunPhase::running) {
        closeDuringRun();
        return;
    }
    m_windows.hideAll();
    hide();
    QApplication::quit();
}

void StartWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_state.runphase != 2 && !droppedPath(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void StartWindow::dropEvent(QDropEvent *event)
{
    const QString path = droppedPath(event->mimeData());
    if (m_state.runphase == 2 || path.isEmpty())
        return;
    event->acceptProposedAction();
    dropped(path);
}

void StartWindow::dropped(const QString &path)
{
    if (m_state.runphase == 2)
        return;
    const Result<EntryInfo> info = m_platform.files.entryInfo(path);
    if (!info)
        return;
    const bool folder = info->type == EntryInfo::Type::Folder;
    const auto [parent, name] = splitPath(path);
    const QString target = folder ? path : parent;
    m_c.Drive1->setDrive(target);
    m_c.Dir1->setPath(target);
    if (folder)
        return;
    const qsizetype row = m_list.lfile().entries.indexOf(name);
    if (row < 0)
        return;
    m_list.ckaiClick();
    m_list.setSelected(row, true);
    showSelection();
    m_c.Lfile->setCurrentRow(int(row), QItemSelectionModel::NoUpdate);
}

void StartWindow::closeEvent(QCloseEvent *event)
{
    if (m_state.runphase == RunPhase::running) {
        closeDuringRun();
        event->ignore();
        return;
    }
    event->accept();
    m_windows.hideAll();
    QApplication::quit();
}

// The file list, the preview, quick add, the run and the result panel.

void StartWindow::connectListAndRun()
{
    connect(m_c.Drive1, &DriveList::driveChanged, this, &StartWindow::drive1Change);
    connect(m_c.Dir1, &FolderList::pathChanged, this, &StartWindow::dir1Change);
    connect(m_c.Filepa, &QLineEdit::textChanged, this, &StartWindow::filepaChange);
    for (QRadioButton *option : {m_c.Ops1, m_c.Ops2, m_c.Ops3}) {
        // Turning one option on turns another off: only the one turned on is a click.
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                opsClick();
        });
    }
    connect(m_c.Czen, &QPushButton::clicked, this, &StartWindow::zensen);
    connect(m_c.Chan, &QPushButton::clicked, this, &StartWindow::chanClick);
    connect(m_c.Ckai, &QPushButton::clicked, this, &StartWindow::ckaiClick);
    connect(m_c.Lfile, &QListWidget::itemSelectionChanged, this,
            &StartWindow::lfileSelectionChanged);

    // A click on an entry makes it current first; the click itself previews again only an
    // entry that was current before.
    connect(m_c.Lfile, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *current) {
        m_previewedCurrent = current;
        if (current)
            lfileClick();
    });
    connect(m_c.Lfile, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item == m_previewedCurrent) {
            m_previewedCurrent = nullptr;
            return;
        }
        lfileClick();
    });
    connect(m_c.Lfile, &QListWidget::itemDoubleClicked, this, &StartWindow::lfileDblClick);
    connect(m_c.Tno, &QLineEdit::textChanged, this, &StartWindow::tnoChange);
    connect(m_c.Tshift, &QLineEdit::textChanged, this, [this] { flclick(); });
    m_lastTno = m_c.Tno->text();
    m_lastTnoz = m_c.Tnoz->text();
    for (auto [box, last] : {std::pair{m_c.Tno, &m_lastTno}, std::pair{m_c.Tnoz, &m_lastTnoz}}) {
        connect(box, &QLineEdit::textChanged, this, [last = last](const QString &text) {
            if (readsAsNumber(text))
                *last = text;
        });
        connect(box, &QLineEdit::textEdited, this,
                [this, box = box, last = last] { sequenceBoxEdited(box, *last); });
    }

    // Only the user's edits of the text open the quick-add panel, never the program's.
    connect(m_c.Combocf->lineEdit(), &QLineEdit::textEdited, this, &StartWindow::combocfChange);
    connect(m_c.list1->lineEdit(), &QLineEdit::textEdited, this, &StartWindow::list1Change);
    connect(m_c.Pftu->Ctft1, &QPushButton::clicked, this, &StartWindow::ctft1Click);
    connect(m_c.Pftu->Ctft2, &QPushButton::clicked, this, &StartWindow::ctft2Click);
    connect(m_c.list1, &QComboBox::currentIndexChanged, this, &StartWindow::list1Click);
    connect(m_c.Combocf, &QComboBox::currentIndexChanged, this, &StartWindow::combocfClick);

    connect(m_c.Command2, &QPushButton::clicked, this, &StartWindow::command2Click);
    connect(m_c.Command4, &QPushButton::clicked, this, &StartWindow::command4Click);
    connect(m_c.Pic2->pic2Text1, &QLineEdit::textEdited, this,
            [this](const QString &path) { m_panel.setReportPath(path); });
    connect(m_c.Pic2->pic2Command4, &QPushButton::clicked, this, &StartWindow::pic2Command4Click);
    connect(m_c.Pic2->pic2Command5, &QPushButton::clicked, this, &StartWindow::pic2Command5Click);
    connect(m_c.Pic2->pic2Undo, &QPushButton::clicked, this, &StartWindow::pic2UndoClick);
}

void StartWindow::drive1Change(const QString &root)
{
    // A drive that cannot be read leaves the folder list where it is.
    const Result<QString> folder = FileList::drive1Change(m_platform.files, m_c.Dir1->path(), root);
    if (folder && !folder->isEmpty())
        m_c.Dir1->setPath(*folder);
}

void StartWindow::dir1Change(const QString &path)
{
    rebuild(
        [this, path] { return m_list.dir1Change(m_state, m_platform.files, path, sortOrder()); });
}

void StartWindow::filepaChange(const QString &pattern)
{
    rebuild([this, pattern] {
        return m_list.filepaChange(m_state, m_platform.files, pattern, m_c.Dir1->path(),
                                   sortOrder());
    });
}

void StartWindow::opsClick()
{
    rebuild([this] {
        m_list.DFKIME(m_state, m_platform.files, m_c.Dir1->path(), sortOrder());
        return Result<void>::success();
    });
}

void StartWindow::zensen()
{
    m_list.zensen();
    showSelection();
}

void StartWindow::chanClick()
{
    m_list.chanClick();
    showSelection();
}

void StartWindow::ckaiClick()
{
    m_list.ckaiClick();
    showSelection();
}

SortOrder StartWindow::sortOrder() const
{
    if (m_c.Ops1->isChecked())
        return SortOrder::Name;
    return m_c.Ops2->isChecked() ? SortOrder::Time : SortOrder::Exif;
}

void StartWindow::rebuild(const std::function<Result<void>()> &rebuildList)
{
    if (m_state.runphase == RunPhase::running) {
        m_rebuildAfterRun = true;
        return;
    }
    std::optional<BusyCursor> busy;
    if (sortOrder() == SortOrder::Exif)
        busy.emplace();
    // A folder or a pattern that cannot be taken leaves both lists as they were, silently.
    if (rebuildList())
        showList();
}

void StartWindow::showList()
{
    const QSignalBlocker blocker(m_c.Lfile);
    m_c.Lfile->clear();
    m_previewedCurrent = nullptr;
    m_c.Lfile->addItems(m_list.lfile().entries);
    showSelection();
    // The preview shows the entry it showed when the new list of the same folder holds it (made
    // current again), and else the texts of a window with nothing previewed: never a file of the
    // old list, nor one of another folder that has the same name.
    const bool sameFolder = m_shownEntry && m_shownEntry->first == m_list.file1().folder();
    const qsizetype row = sameFolder ? m_list.lfile().entries.indexOf(m_shownEntry->second) : -1;
    if (row >= 0) {
        m_c.Lfile->setCurrentRow(int(row), QItemSelectionModel::NoUpdate);
        flclick();
    } else {
        m_shownEntry.reset();
        m_c.Text1->setText(u"filename"_s);
        m_c.Text2->setText(u"  "_s);
        m_c.Text3->clear();
    }
}

void StartWindow::showSelection()
{
    const QSignalBlocker blocker(m_c.Lfile);
    const QList<bool> &selected = m_list.lfile().selected;
    QItemSelection selection;
    QAbstractItemModel *model = m_c.Lfile->model();
    for (qsizetype i = 0; i < selected.size(); ++i) {
        if (!selected[i])
            continue;
        qsizetype last = i;
        while (last + 1 < selected.size() && selected[last + 1])
            ++last;
        selection.select(model->index(int(i), 0), model->index(int(last), 0));
        i = last;
    }
    m_c.Lfile->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void StartWindow::lfileSelectionChanged()
{
    for (int i = 0; i < m_c.Lfile->count(); ++i)
        m_list.setSelected(i, m_c.Lfile->item(i)->isSelected());
}

void StartWindow::lfileClick()
{
    flclick();
}

void StartWindow::lfileDblClick()
{
    // While a run goes the viewer waits: it takes `curdir` and `newname` of the file at work.
    if (m_state.runphase == RunPhase::running)
        return;
    launchViewer(m_state, m_platform.files, m_platform.system, m_platform.dialogs, m_c.Dir1->path(),
                 currentEntry(), namingControls().boxes);
}

void StartWindow::tnoChange()
{
    flclick();
}

void StartWindow::sequenceBoxEdited(QLineEdit *box, QString &last)
{
    if (readsAsNumber(box->text()))
        return;
    // setText runs the box's own change handler, which may write `last`.
    const QString kept = last; // NOLINT(performance-unnecessary-copy-initialization)
    box->setText(kept);
    const bool start = box == m_c.Tno;
    m_platform.dialogs.message(
        (start ? u"開始値には %1 文字までの数字を入力してください（例: 0001、-5）。"_s
               : u"増分には %1 文字までの数字を入力してください（例: 001、-1）。"_s)
                .arg(box->maxLength())
            + u"\n元の「%1」に戻しました。"_s.arg(kept),
        u"Pilo"_s);
}

NamingControls StartWindow::namingControls() const
{
    NamingControls controls;
    const int format = m_c.list1->currentIndex();
    controls.format = format >= 0 ? m_c.list1->itemText(format) : QString();
    const int folder = m_c.Combocf->currentIndex();
    if (folder > 0)
        controls.folderFormat = m_c.Combocf->itemText(folder);
    controls.boxes = {m_c.Tno->text(), m_c.Tnoz->text()};
    controls.form.pmpCut = m_c.Cpmp->isChecked();
    controls.form.letterCase = m_c.OpM2->isChecked()   ? LetterCase::Lower
                               : m_c.OpM3->isChecked() ? LetterCase::Upper
                                                       : LetterCase::Unchanged;
    // A text that is no shift shifts nothing; the preview and the run say so.
    controls.shift = clockShift().value_or(ClockShift());
    return controls;
}

std::optional<ClockShift> StartWindow::clockShift() const
{
    const QString text = m_c.Tshift->text();
    if (text.trimmed().isEmpty())
        return ClockShift();
    return ClockShift::parse(text);
}

std::optional<QString> StartWindow::currentEntry() const
{
    const QListWidgetItem *item = m_c.Lfile->currentItem();
    return item ? std::optional<QString>(item->text()) : std::nullopt;
}

void StartWindow::flclick()
{
    // While a run goes the preview waits: it would change the working state of the file the
    // run is transferring (its date parts set its time stamps).
    const std::optional<QString> entry = currentEntry();
    if (m_state.runphase == RunPhase::running || !entry)
        return;
    m_shownEntry = {m_list.file1().folder(), *entry};
    PreviewTexts texts{m_c.Text1->text(), m_c.Text2->text(), m_c.Text3->text()};
    // Files of the list whose names differ only in the extension are named as one shot.
    const Shot shot = previewShot(m_platform.files, m_state.curdir, m_list.lfile().entries, *entry);
    pilo::flclick(m_state, m_platform.files, entry, namingControls(), texts, shot);
    if (!clockShift()) {
        texts.text2 = ClockShift::invalidMessage(m_c.Tshift->text());
        texts.text3 = u"Error"_s;
    }
    m_c.Text1->setText(texts.text1);
    m_c.Text2->setText(texts.text2);
    m_c.Text3->setText(texts.text3);
}

void StartWindow::combocfChange()
{
    fotuika(AddTarget::folderFormats);
}

void StartWindow::list1Change()
{
    fotuika(AddTarget::fileNameFormats);
}

void StartWindow::fotuika(qint16 mode)
{
    pilo::fotuika(m_state, mode, formatBox(m_c.Combocf), formatBox(m_c.list1), m_quick);
    m_c.Pftu->mirror(m_quick, QPoint(m_layout.px(quickAddInset), m_layout.px(quickAddInset)));
    for (QWidget *covered : {static_cast<QWidget *>(m_c.P2), static_cast<QWidget *>(m_c.ChTime),
                             static_cast<QWidget *>(m_c.Cpmp)})
        covered->hide();
}

void StartWindow::ctft1Click()
{
    m_quick.ttf = m_c.Pftu->Ttf->text();
    FormatBox combocf = formatBox(m_c.Combocf);
    FormatBox list1 = formatBox(m_c.list1);
    const FormatBoxKind served = pilo::ctft1Click(m_state, m_quick, combocf, list1);
    closeQuickAdd(served, combocf, list1);
}

void StartWindow::ctft2Click()
{
    FormatBox combocf = formatBox(m_c.Combocf);
    FormatBox list1 = formatBox(m_c.list1);
    const FormatBoxKind served = pilo::ctft2Click(m_state, m_quick, combocf, list1);
    closeQuickAdd(served, combocf, list1);
}

void StartWindow::closeQuickAdd(FormatBoxKind served, const FormatBox &combocf,
                                const FormatBox &list1)
{
    // The box's click handler runs once for the entry selected, also when it was selected
    // already.
    if (served == FormatBoxKind::Combocf) {
        showFormatBox(m_c.Combocf, combocf);
        combocfClick(combocf.current);
    } else {
        showFormatBox(m_c.list1, list1);
        list1Click(list1.current);
    }
    m_c.Pftu->mirror(m_quick, {});
    for (QWidget *covered : {static_cast<QWidget *>(m_c.P2), static_cast<QWidget *>(m_c.ChTime),
                             static_cast<QWidget *>(m_c.Cpmp)})
        covered->show();
}

void StartWindow::list1Click(int index)
{
    // Emptying the box selects no entry: no click.
    if (index < 0)
        return;
    pilo::list1Click(m_state, index, m_list.file1().count(), [this] { flclick(); });
}

void StartWindow::combocfClick(int index)
{
    if (index < 0)
        return;
    pilo::combocfClick(m_state, index, m_list.file1().count(), [this] { flclick(); });
}

void StartWindow::command2Click()
{
    // A shift that cannot be read would name every file by a date the user did not mean.
    if (!clockShift()) {
        m_platform.dialogs.message(ClockShift::invalidMessage(m_c.Tshift->text()), u"Pilo"_s);
        m_c.Tshift->setFocus();
        return;
    }
    if (m_state.runphase == RunPhase::running)
        return;
    RunOptions options = runOptions();
    const RunPlatform platform{m_platform.files, m_platform.dialogs, m_platform.system};
    std::unique_ptr<RunJournal> journal;
    RunSummary summary;
    if (m_c.Csub->isChecked()) {
        // The selected entries of the list, then every matching file of the folders below, as
        // one run. The list's entries are taken as they stand now, and the list the run rebuilds
        // is shown afterwards.
        FolderTree tree;
        tree.top() = m_list;
        tree.onProgress([this] { m_platform.system.repaint(); });
        tree.readBelow(m_state, m_platform.files, sortOrder());
        if (!belowConfirmed(tree))
            return;
        options.naming.folderBase = m_list.file1().folder();
        options.feedback.ended = [this, &tree, ended = options.feedback.ended] {
            m_list = tree.top();
            ended();
        };
        journal = startJournal(options);
        if (!journal)
            return;
        summary = henjikou(m_state, tree, m_panel, options, platform, m_stop);
    } else {
        journal = startJournal(options);
        if (!journal)
            return;
        summary = henjikou(m_state, m_list, m_panel, options, platform, m_stop);
    }
    if (summary.end == RunSummary::End::Refused)
        return;
    if (summary.end == RunSummary::End::Completed || summary.end == RunSummary::End::Stopped) {
        m_panel.setJournal(options.journal->path());
        m_c.Pic2->mirror(m_panel);
    } else {
        // Nothing was touched: no journal of a run that did not happen.
        const QString path = journal->path();
        journal.reset();
        static_cast<void>(m_platform.files.removeFile(path));
    }
    m_progress->hide();
    m_stop = {};
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        close();
    }
}

void StartWindow::command4Click()
{
    // No list while a run goes: the run's own state is not to be read half way.
    if (m_state.runphase == RunPhase::running)
        return;
    if (!clockShift()) {
        m_platform.dialogs.message(ClockShift::invalidMessage(m_c.Tshift->text()), u"Pilo"_s);
        m_c.Tshift->setFocus();
        return;
    }
    RunOptions options = runOptions();
    DryRun run;
    if (m_c.Csub->isChecked()) {
        // The run's batch: the selected entries, then every matching file of the folders below,
        // which the list shows without asking first.
        FolderTree tree;
        tree.top() = m_list;
        tree.onProgress([this] { m_platform.system.repaint(); });
        tree.readBelow(m_state, m_platform.files, sortOrder());
        for (auto list = std::next(tree.lists().begin()); list != tree.lists().end(); ++list)
            list->zensen();
        options.naming.folderBase = m_list.file1().folder();
        run = dryRun(m_state, tree, options, m_platform.files, m_platform.system);
    } else {
        run = dryRun(m_state, m_list, options, m_platform.files, m_platform.system);
    }
    m_progress->hide();
    if (run.summary.end == RunSummary::End::NothingSelected) {
        m_platform.dialogs.message(RunMessages::nothingSelected, RunMessages::confirmTitle);
        return;
    }
    if (!m_dryRun)
        m_dryRun = new DryRunWindow(this);
    m_dryRun->showRun(run);
}

// The journal of the run about to start, set in `options`; none, after a box that says so, when
// it cannot be made: a run that could not be undone does not start.
std::unique_ptr<RunJournal> StartWindow::startJournal(RunOptions &options)
{
    const QString dataFolder = m_platform.system.dataFolder();
    Result<std::unique_ptr<RunJournal>> journal
        = dataFolder.isEmpty() ? Result<std::unique_ptr<RunJournal>>(
              Failure{FailureKind::NotFound, {}, {}, u"データフォルダがわかりません"_s})
                               : RunJournal::createIn(m_platform.files, dataFolder + u"/runs"_s,
                                                      m_platform.system.now());
    if (!journal) {
        m_platform.dialogs.message(RunMessages::journalRefused + u'\n' + journal.failure().path
                                       + u": "_s + failureReason(journal.failure()),
                                   RunMessages::ngTitle);
        return nullptr;
    }
    options.journal = journal->get();
    options.journal->header(options, m_list.file1().folder(), m_platform.system.now());
    return std::move(*journal);
}

bool StartWindow::belowConfirmed(FolderTree &tree)
{
    const std::deque<FileList> &lists = tree.lists();
    qsizetype files = 0;
    for (auto list = std::next(lists.begin()); list != lists.end(); ++list)
        files += list->lfile().entries.size();
    if (lists.size() == 1 && tree.unread().isEmpty())
        return true;
    QString text
        = u"下のフォルダ %1 個のファイル %2 個も変換します"_s.arg(lists.size() - 1).arg(files);
    for (const FolderTree::Unread &unread : tree.unread())
        text += u"\nフォルダを読めません: %1 (%2)"_s.arg(unread.folder,
                                                         failureReason(unread.failure));
    if (m_platform.dialogs.message(text, u"確認"_s, MessageButtons::OkCancel) != MessageAnswer::Ok)
        return false;
    // Nothing of them is shown to be chosen: every file is taken.
    for (auto list = std::next(tree.lists().begin()); list != tree.lists().end(); ++list)
        list->zensen();
    return true;
}

RunOptions StartWindow::runOptions()
{
    RunOptions options;
    options.mode = m_c.Op1->isChecked() ? TransferMode::Copy : TransferMode::RenameMove;
    options.naming = namingControls();
    options.order = sortOrder();
    options.setTime = m_c.ChTime->isChecked();
    options.skipIdentical = m_c.Cskip->isChecked();
    options.flushGroup = FlushGroup::sizedFor(m_platform.files.unnamedFilesAllowed());
    options.feedback.showText1 = [this](const QString &text) {
        m_shownEntry = {m_state.curdir, text};
        m_c.Text1->setText(text);
    };
    options.feedback.showText2 = [this](const QString &text) {
        m_c.Text2->setText(text);
    };
    options.feedback.progress = [this](int done, int selected) {
        m_progress->setRange(0, selected);
        m_progress->setValue(done);
        m_progress->show();
    };
    options.feedback.ended = [this] {
        m_progress->hide();
        showList();
        m_c.Pic2->mirror(m_panel);
        if (m_rebuildAfterRun) {
            m_rebuildAfterRun = false;
            rebuildFromControls();
        }
    };
    return options;
}

void StartWindow::rebuildFromControls()
{
    rebuild([this] {
        FileSystem &fs = m_platform.files;
        const QString folder = m_c.Dir1->path();
        if (folderWithoutSeparator(folder) != m_list.file1().folder()) {
            if (Result<void> read = m_list.dir1Change(m_state, fs, folder, sortOrder()); !read)
                return read;
        }
        if (m_c.Filepa->text() != m_list.file1().pattern())
            return m_list.filepaChange(m_state, fs, m_c.Filepa->text(), folder, sortOrder());
        m_list.DFKIME(m_state, fs, folder, sortOrder());
        return Result<void>::success();
    });
}

void StartWindow::closeDuringRun()
{
    m_stop.requested = true;
    m_closeAfterRun = true;
}

void StartWindow::pic2Command4Click()
{
    // The panel shows the outcome itself: "出力しました" or why the file could not be written.
    static_cast<void>(m_panel.writeReport(m_platform.files, m_platform.dialogs));
}

void StartWindow::pic2UndoClick()
{
    if (m_state.runphase == RunPhase::running)
        return;
    static_cast<void>(m_panel.undo(m_platform.files, m_platform.dialogs));
    m_c.Pic2->mirror(m_panel);
    // The list shows the files where the undo put them.
    rebuildFromControls();
}

void StartWindow::pic2Command5Click()
{
    m_panel.close();
    m_c.Pic2->mirror(m_panel);
}

} // namespace pilo
