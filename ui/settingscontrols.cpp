/*
 * Lays out the settings window from one table and hands out typed pointers to the controls its
 * handlers use. The constructor lets buildControls() create all widgets in table order, then looks
 * up each one wanted by its object name. Row name and bind() string have to agree, and a mismatch
 * shows only when the program runs. Labels, lines and the panel Picture1 get no pointer. The
 * widgets belong to the window or to a panel in it, not to this struct, so the pointers are good
 * only as long as the window lives.
 */
#include "settingscontrols.h"

#include "controltable.h"
#include "drivelist.h"
#include "folderlist.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace pilo {

namespace {

using K = ControlKind;

// The line drawn below the viewer row (&H00C0FFFF&, a pale yellow); the other lines are black.
constexpr QRgb paleYellow = 0xFFFFC0;
// The top byte, alpha, is 0 in both colours, but QColor::fromRgb() ignores it and the lines come
// out opaque. The row has to name black because its default line colour is white.
constexpr QRgb black = 0x000000;

// The settings window's layout, in twips. Where two controls shared an edge pixel in the
// original layout, the left one ends where the right one begins, and the default folder format
// box begins below the buttons above it.
const ControlRow settingsRows[] = {
    {"Label1", K::Label, u"初期フォルダ", {105, 105, 1170, 225}},
    {"Text1", K::TextBox, nullptr, {105, 315, 2325, 330}, nullptr, 9, true},
    {"Drive1", K::DriveList, nullptr, {105, 735, 2325, 300}},
    {"Dir1", K::FolderList, nullptr, {105, 1050, 2325, 1500}},
    {"Label5", K::Label, u"Mode", {105, 2835, 435, 225}},
    {"Op1", K::Option, u"COPY", {630, 2835, 750, 225}},
    {"Op2", K::Option, u"RENAME", {1365, 2835, 1065, 225}},
    {"Picture1", K::GreyPanel, nullptr, {105, 3150, 2325, 435}},
    {"Label4", K::Label, u"ソート方法", {0, 0, 960, 225}, "Picture1"},
    {"Ops1", K::Option, u"Name", {210, 210, 750, 225}, "Picture1"},
    {"Ops2", K::Option, u"Time", {945, 210, 750, 225}, "Picture1"},
    {"Ops3", K::Option, u"Exif", {1680, 210, 645, 225}, "Picture1"},
    {"FilePattern", K::Label, u"FilePattern", {105, 3780, 855, 225}},
    {"Filepa", K::TextBox, u"*.JPG", {945, 3780, 1485, 270}},
    {"Chzen", K::CheckBox, u"全選択状態で起動する", {105, 4200, 2325, 225}},
    {"Chshyj", K::CheckBox, u"変換後詳細を表示する", {105, 4515, 2325, 225}},
    {"Chtime", K::CheckBox, u"ExifError時ﾀｲﾑｽﾀﾝﾌﾟに", {105, 4830, 2220, 225}},

    {"Label2", K::Label, u"呼び出しプログラム", {2625, 105, 1590, 225}},
    {"Tviewexe", K::TextBox, nullptr, {4305, 105, 4740, 270}},

    {"Label3", K::Label, u"ファイル名変換フォーマット", {2625, 630, 2220, 225}},
    {"List1", K::ListBox, nullptr, {2625, 840, 3060, 1500}},
    {"Clup", K::Button, u"↑", {2625, 2415, 315, 360}, nullptr, 9.75},
    {"Cldn", K::Button, u"↓", {2940, 2415, 330, 360}, nullptr, 9.75},
    {"Command4", K::Button, u"リストより削除", {4410, 2415, 1275, 330}},
    {"Text2", K::TextBox, u"入力部分", {2625, 2835, 3060, 330}},
    {"Command6", K::Button, u"テスト表示", {2625, 3240, 960, 345}},
    {"Command5", K::Button, u"追\u3000加", {4095, 3255, 750, 330}},
    {"Command3", K::Button, u"変\u3000更", {4935, 3255, 750, 330}},
    {"Text9", K::TextBox, u"テスト表示部分", {2625, 3675, 3060, 330}},
    {"Text3", K::FlatTextBox, u"1996", {2625, 4095, 435, 180}},
    {"Text4", K::FlatTextBox, u"12", {3150, 4095, 225, 180}},
    {"Text5", K::FlatTextBox, u"25", {3570, 4095, 225, 180}},
    {"Text6", K::FlatTextBox, u"12", {4515, 4095, 225, 180}},
    {"Text7", K::FlatTextBox, u"00", {4935, 4095, 225, 180}},
    {"Text8", K::FlatTextBox, u"00", {5355, 4095, 225, 180}},

    {"Label6", K::Label, u"Copy先フォルダ名フォーマット", {5880, 630, 2325, 225}},
    {"List2", K::ListBox, nullptr, {5880, 840, 3165, 1140}},
    {"Command7", K::Button, u"↑", {5880, 2100, 315, 330}, nullptr, 9.75},
    {"Command8", K::Button, u"↓", {6195, 2100, 330, 330}, nullptr, 9.75},
    {"Command9", K::Button, u"リストより削除", {7665, 2100, 1275, 330}},
    {"Text11", K::TextBox, u"入力部分", {5880, 2520, 3060, 330}},
    {"Command10", K::Button, u"テスト表示", {5880, 3000, 960, 330}},
    {"Command11", K::Button, u"追\u3000加", {7320, 3000, 750, 330}},
    {"Command12", K::Button, u"変\u3000更", {8160, 3000, 735, 330}},
    {"Text12", K::TextBox, u"テスト表示部分", {5880, 3360, 3060, 330}},
    {"Label7", K::Label, u"デフォルト値", {5880, 3780, 1065, 225}},
    {"Command13", K::Button, u"設定", {7560, 3780, 735, 225}},
    {"Command14", K::Button, u"取消", {8295, 3780, 645, 225}},
    {"Textcd", K::TextBox, u"Textcd", {5880, 4005, 3060, 330}},

    {"Command1", K::Button, u"登\u3000録", {3675, 4620, 1590, 435}, nullptr, 12, true},
    {"Command2", K::Button, u"中\u3000止", {6510, 4620, 1590, 435}, nullptr, 12, true},

    {"Line1", K::Line, nullptr, {2520, 0, 15, 5115}, nullptr, 0, false, 0, false, black},
    {"Line2", K::Line, nullptr, {5775, 525, 15, 3885}, nullptr, 0, false, 0, false, black},
    {"Line3", K::Line, nullptr, {2520, 525, 6675, 15}, nullptr, 0, false, 0, false, paleYellow},
    {"Line4", K::Line, nullptr, {2520, 4410, 6675, 15}, nullptr, 0, false, 0, false, black},
};

} // namespace

