// The main window under Qt's offscreen platform: its layout, its start-up from the files beside
// the program, and the error display of the start-up and of handlers.
#include "Unit1/form/ZirerForm.h"
#include "Unit1/findbar/FindBar.h"
#include "Unit1/pane/OutputPane.h"
#include "Unit1/widgets/ActionList.h"
#include "Unit1/widgets/ControlBar.h"
#include "Unit1/widgets/ImageList.h"
#include "Unit2/AboutForm.h"
#include "app/StartUp.h"
#include "platform/Application.h"
#include "platform/ClientSocket.h"
#include "platform/Exceptions.h"
#include "platform/LogoImage.h"
#include "platform/Settings.h"
#include "resources/BuiltInPictures.h"
#include "tests/support/BitmapFiles.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/WindowTestSupport.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <memory>
#include <sys/stat.h>

using namespace brenmar;
using namespace brenmar::test;

namespace {

// A picture of one colour as a 24-bit bitmap file.
QByteArray SolidBitmap(int width, int height, std::uint32_t rgb) {
    BitmapFile file = BitmapFile::Rgb24(width, height);
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::string row(stride, '\0');
    for (int x = 0; x < width; ++x) {
        row[static_cast<std::size_t>(x) * 3] = static_cast<char>(rgb & 0xFF);
        row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<char>((rgb >> 8) & 0xFF);
        row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<char>(rgb >> 16);
    }
    for (int y = 0; y < height; ++y) {
        file.pixels += row;
    }
    return Bytes(file.bytes());
}

QImage Icon16(const QIcon& icon) {
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class ZirerFormTest : public QObject {
    Q_OBJECT
  private slots:
    void designedWindow();
    void bandsMoveBetweenRowsAndBarFollows();
    void actionList_data();
    void actionList();
    void menus();
    void imageListAndButtons();
    void focusStartsInPaneAndTabCycles();
    void everyMenuCommandRunsByItsKeys();
    void menuButtonsDropTheirMenus_data();
    void menuButtonsDropTheirMenus();
    void statusBarShowsNoHints();
    void editActionsFollowTheFocusedEditControl();
    void enterStartsQueryOnlyInQueryBox();
    void queryBoxKeyPressSwallowsOnlyEnter();
    void filesBesideTheProgram_data();
    void filesBesideTheProgram();
    void logoPictureIsCutNotScaled();
    void startUpErrorShownAndNoWindow_data();
    void startUpErrorShownAndNoWindow();
    void startUpRunsUntilExit();
    void aboutWindowBelongsToTheMainWindow();
    void handlerErrorShownAndWindowStaysUsable();
    void exceptionLeavingAnyEventIsShown();
};

void ZirerFormTest::designedWindow() {
    ExecutableFolderForTest folder;
    auto w = ShownWindow();
    QCOMPARE(w->windowTitle(), U("BrenmarWhois"));
    QVERIFY(w->menuWidget() == nullptr);
    QVERIFY(w->findChildren<QMenuBar*>().isEmpty());
    QCOMPARE(w->size(), QSize(553, 332));
    QVERIFY(w->windowIcon().availableSizes().contains(QSize(32, 32)));

    QCOMPARE(w->Info->text(), Text("BrenmarWhois\r\n"));
    QCOMPARE(w->InputData->text(), QString());
    QCOMPARE(w->InputData->toolTip(), U("検索データ"));
    QCOMPARE(w->ServerList->currentText(), U(DefaultWhoisServer));
    QCOMPARE(w->ServerList->count(), 0);
    QVERIFY(w->ServerList->isEditable());
    QCOMPARE(w->Sb->currentMessage(), QString());
    QVERIFY(w->Sb->isSizeGripEnabled());

    QCOMPARE(w->CMark->size(), QSize(109, 48));
    QCOMPARE(w->CMark->picture().size(), QSize(109, 39));
    QCOMPARE(w->CMark->toolTip(), U(MakerWebAddress));
    QCOMPARE(w->CMark->cursor().shape(), Qt::PointingHandCursor);
    // The logo sits right of both rows of bands.
    const QPoint logo = w->CMark->mapTo(w.get(), QPoint(0, 0));
    for (QToolBar* band : {w->ToolBar3, w->ToolBar1, w->InputDataBand, w->ToolBar2}) {
        QVERIFY2(band->mapTo(w.get(), QPoint(band->width(), 0)).x() <= logo.x(),
                 qPrintable(band->objectName()));
        QVERIFY(band->isMovable());
    }
    QCOMPARE(w->ToolBar3->y(), w->ToolBar1->y());
    QCOMPARE(w->InputDataBand->y(), w->ToolBar2->y());
    QVERIFY(w->InputDataBand->y() > w->ToolBar3->y());
    QVERIFY(w->Info->y() >= w->ControlBar1->height());

    // The pane shows a fixed-width Japanese gothic, so that registries' columns line up, 12
    // pixels high; the other controls show the gothic that stands in for the designed face.
    const QFontInfo font(w->Info->font());
    // Family names come in the locale's language.
    const QStringList fixedGothic = {"IPAGothic", U("IPAゴシック"), "Noto Sans Mono CJK JP"};
    QVERIFY2(fixedGothic.contains(font.family()), qPrintable(font.family()));
    QVERIFY(font.fixedPitch() || QFontMetrics(w->Info->font()).horizontalAdvance(u'i') ==
                                     QFontMetrics(w->Info->font()).horizontalAdvance(u'W'));
    QCOMPARE(font.pixelSize(), 12);
    const QFontInfo controls(w->InputData->font());
    const QStringList gothic = {"IPAPGothic", U("IPA Pゴシック"), "Noto Sans CJK JP"};
    QVERIFY2(gothic.contains(controls.family()), qPrintable(controls.family()));

    // The server box keeps room for a host name beside four menus, and takes the room a wider
    // window gives.
    QVERIFY(w->ServerList->width() >= 82);
    w->resize(900, 332);
    QTRY_VERIFY(w->ServerList->width() > 300);
    // Qt's own texts are Japanese.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), U("キャンセル"));
}

namespace {
// Drags `band` by its grip to the global point `to`, as a user does with the mouse.
void DragBandByGrip(QToolBar* band, QPoint to) {
    const QPoint grip(4, band->height() / 2);
    const QPoint from = band->mapToGlobal(grip);
    QTest::mousePress(band, Qt::LeftButton, {}, grip);
    for (int step = 1; step <= 10; ++step) {
        // Once torn out of its row the band follows the mouse and grabs it.
        QWidget* target = QWidget::mouseGrabber() != nullptr ? QWidget::mouseGrabber() : band;
        QTest::mouseMove(target, target->mapFromGlobal(from + (to - from) * step / 10));
        QTest::qWait(20);
    }
    QWidget* target = QWidget::mouseGrabber() != nullptr ? QWidget::mouseGrabber() : band;
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFromGlobal(to));
}
} // namespace

void ZirerFormTest::bandsMoveBetweenRowsAndBarFollows() {
    ExecutableFolderForTest folder;
    auto w = ShownWindow();
    w->resize(1000, 400); // room for every band in the first row
    QTRY_COMPARE(w->ToolBar1->width() > 300, true);
    const int twoRows = w->ControlBar1->height();

    DragBandByGrip(w->ToolBar2, w->ToolBar1->mapToGlobal(QPoint(400, 5)));
    QTRY_COMPARE(w->ToolBar2->y(), w->ToolBar1->y());
    QVERIFY(!w->ToolBar2->isWindow());
    QCOMPARE(w->ControlBar1->height(), twoRows);

    DragBandByGrip(w->InputDataBand, w->ToolBar2->mapToGlobal(QPoint(300, 5)));
    QTRY_COMPARE(w->InputDataBand->y(), w->ToolBar1->y());
    // One row left: the bar is as high as the logo needs.
    QTRY_VERIFY(w->ControlBar1->height() < twoRows);
    QVERIFY(w->ControlBar1->height() >= w->CMark->height());
    QVERIFY(w->Info->y() <= w->ControlBar1->height());
}

void ZirerFormTest::actionList_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("image");
    QTest::addColumn<QList<QKeySequence>>("shortcuts");
    using Keys = QList<QKeySequence>;
    QTest::newRow("EditCopy1") << U("編集") << U("コピー(&C)") << U("コピー") << 0
                               << Keys{QKeySequence(Qt::CTRL | Qt::Key_C)};
    QTest::newRow("EditCut1") << U("編集") << U("切り取り(&T)") << U("切り取り") << 1
                              << Keys{QKeySequence(Qt::CTRL | Qt::Key_X)};
    QTest::newRow("EditDelete1") << U("編集") << U("削除(&D)") << QString() << 2
                                 << Keys{QKeySequence(Qt::Key_Delete)};
    QTest::newRow("EditPaste1") << U("編集") << U("貼り付け(&P)") << U("貼り付け") << 3
                                << Keys{QKeySequence(Qt::CTRL | Qt::Key_V)};
    QTest::newRow("EditSelectAll1") << U("編集") << U("すべてを選択(&A)") << QString() << -1
                                    << Keys{QKeySequence(Qt::CTRL | Qt::Key_A)};
    QTest::newRow("EditUndo1") << U("編集") << U("元に戻す(&U)") << QString() << 4
                               << Keys{QKeySequence(Qt::CTRL | Qt::Key_Z),
                                       QKeySequence(Qt::ALT | Qt::Key_Backspace)};
    QTest::newRow("EditRedo1") << U("編集") << U("やり直し(&R)") << QString() << -1
                               << Keys{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    QTest::newRow("VerInfo") << U("ヘルプ") << U("バージョン情報(&A)") << QString() << -1 << Keys{};
    QTest::newRow("Exit") << U("ファイル") << U("終了(&X)") << QString() << -1
                          << Keys{QKeySequence(Qt::CTRL | Qt::Key_Q)};
    QTest::newRow("SaveFileAs") << U("ファイル") << U("名前をつけて保存(&A)") << QString() << -1
                                << Keys{QKeySequence(Qt::CTRL | Qt::Key_S)};
    QTest::newRow("FollowReferral1") << U("編集") << U("照会先に問い合わせる(&J)") << QString()
                                     << -1 << Keys{QKeySequence(Qt::CTRL | Qt::Key_J)};
    QTest::newRow("PreviousReply1") << U("編集") << U("前の応答(&B)") << QString() << -1
                                    << Keys{QKeySequence(Qt::ALT | Qt::Key_Up)};
    QTest::newRow("NextReply1") << U("編集") << U("次の応答(&N)") << QString() << -1
                                << Keys{QKeySequence(Qt::ALT | Qt::Key_Down)};
    QTest::newRow("Find1") << U("編集") << U("検索(&F)...") << QString() << -1
                           << Keys{QKeySequence(Qt::CTRL | Qt::Key_F)};
    QTest::newRow("Clear1") << U("編集") << U("クリア(&L)") << QString() << 8 << Keys{};
    QTest::newRow("ZoomIn1") << U("編集") << U("拡大(&I)") << QString() << -1
                             << Keys{QKeySequence(Qt::CTRL | Qt::Key_Plus),
                                     QKeySequence(Qt::CTRL | Qt::Key_Equal),
                                     QKeySequence(Qt::CTRL | Qt::Key_Semicolon),
                                     QKeySequence(Qt::ControlModifier | Qt::KeypadModifier |
                                                  Qt::Key_Plus)};
    QTest::newRow("ZoomOut1") << U("編集") << U("縮小(&M)") << QString() << -1
                              << Keys{QKeySequence(Qt::CTRL | Qt::Key_Minus),
                                      QKeySequence(Qt::ControlModifier | Qt::KeypadModifier |
                                                   Qt::Key_Minus)};
    QTest::newRow("ZoomReset1") << U("編集") << U("元の大きさ(&Z)") << QString() << -1
                                << Keys{QKeySequence(Qt::CTRL | Qt::Key_0)};
    QTest::newRow("FocusQuery1") << U("編集") << U("検索データへ移動(&G)") << QString() << -1
                                 << Keys{QKeySequence(Qt::CTRL | Qt::Key_L),
                                         QKeySequence(Qt::Key_F6),
                                         QKeySequence(Qt::ALT | Qt::Key_D)};
    QTest::newRow("AddServer1") << U("サーバー") << U("サーバー追加(&A)") << QString() << 6
                                << Keys{};
    QTest::newRow("DeleteServer1")
        << U("サーバー") << U("サーバー削除(&D)") << QString() << 2 << Keys{};
}

void ZirerFormTest::actionList() {
    QFETCH(QString, category);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(int, image);
    QFETCH(QList<QKeySequence>, shortcuts);
    ExecutableFolderForTest folder;
    TZirerForm w;
    const QString name = QString::fromLatin1(QTest::currentDataTag());

    const auto& actions = w.AL->actions();
    const QStringList order = {"EditCopy1",      "EditCut1",   "EditDelete1",     "EditPaste1",
                               "EditSelectAll1", "EditUndo1",  "EditRedo1",       "VerInfo",
                               "Exit",           "SaveFileAs", "FollowReferral1", "PreviousReply1",
                               "NextReply1",     "Find1",      "Clear1",          "ZoomIn1",
                               "ZoomOut1",       "ZoomReset1", "FocusQuery1",     "AddServer1",
                               "DeleteServer1"};
    QCOMPARE(static_cast<qsizetype>(actions.size()), order.size());
    QAction* action = actions.at(static_cast<std::size_t>(order.indexOf(name)));
    QCOMPARE(action->objectName(), name);
    QCOMPARE(ActionList::category(action), category);
    QCOMPARE(action->text(), caption);
    QCOMPARE(ActionList::hint(action), hint);
    QCOMPARE(action->shortcuts(), shortcuts);
    QVERIFY(w.actions().contains(action)); // its shortcut works anywhere in the window
    if (image < 0) {
        QVERIFY(action->icon().isNull());
    } else {
        QCOMPARE(Icon16(action->icon()), Icon16(w.ALIL->icon(image)));
    }
}

void ZirerFormTest::menus() {
    ExecutableFolderForTest folder;
    TZirerForm w;
    auto texts = [](QMenu* menu) {
        QStringList out;
        for (QAction* action : menu->actions()) {
            out << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return out;
    };
    QCOMPARE(w.File1->title(), U("ファイル(&F)"));
    QCOMPARE(texts(w.File1), QStringList({U("名前をつけて保存(&A)"), "-", U("終了(&X)")}));
    QCOMPARE(w.Edit1->title(), U("編集(&E)"));
    QCOMPARE(texts(w.Edit1), QStringList({U("元に戻す(&U)"),
                                          U("やり直し(&R)"),
                                          "-",
                                          U("切り取り(&T)"),
                                          U("コピー(&C)"),
                                          U("貼り付け(&P)"),
                                          U("削除(&D)"),
                                          U("すべてを選択(&A)"),
                                          U("クリア(&L)"),
                                          "-",
                                          U("フォント変更(&O)..."),
                                          U("拡大(&I)"),
                                          U("縮小(&M)"),
                                          U("元の大きさ(&Z)"),
                                          "-",
                                          U("照会先に問い合わせる(&J)"),
                                          U("前の応答(&B)"),
                                          U("次の応答(&N)"),
                                          "-",
                                          U("検索(&F)..."),
                                          U("検索データへ移動(&G)")}));
    QCOMPARE(w.Server1->title(), U("サーバー(&S)"));
    QCOMPARE(texts(w.Server1), QStringList({U("サーバー追加(&A)"), U("サーバー削除(&D)")}));
    QCOMPARE(w.Help1->title(), U("ヘルプ(&H)"));
    QCOMPARE(texts(w.Help1), QStringList({U("バージョン情報(&A)")}));
    // The items are the window's components, found by name.
    auto item = [](QMenu* menu, const char* name) -> QAction* {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String(name)) {
                return action;
            }
        }
        return nullptr;
    };
    QCOMPARE(item(w.File1, "SaveFileAs"), w.SaveFileAs);
    QCOMPARE(item(w.File1, "Exit"), w.Exit);
    QCOMPARE(item(w.Edit1, "F1"), w.F1);
    QCOMPARE(item(w.Help1, "VerInfo"), w.VerInfo);
    // No two items of a menu share a letter, and every action is in a menu.
    QList<QAction*> inMenus;
    for (QMenu* menu : {w.File1, w.Edit1, w.Server1, w.Help1}) {
        QSet<QChar> letters;
        for (QAction* action : menu->actions()) {
            inMenus << action;
            const qsizetype amp = action->text().indexOf(u'&');
            if (amp >= 0) {
                const QChar letter = action->text().at(amp + 1).toUpper();
                QVERIFY2(!letters.contains(letter), qPrintable(action->text()));
                letters << letter;
            }
        }
    }
    for (QAction* action : w.AL->actions()) {
        QVERIFY2(inMenus.contains(action), qPrintable(action->objectName()));
    }
}

