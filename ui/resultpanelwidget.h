#pragma once

#include <QFrame>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace pilo {

class FileSystem;
class ResultPanel;

// The result panel `Pic2`, built from its layout table: the result lines `pic2List1`, the
// report path `pic2Text1` and the buttons "ファイル出力" (`pic2Command4`) and "閉じる"
// (`pic2Command5`), and under "閉じる" the button "元に戻す" (`pic2Undo`), enabled while the
// run shown can be undone. It shows what a ResultPanel holds; the main window handles its
// buttons.
class ResultPanelWidget : public QFrame
{
    Q_OBJECT

public:
    explicit ResultPanelWidget(FileSystem &fs, QWidget *parent = nullptr);

    // Shows the lines, the report path and whether the panel is open: an open panel lies at the
    // top-left corner of the window, over every other control.
    void mirror(const ResultPanel &panel);

    QListWidget *pic2List1 = nullptr;
    QLineEdit *pic2Text1 = nullptr;
    QPushButton *pic2Command4 = nullptr;
    QPushButton *pic2Command5 = nullptr;
    QPushButton *pic2Undo = nullptr;
};

} // namespace pilo
