#pragma once

#include "fakesystem.h"
#include "faultyfilesystem.h"
#include "scripteddialogs.h"
#include "testfiles.h"

#include "linuxfilesystem.h"
#include "platform.h"
#include "settingsfile.h"
#include "settingswindow.h"
#include "startwindow.h"
#include "textcodec.h"
#include "viewerwindow.h"
#include "windowset.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace pilo::test {

// A program folder of its own with the scripted platform and the main window over it, started
// as the program starts.
struct UiFixture
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FakeSystem system;
    LinuxFileSystem disk;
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

// The same with a folder of pictures of its own beside the program folder.
struct StartFixture : UiFixture
{
    QTemporaryDir pictures;

    QString photo(const QString &name) const { return pictures.filePath(name); }

    // Writes the settings file: the initial folder `folder` (the pictures' folder when empty),
    // then `lines`, each ended by CR LF.
    void settings(const QStringList &lines, const QString &folder = {}) const
    {
        QString text = QStringLiteral("D") + (folder.isEmpty() ? pictures.path() : folder)
                       + QStringLiteral("\r\n");
        for (const QString &line : lines)
            text += line + QStringLiteral("\r\n");
        writeSettings(text);
    }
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

template<typename T>
T *find(const QWidget &window, const char *name)
{
    return find<T>(&window, name);
}

inline void click(const QWidget *window, const char *name)
{
    find<QAbstractButton>(window, name)->click();
}

// The entries of a list box, in list order.
inline QStringList entries(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// The entries of a combo box, in list order.
inline QStringList entries(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Which entries of a list box are selected.
inline QList<bool> selection(const QListWidget *list)
{
    QList<bool> selected;
    for (int i = 0; i < list->count(); ++i)
        selected << list->item(i)->isSelected();
    return selected;
}

// A click of the mouse on the entry `row` of a list box.
inline void clickEntry(QListWidget *list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->item(row)).center());
}

// A double click of the mouse on the entry `row` of a list box; the click before it comes first,
// as the window system reports it.
inline void doubleClickEntry(QListWidget *list, int row)
{
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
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