void ZirerFormTest::imageListAndButtons() {
    ExecutableFolderForTest folder;
    TZirerForm w;
    QCOMPARE(w.ALIL->count(), 9);
    QList<QImage> seen;
    for (int i = 0; i < w.ALIL->count(); ++i) {
        const QImage image = Icon16(w.ALIL->icon(i));
        QCOMPARE(image.size(), QSize(16, 16));
        QVERIFY2(!seen.contains(image), qPrintable(QString::number(i)));
        seen << image;
        bool transparent = false;
        bool opaque = false;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                transparent |= qAlpha(image.pixel(x, y)) == 0;
                opaque |= qAlpha(image.pixel(x, y)) == 255;
            }
        }
        QVERIFY(transparent && opaque);
    }

    struct Button {
        QToolButton* button;
        int image;
        const char* hint;
    };
    for (const Button& b :
         {Button{w.ToolButton1, 6, "サーバー追加"}, Button{w.ToolButton2, 2, "サーバー削除"},
          Button{w.ToolButton13, 8, "クリア"}}) {
        QCOMPARE(Icon16(b.button->icon()), Icon16(w.ALIL->icon(b.image)));
        QCOMPARE(b.button->toolTip(), U(b.hint));
        QCOMPARE(b.button->size(), QSize(23, 22));
    }
    QCOMPARE(w.ToolButton4->defaultAction(), w.EditCut1);
    QCOMPARE(w.ToolButton5->defaultAction(), w.EditCopy1);
    QCOMPARE(w.ToolButton6->defaultAction(), w.EditPaste1);
    QCOMPARE(w.ToolButton7->defaultAction(), w.EditDelete1);
    QCOMPARE(w.ToolButton8->text(), U("ファイル(&F)"));
    QCOMPARE(w.ToolButton9->text(), U("編集(&E)"));
    QCOMPARE(w.ToolButton14->text(), U("サーバー(&S)"));
    QCOMPARE(w.ToolButton10->text(), U("ヘルプ(&H)"));
}

