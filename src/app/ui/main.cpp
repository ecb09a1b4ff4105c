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

    // The application title. It is not made the display name: the window
    // system would append that to every title, and the main window's title
    // already begins with it.
    QApplication::setApplicationName(QStringLiteral("Fendelquist"));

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
