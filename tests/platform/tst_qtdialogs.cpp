/*
 * Opens the real message boxes of QtDialogs and answers them from a timer, as a user would with
 * mouse or keyboard. QtDialogs blocks until its box is closed, so each test first queues its
 * action with whenShown and only then makes the call. The action runs inside the box's own event
 * loop, notes what the box shows and closes it. The checks on the noted values and on the returned
 * answer follow once the call is back.
 */
#include "qtdialogs.h"

#include "fonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace pilo;
using namespace Qt::Literals::StringLiterals;

class tst_QtDialogs : public QObject
{
    Q_OBJECT

private slots:
    void showsJapaneseButtons_data();
    void showsJapaneseButtons();
    void answers_data();
    void answers();
    void theRepeatedBoxOffersToAnswerTheRest_data();
    void theRepeatedBoxOffersToAnswerTheRest();

private:
    // Runs `act` on the message box once it is up.
    template<typename F>
    static void whenShown(F act)
    {
        // A zero timer fires only when an event loop runs, and the next one to run is that of the
        // modal box. whenShown must therefore come before the call that opens the box. `act` is
        // copied into the timer's lambda, but what it captures by reference must live until that
        // call returns.
        QTimer::singleShot(0, [act] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // QVERIFY leaves only this lambda on failure, not the test method that queued it.
            QVERIFY(box);
            act(box);
        });
    }
};

void tst_QtDialogs::showsJapaneseButtons_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("OK") << int(MessageButtons::Ok) << QStringList{u"OK"_s};
    QTest::newRow("OK and Cancel")
        << int(MessageButtons::OkCancel) << QStringList{u"OK"_s, u"キャンセル"_s};
    QTest::newRow("Yes and No") << int(MessageButtons::YesNo)
                                << QStringList{u"はい"_s, u"いいえ"_s};
}

void tst_QtDialogs::showsJapaneseButtons()
{
    QFETCH(int, buttons);
    QFETCH(QStringList, texts);
    QStringList seen;
    QString title, text;
    whenShown([&](QMessageBox *box) {
        // Texts are copied out here because the box is gone by the time message() returns.
        for (QAbstractButton *b : box->buttons())
            seen.append(b->text());
        title = box->windowTitle();
        text = box->text();
        // Any button will do, as this test ignores the answer; without a click message() would not
        // return.
        box->buttons().first()->click();
    });
    QtDialogs().message(u"記録しますか？"_s, u"確認"_s, MessageButtons(buttons));
    // The order of buttons in a message box depends on the platform's style, so both lists are
    // sorted before they are compared.
    seen.sort();
    texts.sort();
    QCOMPARE(seen, texts);
    QCOMPARE(title, u"確認"_s);
    QCOMPARE(text, u"記録しますか？"_s);
}

void tst_QtDialogs::answers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("Escape answers Cancel")
        << int(MessageButtons::OkCancel) << u"Escape"_s << int(MessageAnswer::Cancel);
    // This box has no Cancel button, so Escape has to count as No.
    QTest::newRow("Escape answers No")
        << int(MessageButtons::YesNo) << u"Escape"_s << int(MessageAnswer::No);
    QTest::newRow("the close box answers Cancel")
        << int(MessageButtons::OkCancel) << u"close"_s << int(MessageAnswer::Cancel);
    QTest::newRow("Enter answers OK")
        << int(MessageButtons::OkCancel) << u"Enter"_s << int(MessageAnswer::Ok);
    QTest::newRow("Enter answers Yes")
        << int(MessageButtons::YesNo) << u"Enter"_s << int(MessageAnswer::Yes);
    QTest::newRow("the No button")
        << int(MessageButtons::YesNo) << u"いいえ"_s << int(MessageAnswer::No);
}

void tst_QtDialogs::answers()
{
    QFETCH(int, buttons);
    QFETCH(QString, press);
    QFETCH(int, answer);
    // `press` is a key name, "close" or the exact caption of a button. A caption that matches no
    // button would leave the box open and the test waiting.
    whenShown([press](QMessageBox *box) {
        if (press == u"Escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else if (press == u"Enter")
            QTest::keyClick(box, Qt::Key_Return);
        else if (press == u"close")
            box->close();
        else
            for (QAbstractButton *b : box->buttons())
                if (b->text() == press)
                    b->click();
    });
    QCOMPARE(int(QtDialogs().message(u"t"_s, u"Pilo"_s, MessageButtons(buttons))), answer);
}

void tst_QtDialogs::theRepeatedBoxOffersToAnswerTheRest_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("ticked and OK") << true << u"OK"_s << int(MessageAnswer::Ok);
    QTest::newRow("ticked and Cancel") << true << u"キャンセル"_s << int(MessageAnswer::Cancel);
    // Leaving by Escape must still report the tick, just as the Cancel button does.
    QTest::newRow("ticked and Escape") << true << u"Escape"_s << int(MessageAnswer::Cancel);
    QTest::newRow("left unticked") << false << u"OK"_s << int(MessageAnswer::Ok);
}

void tst_QtDialogs::theRepeatedBoxOffersToAnswerTheRest()
{
    QFETCH(bool, tick);
    QFETCH(QString, press);
    QFETCH(int, answer);
    // The Japanese font the program sets, at the size of the windows' own texts.
    QApplication::setFont(japaneseFont(9));
    // The two literals join into one text without a break between path and new name.
    const QString text
        = u"/home/taro/写真/2024/DCIM/100MSDCF/DSC00123.JPG(既に同名ファイルがあります)"
          u"240506_120000.JPG"_s;
    // These start as false so that the checks below fail if the lambda stops early.
    bool shownUnticked = false;
    QString caption;
    bool whole = false;
    whenShown([&](QMessageBox *box) {
        // The check box is found by its object name, which has to stay the same in QtDialogs.
        auto *same = box->findChild<QCheckBox *>(u"sameForTheRest"_s);
        QVERIFY(same);
        QVERIFY(same->isVisible());
        // Read before the click below, since the box must open with the tick off.
        shownUnticked = !same->isChecked();
        caption = same->text();
        // The check box shows its whole caption, inside the box.
        whole = same->width() >= same->sizeHint().width()
                && box->rect().contains(QRect(same->mapTo(box, QPoint()), same->size()));
        // The tick has to come first, because the key or button that follows closes the box.
        if (tick)
            same->click();
        if (press == u"Escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            for (QAbstractButton *b : box->buttons())
                if (b->text() == press)
                    b->click();
    });
    const RepeatedAnswer given = QtDialogs().repeated(RepeatedBox::Clash, text, u"NG!"_s);
    QVERIFY(shownUnticked);
    QCOMPARE(caption, u"以降も同じように処理する"_s);
    QVERIFY(whole);
    QCOMPARE(int(given.answer), answer);
    QCOMPARE(given.forTheRest, tick);
}

// Message boxes are widgets and need the QApplication that this macro sets up.
QTEST_MAIN(tst_QtDialogs)
#include "tst_qtdialogs.moc"