void ZirerFormTest::focusStartsInPaneAndTabCycles() {
    ExecutableFolderForTest folder;
    auto w = ShownWindow();
    auto focused = [] {
        QWidget* f = QApplication::focusWidget();
        // The server box's edit field stands for the box.
        if (f != nullptr && qobject_cast<QComboBox*>(f->parentWidget()) != nullptr) {
            f = f->parentWidget();
        }
        return f;
    };
    QCOMPARE(focused(), static_cast<QWidget*>(w->Info));
    const QList<QWidget*> cycle = {w->ServerList, w->InputData, w->Info, w->ServerList};
    for (QWidget* next : cycle) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused(), next);
    }
    // Tab moved the focus out of the pane instead of inserting a tab.
    QCOMPARE(w->Info->text(), Text("BrenmarWhois\r\n"));
    // Shift+Tab goes back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), static_cast<QWidget*>(w->Info));

    // Out of the pane to the query box, its text selected to be typed over.
    w->InputData->setText(QStringLiteral("example.jp"));
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::Key_F6),
                                    QKeySequence(Qt::ALT | Qt::Key_D)}) {
        w->Info->setFocus();
        QTest::keySequence(w->Info, key);
        QCOMPARE(focused(), static_cast<QWidget*>(w->InputData));
        QCOMPARE(w->InputData->selectedText(), QStringLiteral("example.jp"));
    }
    QCOMPARE(w->Info->text(), Text("BrenmarWhois\r\n"));
}

