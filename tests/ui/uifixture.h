#pragma once

#include "fakesystem.h"
#include "faultyfilesystem.h"
#include "scripteddialogs.h"
#include "testfiles.h"

#include "posixfilesystem.h"
#include "settingsfile.h"
#include "settingswindow.h"
#include "startwindow.h"
#include "textcodec.h"
#include "viewerwindow.h"
#include "windowset.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace pilo::test {

// A program folder of its own with the scripted platform and the main window over it, started
// as the program starts.
struct UiFixture
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FakeSystem system;
    PosixFileSystem disk;
    FaultyFileSystem files{disk};
    Platform platform{dialogs, system, files};
    std::unique_ptr<StartWindow> window;

    UiFixture()
    {
        system.folder = dir.path();
        system.current = QDir::currentPath();
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    void writeSettings(const QString &text) const
    {
        writeBytes(path(QStringLiteral("Pilo.v1d")), TextCodec::encodeFile(text).value());
    }
    QByteArray settingsBytes() const { return readBytes(path(QStringLiteral("Pilo.v1d"))); }

    StartWindow &start()
    {
        window = std::make_unique<StartWindow>(platform);
        window->load();
        return *window;
    }

    // The settings window, loaded or not.
    SettingsWindow *ftou() const { return window->windows().settingsWindow(); }
    ViewerWindow *vetou() const { return window->windows().viewerWindow(); }
};

// The control named `name` of `window`; the test program stops when there is none.
template<typename T>
T *find(const QWidget *window, const char *name)
{
    if (!window)
        qFatal("no window to find %s in", name);
    T *control = window->findChild<T *>(QLatin1StringView(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

inline void click(const QWidget *window, const char *name)
{
    find<QAbstractButton>(window, name)->click();
}

inline QStringList entries(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// The program's windows that are shown, by their object names.
inline QStringList shownWindows()
{
    QStringList names;
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !w->objectName().isEmpty())
            names.append(w->objectName());
    }
    names.sort();
    return names;
}

} // namespace pilo::test
