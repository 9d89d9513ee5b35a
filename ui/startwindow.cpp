#include "startwindow.h"

#include "drivelist.h"
#include "folderlist.h"

#include "failuretext.h"
#include "fonts.h"
#include "platformterms.h"
#include "settingsfile.h"
#include "startup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString thisFolder = u"このフォルダ"_s;

// The layout's size of the client area, in twips.
constexpr int windowWidth = 7680;
constexpr int windowHeight = 4845;
// The height in twips of a one-line label in the layout, against which the font is measured.
constexpr int labelHeight = 225;
constexpr char twipsProperty[] = "twips";

QFrame *greyPanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    panel->setPalette(palette);
    return panel;
}

template<typename T, typename... Args>
T *named(const char *name, QWidget *parent, Args &&...args)
{
    auto *widget = new T(std::forward<Args>(args)..., parent);
    widget->setObjectName(QLatin1StringView(name));
    return widget;
}

// Adds an entry without changing the selection: the box's own handler runs only when the
// selection is set, not when an entry is added to an empty box.
void addEntry(QComboBox *box, const QString &text)
{
    const int current = box->currentIndex();
    const QSignalBlocker blocker(box);
    box->addItem(text);
    box->setCurrentIndex(current);
}

} // namespace

StartWindow::StartWindow(Platform &platform, QWidget *parent)
    : QWidget(parent)
    , m_platform(platform)
{
    setObjectName(u"start"_s);
    setFont(japaneseFont(9));
    // The layout's twips assume a font whose line fits a label of 225 twips; a larger system
    // font scales the whole window so that every text fits.
    const int lineHeight = QFontMetrics(font()).height();
    m_scale = qMax(1.0, lineHeight / (labelHeight / 15.0 * m_platform.system.logicalDpi() / 96.0));
    buildControls();
    fitTexts();
    connectHandlers();
    setFixedSize(px(windowWidth), px(windowHeight));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
}

int StartWindow::px(int twips) const
{
    return qRound(twipsToPixels(twips, m_platform.system.logicalDpi()) * m_scale);
}

