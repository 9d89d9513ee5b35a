/*
 * Shows modal message boxes and turns the pressed button into an answer. Both public methods go
 * through show(), which builds a box on the stack, runs it and reads the button back. repeated()
 * also passes a pointer for the tick, and it is this pointer being non-null that adds the check
 * box.
 */
#include "qtdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Shows a box of `buttons` with `text` and `title`; with `forTheRest`, the check box
// "以降も同じように処理する" under the text, and whether it was ticked in `*forTheRest`.
MessageAnswer show(const QString &text, const QString &title, MessageButtons buttons,
                   bool *forTheRest)
{
    QMessageBox box(QApplication::activeWindow());
    if (forTheRest) {
        auto *same = new QCheckBox(sameForTheRest); // the box owns it
        same->setObjectName(u"sameForTheRest"_s);
        box.setCheckBox(same);
    }
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(buttons == MessageButtons::Ok ? QMessageBox::Information : QMessageBox::Question);

    QPushButton *yes = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    switch (buttons) {
    case MessageButtons::Ok:
        ok = box.addButton(u"OK"_s, QMessageBox::AcceptRole);
        // Escape or closing the window counts as this button, so clickedButton() has one to report
        // after exec().
        box.setEscapeButton(ok);
        break;
    case MessageButtons::OkCancel:
        ok = box.addButton(u"OK"_s, QMessageBox::AcceptRole);
        cancel = box.addButton(u"キャンセル"_s, QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
        break;
    case MessageButtons::YesNo:
        yes = box.addButton(u"はい"_s, QMessageBox::YesRole);
        cancel = box.addButton(u"いいえ"_s, QMessageBox::NoRole);
        box.setEscapeButton(cancel);
        break;
    }
    // YesNo leaves `ok` null and the other two leave `yes` null, so Enter presses the agreeing
    // button in each case.
    box.setDefaultButton(yes ? yes : ok);
    box.exec();
    // Read whichever button closed the box: a cancelled box can report a tick too.
    if (forTheRest)
        *forTheRest = box.checkBox()->isChecked();

    const QAbstractButton *pressed = box.clickedButton();
    if (buttons == MessageButtons::YesNo)
        return pressed == yes ? MessageAnswer::Yes : MessageAnswer::No;
    if (buttons == MessageButtons::OkCancel)
        return pressed == ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    return MessageAnswer::Ok;
}

} // namespace

MessageAnswer QtDialogs::message(const QString &text, const QString &title, MessageButtons buttons)
{
    return show(text, title, buttons, nullptr);
}

RepeatedAnswer QtDialogs::repeated(RepeatedBox, const QString &text, const QString &title)
{
    RepeatedAnswer answer;
    answer.answer = show(text, title, MessageButtons::OkCancel, &answer.forTheRest);
    return answer;
}

} // namespace pilo
