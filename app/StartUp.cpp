#include "app/StartUp.h"

#include "Unit1/form/ZirerForm.h"
#include "Unit2/AboutForm.h"
#include "platform/ErrorDisplay.h"

#include <QApplication>

#include <memory>

namespace brenmar {

int RunBrenmarWhois() {
    std::unique_ptr<TZirerForm> mainWindow;
    std::unique_ptr<TAboutForm> aboutWindow;
    try {
        // The first window made is the main window: closing it ends the message loop.
        mainWindow = std::make_unique<TZirerForm>();
        ZirerForm = mainWindow.get();
        // Its parent makes it the main window's dialog: Wayland places a window only by the one
        // it belongs to (on X11 the window manager guesses).
        aboutWindow = std::make_unique<TAboutForm>(mainWindow.get());
        AboutForm = aboutWindow.get();
        mainWindow->show();
        QApplication::exec();
    } catch (const std::exception& error) {
        ShowException(error);
    }
    AboutForm = nullptr;
    ZirerForm = nullptr;
    return 0;
}

} // namespace brenmar
