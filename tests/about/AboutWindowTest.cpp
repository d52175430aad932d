// The About window under Qt's offscreen platform. This test program carries the program's
// version data, so the window reads that data from the test program's own file.
#include "Unit2/AboutForm.h"
#include "Unit2/CloseOnlyTitleBar.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/ExecutableFolder.h"
#include "platform/Settings.h"
#include "tests/support/OpenedAddresses.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brenmar;

namespace {

// Shows the window modally, runs `whileShown` inside its loop and returns the modal result;
// -1 when `whileShown` left the window open.
int ShowModal(TAboutForm& form, const std::function<void()>& whileShown) {
    QTimer::singleShot(0, &form, [&] {
        whileShown();
        if (form.isVisible()) {
            form.done(-1);
        }
    });
    return form.exec();
}

void Press(TAboutForm& form, Qt::Key key) {
    QTest::keyClick(form.focusWidget(), key);
}

// Counts the times a file is opened, with inotify.
class OpenCounter {
  public:
    explicit OpenCounter(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(fd_, path.c_str(), IN_OPEN);
    }
    ~OpenCounter() { close(fd_); }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    // The opens since the last call.
    int take() {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = read(fd_, buffer, sizeof buffer);
            if (length <= 0) {
                return opens;
            }
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

  private:
    int fd_;
};

void WriteFile(const QString& path, const QByteArray& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc)
        .write(bytes.constData(), bytes.size());
}

// A label that has sized itself to its whole text and kept its top-left corner.
void VerifySizedToText(const QLabel* label, QPoint topLeft) {
    QCOMPARE(label->pos(), topLeft);
    QCOMPARE(label->size(), label->sizeHint());
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
}

} // namespace

class AboutWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { MapDesignedFonts(); }
    void cleanup() { OverrideExecutableFolderForTesting(""); }
    void windowAndControls();
    void versionLabelsShowTheExecutablesData();
    void ampersandInNoticeShowsAsItself();
    void withoutVersionDataLabelsAreEmpty();
    void readsTheExecutableOnceForEveryShowing();
    void enterAndEscapeClose();
    void closeButtonCloses();
    void ownTitleBarWhereQtDrawsTitleBars();
    void centredFirstThenWhereLeft();
    void logoClickOpensMakersAddress();
    void markBmpReplacesLogo_data();
    void markBmpReplacesLogo();
    void badMarkBmpStopsCreation_data();
    void badMarkBmpStopsCreation();
};

void AboutWindowTest::ownTitleBarWhereQtDrawsTitleBars() {
    // Wayland's title bars, which Qt draws with every button, are stood in for by the window's
    // own: a title and a close button above the controls, which move down.
    TAboutForm form;
    const QPoint okAt = form.OKButton->pos();
    UseCloseOnlyTitleBar(form, true);
    QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(form.size(), QSize(307, 124));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.OKButton->pos(), okAt + QPoint(0, 24));
    auto* bar = form.findChild<QWidget*>(QStringLiteral("CloseOnlyTitleBar"));
    QVERIFY(bar != nullptr);
    QVERIFY(bar->findChild<QLabel*>()->text() == QStringLiteral("バージョン情報"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(bar->findChild<QAbstractButton*>(QStringLiteral("CloseButton")),
                      Qt::LeftButton);
    QTRY_VERIFY(!form.isVisible());
}

void AboutWindowTest::windowAndControls() {
    TAboutForm form;
    QVERIFY(!form.isVisible());
    QCOMPARE(form.windowTitle(), QStringLiteral("バージョン情報"));
    QCOMPARE(form.size(), QSize(307, 100));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.font().pixelSize(), 12);

    QCOMPARE(form.Label1->text(), QStringLiteral("BrenmarWhois"));
    QCOMPARE(form.Label1->pos(), QPoint(16, 8));
    QVERIFY(form.Label1->font().bold() && form.Label1->font().italic());
    QCOMPARE(form.Label1->font().pixelSize(), 16);

    QCOMPARE(form.OKButton->text(), QStringLiteral("OK"));
    QCOMPARE(form.OKButton->geometry(), QRect(208, 64, 73, 25));
    QCOMPARE(form.CMark->geometry(), QRect(56, 48, 109, 39));
    QCOMPARE(form.CMark->toolTip(), QString::fromUtf8(MakerSecondWebAddress));
    QCOMPARE(form.CMark->cursor().shape(), Qt::PointingHandCursor);

    // OK is the only control that takes the focus.
    for (const QWidget* child : form.findChildren<QWidget*>()) {
        QCOMPARE(child->focusPolicy() != Qt::NoFocus, child == form.OKButton);
    }
}

