#pragma once

#include "fakesystem.h"
#include "faultyfilesystem.h"
#include "scripteddialogs.h"
#include "testfiles.h"

#include "platform.h"
#include "posixfilesystem.h"
#include "startwindow.h"
#include "textcodec.h"

#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace pilo::test {

// A fake system that runs an action at every yield, as the user's input does while a run goes.
class YieldingSystem : public FakeSystem
{
public:
    void yield() override
    {
        FakeSystem::yield();
        if (onYield)
            onYield();
    }

    std::function<void()> onYield;
};

// The main window over the scripted platform, with a program folder and a folder of pictures of
// their own. The settings file names the pictures' folder as the initial folder.
struct StartFixture
{
    QTemporaryDir program;
    QTemporaryDir pictures;
    ScriptedDialogs dialogs;
    YieldingSystem system;
    PosixFileSystem disk;
    FaultyFileSystem files{disk};
    Platform platform{dialogs, system, files};
    std::unique_ptr<StartWindow> window;

    StartFixture()
    {
        system.folder = program.path();
        system.current = QDir::currentPath();
    }

    QString photo(const QString &name) const { return pictures.filePath(name); }

    // Writes the settings file: the initial folder `folder` (the pictures' folder when empty),
    // then `lines`, each ended by CR LF.
    void settings(const QStringList &lines, const QString &folder = {}) const
    {
        QString text = QStringLiteral("D") + (folder.isEmpty() ? pictures.path() : folder)
                       + QStringLiteral("\r\n");
        for (const QString &line : lines)
            text += line + QStringLiteral("\r\n");
        writeBytes(program.filePath(QStringLiteral("Pilo.v1d")),
                   TextCodec::encodeFile(text).value());
    }

    StartWindow &start()
    {
        window = std::make_unique<StartWindow>(platform);
        window->load();
        return *window;
    }
};

// The control of the window with the object name `name`; the test stops when there is none.
template<typename T>
T *find(const QWidget &window, const char *name)
{
    T *control = window.findChild<T *>(QLatin1StringView(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

// The entries of a list box, in list order.
inline QStringList entries(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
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

} // namespace pilo::test
