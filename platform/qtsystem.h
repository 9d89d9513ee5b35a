#pragma once

#include "system.h"

namespace pilo {

class QtSystem : public System
{
public:
    void yield() override;
    QDateTime now() const override;
    Result<void> startDetached(const QString &program, const QStringList &arguments) override;
    QString programFolder() const override;
    Version version() const override;
    QRect availableScreen() const override;
    qreal logicalDpi() const override;
};

} // namespace pilo