void AboutWindowTest::versionLabelsShowTheExecutablesData() {
    TAboutForm form;
    const QLabel* version = form.VersionInfoFileVersionLabel1;
    const QLabel* notice = form.VersionInfoLegalCopyrightLabel1;
    QCOMPARE(version->text(), QStringLiteral("3.3.3.4"));
    QCOMPARE(notice->text(), QStringLiteral(BRENMAR_EXPECTED_NOTICE));
    QCOMPARE(form.VersionInfo1->Translation(), std::string("041103A4"));

    // At its designed place, or just clear of the product name where this font is wider.
    QVERIFY(version->x() >= 120);
    QVERIFY(version->x() == 120 || version->x() - form.Label1->geometry().right() <= 10);
    VerifySizedToText(version, QPoint(version->x(), 10));
    VerifySizedToText(notice, QPoint(40, 32));
    for (const QLabel* label : {version, notice}) {
        QVERIFY(!label->geometry().intersects(form.Label1->geometry()));
        QVERIFY(form.rect().contains(label->geometry()));
    }
}

void AboutWindowTest::ampersandInNoticeShowsAsItself() {
    TAboutForm form;
    const QLabel* notice = form.VersionInfoLegalCopyrightLabel1;
    const QPoint versionAt = form.VersionInfoFileVersionLabel1->pos();
    form.VersionInfo1->SetFileName(AMPERSAND_FIXTURE);
    QCOMPARE(notice->text(), QStringLiteral("Copyright (C) Brenmar & Partners"));
    // Resized to the new text, keeping the left edge. Read as an accelerator, the "&" would
    // vanish and the label would be narrower than the whole text.
    VerifySizedToText(notice, QPoint(40, 32));
    QCOMPARE(form.VersionInfoFileVersionLabel1->pos(), versionAt);
}

void AboutWindowTest::withoutVersionDataLabelsAreEmpty() {
    QTemporaryDir folder;
    const QString notAnExecutable = folder.filePath(QStringLiteral("plain.txt"));
    WriteFile(notAnExecutable, "no version data here\n");

    TAboutForm form;
    const QPoint versionAt = form.VersionInfoFileVersionLabel1->pos();
    form.VersionInfo1->SetFileName(notAnExecutable.toStdString());
    QVERIFY(!form.VersionInfo1->HasData());
    QCOMPARE(form.VersionInfoFileVersionLabel1->text(), QString());
    QCOMPARE(form.VersionInfoLegalCopyrightLabel1->text(), QString());
    QCOMPARE(form.VersionInfoFileVersionLabel1->pos(), versionAt);
    QCOMPARE(form.VersionInfoLegalCopyrightLabel1->pos(), QPoint(40, 32));

    const int result = ShowModal(form, [&] {
        QVERIFY(form.isVisible());
        QCOMPARE(form.Label1->text(), QStringLiteral("BrenmarWhois"));
        Press(form, Qt::Key_Return);
    });
    QCOMPARE(result, 1);
}

void AboutWindowTest::readsTheExecutableOnceForEveryShowing() {
    OpenCounter opens(std::filesystem::canonical("/proc/self/exe").string());
    TAboutForm form;
    QCOMPARE(opens.take(), 1);

    for (int showing = 1; showing <= 2; ++showing) {
        const int result = ShowModal(form, [&] {
            QCOMPARE(form.VersionInfoFileVersionLabel1->text(), QStringLiteral("3.3.3.4"));
            QCOMPARE(form.VersionInfoLegalCopyrightLabel1->text(),
                     QStringLiteral(BRENMAR_EXPECTED_NOTICE));
            Press(form, Qt::Key_Return);
        });
        QCOMPARE(result, 1);
    }
    QCOMPARE(opens.take(), 0);
}

