// A Qt generic plugin that a test loads into the real executable (QT_QPA_GENERIC_PLUGINS) to
// look at its windows from inside under the offscreen platform, where no outside program can
// press keys. It prints what it sees as "key=value" lines on standard output:
//   error=<text>             an error message box appeared (it is then closed)
//   windows.shown=<n>        visible windows other than that message box
//   main.logo=<colour>       the main window's logo, its pixel at (8, 16)
//   about.hiddenAtStart=<0|1>
//   about.caption, about.product, about.fileVersion, about.copyright, about.focus
//   about.logo=<colour>      the About window's logo, its pixel at (8, 16)
//   about.result=<n>          the About window's modal result once Enter has closed it
// It opens the About window through the main window's About action, closes it with Enter,
// then closes the main window so that the program ends.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGenericPlugin>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

void Print(const char* key, const QString& value) {
    std::printf("%s=%s\n", key, value.toUtf8().constData());
    std::fflush(stdout);
}

// Inside the globe of the built-in logo, which has no background of its own.
QString LogoPixel(QWidget* widget) {
    return widget == nullptr ? QStringLiteral("none")
                             : widget->grab().toImage().pixelColor(8, 16).name();
}

QWidget* TopLevel(const char* objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(objectName)) {
            return widget;
        }
    }
    return nullptr;
}

QString LabelText(QWidget* window, const char* objectName) {
    const auto* label = window->findChild<QLabel*>(QLatin1String(objectName));
    return label == nullptr ? QStringLiteral("<missing>") : label->text();
}

void PressEnter(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

class AboutProbe : public QObject {
  public:
    AboutProbe() {
        connect(&poll_, &QTimer::timeout, this, &AboutProbe::look);
        poll_.start(50);
        // Every wait is bounded: a program that never gets this far is ended.
        QTimer::singleShot(20000, this, [] {
            Print("probe", QStringLiteral("timeout"));
            std::_Exit(3);
        });
    }

  private:
    void look() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box != nullptr && box->isVisible()) {
                int shown = 0;
                for (const QWidget* other : QApplication::topLevelWidgets()) {
                    shown += other != box && other->isVisible() ? 1 : 0;
                }
                Print("error", box->text());
                Print("windows.shown", QString::number(shown));
                box->done(0);
                return;
            }
        }
        QWidget* mainWindow = TopLevel("ZirerForm");
        QWidget* about = TopLevel("AboutForm");
        if (mainWindow == nullptr || about == nullptr || !mainWindow->isVisible()) {
            return;
        }
        poll_.stop();
        Print("main.logo", LogoPixel(mainWindow->findChild<QWidget*>(QStringLiteral("CMark"))));
        Print("about.hiddenAtStart", QString::number(about->isVisible() ? 0 : 1));
        auto* verInfo = mainWindow->findChild<QAction*>(QStringLiteral("VerInfo"));
        if (verInfo == nullptr) {
            Print("probe", QStringLiteral("no VerInfo action"));
            std::_Exit(3);
        }
        QTimer::singleShot(0, this, [this, about] { inspectWhenShown(about); });
        verInfo->trigger(); // returns when the About window has closed
        const auto* dialog = qobject_cast<QDialog*>(about);
        Print("about.result", dialog == nullptr || dialog->isVisible()
                                  ? QStringLiteral("open")
                                  : QString::number(dialog->result()));
        mainWindow->close();
    }

    void inspectWhenShown(QWidget* about) {
        if (!about->isVisible()) {
            QTimer::singleShot(20, this, [this, about] { inspectWhenShown(about); });
            return;
        }
        Print("about.caption", about->windowTitle());
        Print("about.product", LabelText(about, "Label1"));
        Print("about.fileVersion", LabelText(about, "VersionInfoFileVersionLabel1"));
        Print("about.copyright", LabelText(about, "VersionInfoLegalCopyrightLabel1"));
        Print("about.logo", LogoPixel(about->findChild<QWidget*>(QStringLiteral("CMark"))));
        QWidget* focus = about->focusWidget();
        Print("about.focus", focus == nullptr ? QStringLiteral("none") : focus->objectName());
        PressEnter(focus != nullptr ? focus : about);
    }

    QTimer poll_;
};

} // namespace

class AboutProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "AboutProbe.json")
  public:
    QObject* create(const QString& /*key*/, const QString& /*name*/) override {
        return new AboutProbe;
    }
};

#include "AboutProbe.moc"
