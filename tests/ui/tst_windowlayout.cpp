/*
 * Lays out the program's windows with real fonts and checks that captions fit, that controls keep
 * clear of each other, and that window position, Tab order and Enter behave as expected. Each test
 * builds its own ProgramWindows, which starts the program and opens the settings and viewer
 * windows by clicks, then looks a window up by name. Data-driven tests take that name from a row,
 * so one test body covers the three windows. The free helpers turn style and font metrics into
 * pixel rectangles and widths, which the tests compare with the controls' geometry. The fake
 * system's DPI must match the real screen's before the windows are built, or text and layout would
 * be measured on different scales.
 */
#include "uifixture.h"

#include "controltable.h"
#include "fonts.h"
#include "platformterms.h"
#include "settingscontrols.h"
#include "startcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOption>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The three windows of the program, loaded the way a user opens them, on a screen of the
// platform's logical DPI (96, or 144 with QT_FONT_DPI=144).
struct ProgramWindows
{
    // Owns the program and its main window, so the pointers window() returns must not outlive this
    // object.
    UiFixture f;

    ProgramWindows()
    {
        // Set before start(), which creates and loads the main window from this system.
        f.system.dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
        f.start();
        // The defaults as a first start shows them: the widest texts the boxes get at first.
        f.ftou()->findChild<QPushButton *>(u"Command1"_s)->click();
        f.window->findChild<QPushButton *>(u"Command3"_s)->click();
        QTest::mouseDClick(f.ftou()->findChild<QLineEdit *>(u"Tviewexe"_s), Qt::LeftButton);
    }

    // A name other than start or FTOU gives the viewer window, so the names in the test rows must
    // be spelt exactly.
    QWidget *window(const QString &name) const
    {
        if (name == u"start")
            return f.window.get();
        if (name == u"FTOU")
            return f.ftou();
        return f.vetou();
    }
};

// Text boxes that show a path of any length; they scroll as a text box does.
bool showsAPath(const QWidget *w)
{
    // The window's name is needed too: the main window also has a Text1, and that one is still
    // measured.
    const QString name = w->objectName();
    const QString window = w->window()->objectName();
    return (window == u"FTOU" && (name == u"Text1" || name == u"Tviewexe"))
           || (window == u"vetou" && name == u"Text1");
}

// The left edge of a check box's or option's caption within the control.
int captionLeft(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // A button that is not a radio button is asked about as a check box, so callers deal with push
    // buttons beforehand.
    const bool radio = qobject_cast<const QRadioButton *>(button);
    return button->style()
        ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                         &option, button)
        .left();
}

// The width a text box leaves for its text: its contents less the box's own margins.
int textRoom(const QLineEdit *box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    // Without a frame the width must be 0, or the style would take off a border that is not drawn.
    option.lineWidth = box->hasFrame()
                           ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box)
                           : 0;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    // Contents 100 pixels wide with text margins of 3 on each side leave 100 - 3 - 3 - 4 = 90.
    return contents.width() - margins.left() - margins.right() - 4;
}

// Where a caption's letters are drawn within the control `w`, a line centred in its height.
QRect letters(const QWidget *w, const QString &text, int left)
{
    // tightBoundingRect() measures from the baseline, with negative y above it, so the rectangle
    // is moved down to it. In a control 30 high, with a font 20 high and an ascent of 16, the
    // baseline is at 5 + 16 = 21, and letters starting at -12 begin at y = 9.
    const QFontMetrics metrics = w->fontMetrics();
    const int baseline = (w->height() - metrics.height()) / 2 + metrics.ascent();
    return metrics.tightBoundingRect(text).translated(left, baseline);
}

// Where the control paints: a label only its letters, an option or a check box its indicator
// and its letters, anything else its whole rectangle.
QRect painted(const QWidget *w)
{
    // The result is in the parent's coordinates in every branch, as geometry() is, so siblings can
    // be compared directly. A label's rectangle may reach past its letters without counting as an
    // overlap.
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return letters(w, label->text(), label->contentsRect().left()).translated(w->pos());
    const auto *button = qobject_cast<const QAbstractButton *>(w);
    // QPushButton is an abstract button too, but fills its rectangle, so it falls through to
    // geometry().
    if (button && !qobject_cast<const QPushButton *>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const bool radio = qobject_cast<const QRadioButton *>(button);
        const QRect indicator = w->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, w);
        return indicator.united(letters(w, button->text(), captionLeft(button)))
            .translated(w->pos());
    }
    return w->geometry();
}

