#pragma once

#include "conversionrun.h"
#include "filelist.h"
#include "mainstate.h"
#include "platform.h"
#include "quickadd.h"
#include "resultpanel.h"
#include "startcontrols.h"
#include "twipslayout.h"
#include "windowset.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLineEdit;
class QListWidgetItem;
class QProgressBar;

namespace pilo {

class RunJournal;
struct MainWindowValues;

// The main window `start`: its handlers, in the order the window's events are wired, forward
// to the program's procedures. The controls are built from the window's layout table
// (startcontrols.h); tests find them by their layout names, which are their object names.
class FolderTree;

class StartWindow : public QWidget
{
    Q_OBJECT

public:
    explicit StartWindow(Platform &platform, QWidget *parent = nullptr);

    // Event Load: places the window, sets the caption, fixes the program folder, takes over a
    // legacy settings file and decides whether this is a first start.
    void load();
    // Event Activate: resets the working state, applies the settings file to the controls and
    // the state, and moves the folder list to the registered initial folder.
    void activate();

    MainState &state() { return m_state; }
    ProgramState &program() { return m_program; }
    const FileList &fileList() const { return m_list; }
    // The settings and viewer registration windows.
    WindowSet &windows() { return m_windows; }

    // The folder (or file) named on the command line: the main window opens there, when it is
    // first shown, as if it had been dropped on it.
    void openAtStart(const QString &path) { m_openAtStart = path; }
    // A folder dropped on the window becomes the current folder, as Dir1 would make it; a file
    // dropped makes its folder current and selects that file alone, previewed.
    void dropped(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void connectHandlers();
    // Activation step 6: the settings file's values onto the controls and the state.
    void applySettings(const MainWindowValues &values);
    void endProgram();

    // The file list, the preview, quick add, the run and the result panel.
    void connectListAndRun();

    // Handlers of the list's controls.
    void drive1Change(const QString &root);
    void dir1Change(const QString &path);
    void filepaChange(const QString &pattern);
    void opsClick();
    void zensen();
    void chanClick();
    void ckaiClick();
    // The order chosen under "ソート方法".
    SortOrder sortOrder() const;
    // Runs one of the list's rebuilds, under a busy cursor when it reads every file's date;
    // copies the list onto `Lfile` when it succeeded. While a run goes the rebuild waits for its
    // end, so that the files being worked on stay the run's.
    void rebuild(const std::function<Result<void>()> &rebuildList);
    // Copies the entries and the selection of the list onto `Lfile`, raising none of its events,
    // and previews again the entry the preview showed, or shows that nothing is previewed.
    void showList();
    // Copies the selection of the list onto `Lfile`.
    void showSelection();
    // Takes the user's change of the selection of `Lfile` into the list.
    void lfileSelectionChanged();

    // Handlers of the preview.
    void lfileClick();
    void lfileDblClick();
    void tnoChange();
    // A user's edit of `Tno` or `Tnoz` (`box`) that does not read as a number: the box says what
    // the field takes and gets the last text that did (`last`) back.
    void sequenceBoxEdited(QLineEdit *box, QString &last);
    // What the naming takes from the controls: the formats chosen, `Tno`, `Tnoz` and the form
    // the run writes names in.
    NamingControls namingControls() const;
    // The clock shift of `Tshift`: none when the box is empty, no value when its text is no
    // shift.
    std::optional<ClockShift> clockShift() const;
    // The current entry of `Lfile`; none when no entry has the focus.
    std::optional<QString> currentEntry() const;
    // The preview `flclick` of the current entry, its texts put into Text1, Text2 and Text3.
    void flclick();

    // Handlers of quick add.
    void combocfChange();
    void list1Change();
    void fotuika(qint16 mode);
    void ctft1Click();
    void ctft2Click();
    // Copies the entries and the selection a closing of the panel left onto the boxes, then
    // runs the click handler of the box it served.
    void closeQuickAdd(FormatBoxKind served, const FormatBox &combocf, const FormatBox &list1);
    void list1Click(int index);
    void combocfClick(int index);
    void command3Click();

    // Handlers of the run and the result panel.
    void command2Click();
    // "変換の確認": the lines the run would give the selected files, made without changing
    // anything, in a window of their own.
    void command4Click();
    // The options of the controls as the run starts, with the feedback onto Text1, Text2 and the
    // progress bar, and the list and the result panel shown when it ends.
    RunOptions runOptions();
    // Before a run over the folders below: how many files they add and which could not be
    // read, OK or Cancel; with OK every file below is selected.
    bool belowConfirmed(FolderTree &tree);
    std::unique_ptr<RunJournal> startJournal(RunOptions &options);
    // After a run: the list from the folder, the pattern and the order the controls show, when
    // one of them changed while the run went.
    void rebuildFromControls();
    // The window's own close while a run goes: the run stops after the file at work, then the
    // window closes.
    void closeDuringRun();
    void pic2Command4Click();
    void pic2Command5Click();
    void pic2UndoClick();

    Platform &m_platform;
    TwipsLayout m_layout;
    StartControls m_c;
    MainState m_state;
    ProgramState m_program;
    FileList m_list;
    WindowSet m_windows;
    QuickAddPanel m_quick;
    ResultPanel m_panel;
    RunStop m_stop;
    // Files done of files selected, along the bottom edge while a run goes.
    QProgressBar *m_progress = nullptr;
    class DryRunWindow *m_dryRun = nullptr; // made at its first use
    // The current entry of `Lfile` that was previewed when it became current, so that the click
    // that made it current does not preview it a second time.
    const QListWidgetItem *m_previewedCurrent = nullptr;
    QString m_openAtStart;
    // The folder and the entry the preview (or the run) shows in Text1.
    std::optional<std::pair<QString, QString>> m_shownEntry;
    // The last texts of `Tno` and `Tnoz` that read as numbers.
    QString m_lastTno;
    QString m_lastTnoz;
    // A list handler that came while a run went: the list is rebuilt from the controls after it.
    bool m_rebuildAfterRun = false;
    bool m_closeAfterRun = false;
};

} // namespace pilo