// Each key of each command in the menus runs it: the pane has the focus, a selection, a step to
// undo and one to redo, and the clipboard text, so that every edit action is enabled. An edit
// key the pane takes as its own does the same as the action: then the pane or the clipboard
// shows it.
void ZirerFormTest::everyMenuCommandRunsByItsKeys() {
    ExecutableFolderForTest folder;
    auto w = ShownWindow();
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    const auto ready = [&] {
        if (w->FindBar1->isVisible()) {
            w->FindBar1->hide();
        }
        // A dialog that closed leaves the window to be active again.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->Info->setText("BrenmarWhois\r\nabc\r\n");
        w->Info->setFocus();
        QTest::keyClick(w->Info, Qt::Key_Q);
        QTest::keyClick(w->Info, Qt::Key_Home);
        QTest::keyClick(w->Info, Qt::Key_W);
        w->Info->run(EditCommand::Undo);
        w->Info->select({0, 0}, {0, 3});
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    };
    int keys = 0;
    for (QAction* action : w->AL->actions()) {
        if (action == w->Exit) {
            continue; // last: it closes the window
        }
        for (const QKeySequence& key : action->shortcuts()) {
            ready();
            int runs = 0;
            const auto connection = connect(action, &QAction::triggered, [&] { ++runs; });
            const Text text = w->Info->text();
            const QString selected = w->Info->selectedText();
            ModalScript dialogs; // Save as opens its dialog: cancelled
            dialogs.then<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
            QTest::keySequence(QApplication::focusWidget(), key);
            disconnect(connection);
            const bool paneDidIt =
                ActionList::category(action) == U("編集") &&
                (w->Info->text() != text || w->Info->selectedText() != selected ||
                 QGuiApplication::clipboard()->text() != QStringLiteral("x"));
            QVERIFY2(runs == 1 || (runs == 0 && paneDidIt),
                     qPrintable(action->objectName() + u' ' + key.toString()));
            ++keys;
        }
    }
    QVERIFY(keys > 20);
    ready();
    QTest::keySequence(w->Info, QKeySequence(Qt::CTRL | Qt::Key_Q));
    QTRY_VERIFY(!w->isVisible());
}

