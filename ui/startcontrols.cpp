#include "startcontrols.h"

#include "controltable.h"
#include "drivelist.h"
#include "folderlist.h"
#include "quickaddpanelwidget.h"
#include "resultpanelwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

using K = ControlKind;

// The main window's layout, in twips. Later rows lie on top of earlier ones. The pattern box
// begins a little further left than in the original layout, so that the default pattern
// "*.JPG;*.pmp" shows whole, and the caption of the start value ends where its box begins.
const ControlRow startRows[] = {
    {"Drive1", K::DriveList, nullptr, {105, 105, 1905, 300}},
    {"Dir1", K::FolderList, nullptr, {105, 525, 1905, 2340}},
    {"FilePattern", K::Label, u"FilePattern", {105, 2940, 855, 225}},
    {"Filepa", K::TextBox, u"*.JPG", {1065, 2940, 945, 270}},

    {"Picture1", K::GreyPanel, nullptr, {105, 3255, 1800, 855}},
    {"Label4", K::Label, u"ソート方法", {0, 0, 960, 225}, "Picture1"},
    {"Ops2", K::Option, u"タイムスタンプ", {315, 210, 1485, 225}, "Picture1"},
    {"Ops1", K::Option, u"ファイル名", {315, 420, 1275, 225}, "Picture1"},
    {"Ops3", K::Option, u"Exif情報", {315, 630, 1170, 225}, "Picture1"},

    {"Czen", K::Button, u"全選択", {2205, 105, 750, 330}},
    {"Chan", K::Button, u"反\u3000転", {3045, 105, 645, 330}},
    {"Ckai", K::Button, u"全解除", {3780, 105, 750, 330}},
    {"Lfile", K::MultiListBox, nullptr, {2205, 525, 2325, 3570}, nullptr, 9.75},

    {"Label2", K::Label, u"FileName", {4725, 210, 750, 225}},
    {"Text1", K::TextBox, u"filename", {5565, 105, 2010, 270}},
    {"Label3", K::Label, u"変換後FileName", {4725, 525, 1275, 225}},
    {"Text3", K::TextBox, nullptr, {4725, 735, 2850, 270}},
    {"Text2", K::TextBox, u"  ", {4725, 1050, 2850, 270}},

    {"Label7", K::Label, u"Mode", {4725, 1470, 540, 225}, nullptr, 9.75},
    {"Op1", K::Option, u"Copy", {5250, 1470, 855, 225}},
    {"Op2", K::Option, u"Rename/Move", {6090, 1470, 1485, 225}},

    {"Label8", K::Label, u"Copy先ﾌｫﾙﾀﾞ", {4725, 1785, 1170, 225}},
    {"Combocf", K::ComboBox, u"Combocf", {4725, 1995, 2850, 300}},
    {"Label1", K::Label, u"ファイル名変換フォーマット", {4725, 2415, 2325, 225}},
    {"list1", K::ComboBox, u"list1", {4725, 2625, 2850, 300}},

    {"Label5", K::Label, u"通しＮｏ\u3000\u3000開始値", {4725, 3150, 1365, 225}},
    {"Tno", K::TextBox, u"0001", {6090, 3045, 435, 270}, nullptr, 0, false, 4},
    {"Label6", K::Label, u"増分", {6825, 3150, 435, 225}},
    {"Tnoz", K::TextBox, u"001", {7245, 3045, 330, 270}, nullptr, 0, false, 3},

    {"P2", K::GreyPanel, nullptr, {4725, 3570, 2850, 225}},
    {"Label11", K::Label, u"大／小文字変換", {0, 0, 1275, 225}, "P2"},
    {"OpM1", K::Option, u"無", {1365, 0, 540, 225}, "P2", 8.25},
    {"OpM2", K::Option, u"小", {1890, 0, 540, 225}, "P2", 8.25},
    {"OpM3", K::Option, u"大", {2415, 0, 540, 225}, "P2", 8.25},

    {"ChTime", K::CheckBox, u"ﾀｲﾑｽﾀﾝﾌﾟ変更", {4725, 3885, 1485, 225}},
    {"Cpmp", K::CheckBox, u"PMPカット", {6510, 3885, 1065, 225}},

    // The dry run of the selected files, at the top of the column beside the options of the run,
    // level with the file-name format whose names it lists: every control of the original layout
    // keeps its place.
    {"Command4", K::Button, u"変換の確認", {7770, 2580, 1485, 390}, nullptr, 11.25, true},
    // The files of the folders below too (a whole card), and the clock shift, added to every
    // date read, in a column of their own beside the options of the run, so that every control
    // of the original layout keeps its place.
    {"Csub", K::CheckBox, u"下のフォルダも", {7770, 3150, 1485, 225}},
    {"Label12", K::Label, u"時刻補正", {7770, 3570, 1485, 225}},
    {"Tshift", K::TextBox, nullptr, {7770, 3840, 1485, 270}},
    // Below it, a file whose bytes are in its destination folder already is left where it is
    // (a card imported again); off unless ticked for the run.
    {"Cskip", K::CheckBox, u"同一は飛ばす", {7770, 4410, 1485, 225}},

    {"Command3", K::Button, u"設\u3000定", {210, 4305, 960, 435}, nullptr, 11.25, true},
    {"Command2", K::Button, u"ファイル名変換開始", {1575, 4305, 4530, 435}, nullptr, 12, true},
    {"Command1", K::Button, u"終 了", {6405, 4305, 960, 435}, nullptr, 11.25, true},

    {"Line1", K::Line, nullptr, {0, 0, 9345, 15}},

    // The result panel and the quick-add panel lie outside the client area until they are used.
    {"Pic2", K::ResultPanel, nullptr, {0, 5040, 8000, 6000}, nullptr, 0, false, 0, true},
    {"Pftu", K::QuickAddPanel, nullptr, {630, 6195, 7470, 4635}, nullptr, 0, false, 0, true},
};

} // namespace