// isVisibleTo() asks whether a control would show with its window, so the result holds even while
// that window is hidden. Only direct children are taken, since they share one coordinate system;
// deeper levels need a call of their own.
QList<QWidget *> shownChildren(const QWidget *parent)
{
    QList<QWidget *> shown;
    for (QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisibleTo(parent->window()) && !w->objectName().isEmpty())
            shown.append(w);
    }
    return shown;
}

bool isLine(const QWidget *w)
{
    return w->objectName().startsWith(u"Line");
}

void addWindowRows()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("the main window") << u"start"_s;
    QTest::newRow("the settings window") << u"FTOU"_s;
    QTest::newRow("the viewer registration window") << u"vetou"_s;
}

} // namespace

// Qt Test pairs each test with the function of the same name ending in _data and runs
// initTestCase() first; a skip or failure there keeps the other tests from running.
class tst_WindowLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void textsFitTheirControls_data();
    void textsFitTheirControls();
    void noControlLiesOverAnother_data();
    void noControlLiesOverAnother();
    void windowsSitAboveTheCentre_data();
    void windowsSitAboveTheCentre();
    void tabFollowsTheReadingOrder_data();
    void tabFollowsTheReadingOrder();
    void enterPressesNoButton();
    void settingsButtonStandsOut();
};

void tst_WindowLayout::initTestCase()
{
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    // With CI set to true a missing font is not skipped: the empty list then fails the check
    // below.
    if (japanese.isEmpty() && qEnvironmentVariable("CI") != u"true")
        QSKIP("no Japanese font installed (fonts-noto-cjk)");
    // QFontInfo gives the family really in use after font matching, not the one asked for, so a
    // silent fallback is caught.
    QVERIFY(japanese.contains(QFontInfo(japaneseFont(9)).family()));
    // The second run of this test must see the larger DPI it asks for.
    const QString dpi = qEnvironmentVariable("QT_FONT_DPI");
    if (!dpi.isEmpty())
        QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInch(), dpi.toDouble());
}

void tst_WindowLayout::textsFitTheirControls_data()
{
    addWindowRows();
}

void tst_WindowLayout::textsFitTheirControls()
{
    QFETCH(QString, window);
    const ProgramWindows windows;
    const QWidget *shown = windows.window(window);
    QStringList failures;
    int checked = 0;
    // The search is recursive, so it also meets nameless widgets inside a control; these are
    // reported under their parent's name.
    for (const QWidget *w : shown->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(shown))
            continue;
        const QString name
            = w->objectName().isEmpty() ? w->parentWidget()->objectName() : w->objectName();
        const QFontMetrics metrics = w->fontMetrics();
        // An exact fit passes: 80 pixels needed in 80 is fine, 81 is a failure. Failures are
        // collected so that one run reports them all.
        const auto fits = [&](int needed, int room, const char *what) {
            ++checked;
            if (needed > room)
                failures.append(
                    u"%1: %2 needs %3 pixels, has %4"_s.arg(name, QLatin1StringView(what))
                        .arg(needed)
                        .arg(room));
        };
        // The order of the casts matters: QPushButton must come before QAbstractButton, its base
        // class, or its caption would be measured like a check box's.
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            fits(metrics.horizontalAdvance(label->text()), label->contentsRect().width(),
                 "the caption");
            fits(metrics.height(), label->height(), "the caption's line");
        } else if (const auto *button = qobject_cast<const QPushButton *>(w)) {
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect contents
                = w->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            fits(metrics.horizontalAdvance(button->text()), contents.width(), "the caption");
            fits(metrics.height(), button->height(), "the caption's line");
        } else if (const auto *option = qobject_cast<const QAbstractButton *>(w)) {
            // The caption starts after the indicator: a left edge of 20 and a text of 60 need a
            // control at least 80 wide.
            fits(captionLeft(option) + metrics.horizontalAdvance(option->text()), option->width(),
                 "the caption");
            fits(metrics.height(), option->height(), "the caption's line");
        } else if (const auto *box = qobject_cast<const QLineEdit *>(w)) {
            if (box->text().isEmpty() || showsAPath(box))
                continue;
            fits(metrics.horizontalAdvance(box->text()), textRoom(box), "the text");
            // Measures the letters' own height, not the font's line height, so a box lower than a
            // full line passes as long as the letters fit.
            fits(metrics.tightBoundingRect(box->text()).height(), box->height(), "the text");
        } else if (const auto *list = qobject_cast<const QListWidget *>(w)) {
            // Only these two lists must show their entries in full; the comparison is
            // case-sensitive.
            if (name != u"List1" && name != u"List2")
                continue;
            // The viewport leaves out the frame and a visible scroll bar, so it is the width
            // entries really have.
            for (int i = 0; i < list->count(); ++i)
                fits(metrics.horizontalAdvance(list->item(i)->text()),
                     list->viewport()->width() - 4, "an entry");
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u"; "_s)));
    // Guards against passing with nothing measured: at least six checks must have run.
    QVERIFY(checked > 5);
}