SettingsControls::SettingsControls(QWidget *window, FileSystem &fs)
{
    // Has to come before every bind(), which searches among the widgets made here. A twip is
    // 1/1440 inch, so the 15 twips of a line's thickness amount to 15 * 96 / 1440 = 1 pixel at 96
    // dpi.
    buildControls(window, settingsRows, fs);

    // The lookup goes by type as well as by name: changing a row's kind, say from TextBox to
    // ComboBox, makes bind() find nothing until the member's type is changed too.
    bind(Text1, window, "Text1");
    bind(Drive1, window, "Drive1");
    bind(Dir1, window, "Dir1");
    bind(Op1, window, "Op1");
    bind(Op2, window, "Op2");
    // These three are children of Picture1, not of the window; they are found because findChild()
    // searches all levels. Lying in another container, they also form their own option group, and
    // choosing one leaves Op1 and Op2 alone.
    bind(Ops1, window, "Ops1");
    bind(Ops2, window, "Ops2");
    bind(Ops3, window, "Ops3");
    // The row's caption "*.JPG" is more than decoration: the first SettingsWindow::load() passes
    // it on as the starting file pattern.
    bind(Filepa, window, "Filepa");
    bind(Chzen, window, "Chzen");
    bind(Chshyj, window, "Chshyj");
    bind(Chtime, window, "Chtime");
    bind(Tviewexe, window, "Tviewexe");

    // List1 and List2 each have a set of controls with matching jobs: Text2 and Text11 take the
    // input, Command5 and Command11 add, Command3 and Command12 change, Command4 and Command9
    // delete, and Command6 and Command10 test into Text9 and Text12.
    bind(List1, window, "List1");
    bind(Clup, window, "Clup");
    bind(Cldn, window, "Cldn");
    bind(Command4, window, "Command4");
    bind(Text2, window, "Text2");
    bind(Command6, window, "Command6");
    bind(Command5, window, "Command5");
    bind(Command3, window, "Command3");
    bind(Text9, window, "Text9");
    // Text3 to Text8 hold year, month, day, hour, minute and second, in that order. The captions
    // give 1996-12-25 12:00:00 until SettingsWindow::load() puts in the current time.
    bind(Text3, window, "Text3");
    bind(Text4, window, "Text4");
    bind(Text5, window, "Text5");
    bind(Text6, window, "Text6");
    bind(Text7, window, "Text7");
    bind(Text8, window, "Text8");

    bind(List2, window, "List2");
    bind(Command7, window, "Command7");
    bind(Command8, window, "Command8");
    bind(Command9, window, "Command9");
    bind(Text11, window, "Text11");
    bind(Command10, window, "Command10");
    bind(Command11, window, "Command11");
    bind(Command12, window, "Command12");
    bind(Text12, window, "Text12");
    bind(Command13, window, "Command13");
    bind(Command14, window, "Command14");
    // The caption from the table is replaced in SettingsWindow::load().
    bind(Textcd, window, "Textcd");

    // The rows of these two follow those of the other controls that take the focus, so the Tab key
    // reaches them last.
    bind(Command1, window, "Command1");
    bind(Command2, window, "Command2");
}

} // namespace pilo
