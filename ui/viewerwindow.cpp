/*
 * Lets the user choose an executable file and passes its path on by signal. A choice flows one
 * way: a new drive moves the folder list, a new folder refills the file list, and a selected file
 * writes its full path into the text box. That text box is what the register button sends, so it
 * holds the result. Every way out of the window emits settingsWindowWanted, and the owner of the
 * window acts on it.
 */
#include "viewerwindow.h"

#include "controltable.h"
#include "drivelist.h"
#include "folderlist.h"

#include "platformterms.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

using K = ControlKind;

// The viewer registration window's layout, in twips.
const ControlRow viewerRows[] = {
    {"Label2", K::Label, u"画像表示プログラム", {105, 105, 1590, 225}},
    {"Text1", K::TextBox, nullptr, {105, 315, 4110, 330}},
    {"Drive1", K::DriveList, nullptr, {105, 840, 1590, 300}},
    {"Dir1", K::FolderList, nullptr, {105, 1260, 1590, 1290}},
    {"File1", K::ListBox, nullptr, {1785, 840, 2430, 1680}},
    {"Command1", K::Button, u"登\u3000録", {525, 2730, 1380, 330}},
    {"Command2", K::Button, u"中\u3000止", {2310, 2730, 1380, 330}},
};

} // namespace

// The names given to bind() repeat those in viewerRows, so rename them together. The handlers are
// connected last, so nothing the lists report while being built reaches them.
ViewerWindow::ViewerWindow(Platform &platform, const ProgramState &program, QWidget *parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_program(program)
    , m_layout(platform.system.logicalDpi())
{
    setObjectName(u"vetou"_s);
    setWindowTitle(u"画像表示プログラム登録"_s);
    // A tool window: a small caption with only a close box and no task-bar button.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    buildControls(withJapaneseFont(this), viewerRows, platform.files);
    bind(m_Text1, this, "Text1");
    bind(m_Drive1, this, "Drive1");
    bind(m_Dir1, this, "Dir1");
    bind(m_File1, this, "File1");
    bind(m_Command1, this, "Command1");
    bind(m_Command2, this, "Command2");
    m_layout.fit(this, viewerClientTwips);

    connect(m_Drive1, &DriveList::driveChanged, this, &ViewerWindow::drive1Change);
    connect(m_Dir1, &FolderList::pathChanged, this, &ViewerWindow::dir1Change);
    // Clicking the file that is already selected changes no selection, so itemClicked is needed to
    // write its path again after the text was edited; itemSelectionChanged covers the keyboard.
    connect(m_File1, &QListWidget::itemClicked, this, &ViewerWindow::file1Click);
    connect(m_File1, &QListWidget::itemSelectionChanged, this, &ViewerWindow::file1Click);
    connect(m_Command1, &QPushButton::clicked, this, &ViewerWindow::command1Click);
    connect(m_Command2, &QPushButton::clicked, this, &ViewerWindow::command2Click);
}

void ViewerWindow::load()
{
    centreAndShow();
}

void ViewerWindow::activate()
{
    centreAndShow();
    const QString folder = m_program.apppath;
    // The drive goes first: a drive change sends the folder list to the drive's root, and
    // setPath() then moves it to the real folder.
    m_Drive1->setDrive(folder);
    m_Dir1->setPath(folder);
}

void ViewerWindow::centreAndShow()
{
    m_layout.centre(this, m_platform.system.availableScreen());
    show();
    activateWindow();
}

void ViewerWindow::drive1Change(const QString &root)
{
    // A folder already on the reported drive stays open: with root D:/, a folder whose volume root
    // is D:/ is kept, while one on C:/ is replaced by D:/.
    if (m_platform.files.volumeRoot(m_Dir1->path()) != root)
        m_Dir1->setPath(root);
}

void ViewerWindow::dir1Change(const QString &path)
{
    // The program files of the folder: on this platform, the files the user may run.
    m_File1->clear();
    const Result<QList<EntryInfo>> entries = m_platform.files.listFolder(path);
    // The list was cleared above, so an unreadable folder shows no files instead of the previous
    // folder's.
    if (!entries)
        return;
    QStringList programs;
    for (const EntryInfo &entry : *entries) {
        if (entry.type == EntryInfo::Type::File && entry.executable && !entry.hidden)
            programs.append(entry.name);
    }
    // Ignoring case gives A, b, C, where a plain comparison would give A, C, b.
    std::sort(programs.begin(), programs.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    m_File1->addItems(programs);
}

void ViewerWindow::file1Click()
{
    const QList<QListWidgetItem *> selected = m_File1->selectedItems();
    // With nothing selected, the path already in the box stays.
    if (selected.isEmpty())
        return;
    m_Text1->setText(folderWithSeparator(m_Dir1->path()) + selected.first()->text());
}

void ViewerWindow::command1Click()
{
    // The path goes out before the settings window is asked for, typed or picked alike.
    emit viewerChosen(m_Text1->text());
    hide();
    emit settingsWindowWanted();
}

void ViewerWindow::command2Click()
{
    hide();
    emit settingsWindowWanted();
}

void ViewerWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // unloaded() comes last because its receiver gives up this window as the current one.
    emit settingsWindowWanted();
    emit unloaded();
}

} // namespace pilo
