// Program entry: the splash, the main window and its dialogs, the message loop.
#include <QApplication>
#include <QThread>
#include <memory>

#include "app/ui/mainfrm.h"
#include "app/ui/splashscreen.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);

    auto splash = std::make_unique<TSplashScreen>();
    splash->show();
    splash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // painted once
    QThread::msleep(3000);

    QApplication::setApplicationName(QStringLiteral("Fendelquist"));
    QApplication::setApplicationDisplayName(QStringLiteral("Fendelquist"));

    int result = 0;
    {
        std::unique_ptr<Tmainfrm> mainfrm;
        try {
            mainfrm = std::make_unique<Tmainfrm>();
            // The dialogs of the program are created here, in their fixed
            // order, as their parts are built.
        } catch (...) {
            splash.reset();
            throw;
        }
        splash.reset();
        mainfrm->show();
        result = QApplication::exec();
    }
    return result;
}