void AboutWindowTest::enterAndEscapeClose() {
    TAboutForm form;
    int result = ShowModal(form, [&] {
        QCOMPARE(form.focusWidget(), form.OKButton);
        Press(form, Qt::Key_Return);
    });
    QCOMPARE(result, 1);
    QVERIFY(!form.isVisible());
    // Escape closes it too, as every dialog; the window stays for the next showing.
    result = ShowModal(form, [&] { Press(form, Qt::Key_Escape); });
    QCOMPARE(result, 0);
    QVERIFY(!form.isVisible());
    QVERIFY(!form.testAttribute(Qt::WA_DeleteOnClose));
}

void AboutWindowTest::closeButtonCloses() {
    TAboutForm form;
    const int result = ShowModal(form, [&] { form.close(); });
    QCOMPARE(result, 0);
    QVERIFY(!form.isVisible());
}

void AboutWindowTest::centredFirstThenWhereLeft() {
    TAboutForm form;
    const QPoint screenCentre = form.screen()->geometry().center();
    const QPoint movedTo(37, 23);
    ShowModal(form, [&] {
        // Placed before its frame is known: centred to within the frame's width.
        const QPoint offset = form.frameGeometry().center() - screenCentre;
        QVERIFY(std::abs(offset.x()) <= 4 && std::abs(offset.y()) <= 4);
        // As the window manager moves it when the user drags the title bar.
        form.windowHandle()->setPosition(movedTo);
        form.done(1);
    });
    ShowModal(form, [&] {
        QCOMPARE(form.geometry().topLeft(), movedTo);
        form.done(1);
    });
}

void AboutWindowTest::logoClickOpensMakersAddress() {
    test::OpenedAddresses opener;
    TAboutForm form;
    QTest::mouseClick(form.CMark, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(opener.opened, QList<QUrl>{QUrl(QString::fromUtf8(MakerWebAddress))});
}

void AboutWindowTest::markBmpReplacesLogo_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("pictureSize");
    QTest::newRow("no file: the built-in logo") << "none" << QSize(109, 39);
    QTest::newRow("a folder of that name counts as absent") << "folder" << QSize(109, 39);
    // Reading either would hold the start-up for ever, or until memory runs out.
    QTest::newRow("a named pipe counts as absent") << "pipe" << QSize(109, 39);
    QTest::newRow("a link to /dev/zero counts as absent") << "zero" << QSize(109, 39);
    QTest::newRow("a bitmap replaces it") << "bitmap" << QSize(20, 10);
    QTest::newRow("an empty file is an empty picture") << "empty" << QSize(0, 0);
}

void AboutWindowTest::markBmpReplacesLogo() {
    QFETCH(QString, kind);
    QFETCH(QSize, pictureSize);
    QTemporaryDir folder;
    const QString markPath = folder.filePath(QStringLiteral("mark.bmp"));
    if (kind == QLatin1String("folder")) {
        QDir(folder.path()).mkdir(QStringLiteral("mark.bmp"));
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(markPath).constData(), 0666), 0);
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), markPath));
    } else if (kind == QLatin1String("bitmap")) {
        QImage red(20, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(markPath, "BMP"));
    } else if (kind == QLatin1String("empty")) {
        WriteFile(markPath, {});
    }
    OverrideExecutableFolderForTesting(folder.path().toStdString() + "/");

    TAboutForm form;
    const QImage& picture = form.CMark->picture();
    QCOMPARE(picture.size(), pictureSize);
    if (kind == QLatin1String("bitmap")) {
        QCOMPARE(picture.pixelColor(5, 5), QColor(Qt::red));
    }
}

void AboutWindowTest::badMarkBmpStopsCreation_data() {
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("text, not a bitmap") << QByteArray("this is not a picture\n")
                                        << QStringLiteral("ビットマップイメージが不正です");
    QTest::newRow("cut inside the file header")
        << QByteArray("BM\x10\0\0\0", 6) << QStringLiteral("ストリームからの読み込みエラー");
}

void AboutWindowTest::badMarkBmpStopsCreation() {
    QFETCH(QByteArray, fileBytes);
    QFETCH(QString, message);
    QTemporaryDir folder;
    WriteFile(folder.filePath(QStringLiteral("mark.bmp")), fileBytes);
    OverrideExecutableFolderForTesting(folder.path().toStdString() + "/");
    try {
        TAboutForm form;
        QFAIL("the window was created");
    } catch (const Exception& error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

QTEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