void ZirerFormTest::menuButtonsDropTheirMenus_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("button");
    QTest::newRow("Alt+F") << int(Qt::Key_F) << 8;
    QTest::newRow("Alt+E") << int(Qt::Key_E) << 9;
    QTest::newRow("Alt+H") << int(Qt::Key_H) << 10;
    QTest::newRow("Alt+S") << int(Qt::Key_S) << 14;
    QTest::newRow("click File") << 0 << 8;
    QTest::newRow("click Help") << 0 << 10;
}

void ZirerFormTest::menuButtonsDropTheirMenus() {
    QFETCH(int, key);
    QFETCH(int, button);
    ExecutableFolderForTest folder;
    auto w = ShownWindow();
    QToolButton* pressed = button == 8    ? w->ToolButton8
                           : button == 9  ? w->ToolButton9
                           : button == 14 ? w->ToolButton14
                                          : w->ToolButton10;
    QMenu* expected = pressed->menu();

    QWidget* popup = nullptr;
    QPoint popupTopLeft;
    QTimer::singleShot(300, [&] {
        popup = QApplication::activePopupWidget();
        if (popup != nullptr) {
            popupTopLeft = popup->geometry().topLeft();
            popup->close();
        }
    });
    if (key != 0) {
        QTest::keyClick(w.get(), Qt::Key(key), Qt::AltModifier);
    } else {
        QTest::mouseClick(pressed, Qt::LeftButton);
    }
    QTRY_VERIFY(popup != nullptr);
    QCOMPARE(popup, static_cast<QWidget*>(expected));
    // Below its button.
    const QPoint below = pressed->mapToGlobal(QPoint(0, pressed->height()));
    QVERIFY(qAbs(popupTopLeft.y() - below.y()) <= 2);
    QVERIFY(qAbs(popupTopLeft.x() - below.x()) <= 2);
}

void ZirerFormTest::statusBarShowsNoHints() {
    ExecutableFolderForTest folder;
    auto w = ShownWindow();
    w->Sb->showMessage(U("Connected 192.0.2.7"));
    QStatusTipEvent tip(U("切り取り"));
    QApplication::sendEvent(w->ToolButton4, &tip);
    QStatusTipEvent empty{QString()};
    QApplication::sendEvent(w->Edit1, &empty);
    QCOMPARE(w->Sb->currentMessage(), U("Connected 192.0.2.7"));
}