void StartWindow::place(QWidget *widget, int left, int top, int width, int height) const
{
    widget->setProperty(twipsProperty, QRect(left, top, width, height));
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

void StartWindow::fitTexts()
{
    // A caption wider than its place in the layout widens the whole window evenly, so that the
    // layout keeps its proportions and every text stays readable.
    qreal needed = m_scale;
    const auto children = findChildren<QWidget *>();
    for (QWidget *w : children) {
        const QRect twips = w->property(twipsProperty).toRect();
        const bool captioned = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w);
        if (!captioned || twips.isEmpty())
            continue;
        const qreal base = twipsToPixels(twips.width(), m_platform.system.logicalDpi());
        // A push button's size hint holds a minimum width of the style; its text is what counts.
        const auto *button = qobject_cast<QPushButton *>(w);
        const int wanted = button ? w->fontMetrics().horizontalAdvance(button->text()) + 6
                                  : w->sizeHint().width();
        needed = qMax(needed, wanted / base);
    }
    m_scale = qMin(needed, 2.0);
    for (QWidget *w : children) {
        const QRect twips = w->property(twipsProperty).toRect();
        if (!twips.isEmpty())
            w->setGeometry(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
    }
}

void StartWindow::buildControls()
{
    Drive1 = named<DriveList>("Drive1", this, m_platform.files);
    place(Drive1, 105, 105, 1905, 300);
    Dir1 = named<FolderList>("Dir1", this, m_platform.files);
    place(Dir1, 105, 525, 1905, 2340);
    FilePattern = named<QLabel>("FilePattern", this, u"FilePattern"_s);
    place(FilePattern, 105, 2940, 855, 225);
    Filepa = named<QLineEdit>("Filepa", this, u"*.JPG"_s);
    place(Filepa, 1155, 2940, 855, 270);

    Picture1 = greyPanel(this);
    Picture1->setObjectName(u"Picture1"_s);
    place(Picture1, 105, 3255, 1800, 855);
    Label4 = named<QLabel>("Label4", Picture1, u"ソート方法"_s);
    place(Label4, 0, 0, 960, 225);
    Ops2 = named<QRadioButton>("Ops2", Picture1, u"タイムスタンプ"_s);
    place(Ops2, 315, 210, 1485, 225);
    Ops1 = named<QRadioButton>("Ops1", Picture1, u"ファイル名"_s);
    place(Ops1, 315, 420, 1275, 225);
    Ops3 = named<QRadioButton>("Ops3", Picture1, u"Exif情報"_s);
    place(Ops3, 315, 630, 1170, 225);

    Czen = named<QPushButton>("Czen", this, u"全選択"_s);
    place(Czen, 2205, 105, 750, 330);
    Chan = named<QPushButton>("Chan", this, u"反\u3000転"_s);
    place(Chan, 3045, 105, 645, 330);
    Ckai = named<QPushButton>("Ckai", this, u"全解除"_s);
    place(Ckai, 3780, 105, 750, 330);
    Lfile = named<QListWidget>("Lfile", this);
    Lfile->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Lfile->setFont(japaneseFont(9.75));
    place(Lfile, 2205, 525, 2325, 3570);

    Label2 = named<QLabel>("Label2", this, u"FileName"_s);
    place(Label2, 4725, 210, 750, 225);
    Text1 = named<QLineEdit>("Text1", this, u"filename"_s);
    place(Text1, 5565, 105, 2010, 270);
    Label3 = named<QLabel>("Label3", this, u"変換後FileName"_s);
    place(Label3, 4725, 525, 1275, 225);
    Text3 = named<QLineEdit>("Text3", this);
    place(Text3, 4725, 735, 2850, 270);
    Text2 = named<QLineEdit>("Text2", this, u"  "_s);
    place(Text2, 4725, 1050, 2850, 270);

    Label7 = named<QLabel>("Label7", this, u"Mode"_s);
    Label7->setFont(japaneseFont(9.75));
    place(Label7, 4725, 1470, 540, 225);
    Op1 = named<QRadioButton>("Op1", this, u"Copy"_s);
    place(Op1, 5250, 1470, 855, 225);
    Op2 = named<QRadioButton>("Op2", this, u"Rename/Move"_s);
    place(Op2, 6090, 1470, 1485, 225);
    m_modeGroup = new QButtonGroup(this);
    m_modeGroup->addButton(Op1);
    m_modeGroup->addButton(Op2);

    Label8 = named<QLabel>("Label8", this, u"Copy先ﾌｫﾙﾀﾞ"_s);
    place(Label8, 4725, 1785, 1170, 225);
    Combocf = named<QComboBox>("Combocf", this);
    Combocf->setEditable(true);
    Combocf->setInsertPolicy(QComboBox::NoInsert);
    Combocf->setEditText(u"Combocf"_s);
    place(Combocf, 4725, 1995, 2850, 300);
    Label1 = named<QLabel>("Label1", this, u"ファイル名変換フォーマット"_s);
    place(Label1, 4725, 2415, 2325, 225);
    list1 = named<QComboBox>("list1", this);
    list1->setEditable(true);
    list1->setInsertPolicy(QComboBox::NoInsert);
    list1->setEditText(u"list1"_s);
    place(list1, 4725, 2625, 2850, 300);

    Label5 = named<QLabel>("Label5", this, u"通しＮｏ\u3000\u3000開始値"_s);
    place(Label5, 4725, 3150, 1380, 225);
    Tno = named<QLineEdit>("Tno", this, u"0001"_s);
    Tno->setMaxLength(4);
    place(Tno, 6090, 3045, 435, 270);
    Label6 = named<QLabel>("Label6", this, u"増分"_s);
    place(Label6, 6825, 3150, 435, 225);
    Tnoz = named<QLineEdit>("Tnoz", this, u"001"_s);
    Tnoz->setMaxLength(3);
    place(Tnoz, 7245, 3045, 330, 270);

    P2 = greyPanel(this);
    P2->setObjectName(u"P2"_s);
    place(P2, 4725, 3570, 2850, 225);
    Label11 = named<QLabel>("Label11", P2, u"大／小文字変換"_s);
    place(Label11, 0, 0, 1275, 225);
    OpM1 = named<QRadioButton>("OpM1", P2, u"無"_s);
    place(OpM1, 1365, 0, 540, 225);
    OpM2 = named<QRadioButton>("OpM2", P2, u"小"_s);
    place(OpM2, 1890, 0, 540, 225);
    OpM3 = named<QRadioButton>("OpM3", P2, u"大"_s);
    place(OpM3, 2415, 0, 540, 225);
    for (QRadioButton *option : {OpM1, OpM2, OpM3})
        option->setFont(japaneseFont(8.25));

    ChTime = named<QCheckBox>("ChTime", this, u"ﾀｲﾑｽﾀﾝﾌﾟ変更"_s);
    place(ChTime, 4725, 3885, 1485, 225);
    Cpmp = named<QCheckBox>("Cpmp", this, u"PMPカット"_s);
    place(Cpmp, 6510, 3885, 1065, 225);

    Command3 = named<QPushButton>("Command3", this, u"設\u3000定"_s);
    Command3->setFont(japaneseFont(11.25, true));
    place(Command3, 210, 4305, 960, 435);
    Command2 = named<QPushButton>("Command2", this, u"ファイル名変換開始"_s);
    Command2->setFont(japaneseFont(12, true));
    place(Command2, 1575, 4305, 4530, 435);
    Command1 = named<QPushButton>("Command1", this, u"終 了"_s);
    Command1->setFont(japaneseFont(11.25, true));
    place(Command1, 6405, 4305, 960, 435);

    Line1 = named<QFrame>("Line1", this);
    Line1->setAutoFillBackground(true);
    QPalette white = Line1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Line1->setPalette(white);
    place(Line1, 0, 0, 7665, 15);

    // The result panel and the quick-add panel lie outside the client area until they are used.
    Pic2 = greyPanel(this);
    Pic2->setObjectName(u"Pic2"_s);
    place(Pic2, 0, 5040, 8000, 6000);
    pic2List1 = named<QListWidget>("pic2List1", Pic2);
    place(pic2List1, 120, 120, 7335, 4020);
    pic2Text1 = named<QLineEdit>("pic2Text1", Pic2);
    place(pic2Text1, 120, 4320, 3855, 270);
    pic2Command4 = named<QPushButton>("pic2Command4", Pic2, u"ファイル出力"_s);
    place(pic2Command4, 4080, 4320, 1335, 375);
    pic2Command5 = named<QPushButton>("pic2Command5", Pic2, u"閉じる"_s);
    place(pic2Command5, 6240, 4320, 1215, 375);
    Pic2->hide();

    Pftu = named<QFrame>("Pftu", this);
    Pftu->setFrameShape(QFrame::Box);
    Pftu->setAutoFillBackground(true);
    place(Pftu, 630, 6195, 7470, 4635);
    Label10 = named<QLabel>("Label10", Pftu, u"Label10"_s);
    place(Label10, 1680, 840, 4005, 330);
    Ttf = named<QLineEdit>("Ttf", Pftu, u"Ttf"_s);
    place(Ttf, 1680, 1680, 3375, 330);
    Ctft1 = named<QPushButton>("Ctft1", Pftu, u"追\u3000加"_s);
    place(Ctft1, 1680, 2625, 1065, 330);
    Ctft2 = named<QPushButton>("Ctft2", Pftu, u"中\u3000止"_s);
    place(Ctft2, 3990, 2625, 1065, 330);
    Pftu->hide();
}

void StartWindow::connectHandlers()
{
    connect(Drive1, &DriveList::driveChanged, this, &StartWindow::drive1Change);
    connect(Dir1, &FolderList::pathChanged, this, &StartWindow::dir1Change);
    connect(Filepa, &QLineEdit::textChanged, this, &StartWindow::filepaChange);
    for (QRadioButton *option : {Ops1, Ops2, Ops3}) {
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                opsClick();
        });
    }
    connect(Czen, &QPushButton::clicked, this, &StartWindow::zensen);
    connect(Chan, &QPushButton::clicked, this, &StartWindow::chanClick);
    connect(Ckai, &QPushButton::clicked, this, &StartWindow::ckaiClick);
    connect(list1, &QComboBox::currentIndexChanged, this, &StartWindow::list1Click);
    connect(Combocf, &QComboBox::currentIndexChanged, this, &StartWindow::combocfClick);
    connect(pic2Command5, &QPushButton::clicked, Pic2, &QWidget::hide);
    connect(Command1, &QPushButton::clicked, this, &StartWindow::endProgram);
}

