/*
 * Runs the settings window: fills it from the settings file, lets the user edit, writes the values
 * back and asks for the main window. The constructor builds and connects the controls; load() then
 * shows the window and reads the settings. Between file and controls the values travel as a
 * SettingsWindowValues, in through applyValues() and out through shownValues(). The two format
 * lists share their handlers, which are given the list and boxes to work on. The six date boxes
 * feed m_sample, from which the test buttons make their result.
 */
#include "settingswindow.h"

#include "controltable.h"
#include "drivelist.h"
#include "folderlist.h"

#include "failuretext.h"
#include "platformterms.h"
#include "settingsfile.h"
#include "startup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char16_t title[] = u"Pilo";

// The row of the selected entry, -1 when none is selected.
int selectedRow(const QListWidget *list)
{
    // Qt keeps the current row apart from the selection, so currentRow() could name an entry that
    // is not selected.
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

QStringList entries(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Makes `row` the one selected entry. The change of selection runs listClick(), which fills the
// input box and enables the change button.
void selectRow(QListWidget *list, int row)
{
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

} // namespace

SettingsWindow::SettingsWindow(Platform &platform, ProgramState &program, QWidget *parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_program(program)
    , m_layout(platform.system.logicalDpi())
    , m_c(withJapaneseFont(this), platform.files)
{
    setObjectName(u"FTOU"_s);
    setWindowTitle(u"初期登録"_s);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The controls exist by now, as the initialiser of m_c has built them.
    m_layout.fit(this, settingsClientTwips);
    // The initial folder is the one chosen in the folder list; the box shows its path, which can
    // be selected and copied but not typed over.
    m_c.Text1->setReadOnly(true);
    // Connected before the first folder is set below, so that its pathChanged() already fills
    // Text1.
    connectHandlers();
    // A freshly loaded folder list shows the folder the program was started in (an installed
    // program: the pictures folder).
    const QString start = Startup::startFolder(platform.files, platform.system);
    // Changing the drive can first send Dir1 to the root of that volume, through drive1Change();
    // setPath() then goes on to the folder itself. Dir1 never moves Drive1, which is why both are
    // set.
    m_c.Drive1->setDrive(start);
    m_c.Dir1->setPath(start);
}

void SettingsWindow::connectHandlers()
{
    connect(m_c.Drive1, &DriveList::driveChanged, this, &SettingsWindow::drive1Change);
    connect(m_c.Dir1, &FolderList::pathChanged, this, &SettingsWindow::dir1Change);

    // A click on an entry, and every selection of one (by the keys, a move or the load).
    const auto clicks = [this](QListWidget *list, QLineEdit *input, QPushButton *change) {
        // A click on the entry already selected changes no selection, yet it puts the entry's text
        // back into the input box. A click on another entry runs listClick() twice, with the same
        // outcome.
        connect(list, &QListWidget::itemClicked, this,
                [=, this] { listClick(list, input, change); });
        connect(list, &QListWidget::itemSelectionChanged, this,
                [=, this] { listClick(list, input, change); });
    };
    clicks(m_c.List1, m_c.Text2, m_c.Command3);
    clicks(m_c.List2, m_c.Text11, m_c.Command12);

    const auto onClick = [this](QPushButton *button, auto handler) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    onClick(m_c.Command5, [this] { addEntry(m_c.List1, m_c.Text2); });
    onClick(m_c.Command11, [this] { addEntry(m_c.List2, m_c.Text11); });
    onClick(m_c.Command3, [this] { changeEntry(m_c.List1, m_c.Text2); });
    onClick(m_c.Command12, [this] { changeEntry(m_c.List2, m_c.Text11); });
    onClick(m_c.Command4, [this] { deleteEntry(m_c.List1); });
    onClick(m_c.Command9, [this] { deleteEntry(m_c.List2); });
    onClick(m_c.Clup, [this] { moveEntry(m_c.List1, -1); });
    onClick(m_c.Cldn, [this] { moveEntry(m_c.List1, 1); });
    onClick(m_c.Command7, [this] { moveEntry(m_c.List2, -1); });
    onClick(m_c.Command8, [this] { moveEntry(m_c.List2, 1); });
    onClick(m_c.Command6, [this] { testDisplay(m_c.Text2, m_c.Text9); });
    onClick(m_c.Command10, [this] { testDisplay(m_c.Text11, m_c.Text12); });
    onClick(m_c.Command13, [this] { command13Click(); });
    onClick(m_c.Command14, [this] { command14Click(); });
    onClick(m_c.Command1, [this] { command1Click(); });
    onClick(m_c.Command2, [this] { command2Click(); });

    // Each sample box mirrors its whole text into its variable, whoever changes it.
    const std::pair<QLineEdit *, QString SampleDate::*> samples[] = {
        {m_c.Text3, &SampleDate::smpyear}, {m_c.Text4, &SampleDate::smpmonth},
        {m_c.Text5, &SampleDate::smpday},  {m_c.Text6, &SampleDate::smphour},
        {m_c.Text7, &SampleDate::smpmin},  {m_c.Text8, &SampleDate::smpsec},
    };
    for (const auto &[box, field] : samples) {
        // textChanged() reports later changes only, so the text from the layout is taken over
        // here.
        m_sample.*field = box->text();
        // The member pointer is copied into the lambda, because `samples` is gone when this
        // function returns.
        connect(box, &QLineEdit::textChanged, this,
                [this, field = field](const QString &text) { m_sample.*field = text; });
    }

    // QLineEdit has no signal for a double click; eventFilter() picks it out of the box's events.
    m_c.Tviewexe->installEventFilter(this);
}

// Shows the window and fills it: write a default file if there is none, reset the controls, read
// the settings, then set the sample date to the present. A failure to write or read is reported
// and loading goes on.
void SettingsWindow::load()
{
    m_layout.centre(this, m_platform.system.availableScreen());
    show();
    m_c.Tviewexe->clear();
    // Nothing is selected yet; listClick() enables the two change buttons once an entry is.
    m_c.Command3->setEnabled(false);
    m_c.Command12->setEnabled(false);
    if (m_program.firstrun != 0)
        m_c.Command2->setEnabled(false);

    // With the defaults written first, readSettings() finds a file even when the program has none
    // yet.
    if (!m_platform.files.entryInfo(SettingsFile::path(m_program.apppath))) {
        const Result<void> written = SettingsFile::writedefaults(
            m_platform.files, m_program.apppath,
            Startup::startFolder(m_platform.files, m_platform.system));
        if (!written)
            m_platform.dialogs.message(failureText(FailedAction::saveSettings, written.failure()),
                                       QString::fromUtf16(title));
    }

    // These states last only until applyValues() sets the same controls from the values read.
    m_c.Op1->setChecked(true);
    m_c.Ops3->setChecked(true);
    m_c.Chshyj->setChecked(false);
    m_c.Textcd->setText(QString::fromUtf16(SettingsFile::thisFolder));
    // applyValues() appends to the lists, so without clearing them a second load() would show each
    // entry twice.
    m_c.List1->clear();
    m_c.List2->clear();
    readSettings();
    nenkime();
}

void SettingsWindow::readSettings()
{
    SettingsWindowValues values;
    // These three go in with what the controls show; a value the reader does not touch comes back
    // to its control unchanged.
    values.filePattern = m_c.Filepa->text();
    values.selectAll = m_c.Chzen->isChecked();
    values.timeFallback = m_c.Chtime->isChecked();
    // Only 1 asks for the legacy import. With any other value the regular settings file is read,
    // though every value but 0 disables Command2 in load().
    const bool legacy = m_program.firstrun == 1;
    const QString file
        = legacy ? joinPath(m_program.apppath, QString::fromUtf16(SettingsFile::legacyDataName))
                 : SettingsFile::path(m_program.apppath);
    const QString home = m_platform.system.homeFolder();
    const Result<void> read
        = legacy ? SettingsFile::importLegacyData(m_platform.files, file, home, values)
                 : SettingsFile::readIntoSettingsWindow(m_platform.files, file, home, values);
    if (!read)
        m_platform.dialogs.message(failureText(FailedAction::readFile, read.failure()),
                                   QString::fromUtf16(title));
    // Runs after a failed read as well, with whatever `values` holds by then.
    applyValues(values);
}

// Puts `values` into the controls. A sort key of 1 or 2 checks Ops1 or Ops2, and any other checks
// Ops3. The lists are added to, not replaced, so the caller empties them first.
void SettingsWindow::applyValues(const SettingsWindowValues &values)
{
    m_c.Filepa->setText(values.filePattern);
    // setText() leaves the cursor at the end, where a long pattern would show its tail instead of
    // its beginning.
    m_c.Filepa->setCursorPosition(0);
    m_c.Tviewexe->setText(values.viewer);
    (values.copyMode ? m_c.Op1 : m_c.Op2)->setChecked(true);
    (values.sortKey == 1 ? m_c.Ops1 : values.sortKey == 2 ? m_c.Ops2 : m_c.Ops3)->setChecked(true);
    m_c.Chzen->setChecked(values.selectAll);
    m_c.Chshyj->setChecked(values.showDetail);
    m_c.Chtime->setChecked(values.timeFallback);
    m_c.List1->addItems(values.fileFormats);
    m_c.List2->addItems(values.folderFormats);
    if (!values.initialFolder.isEmpty())
        applyFolder(values.initialFolder);
    // Needs List2 filled. The selection also brings the entry into Text11 and enables Command12,
    // through listClick().
    if (values.folderFormatIndex >= 0)
        selectRow(m_c.List2, values.folderFormatIndex);
    m_c.Textcd->setText(values.defaultFolderFormat);
}

// The counterpart of applyValues(): collects what the controls show, for writing to the file.
SettingsWindowValues SettingsWindow::shownValues() const
{
    SettingsWindowValues values;
    // Taken from the folder list itself; Text1 only repeats this path.
    values.initialFolder = m_c.Dir1->path();
    values.filePattern = m_c.Filepa->text();
    values.copyMode = m_c.Op1->isChecked();
    // The reverse of the choice in applyValues(). A key of 7, for instance, is shown as Ops3 and
    // collected here as 3.
    values.sortKey = m_c.Ops1->isChecked() ? 1 : m_c.Ops2->isChecked() ? 2 : 3;
    values.viewer = m_c.Tviewexe->text();
    values.selectAll = m_c.Chzen->isChecked();
    values.showDetail = m_c.Chshyj->isChecked();
    values.timeFallback = m_c.Chtime->isChecked();
    values.fileFormats = entries(m_c.List1);
    values.folderFormats = entries(m_c.List2);
    values.folderFormatIndex = selectedRow(m_c.List2);
    values.defaultFolderFormat = m_c.Textcd->text();
    return values;
}

// Shows `folder` as the initial folder, or the program's own folder when `folder` cannot be looked
// up or is not a folder, for example when it has been deleted since the settings were written.
void SettingsWindow::applyFolder(const QString &folder)
{
    const Result<EntryInfo> info = m_platform.files.entryInfo(folder);
    const QString shown
        = info && info->type == EntryInfo::Type::Folder ? folder : m_program.apppath;
    m_c.Drive1->setDrive(shown);
    m_c.Dir1->setPath(shown);
}

// Sets the sample date to the present, padded with zeros: 7 March 2024, 09:05:02 gives "2024",
// "03", "07", "09", "05" and "02".
void SettingsWindow::nenkime()
{
    // The clock is read once, so all six parts belong to the same moment.
    const QDateTime now = m_platform.system.now();
    const QDate date = now.date();
    const QTime time = now.time();
    const auto twoDigits = [](int value) {
        return u"%1"_s.arg(value, 2, 10, QChar(u'0'));
    };
    m_sample.smpyear = u"%1"_s.arg(date.year(), 4, 10, QChar(u'0'));
    m_sample.smpmonth = twoDigits(date.month());
    m_sample.smpday = twoDigits(date.day());
    m_sample.smphour = twoDigits(time.hour());
    m_sample.smpmin = twoDigits(time.minute());
    m_sample.smpsec = twoDigits(time.second());
    // Each setText() that changes a box writes the same text back into m_sample through the
    // connection made in connectHandlers(), which does no harm.
    m_c.Text3->setText(m_sample.smpyear);
    m_c.Text4->setText(m_sample.smpmonth);
    m_c.Text5->setText(m_sample.smpday);
    m_c.Text6->setText(m_sample.smphour);
    m_c.Text7->setText(m_sample.smpmin);
    m_c.Text8->setText(m_sample.smpsec);
}

void SettingsWindow::fnkime(const QString &fo)
{
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function.
    m_testresult = pilo::fnkime(m_sample, fo);
}

void SettingsWindow::setViewer(const QString &path)
{
    m_c.Tviewexe->setText(path);
}

void SettingsWindow::drive1Change(const QString &root)
{
    // A folder already on the chosen volume is kept; otherwise the list goes to the root of the
    // new one.
    if (m_platform.files.volumeRoot(m_c.Dir1->path()) != root)
        m_c.Dir1->setPath(root);
}

void SettingsWindow::dir1Change(const QString &path)
{
    m_c.Text1->setText(path);
}

void SettingsWindow::listClick(QListWidget *list, QLineEdit *input, QPushButton *change)
{
    // Clearing or refilling a list also changes its selection. With nothing selected, the input
    // box and the button stay as they are.
    const int row = selectedRow(list);
    if (row < 0)
        return;
    change->setEnabled(true);
    input->setText(list->item(row)->text());
}

void SettingsWindow::addEntry(QListWidget *list, QLineEdit *input)
{
    // The new entry goes to the end and is not selected.
    list->addItem(input->text());
}

// Replaces the selected entry, but at the end of the list and not in its old place: changing "a"
// to "x" in a, b, c gives b, c, x.
void SettingsWindow::changeEntry(QListWidget *list, QLineEdit *input)
{
    const int row = selectedRow(list);
    if (row < 0)
        return;
    // Read before the entry is removed: Qt may then select a neighbour, and listClick() would put
    // that one's text into the input box.
    const QString text = input->text();
    // takeItem() hands the item over to the caller, who has to delete it.
    delete list->takeItem(row);
    list->addItem(text);
    // Leaves nothing selected, so another press of the change button does nothing until an entry
    // is chosen.
    list->setCurrentRow(-1, QItemSelectionModel::Clear);
}

void SettingsWindow::deleteEntry(QListWidget *list)
{
    const int row = selectedRow(list);
    // The last entry stays, so this button cannot empty a list.
    if (row < 0 || list->count() <= 1)
        return;
    delete list->takeItem(row);
    list->setCurrentRow(-1, QItemSelectionModel::Clear);
}

void SettingsWindow::moveEntry(QListWidget *list, int step)
{
    const int row = selectedRow(list);
    const int target = row + step;
    // The test of `row` is needed beside that of `target`: with nothing selected, -1 + 1 gives
    // target 0, which looks valid. At the ends, row 0 with step -1 gives -1 and the last row with
    // step 1 gives count(), and both are refused.
    if (row < 0 || target < 0 || target >= list->count())
        return;
    // The list is filled again with the two entries exchanged, so the moved entry is selected
    // afresh and its handler shows it in the input box.
    QStringList texts = entries(list);
    texts.swapItemsAt(row, target);
    list->clear();
    list->addItems(texts);
    selectRow(list, target);
}

// Formats the sample date with the text in `input`, not with the selected list entry, so a format
// can be tried before it is added.
void SettingsWindow::testDisplay(QLineEdit *input, QLineEdit *result)
{
    fnkime(input->text());
    result->setText(m_testresult);
}

void SettingsWindow::command13Click()
{
    // The default is a copy of the entry's text; changing or deleting the entry later does not
    // alter Textcd.
    const int row = selectedRow(m_c.List2);
    if (row >= 0)
        m_c.Textcd->setText(m_c.List2->item(row)->text());
}

void SettingsWindow::command14Click()
{
    // The same text that load() starts with.
    m_c.Textcd->setText(QString::fromUtf16(SettingsFile::thisFolder));
}

void SettingsWindow::command1Click()
{
    if (m_platform.dialogs.message(u"記録しますか？"_s, u"確認"_s, MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;
    const SettingsWindowValues values = shownValues();
    const Result<void> written = SettingsFile::write(m_platform.files, m_program.apppath, values);
    if (!written) {
        m_platform.dialogs.message(failureText(FailedAction::saveSettings, written.failure())
                                       + u"\n設定は記録されていません。"_s,
                                   QString::fromUtf16(title));
        // The window stays open with all entries, so the user can try again.
        return;
    }
    m_platform.system.yield();
    handOver();
}

void SettingsWindow::command2Click()
{
    if (m_platform.dialogs.message(u"記録しないで終了しますか？"_s, u"確認"_s,
                                   MessageButtons::YesNo)
        == MessageAnswer::Yes)
        handOver();
}

// Hides the window without closing it, so closeEvent() does not run and unloaded() is not emitted.
void SettingsWindow::handOver()
{
    hide();
    emit mainWindowWanted();
}

// Closing by the title bar asks no question and writes nothing. The main window is asked for
// before unloaded() is announced.
void SettingsWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit mainWindowWanted();
    emit unloaded();
}

bool SettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on the viewer box opens the viewer window in place of this one. Returning
    // true keeps the event from the box, which would otherwise select a word.
    if (watched == m_c.Tviewexe && event->type() == QEvent::MouseButtonDblClick) {
        hide();
        emit viewerWindowWanted();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pilo
