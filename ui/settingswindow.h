#pragma once

#include "mainstate.h"
#include "nameformat.h"
#include "platform.h"
#include "settingscontrols.h"
#include "twipslayout.h"

#include <QWidget>

class QListWidget;
class QLineEdit;
class QPushButton;

namespace pilo {

struct SettingsWindowValues;

// The settings window `FTOU`, "初期登録": edits everything the settings file holds and lets the
// user try a format against a sample date. Register, cancel and the viewer's double click only
// hide it, so that it keeps what the user left; its close box unloads it (unloaded()).
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    SettingsWindow(Platform &platform, ProgramState &program, QWidget *parent = nullptr);

    // Event Load: places and shows the window, writes the default settings file when there is
    // none, and fills the window from the legacy data file (first start with "wsq4.ddd") or
    // from the settings file.
    void load();
    // Fills the sample date with the current date and time.
    void nenkime();
    // The window's twin of the expansion: `fo` expanded with the sample date into testresult.
    void fnkime(const QString &fo);

    const SampleDate &sample() const { return m_sample; }
    QString testresult() const { return m_testresult; }

    // The viewer registration window's result: the text of Tviewexe.
    void setViewer(const QString &path);

signals:
    // The window has handed over: the main window is to be shown, and so activated.
    void mainWindowWanted();
    // The viewer box was double-clicked: the viewer registration window is to be shown.
    void viewerWindowWanted();
    // The close box was used: the window is to be unloaded.
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectHandlers();
    void readSettings();
    void applyValues(const SettingsWindowValues &values);
    SettingsWindowValues shownValues() const;
    // The drive list and the folder list to `folder`, or to the program folder when there is no
    // such folder.
    void applyFolder(const QString &folder);

    // Handlers of the controls' events.
    void drive1Change(const QString &root);
    void dir1Change(const QString &path);
    void listClick(QListWidget *list, QLineEdit *input, QPushButton *change);
    void addEntry(QListWidget *list, QLineEdit *input);
    void changeEntry(QListWidget *list, QLineEdit *input);
    void deleteEntry(QListWidget *list);
    void moveEntry(QListWidget *list, int step);
    void testDisplay(QLineEdit *input, QLineEdit *result);
    void command13Click();
    void command14Click();
    void command1Click();
    void command2Click();
    void handOver();

    Platform &m_platform;
    ProgramState &m_program;
    TwipsLayout m_layout;
    SettingsControls m_c;
    SampleDate m_sample;
    QString m_testresult;
};

} // namespace pilo