void StartWindow::load()
{
    const QSize screen = m_platform.system.screenSize();
    move(screen.width() / 2 - width() / 2, screen.height() / 2 - height() / 2 - px(200));
    setWindowTitle(Startup::caption(m_platform.system.version()));
    m_state.showdetail = 0;
    m_state.lastdiridx = 0;
    m_program.apppath = Startup::resolveAppPath(m_platform.files, m_platform.system.programFolder(),
                                                m_platform.system.configFolder());

    const Result<void> migrated
        = SettingsFile::migrateLegacySettings(m_platform.files, m_program.apppath);
    if (!migrated)
        m_platform.dialogs.message(
            failureText(FailedAction::takeOverLegacySettings, migrated.failure()), u"Pilo"_s);
    m_platform.system.yield();

    m_program.firstrun = Startup::firstRunCode(m_platform.files, m_program.apppath);
    if (m_program.firstrun != FirstRun::normal) {
        // The settings window is not there yet: a first start writes the defaults and goes on
        // as a normal start.
        const Result<void> written = SettingsFile::writedefaults(
            m_platform.files, m_program.apppath, m_platform.system.currentFolder());
        if (!written)
            m_platform.dialogs.message(failureText(FailedAction::saveSettings, written.failure()),
                                       u"Pilo"_s);
    }
    activate();
}

