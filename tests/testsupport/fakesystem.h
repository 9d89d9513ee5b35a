#pragma once

#include "system.h"

#include <QList>
#include <QPair>
#include <QStandardPaths>

#include <functional>

namespace pilo::test {

// A system for tests: a fixed clock, chosen folders, and started programs recorded instead of
// run.
class FakeSystem : public System
{
public:
    // Runs `onYield` at every yield, as the user's input reaches the window while a run yields.
    void yield() override
    {
        ++yields;
        if (onYield)
            onYield();
    }
    void repaint() override
    {
        ++repaints;
        if (onRepaint)
            onRepaint();
    }
    QDateTime now() const override { return clock; }
    Result<void> startDetached(const QString &program, const QStringList &arguments) override
    {
        started.append({program, arguments});
        if (!startSucceeds)
            return Failure{FailureKind::NotFound, program, {}, QStringLiteral("No such file")};
        return Result<void>::success();
    }
    QString programFolder() const override { return folder; }
    QString homeFolder() const override { return home; }
    QString currentFolder() const override { return current; }
    QString picturesFolder() const override { return pictures; }
    QString configFolder() const override { return config; }
    QString dataFolder() const override { return data; }
    Version version() const override { return programVersion; }
    QRect availableScreen() const override { return screen; }
    qreal logicalDpi() const override { return dpi; }

    int yields = 0;
    std::function<void()> onYield;
    int repaints = 0;
    std::function<void()> onRepaint;
    QDateTime clock = QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0));
    QString folder;
    QString home = QStringLiteral("/home/taro");
    QString current = QStringLiteral("/home/taro");
    QString pictures = QStringLiteral("/home/taro/Pictures");
    QString config = QStringLiteral("/home/taro/.config/Pilo");
    // Where the tests keep the runs' journals (the tests set XDG_DATA_HOME to a build folder).
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                   + QStringLiteral("/Pilo");
    Version programVersion{0, 1, 0};
    QRect screen{0, 0, 1920, 1080};
    qreal dpi = 96.0;
    bool startSucceeds = true;
    QList<QPair<QString, QStringList>> started;
};

} // namespace pilo::test
