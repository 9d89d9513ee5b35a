#pragma once

#include "dryrun.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace pilo {

// The list of a dry run ("変換の確認"): the result lines the run would give the selected files,
// in its order, a clash, an undated file (also one named by its time stamp) and a failure each
// marked, and under them how many files
// would be transferred, skipped and failed. It changes nothing and closes with "閉じる".
class DryRunWindow : public QDialog
{
    Q_OBJECT

public:
    explicit DryRunWindow(QWidget *parent = nullptr);

    // Shows the lines of `run`, in place of any shown before, and opens the window.
    void showRun(const DryRun &run);

    // The line's kind (DryRunLine::Kind as an int) is kept under this role of its item.
    static constexpr int kindRole = Qt::UserRole + 1;

    QListWidget *lines = nullptr;
    QLabel *summary = nullptr;
    QPushButton *closeButton = nullptr;
};

} // namespace pilo
