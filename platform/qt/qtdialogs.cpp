#include "qtdialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

MessageAnswer QtDialogs::message(const QString &text, const QString &title, MessageButtons buttons)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(buttons == MessageButtons::Ok ? QMessageBox::Information : QMessageBox::Question);

    QPushButton *yes = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    switch (buttons) {
    case MessageButtons::Ok:
        ok = box.addButton(u"OK"_s, QMessageBox::AcceptRole);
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
    box.setDefaultButton(yes ? yes : ok);
    box.exec();

    const QAbstractButton *pressed = box.clickedButton();
    if (buttons == MessageButtons::YesNo)
        return pressed == yes ? MessageAnswer::Yes : MessageAnswer::No;
    if (buttons == MessageButtons::OkCancel)
        return pressed == ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    return MessageAnswer::Ok;
}

} // namespace pilo