void StartWindow::activate()
{
    Pic2->hide();
    pic2Text1->setText(joinPath(m_program.apppath, u"kekka.txt"_s));
    show();
    m_program.firstrun = FirstRun::normal;

    m_state.dtyear = u"1999"_s;
    m_state.dtmonth = m_state.dtday = m_state.dthour = m_state.dtmin = m_state.dtsec = u"01"_s;
    m_state.newname.clear();
    Op1->setChecked(true);
    Ops3->setChecked(true);
    m_state.runphase = 1;
    m_state.viewer = u"TEST"_s;
    m_state.selectall = 0;
    m_state.dirmode = 0;
    OpM1->setChecked(true);

    list1->clear();
    Combocf->clear();
    addEntry(Combocf, thisFolder);
    Combocf->setCurrentIndex(0);

    applySettingsItems();

    QString folder = m_program.apppath;
    if (!m_initialFolder.isEmpty()) {
        const auto initial = m_platform.files.entryInfo(m_initialFolder);
        if (initial && initial->type == EntryInfo::Type::Folder)
            folder = m_initialFolder;
    }
    Drive1->setDrive(folder);
    Dir1->setPath(folder);
    m_file1.setPath(folderWithoutSeparator(Dir1->path()));

    if (m_state.selectall == 1)
        zensen();
    if (list1->count() > 0)
        list1->setCurrentIndex(0);
    m_file1.setPattern(Filepa->text());

    if (!m_defaultFolderFormat.isEmpty()) {
        for (int i = 1; i < Combocf->count(); ++i) {
            if (Combocf->itemText(i) == m_defaultFolderFormat)
                Combocf->setCurrentIndex(i);
        }
    }
}

void StartWindow::applySettingsItems()
{
    m_initialFolder.clear();
    m_defaultFolderFormat.clear();
    const QString file = SettingsFile::path(m_program.apppath);
    const Result<QList<SettingsItem>> items = SettingsFile::readMainItems(m_platform.files, file);
    if (!items) {
        m_platform.dialogs.message(failureText(FailedAction::readFile, items.failure())
                                       + u"\n初期値で表示します。"_s,
                                   u"Pilo"_s);
        return;
    }
    // A long pattern shows from its start.
    const auto setFilepa = [this](const QString &pattern) {
        Filepa->setText(pattern);
        Filepa->setCursorPosition(0);
    };
    for (const SettingsItem &item : *items) {
        const QChar second = item.value.isEmpty() ? QChar() : item.value.front();
        if (item.key == u"J")
            setFilepa(item.value);
        else if (item.key == u"V")
            m_state.viewer = item.value;
        else if (item.key == u"C")
            (second == u'1' ? Op1 : Op2)->setChecked(true);
        else if (item.key == u"S")
            (second == u'1' ? Ops1 : second == u'2' ? Ops2 : Ops3)->setChecked(true);
        else if (item.key == u"Z1")
            m_state.selectall = 1;
        else if (item.key == u"T")
            m_state.exiffallback = second == u'1' ? 1 : 5;
        else if (item.key == u"H")
            m_state.showdetail = second == u'1' ? -1 : 0;
        else if (item.key == u"F")
            addEntry(list1, item.value);
        else if (item.key == u"M")
            addEntry(Combocf, item.value);
        else if (item.key == u"D")
            m_initialFolder = item.value;
        else if (item.key == u"E")
            m_defaultFolderFormat = item.value;
    }
}

void StartWindow::drive1Change(const QString &root)
{
    if (m_platform.files.volumeRoot(Dir1->path()) != root)
        Dir1->setPath(root);
}

void StartWindow::dir1Change(const QString &path)
{
    m_file1.setPath(folderWithoutSeparator(path));
}

void StartWindow::filepaChange(const QString &pattern)
{
    m_file1.setPattern(pattern);
}

void StartWindow::opsClick() {}

void StartWindow::list1Click(int index)
{
    if (index >= 0)
        m_state.lastfmtidx = static_cast<qint16>(index);
}

void StartWindow::combocfClick(int index)
{
    if (index >= 0)
        m_state.lastdiridx = static_cast<qint16>(index);
}

void StartWindow::zensen()
{
    Lfile->selectAll();
}

void StartWindow::chanClick()
{
    for (int i = 0; i < Lfile->count(); ++i)
        Lfile->item(i)->setSelected(!Lfile->item(i)->isSelected());
}

void StartWindow::ckaiClick()
{
    Lfile->clearSelection();
}

void StartWindow::endProgram()
{
    QApplication::closeAllWindows();
    QApplication::quit();
}

void StartWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    QApplication::quit();
}

} // namespace pilo
