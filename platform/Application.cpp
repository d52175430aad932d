#include "platform/Application.h"

#include "platform/ErrorDisplay.h"
#include "platform/JapaneseSystemLocale.h"
#include "platform/Settings.h"
#include "resources/BuiltInPictures.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

#include <csignal>

namespace brenmar {

void MapDesignedFonts() {
    // Proportional Japanese gothic faces first; the monospaced one when neither is installed.
    QFont::insertSubstitutions(QString::fromUtf8(DesignedFontFamily),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                                QStringLiteral("IPAGothic")});
}

Application::Application(int& argc, char** argv)
    : QApplication(MakeSystemLocaleJapanese(argc), argv) {
    // The user interface is Japanese whatever the locale, and so are Qt's dialogs and menus.
    if (qtTexts_.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(&qtTexts_);
    }
    RegisterBuiltInPictures();
    if (ownTexts_.load(QStringLiteral(":/translations/brenmarwhois_ja.qm"))) {
        installTranslator(&ownTexts_);
    }
    MapDesignedFonts();
    setDesktopFileName(QString::fromUtf8(DesktopEntryId));
    // The user's configuration folder for the program is named after it, whatever the
    // executable's file is called.
    setApplicationName(QString::fromUtf8(ProductName));
    // Qt's file dialog keeps its state (the folder, the view, the column widths) in the user's
    // settings of the organisation "QtProject"; they go to the program's configuration folder,
    // not beside every other program's in the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    // A write beyond the file-size limit then fails with an error the user is shown, instead
    // of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Two captures keep the handler inside std::function's own storage: no allocation per event.
    struct Delivery {
        QObject* receiver;
        QEvent* event;
        bool result;
    } delivery{receiver, event, false};
    GuardEvent([this, &delivery] {
        delivery.result = QApplication::notify(delivery.receiver, delivery.event);
    });
    return delivery.result;
}

} // namespace brenmar
