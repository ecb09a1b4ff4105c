/*
 * Builds the messages page on top of ModulePage: two tool buttons with text beside the icon, three
 * setting check boxes after the page's first item, and popup entries for new message, reset and
 * delete. Only widgets and object names are set here. The handlers are connected in the online
 * module by finding these names, so a renamed object loses its handler.
 */
#include "online/ui/messagespage.h"

#include <QCheckBox>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "grid/ui/gridview.h"
#include "vehicle/messagecolumns.h"

MessagesPage::MessagesPage(GridModel *model, QWidget *parent)
    : ModulePage(QStringLiteral("mes"), model, QStringLiteral("NextGrid14"),
                 QStringLiteral("mespopup"), parent) {
    auto textButton = [this](QToolButton *b, const QString &text) {
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    };
    textButton(addButton(QStringLiteral("checkmessagebtn"),
                         QStringLiteral("Check and Download New Messages"),
                         QStringLiteral("mail-receive")),
               QStringLiteral("Check for New Messages"));
    textButton(addButton(QStringLiteral("sendmailbtn"),
                         QStringLiteral("Send message to the developer, an user or all users"),
                         QStringLiteral("mail-send"), false),
               QStringLiteral("Send Message"));

    auto box = [this](const char *name, const QString &text) {
        auto *b = new QCheckBox(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    allowadminmes = box("allowadminmes",
                        QStringLiteral("Allow to receive and send messages (it requires internet "
                                       "connection and firewall permission if enabled)"));
    checkadminmes = box("checkadminmes", QStringLiteral("Check for messages at start"));
    newmessage = box("newmessage", QStringLiteral("New message arrival notification"));
    // Inserting at 1, 2 and 3 places the boxes in this order, right after the layout's first item.
    int at = 1;
    for (QCheckBox *b : {allowadminmes, checkadminmes, newmessage})
        pageLayout()->insertWidget(at++, b);

    QAction *newMessage = popup()->addAction(QStringLiteral("New Message"));
    newMessage->setObjectName(QStringLiteral("NewMessage1"));
    // The action starts disabled; setSending in the online module switches it together with
    // sendmailbtn.
    newMessage->setEnabled(false);
    // The action was appended at the end; inserting it again places it in front of the
    // Administration submenu.
    popup()->insertAction(adminMenu()->menuAction(), newMessage);
    popup()
        ->addAction(QStringLiteral("Reset Admin Module and Download All Messages Again"))
        ->setObjectName(QStringLiteral("ResetAdminModuleandDownloadAllMessagesAgain1"));
    popup()->addAction(QStringLiteral("Delete"))->setObjectName(QStringLiteral("Delete2"));

    // The Icon column's 0 and 1 (unread, read) show as envelopes.
    gridView()->setColumnImages(MessageCol::Icon, {themeIcon(QStringLiteral("mail-unread"), this),
                                                   themeIcon(QStringLiteral("mail-read"), this)});
}