void ZirerFormTest::editActionsFollowTheFocusedEditControl() {
    ExecutableFolderForTest folder;
    auto w = ShownWindow();
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    // Cut, copy, paste, delete, select all, undo.
    auto enabled = [&] {
        QList<bool> out;
        for (QAction* a : {w->EditCut1, w->EditCopy1, w->EditPaste1, w->EditDelete1,
                           w->EditSelectAll1, w->EditUndo1}) {
            out << a->isEnabled();
        }
        return out;
    };
    using Flags = QList<bool>;

    // The pane with nothing selected: Del is an ordinary key that deletes after the caret.
    QCOMPARE(enabled(), Flags({false, false, true, false, true, false}));
    // Paste follows what the clipboard holds.
    QGuiApplication::clipboard()->clear();
    QCOMPARE(enabled(), Flags({false, false, false, false, true, false}));
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QCOMPARE(enabled(), Flags({false, false, true, false, true, false}));
    QTest::keyClick(w->Info, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(w->Info, Qt::Key_Delete);
    QCOMPARE(w->Info->text(), Text("renmarWhois\r\n"));
    QCOMPARE(enabled(), Flags({false, false, true, false, true, true}));
    w->EditSelectAll1->trigger();
    QCOMPARE(enabled(), Flags({true, true, true, true, true, true}));
    w->EditCopy1->trigger();
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("renmarWhois")));

    // The server box is no target: every action is off and its keys are the box's own.
    w->ServerList->setFocus();
    QCOMPARE(enabled(), Flags({false, false, false, false, false, false}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), U(DefaultWhoisServer));

    // Alt+Backspace undoes the query box's own last edit (the edit control takes the key
    // first here, with the same result as the undo action), and so does the action.
    w->InputData->setFocus();
    QTest::keyClicks(w->InputData, QStringLiteral("abc"));
    QTest::keyClick(w->InputData, Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(w->InputData->text(), QString());
    QTest::keyClicks(w->InputData, QStringLiteral("xyz"));
    QVERIFY(w->EditUndo1->isEnabled());
    w->EditUndo1->trigger();
    QCOMPARE(w->InputData->text(), QString());
    QCOMPARE(w->Info->text(), Text("renmarWhois\r\n"));
}

void ZirerFormTest::enterStartsQueryOnlyInQueryBox() {
    ExecutableFolderForTest folder;
    auto w = ShownWindow();
    // Nothing listens on port 43 of this loopback address, so a query ends refused.
    w->ServerList->setEditText(QStringLiteral("127.0.0.5"));

    w->Info->setFocus();
    QTest::keyClick(w->Info, Qt::Key_Return);
    QCOMPARE(w->Sb->currentMessage(), QString());
    QVERIFY(w->Info->text() != Text("BrenmarWhois\r\n")); // the pane broke the line

    w->ServerList->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w->Sb->currentMessage(), QString());
    QCOMPARE(w->ServerList->count(), 0);
    QCOMPARE(w->ServerList->currentText(), QStringLiteral("127.0.0.5"));

    w->InputData->setFocus();
    QTest::keyClicks(w->InputData, QStringLiteral("example.jp"));
    // Only Enter with no modifier is character 13, whatever text the platform gives a key.
    const QString cr = QStringLiteral("\r");
    for (const Qt::KeyboardModifier modifier :
         {Qt::ControlModifier, Qt::AltModifier, Qt::ShiftModifier}) {
        QTest::sendKeyEvent(QTest::Click, w->InputData, Qt::Key_Return, cr, modifier);
        QTest::sendKeyEvent(QTest::Click, w->InputData, Qt::Key_Enter, cr,
                            modifier | Qt::KeypadModifier);
        QCOMPARE(w->Sb->currentMessage(), QString());
    }
    QTest::sendKeyEvent(QTest::Click, w->InputData, Qt::Key_M, cr, Qt::ControlModifier);
    QCOMPARE(w->Sb->currentMessage(), QString());
    QCOMPARE(w->InputData->text(), QStringLiteral("example.jp"));

    QTest::keyClick(w->InputData, Qt::Key_Return);
    // The lookup event comes before the start request returns.
    QCOMPARE(w->Sb->currentMessage(), U("サーバーを検索中"));
    QCOMPARE(w->InputData->text(), QStringLiteral("example.jp"));
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("エラーが発生しました。ErrorCode=10061"),
                              10000);
    // The keypad's Enter starts a query as well.
    QTest::keyClick(w->InputData, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(w->Sb->currentMessage(), U("サーバーを検索中"));
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("エラーが発生しました。ErrorCode=10061"),
                              10000);
}

void ZirerFormTest::queryBoxKeyPressSwallowsOnlyEnter() {
    ExecutableFolderForTest folder;
    TZirerForm w;
    for (const char key : {'a', '\n', '\0', '\x1B', static_cast<char>(0x8D)}) {
        char pressed = key;
        w.InputDataKeyPress(w.InputData, pressed);
        QCOMPARE(pressed, key);
        QCOMPARE(w.Sb->currentMessage(), QString());
        QVERIFY(!w.CS->attemptRunning());
    }
    // With no server to ask the start fails; the Enter stays swallowed all the same.
    w.ServerList->setEditText(QString());
    char enter = '\r';
    QVERIFY_THROWS_EXCEPTION(ESocketError, w.InputDataKeyPress(w.InputData, enter));
    QCOMPARE(enter, char(0));
}

