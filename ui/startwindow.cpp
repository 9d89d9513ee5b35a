#include "startwindow.h"

#include "controltable.h"
#include "drivelist.h"
#include "folderlist.h"

#include "failuretext.h"
#include "platformterms.h"
#include "settingsfile.h"
#include "startup.h"
#include "textcodec.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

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
    connectHandlers();
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
}

void StartWindow::connectHandlers()
{
    connect(m_c.Drive1, &DriveList::driveChanged, this, &StartWindow::drive1Change);
    connect(m_c.Dir1, &FolderList::pathChanged, this, &StartWindow::dir1Change);
    connect(m_c.Filepa, &QLineEdit::textChanged, this, &StartWindow::filepaChange);
    for (QRadioButton *option : {m_c.Ops1, m_c.Ops2, m_c.Ops3}) {
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                opsClick();
        });
    }
    connect(m_c.Czen, &QPushButton::clicked, this, &StartWindow::zensen);
    connect(m_c.Chan, &QPushButton::clicked, this, &StartWindow::chanClick);
    connect(m_c.Ckai, &QPushButton::clicked, this, &StartWindow::ckaiClick);
    connect(m_c.list1, &QComboBox::currentIndexChanged, this, &StartWindow::list1Click);
    connect(m_c.Combocf, &QComboBox::currentIndexChanged, this, &StartWindow::combocfClick);
    connect(m_c.pic2Command5, &QPushButton::clicked, m_c.Pic2, &QWidget::hide);
    connect(m_c.Command3, &QPushButton::clicked, this, &StartWindow::command3Click);
    connect(m_c.Command1, &QPushButton::clicked, this, &StartWindow::endProgram);
    connect(&m_windows, &WindowSet::mainWindowWanted, this, &StartWindow::activate);
}

void StartWindow::load()
{
    m_layout.centre(this, m_platform.system.availableScreen());
    setWindowTitle(Startup::caption(m_platform.system.version()));
    m_state.showdetail = 0;
    m_state.lastdiridx = 0;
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
    m_c.Pic2->hide();
    m_c.pic2Text1->setText(joinPath(m_program.apppath, u"kekka.txt"_s));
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
    m_c.Drive1->setDrive(folder);
    m_c.Dir1->setPath(folder);
    m_file1.setPath(folderWithoutSeparator(m_c.Dir1->path()));

    if (m_state.selectall == 1)
        zensen();
    if (m_c.list1->count() > 0)
        m_c.list1->setCurrentIndex(0);
    m_file1.setPattern(m_c.Filepa->text());

    if (!values.defaultFolderFormat.isEmpty()) {
        for (int i = 1; i < m_c.Combocf->count(); ++i) {
            if (m_c.Combocf->itemText(i) == values.defaultFolderFormat)
                m_c.Combocf->setCurrentIndex(i);
        }
    }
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

void StartWindow::drive1Change(const QString &root)
{
    if (m_platform.files.volumeRoot(m_c.Dir1->path()) != root)
        m_c.Dir1->setPath(root);
}

void StartWindow::dir1Change(const QString &path)
{
    m_file1.setPath(folderWithoutSeparator(path));
}

void StartWindow::filepaChange(const QString &pattern)
{
    m_file1.setPattern(pattern);
}

void StartWindow::opsClick() {}

void StartWindow::zensen()
{
    m_c.Lfile->selectAll();
}

void StartWindow::chanClick()
{
    for (int i = 0; i < m_c.Lfile->count(); ++i)
        m_c.Lfile->item(i)->setSelected(!m_c.Lfile->item(i)->isSelected());
}

void StartWindow::ckaiClick()
{
    m_c.Lfile->clearSelection();
}

void StartWindow::list1Click(int index)
{
    if (index >= 0)
        m_state.lastfmtidx = static_cast<qint16>(index);
}

void StartWindow::combocfClick(int index)
{
    if (index >= 0)
        m_state.lastdiridx = static_cast<qint16>(index);
}

void StartWindow::command3Click()
{
    hide();
    m_windows.showSettings();
}

// The program ends at once, also while the other windows are loaded but hidden; nothing is saved.
void StartWindow::endProgram()
{
    m_windows.hideAll();
    hide();
    QApplication::quit();
}

void StartWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    m_windows.hideAll();
    QApplication::quit();
}

} // namespace pilo