StartControls::StartControls(QWidget *window, FileSystem &fs)
{
    buildControls(window, startRows, fs);

    bind(Drive1, window, "Drive1");
    bind(Dir1, window, "Dir1");
    bind(Filepa, window, "Filepa");
    bind(Ops2, window, "Ops2");
    bind(Ops1, window, "Ops1");
    bind(Ops3, window, "Ops3");
    bind(Czen, window, "Czen");
    bind(Chan, window, "Chan");
    bind(Ckai, window, "Ckai");
    bind(Lfile, window, "Lfile");
    bind(Text1, window, "Text1");
    bind(Text3, window, "Text3");
    bind(Text2, window, "Text2");
    bind(Op1, window, "Op1");
    bind(Op2, window, "Op2");
    bind(Combocf, window, "Combocf");
    bind(list1, window, "list1");
    bind(Tno, window, "Tno");
    bind(Tnoz, window, "Tnoz");
    bind(P2, window, "P2");
    bind(OpM1, window, "OpM1");
    bind(OpM2, window, "OpM2");
    bind(OpM3, window, "OpM3");
    bind(ChTime, window, "ChTime");
    bind(Cpmp, window, "Cpmp");
    bind(Tshift, window, "Tshift");
    Tshift->setPlaceholderText(u"+00:00"_s);
    Tshift->setToolTip(
        u"読んだ日時に足す時刻補正: ±時:分[:秒] または ±日:時:分:秒（例 +01:00）。タイムスタンプの日時には足しません。"_s);
    bind(Csub, window, "Csub");
    Csub->setToolTip(
        u"下のフォルダ（隠しフォルダとフォルダへのシンボリックリンクを除く）のパターンに合うファイルも、フォルダ名の順に続けて変換します。"_s);
    bind(Cskip, window, "Cskip");
    Cskip->setToolTip(
        u"保存先フォルダに同じ内容のファイル（名前は問いません）があるファイルは、コピーも移動もせずに飛ばします（結果は Skip(同一)）。移動でも元のファイルは残します。"_s);
    bind(Command3, window, "Command3");
    bind(Command2, window, "Command2");
    bind(Command1, window, "Command1");
    bind(Command4, window, "Command4");
    Command4->setToolTip(
        u"選んだファイルを変換したときの結果の行を、何も変更せずに一覧で示します（同名と日付なしに印を付けます）"_s);
    bind(Pic2, window, "Pic2");
    bind(Pftu, window, "Pftu");

    // "設　定" stands out in the window colour (&H80000005&) among the grey buttons.
    QPalette palette = Command3->palette();
    palette.setColor(QPalette::Button, palette.color(QPalette::Base));
    Command3->setPalette(palette);
}

} // namespace pilo