void ZirerFormTest::filesBesideTheProgram_data() {
    QTest::addColumn<QString>("listFile");
    QTest::addColumn<QString>("markFile");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QSize>("pictureSize"); // 0 x 0: the empty picture

    const QStringList none;
    const QSize designed(109, 39);
    QTest::newRow("neither file") << ""
                                  << "" << none << designed;
    QTest::newRow("list file") << "file"
                               << "" << QStringList({"alpha", " beta ", "", "gamma"}) << designed;
    QTest::newRow("folders of both names") << "folder"
                                           << "folder" << none << designed;
    // The user's list, as the last add or delete left it, wins over the starter list.
    QTest::newRow("Korvane.LST and Brenmar.LST") << "korvane"
                                                 << "" << QStringList({"delta"}) << designed;
    // Reading either would hold the start-up for ever, or until memory runs out.
    QTest::newRow("named pipes of both names") << "pipe"
                                               << "pipe" << none << designed;
    QTest::newRow("links of both names to /dev/zero") << "zero"
                                                      << "zero" << none << designed;
    QTest::newRow("empty mark.bmp") << ""
                                    << "empty" << none << QSize(0, 0);
    QTest::newRow("mark.bmp 200 x 100") << ""
                                        << "200x100" << none << QSize(200, 100);
    QTest::newRow("mark.bmp 50 x 20") << ""
                                      << "50x20" << none << QSize(50, 20);
}

void ZirerFormTest::filesBesideTheProgram() {
    QFETCH(QString, listFile);
    QFETCH(QString, markFile);
    QFETCH(QStringList, entries);
    QFETCH(QSize, pictureSize);
    ExecutableFolderForTest folder;
    if (listFile == "file") {
        folder.write("Brenmar.LST", QByteArray("alpha\r\n beta \r\n\r\ngamma"));
    } else if (listFile == "folder") {
        folder.makeFolder("Brenmar.LST");
    } else if (listFile == "korvane") {
        folder.write("Brenmar.LST", QByteArray("alpha\r\n"));
        folder.write("Korvane.LST", QByteArray("delta\r\n"));
    }
    for (const char* name : {"Brenmar.LST", "Korvane.LST"}) {
        if (listFile == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(folder.path(QString::fromLatin1(name))).constData(),
                              0666),
                     0);
        } else if (listFile == "zero") {
            QVERIFY(
                QFile::link(QStringLiteral("/dev/zero"), folder.path(QString::fromLatin1(name))));
        }
    }
    if (markFile == "folder") {
        folder.makeFolder("mark.bmp");
    } else if (markFile == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(folder.path("mark.bmp")).constData(), 0666), 0);
    } else if (markFile == "zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder.path("mark.bmp")));
    } else if (markFile == "empty") {
        folder.write("mark.bmp", QByteArray());
    } else if (!markFile.isEmpty()) {
        const QStringList size = markFile.split('x');
        folder.write("mark.bmp", SolidBitmap(size[0].toInt(), size[1].toInt(), 0xFF0000));
    }

    TZirerForm w;
    QStringList shown;
    for (int i = 0; i < w.ServerList->count(); ++i) {
        shown << w.ServerList->itemText(i);
    }
    QCOMPARE(shown, entries);
    QCOMPARE(w.ServerList->currentText(), U(DefaultWhoisServer));
    QCOMPARE(w.CMark->picture().size(), pictureSize);
    if (pictureSize == QSize(109, 39)) {
        RegisterBuiltInPictures();
        QCOMPARE(w.CMark->picture(), QImage(LogoPicture));
    }
}

void ZirerFormTest::logoPictureIsCutNotScaled() {
    struct Case {
        QSize picture;
        QPoint red;
        QPoint notRed;
    };
    for (const Case& c : {Case{QSize(200, 100), QPoint(108, 47), QPoint(-1, -1)},
                          Case{QSize(50, 20), QPoint(49, 19), QPoint(60, 30)},
                          Case{QSize(), QPoint(-1, -1), QPoint(5, 5)}}) {
        ExecutableFolderForTest folder;
        folder.write("mark.bmp", c.picture.isValid()
                                     ? SolidBitmap(c.picture.width(), c.picture.height(), 0xFF0000)
                                     : QByteArray());
        auto w = ShownWindow();
        const QImage shot = w->grab().toImage();
        const QPoint origin = w->CMark->mapTo(w.get(), QPoint(0, 0));
        if (c.red.x() >= 0) {
            QCOMPARE(QColor(shot.pixel(origin + c.red)), QColor(Qt::red));
        }
        if (c.notRed.x() >= 0) {
            // The control bar shows around a smaller picture.
            QCOMPARE(QColor(shot.pixel(origin + c.notRed)),
                     w->ControlBar1->palette().color(QPalette::Window));
        }
    }
}

