#pragma once

#include "system.h"

namespace pilo {

// The system services that need no window system (Qt Core only), as a program without windows
// such as pilo-cli uses them. It has no events to let through and knows no screen: it reports a
// plain 96 dpi screen of 1024 x 768.
class CoreSystem : public System
{
public:
    void yield() override;
    void repaint() override;
    QDateTime now() const override;
    Result<void> startDetached(const QString &program, const QStringList &arguments) override;
    QString programFolder() const override;
    QString homeFolder() const override;
    QString currentFolder() const override;
    QString picturesFolder() const override;
    QString configFolder() const override;
    QString dataFolder() const override;
    Version version() const override;
    QRect availableScreen() const override;
    qreal logicalDpi() const override;
};

} // namespace pilo
