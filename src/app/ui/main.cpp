// Program entry: the splash, the main window and its dialogs, the message loop.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <clocale>
#include <exception>
#include <memory>

#include "app/ui/mainfrm.h"
#include "app/ui/splashscreen.h"
#include "base/handlertrace.h"
#include "base/ui/guardedapplication.h"
#include "base/ui/messageboxprompter.h"

int main(int argc, char **argv) {
    GuardedApplication app(argc, argv);
    // The toolkit took LC_NUMERIC from the environment; the C library then
    // writes "0,3" for libraries that print numbers into files. The user's
    // formats are the program's own settings, never the C library's.
    std::setlocale(LC_NUMERIC, "C");

    auto splash = std::make_unique<TSplashScreen>();
    splash->show();
    // The splash stays up for 3000 ms; the wait keeps it painted (a window
    // moved over it is redrawn) while user input waits.
    QEventLoop wait;
    QTimer::singleShot(3000, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);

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
        } catch (const std::exception &) {
            // Whatever ended the start-up (no memory for the window) is shown
            // and logged, not a silent end.
            splash.reset();
            const std::exception_ptr failure = std::current_exception();
            MessageBoxPrompter boxes(nullptr);
            setPrompter(&boxes);
            reportEscapedException(failure);
            setPrompter(nullptr);
            return 1;
        }
        splash.reset();
        if (mainfrm->terminated())
            return 0; // the login was not given: nothing is shown
        mainfrm->show();
        result = QApplication::exec();
    }
    return result;
}
