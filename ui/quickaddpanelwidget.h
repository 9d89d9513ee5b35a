#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pilo {

class FileSystem;
struct QuickAddPanel;

// The quick format-add panel `Pftu`, built from its layout table: the caption `Label10`, the
// format being edited `Ttf` and the buttons "追　加" (`Ctft1`) and "中　止" (`Ctft2`). It shows
// what a QuickAddPanel holds; the main window handles its buttons.
class QuickAddPanelWidget : public QFrame
{
    Q_OBJECT

public:
    explicit QuickAddPanelWidget(FileSystem &fs, QWidget *parent = nullptr);

    // Opens the panel at `at` (in the window's client area) over every other control, with its
    // caption and format, or closes it.
    void mirror(const QuickAddPanel &panel, const QPoint &at);

    QLabel *Label10 = nullptr;
    QLineEdit *Ttf = nullptr;
    QPushButton *Ctft1 = nullptr;
    QPushButton *Ctft2 = nullptr;
};

} // namespace pilo
