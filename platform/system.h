#pragma once

#include "result.h"

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>

namespace pilo {

struct Version
{
    int major = 0;
    int minor = 0;
    int revision = 0;
};

// The services of the desktop that are not files or dialogs: yielding, the clock, starting a
// program, and facts about the program, the user's folders and the screen. Folders are held as
// platformterms.h says: no trailing separator, the root as "/".
class System
{
public:
    virtual ~System() = default;

    // Lets the window system process pending events, as a long loop does once per file.
    virtual void yield() = 0;
    // Lets the windows repaint and answer the window system during a long step, without taking
    // the user's input: clicks and keys wait until the step is over, so that none of them acts
    // on a half-built state.
    virtual void repaint() = 0;
    // The current local date and time.
    virtual QDateTime now() const = 0;
    // Starts a program without waiting for it, with its arguments passed as they are (no shell).
    virtual Result<void> startDetached(const QString &program, const QStringList &arguments) = 0;
    // The folder of the executable.
    virtual QString programFolder() const = 0;
    // The user's home folder.
    virtual QString homeFolder() const = 0;
    // The folder the program was started in.
    virtual QString currentFolder() const = 0;
    // The user's pictures folder (XDG_PICTURES_DIR); it need not exist.
    virtual QString picturesFolder() const = 0;
    // The per-user folder for the program's own files when its folder cannot be written (an
    // installed program); it need not exist yet.
    virtual QString configFolder() const = 0;
    // The per-user folder for the program's data (XDG_DATA_HOME/Pilo, by default
    // ~/.local/share/Pilo), where the runs keep their journals; it need not exist yet.
    virtual QString dataFolder() const = 0;
    virtual Version version() const = 0;
    // The available area (without panels and docks) of the screen the main window is shown on,
    // in device-independent pixels; it need not start at 0,0.
    virtual QRect availableScreen() const = 0;
    virtual qreal logicalDpi() const = 0;
};

// A system that is `inner` in every service but those a subclass overrides: the run's own views
// of the system (one that stops at a signal, one that only repaints) change one or two services.
class ForwardingSystem : public System
{
public:
    explicit ForwardingSystem(System &inner)
        : m_inner(inner)
    {}

    void yield() override { m_inner.yield(); }
    void repaint() override { m_inner.repaint(); }
    QDateTime now() const override { return m_inner.now(); }
    Result<void> startDetached(const QString &program, const QStringList &arguments) override
    {
        return m_inner.startDetached(program, arguments);
    }
    QString programFolder() const override { return m_inner.programFolder(); }
    QString homeFolder() const override { return m_inner.homeFolder(); }
    QString currentFolder() const override { return m_inner.currentFolder(); }
    QString picturesFolder() const override { return m_inner.picturesFolder(); }
    QString configFolder() const override { return m_inner.configFolder(); }
    QString dataFolder() const override { return m_inner.dataFolder(); }
    Version version() const override { return m_inner.version(); }
    QRect availableScreen() const override { return m_inner.availableScreen(); }
    qreal logicalDpi() const override { return m_inner.logicalDpi(); }

protected:
    System &inner() const { return m_inner; }

private:
    System &m_inner;
};

} // namespace pilo