void tst_WindowLayout::noControlLiesOverAnother_data()
{
    addWindowRows();
}

void tst_WindowLayout::noControlLiesOverAnother()
{
    QFETCH(QString, window);
    const ProgramWindows windows;
    // A queue of containers still to check, starting with the window itself; frames found on the
    // way are added.
    QList<const QWidget *> containers{windows.window(window)};
    while (!containers.isEmpty()) {
        const QWidget *container = containers.takeFirst();
        const QList<QWidget *> children = shownChildren(container);
        for (qsizetype i = 0; i < children.size(); ++i) {
            const QWidget *a = children.at(i);
            QVERIFY2(container->rect().contains(painted(a)),
                     qPrintable(a->objectName() + u" reaches over the edge of its window"_s));
            // Many controls, labels and lists among them, derive from QFrame. Comparing the
            // meta-object admits only plain frames, whose children are then checked in the frame's
            // own coordinates.
            if (qobject_cast<const QFrame *>(a) && a->metaObject() == &QFrame::staticMetaObject)
                containers.append(a);
            // Starting at i + 1 compares each pair once and no control with itself.
            for (qsizetype j = i + 1; j < children.size(); ++j) {
                const QWidget *b = children.at(j);
                // The lines that divide the settings window meet on purpose.
                if (isLine(a) && isLine(b))
                    continue;
                QVERIFY2(!painted(a).intersects(painted(b)),
                         qPrintable(a->objectName() + u" lies over "_s + b->objectName()));
            }
        }
    }
}

void tst_WindowLayout::windowsSitAboveTheCentre_data()
{
    addWindowRows();
}

void tst_WindowLayout::windowsSitAboveTheCentre()
{
    QFETCH(QString, window);
    const ProgramWindows windows;
    const QWidget *w = windows.window(window);
    const QRect screen = windows.f.system.screen;
    const QSize client = window == u"start"  ? startClientTwips
                         : window == u"FTOU" ? settingsClientTwips
                                             : viewerClientTwips;
    // The window is laid out at some scale; the lift of 200 twips grows with it.
    const qreal scale = w->width() / qreal(twipsToPixels(client.width(), windows.f.system.dpi));
    // With 1440 twips to the inch, 200 twips at 96 DPI are about 13 pixels; a window laid out at
    // scale 1.5 is lifted by about 20.
    const int lift = qRound(twipsToPixels(200, windows.f.system.dpi) * scale);
    // move() places the window's frame, whose size is known only once the window was shown: the
    // window is centred by its frame or, shown the first time, by its client area.
    const QSize frame = w->frameGeometry().size();
    // A frame 2 pixels wider and 30 taller than the client area allows a deviation of 31; the
    // extra pixel absorbs rounding in the halves.
    const int margin = qMax(frame.width() - w->width(), frame.height() - w->height()) + 1;
    QVERIFY2(qAbs(w->x() - (screen.width() / 2 - w->width() / 2)) <= margin,
             qPrintable(QString::number(w->x())));
    // On a screen 1080 high, a window 600 high with a lift of 13 is expected at y = 540 - 300 - 13
    // = 227.
    QVERIFY2(qAbs(screen.height() / 2 - w->height() / 2 - lift - w->y()) <= margin,
             qPrintable(QString::number(w->y())));
}