void ZirerFormTest::startUpErrorShownAndNoWindow_data() {
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QString>("message");
    QTest::newRow("text in mark.bmp")
        << QByteArray("not a bitmap\r\n") << U("ビットマップイメージが不正です.");
    QTest::newRow("mark.bmp cut inside its file header")
        << QByteArray("BM\x10\x00", 4) << U("ストリームからの読み込みエラー.");
    QTest::newRow("mark.bmp cut inside its colour table")
        << Bytes(BitmapFile::Indexed(8, 2, 2, {0, 0xFFFFFF}).bytes().substr(0, 60))
        << U("ストリームからの読み込みエラー.");
}

void ZirerFormTest::startUpErrorShownAndNoWindow() {
    QFETCH(QByteArray, mark);
    QFETCH(QString, message);
    ExecutableFolderForTest folder;
    folder.write("mark.bmp", mark);

    bool windowVisibleMeanwhile = false;
    MessageBoxAnswerer answerer([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            windowVisibleMeanwhile |= qobject_cast<TZirerForm*>(top) != nullptr && top->isVisible();
        }
    });
    QCOMPARE(RunBrenmarWhois(), 0);
    const auto& shown = answerer.shown;
    QVERIFY(shown.shown);
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(shown.title, QStringLiteral("BrenmarWhois"));
    QVERIFY(!windowVisibleMeanwhile);
    QVERIFY(ZirerForm == nullptr);
    QVERIFY(AboutForm == nullptr);
}

void ZirerFormTest::startUpRunsUntilExit() {
    ExecutableFolderForTest folder;
    folder.write("Brenmar.LST", QByteArray("whois.example.net\r\n"));
    bool sawWindows = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(ZirerForm != nullptr && ZirerForm->isVisible());
        sawWindows =
            AboutForm != nullptr && !AboutForm->isVisible() && ZirerForm->ServerList->count() == 1;
        ZirerForm->Exit->trigger();
    });
    QCOMPARE(RunBrenmarWhois(), 0);
    QVERIFY(sawWindows);
    QVERIFY(ZirerForm == nullptr);
}

void ZirerFormTest::aboutWindowBelongsToTheMainWindow() {
    ExecutableFolderForTest folder;
    QWindow* parentOfAbout = nullptr;
    QWindow* mainWindow = nullptr;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(ZirerForm != nullptr && ZirerForm->isVisible());
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(AboutForm->isVisible());
            QWindow* about = AboutForm->windowHandle();
            parentOfAbout = about != nullptr ? about->transientParent() : nullptr;
            mainWindow = ZirerForm->windowHandle();
            AboutForm->OKButton->click();
        });
        ZirerForm->VerInfo->trigger();
        ZirerForm->Exit->trigger();
    });
    QCOMPARE(RunBrenmarWhois(), 0);
    QVERIFY(mainWindow != nullptr);
    QCOMPARE(parentOfAbout, mainWindow);
}

void ZirerFormTest::handlerErrorShownAndWindowStaysUsable() {
    ExecutableFolderForTest folder;
    auto w = ShownWindow();
    w->ServerList->setEditText(QString());
    w->InputData->setFocus();
    MessageBoxAnswerer answerer;
    const auto& shown = answerer.shown;
    QTest::keyClick(w->InputData, Qt::Key_Return);
    QTRY_VERIFY(shown.shown);
    QCOMPARE(shown.text, U("サーバーが指定されていません\nアドレスが指定されていません."));
    QCOMPARE(w->Sb->currentMessage(), U("Disconneted"));
    QVERIFY(w->isVisible());
    QTest::keyClicks(w->InputData, QStringLiteral("still typing"));
    QCOMPARE(w->InputData->text(), QStringLiteral("still typing"));
}

namespace {
class ThrowingFilter : public QObject {
  public:
    bool abort = false;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::User) {
            if (abort) {
                throw EAbort();
            }
            throw Exception("event failed");
        }
        return false;
    }
};
} // namespace

void ZirerFormTest::exceptionLeavingAnyEventIsShown() {
    ExecutableFolderForTest folder;
    auto w = ShownWindow();
    ThrowingFilter filter;
    w->Info->installEventFilter(&filter);

    {
        MessageBoxAnswerer answerer;
        QCoreApplication::postEvent(w->Info, new QEvent(QEvent::User));
        QTRY_VERIFY(answerer.shown.shown);
        QCOMPARE(answerer.shown.text, U("event failed."));
    }
    // EAbort is silent.
    filter.abort = true;
    MessageBoxAnswerer silent;
    QCoreApplication::postEvent(w->Info, new QEvent(QEvent::User));
    QTest::qWait(300);
    QVERIFY(!silent.shown.shown);
    QVERIFY(w->isVisible());
    w->Info->removeEventFilter(&filter);
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    ZirerFormTest test;
    return RunTestCases(test, argc, argv);
}

#include "ZirerFormTest.moc"