void tst_WindowLayout::tabFollowsTheReadingOrder_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("order");
    // The names are split at single spaces, so each piece of the literal but the last must end
    // with one, or two names would run together.
    QTest::newRow("the main window: left column, file list, naming, buttons")
        << u"start"_s
        << u"Drive1 Dir1 Filepa Ops2 Ops1 Ops3 Czen Chan Ckai Lfile Text1 Text3 Text2 Op1 Op2 "
           "Combocf list1 Tno Tnoz OpM1 OpM2 OpM3 ChTime Cpmp Command4 Csub Tshift Cskip "
           "Command3 Command2 Command1"_s.split(u' ');
    QTest::newRow("the settings window: general, viewer, file-name and folder formats, buttons")
        << u"FTOU"_s
        << u"Text1 Drive1 Dir1 Op1 Op2 Ops1 Ops2 Ops3 Filepa Chzen Chshyj Chtime Tviewexe List1 "
           "Clup Cldn Command4 Text2 Command6 Command5 Command3 Text9 Text3 Text4 Text5 Text6 "
           "Text7 Text8 List2 Command7 Command8 Command9 Text11 Command10 Command11 Command12 "
           "Text12 Command13 Command14 Textcd Command1 Command2"_s.split(u' ');
    QTest::newRow("the viewer registration window: path, lists, buttons")
        << u"vetou"_s << u"Text1 Drive1 Dir1 File1 Command1 Command2"_s.split(u' ');
}

void tst_WindowLayout::tabFollowsTheReadingOrder()
{
    QFETCH(QString, window);
    QFETCH(QStringList, order);
    const ProgramWindows windows;
    QWidget *w = windows.window(window);
    QStringList chain;
    // The focus chain is a ring, so the walk ends when it comes back to the window.
    QWidget *next = w->nextInFocusChain();
    while (next != w) {
        // The bit test accepts StrongFocus and WheelFocus, which include TabFocus, and rejects
        // ClickFocus. A name already in the chain is not added again.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(w)
            && !next->objectName().isEmpty() && !chain.contains(next->objectName()))
            chain.append(next->objectName());
        next = next->nextInFocusChain();
    }
    QCOMPARE(chain, order);
}

void tst_WindowLayout::enterPressesNoButton()
{
    const ProgramWindows windows;
    for (const QString &name : {u"start"_s, u"FTOU"_s, u"vetou"_s}) {
        // Qt makes push buttons inside a QDialog autoDefault unless told otherwise, and Enter
        // would then press one from another control.
        for (const QPushButton *button : windows.window(name)->findChildren<QPushButton *>())
            QVERIFY2(!button->autoDefault() && !button->isDefault(),
                     qPrintable(name + u' ' + button->objectName()));
    }
    QWidget *start = windows.window(u"start"_s);
    windows.f.vetou()->hide();
    start->show();
    // The spies count from here on, so the clicks that opened the windows do not matter.
    QSignalSpy run(start->findChild<QPushButton *>(u"Command2"_s), &QPushButton::clicked);
    QSignalSpy end(start->findChild<QPushButton *>(u"Command1"_s), &QPushButton::clicked);
    // Enter presses the button that has the focus (the window input test); on any other control
    // it presses none.
    for (const char *name : {"Filepa", "Tno", "Text1"}) {
        QWidget *control = find<QWidget>(start, name);
        // Key_Return is the main key and Key_Enter the keypad's; Qt reports them separately, so
        // both are tried.
        QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClick(control, Qt::Key_Enter);
    }
    QCOMPARE(run.count(), 0);
    QCOMPARE(end.count(), 0);
}

void tst_WindowLayout::settingsButtonStandsOut()
{
    const ProgramWindows windows;
    const QWidget *start = windows.window(u"start"_s);
    const QPushButton *settings = find<QPushButton>(start, "Command3");
    // Compared with the window's own palette, not a fixed colour, so the check holds under any
    // colour scheme; the white of Line1 below is fixed.
    QCOMPARE(settings->palette().color(QPalette::Button), start->palette().color(QPalette::Base));
    QVERIFY(settings->font().bold());
    const QWidget *line = find<QWidget>(start, "Line1");
    QCOMPARE(line->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(line->palette().color(QPalette::Window), QColor(Qt::white));
}

// The class with Q_OBJECT is defined in this source file, so moc's output has to be included after
// it.
QTEST_MAIN(tst_WindowLayout)
#include "tst_windowlayout.moc"
