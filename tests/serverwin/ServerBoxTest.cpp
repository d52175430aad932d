// The server box of the real main window with real list files in an executable folder of the
// test's own: what the two buttons do to the drop-down list, to "Korvane.LST" and to the edit
// field, and the errors they and the start-up show.
#include "Unit1/form/ZirerForm.h"
#include "app/StartUp.h"
#include "platform/Application.h"
#include "platform/LogoImage.h"
#include "platform/ProgramFiles.h"
#include "tests/support/BitmapFiles.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/WindowTestSupport.h"
#include "tests/support/WithoutRootRights.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>
#include <sys/stat.h>

using namespace brenmar;
using namespace brenmar::test;

namespace {

enum class Press { Add, Delete };

struct Step {
    Press press;
    QString text;     // put into the edit field before the press
    bool picked;      // the text is put there by picking it from the drop-down list
    QStringList list; // the drop-down list after the press
    std::optional<QByteArray> korvane; // what the press wrote; none: nothing was written
};
using Steps = QList<Step>;

Step Typed(Press press, const char* text, QStringList list, std::optional<QByteArray> korvane) {
    return {press, QString::fromUtf8(text), false, std::move(list), std::move(korvane)};
}

Step Picked(Press press, const char* text, QStringList list, std::optional<QByteArray> korvane) {
    return {press, QString::fromUtf8(text), true, std::move(list), std::move(korvane)};
}

QStringList Entries(const QComboBox& box) {
    QStringList entries;
    for (int i = 0; i < box.count(); ++i) {
        entries << box.itemText(i);
    }
    return entries;
}

// The bytes of a file, or a null array when there is none.
QByteArray Contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    return bytes.isNull() ? QByteArray("") : bytes;
}

// Dates the file an hour back, so that a write, even of the same bytes, shows.
QDateTime BackDate(const QString& path) {
    const QDateTime earlier = QDateTime::currentDateTime().addSecs(-3600);
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(earlier, QFileDevice::FileModificationTime);
    return QFileInfo(path).lastModified();
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class ServerBoxTest : public QObject {
    Q_OBJECT
  private slots:
    void buttonsChangeListAndWriteItWhole_data();
    void buttonsChangeListAndWriteItWhole();
    void restartShowsTheListAsTheUserLeftIt();
    void userWhoMayNotWriteBesideTheProgramKeepsTheListInTheConfigFolder();
    void installedCopyNeverWritesBesideItself();
    void installedCopyReadsTheAdministratorsFilesFirst();
    void dropDownIsAsWideAsItsLongestEntry();
    void pickedEntryKeepsItsOwnBytes();
    void readOnlyKorvaneIsShownAndTheChangeStays();
    void unreadableBrenmarEndsTheStartUp();
    void pipeNamedKorvaneNeverHoldsTheWindow();
    void fullListRefusesAnAddAndWritesNothing();
};

void ServerBoxTest::buttonsChangeListAndWriteItWhole_data() {
    QTest::addColumn<QByteArray>("brenmar"); // null: no file
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<Steps>("steps");
    const QByteArray two("alpha\r\nbeta\r\n");
    const QStringList alphaBeta = {"alpha", "beta"};
    const auto Add = Press::Add;
    const auto Delete = Press::Delete;

    QTest::newRow("add at the end")
        << two << alphaBeta
        << Steps{Typed(Add, "gamma", {"alpha", "beta", "gamma"}, "alpha\r\nbeta\r\ngamma\r\n")};
    QTest::newRow("add in capitals finds the entry")
        << two << alphaBeta << Steps{Typed(Add, "ALPHA", alphaBeta, std::nullopt)};
    QTest::newRow("add with a leading space")
        << two << alphaBeta
        << Steps{Typed(Add, " alpha", {"alpha", "beta", " alpha"}, "alpha\r\nbeta\r\n alpha\r\n")};
    QTest::newRow("add the empty text twice")
        << two << alphaBeta
        << Steps{Typed(Add, "", {"alpha", "beta", ""}, "alpha\r\nbeta\r\n\r\n"),
                 Typed(Add, "", {"alpha", "beta", ""}, std::nullopt)};
    // The box makes its first entry the current one; the edit field keeps what was typed.
    QTest::newRow("first add, a character without a code page 932 form")
        << QByteArray() << QStringList() << Steps{Typed(Add, "snow\u2603", {"snow?"}, "snow?\r\n")};
    QTest::newRow("delete in capitals")
        << two << alphaBeta << Steps{Typed(Delete, "BETA", {"alpha"}, "alpha\r\n")};
    QTest::newRow("delete only the first of two")
        << QByteArray("alpha\r\nbeta\r\nALPHA\r\n") << QStringList{"alpha", "beta", "ALPHA"}
        << Steps{Typed(Delete, "alpha", {"beta", "ALPHA"}, "beta\r\nALPHA\r\n"),
                 Typed(Delete, "alpha", {"beta"}, "beta\r\n")};
    QTest::newRow("delete a text not in the list")
        << two << alphaBeta << Steps{Typed(Delete, "gamma", alphaBeta, std::nullopt)};
    QTest::newRow("second delete finds nothing, an add puts the name back")
        << QByteArray("alpha\r\nbeta\r\ngamma\r\n") << QStringList{"alpha", "beta", "gamma"}
        << Steps{Picked(Delete, "beta", {"alpha", "gamma"}, "alpha\r\ngamma\r\n"),
                 Typed(Delete, "beta", {"alpha", "gamma"}, std::nullopt),
                 Typed(Add, "beta", {"alpha", "gamma", "beta"}, "alpha\r\ngamma\r\nbeta\r\n")};
    QTest::newRow("delete the only entry")
        << QByteArray("alpha\r\n") << QStringList{"alpha"}
        << Steps{Picked(Delete, "alpha", {}, ""), Typed(Delete, "alpha", {}, std::nullopt)};
    // 日本 is 0x93 0xFA 0x96 0x7B.
    QTest::newRow("double-byte characters")
        << QByteArray("\x93\xFA\x96\x7B.jp\r\nalpha\r\n") << QStringList{U("日本.jp"), "alpha"}
        << Steps{Typed(Add, "whois.日本.jp", {U("日本.jp"), "alpha", U("whois.日本.jp")},
                       "\x93\xFA\x96\x7B.jp\r\nalpha\r\nwhois.\x93\xFA\x96\x7B.jp\r\n"),
                 Typed(Delete, "日本.JP", {"alpha", U("whois.日本.jp")},
                       "alpha\r\nwhois.\x93\xFA\x96\x7B.jp\r\n")};
}

void ServerBoxTest::buttonsChangeListAndWriteItWhole() {
    QFETCH(QByteArray, brenmar);
    QFETCH(QStringList, loaded);
    QFETCH(Steps, steps);
    ExecutableFolderForTest folder;
    const QString brenmarPath = folder.path(QStringLiteral("Brenmar.LST"));
    const QString korvanePath = folder.path(QStringLiteral("Korvane.LST"));
    if (!brenmar.isNull()) {
        folder.write(QStringLiteral("Brenmar.LST"), brenmar);
    }

    auto w = ShownWindow();
    QCOMPARE(Entries(*w->ServerList), loaded);
    for (int i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.picked) {
            w->ServerList->setCurrentIndex(w->ServerList->findText(step.text));
        } else {
            w->ServerList->setEditText(step.text);
        }
        QCOMPARE(w->ServerList->currentText(), step.text);
        const QByteArray before = Contents(korvanePath);
        const QDateTime stamp = before.isNull() ? QDateTime() : BackDate(korvanePath);

        QToolButton* button = step.press == Press::Add ? w->ToolButton1 : w->ToolButton2;
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);

        const QByteArray stepName = "step " + QByteArray::number(i + 1) + ", list now " +
                                    Entries(*w->ServerList).join('|').toUtf8();
        QVERIFY2(Entries(*w->ServerList) == step.list, stepName.constData());
        QVERIFY2(w->ServerList->currentText() == step.text, stepName.constData());
        if (step.korvane) {
            QVERIFY2(Contents(korvanePath) == *step.korvane, stepName.constData());
        } else {
            QVERIFY2(Contents(korvanePath) == before, stepName.constData());
            QVERIFY2(before.isNull() || QFileInfo(korvanePath).lastModified() == stamp,
                     stepName.constData());
        }
    }
    QCOMPARE(Contents(brenmarPath), brenmar);
}

void ServerBoxTest::restartShowsTheListAsTheUserLeftIt() {
    ExecutableFolderForTest folder;
    folder.write(QStringLiteral("Brenmar.LST"), "alpha\r\nbeta\r\n");
    {
        auto w = ShownWindow();
        w->ServerList->setEditText(QStringLiteral("gamma"));
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        w->ServerList->setEditText(QStringLiteral("alpha"));
        QTest::mouseClick(w->ToolButton2, Qt::LeftButton);
        QCOMPARE(Entries(*w->ServerList), QStringList({"beta", "gamma"}));
    }
    {
        // The user's list wins over the starter list, and the next add goes on from it.
        auto w = ShownWindow();
        QCOMPARE(Entries(*w->ServerList), QStringList({"beta", "gamma"}));
        w->ServerList->setEditText(QStringLiteral("delta"));
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    }
    auto w = ShownWindow();
    QCOMPARE(Entries(*w->ServerList), QStringList({"beta", "gamma", "delta"}));
    QCOMPARE(Contents(folder.path(QStringLiteral("Korvane.LST"))),
             QByteArray("beta\r\ngamma\r\ndelta\r\n"));
    QCOMPARE(Contents(folder.path(QStringLiteral("Brenmar.LST"))), QByteArray("alpha\r\nbeta\r\n"));
}

void ServerBoxTest::userWhoMayNotWriteBesideTheProgramKeepsTheListInTheConfigFolder() {
    // The program as installed by root: the executable folder is root's, and the user's
    // configuration folder is the user's own.
    ExecutableFolderForTest folder;
    folder.letOthersSearch();
    folder.write(QStringLiteral("Brenmar.LST"), "alpha\r\nbeta\r\n");
    const QString executableFolder = QFileInfo(folder.path(QStringLiteral("x"))).absolutePath();
    const QFile::Permissions readAndSearch = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(executableFolder, readAndSearch);
    QTemporaryDir home;
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const ConfigHomeForTest config(home.path());
    const QString userList = home.path() + QStringLiteral("/BrenmarWhois/Korvane.LST");
    {
        const WithoutRootRights restricted;
        SKIP_UNLESS(restricted.permissionBitsApply(), "cannot leave root's rights here");
        {
            auto w = ShownWindow();
            QCOMPARE(Entries(*w->ServerList), QStringList({"alpha", "beta"}));
            w->ServerList->setEditText(QStringLiteral("gamma"));
            MessageBoxAnswerer answerer;
            QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
            QVERIFY2(!answerer.shown.shown, qPrintable(answerer.shown.text));
            w->ServerList->setEditText(QStringLiteral("ALPHA"));
            QTest::mouseClick(w->ToolButton2, Qt::LeftButton);
            QVERIFY2(!answerer.shown.shown, qPrintable(answerer.shown.text));
        }
        auto w = ShownWindow();
        QCOMPARE(Entries(*w->ServerList), QStringList({"beta", "gamma"}));
    }
    QCOMPARE(Contents(userList), QByteArray("beta\r\ngamma\r\n"));
    QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("Korvane.LST"))));
    QCOMPARE(Contents(folder.path(QStringLiteral("Brenmar.LST"))), QByteArray("alpha\r\nbeta\r\n"));

    // Root may write beside the program, so a copy run by root keeps its list there, as a
    // portable copy does.
    if (::geteuid() == 0) {
        auto w = ShownWindow();
        QCOMPARE(Entries(*w->ServerList), QStringList({"alpha", "beta"}));
    }
    QFile::setPermissions(executableFolder, readAndSearch | QFile::WriteOwner);
}

void ServerBoxTest::installedCopyNeverWritesBesideItself() {
    // Installed in a folder its user may write (root's /usr, a prefix of the user's own): the
    // install step's marker among the shipped files, not the folder's rights, sends the list to
    // the configuration folder.
    ExecutableFolderForTest folder;
    const InstalledLayout installed(folder);
    installed.shipped("Brenmar.LST", "alpha\r\nbeta\r\n");
    folder.write(QStringLiteral("Brenmar.LST"), "beside the executable\r\n");
    QTemporaryDir home;
    const ConfigHomeForTest config(home.path());
    {
        auto w = ShownWindow();
        w->ServerList->setEditText(QStringLiteral("gamma"));
        MessageBoxAnswerer answerer;
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        QVERIFY2(!answerer.shown.shown, qPrintable(answerer.shown.text));
    }
    QCOMPARE(Contents(home.path() + QStringLiteral("/BrenmarWhois/Korvane.LST")),
             QByteArray("alpha\r\nbeta\r\ngamma\r\n"));
    QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("Korvane.LST"))));
    // The next start reads the user's list back from there.
    auto w = ShownWindow();
    QCOMPARE(Entries(*w->ServerList), QStringList({"alpha", "beta", "gamma"}));
}

void ServerBoxTest::installedCopyReadsTheAdministratorsFilesFirst() {
    ExecutableFolderForTest folder;
    const InstalledLayout installed(folder);
    installed.shipped("Brenmar.LST", "alpha\r\nbeta\r\n");
    QTemporaryDir home;
    const ConfigHomeForTest config(home.path());
    {
        auto w = ShownWindow();
        QCOMPARE(Entries(*w->ServerList), QStringList({"alpha", "beta"}));
    }
    // A site list and logo in etc/brenmarwhois, where an administrator puts them for every user;
    // a logo among the shipped files is not the administrator's and stays unread.
    installed.site("Brenmar.LST", "whois.example.jp\r\n");
    const QByteArray logo = QByteArray::fromStdString(BitmapFile::Rgb24(6, 4).bytes());
    installed.site("mark.bmp", logo);
    installed.shipped("mark.bmp", "not a bitmap");
    auto w = ShownWindow();
    QCOMPARE(Entries(*w->ServerList), QStringList({"whois.example.jp"}));
    QCOMPARE(w->CMark->picture().size(), QSize(6, 4));
}

void ServerBoxTest::dropDownIsAsWideAsItsLongestEntry() {
    ExecutableFolderForTest folder;
    folder.write(QStringLiteral("Brenmar.LST"),
                 "whois.jprs.jp\r\nwhois.verisign-grs.com.example.registry.jp\r\n");
    auto w = ShownWindow();
    const auto textWidth = [&](const QString& text) {
        return w->ServerList->view()->fontMetrics().horizontalAdvance(text);
    };
    const auto shownWidth = [&] {
        w->ServerList->showPopup();
        const int width = w->ServerList->view()->viewport()->width();
        w->ServerList->hidePopup();
        return width;
    };
    const QString listed = QStringLiteral("whois.verisign-grs.com.example.registry.jp");
    QVERIFY(textWidth(listed) > w->ServerList->width());
    QVERIFY(shownWidth() > textWidth(listed));
    // An added entry longer still widens it.
    const QString longer =
        QStringLiteral("whois.verisign-grs.com.example.registry.longer-than-any.jp");
    w->ServerList->setEditText(longer);
    MessageBoxAnswerer answerer;
    QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    QVERIFY(shownWidth() > textWidth(longer));
}

void ServerBoxTest::pickedEntryKeepsItsOwnBytes() {
    // 87 90 and 81 E0 are both shown as "≒": only the second is what encoding "≒" gives.
    const QByteArray nec("\x87\x90x.jp");
    const QByteArray jis("\x81\xE0x.jp");
    ExecutableFolderForTest folder;
    const QString korvanePath = folder.path(QStringLiteral("Korvane.LST"));
    folder.write(QStringLiteral("Brenmar.LST"), "alpha\r\n" + nec + "\r\n" + jis + "\r\n");
    auto w = ShownWindow();
    QCOMPARE(w->ServerList->itemText(1), w->ServerList->itemText(2));

    // Picked, the entry is found as itself: add finds it, delete removes it and not its twin.
    w->ServerList->setCurrentIndex(1);
    QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    QVERIFY(!QFileInfo::exists(korvanePath));
    QTest::mouseClick(w->ToolButton2, Qt::LeftButton);
    QCOMPARE(Contents(korvanePath), "alpha\r\n" + jis + "\r\n");

    // Typed, the text is what the keys give.
    w->ServerList->setCurrentIndex(0);
    w->ServerList->setEditText(U("≒x.jp"));
    QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    QCOMPARE(Contents(korvanePath), "alpha\r\n" + jis + "\r\n");
    w->ServerList->setEditText(U("≒x.JP"));
    QTest::mouseClick(w->ToolButton2, Qt::LeftButton);
    QCOMPARE(Contents(korvanePath), QByteArray("alpha\r\n"));
    w->ServerList->setEditText(U("≒x.jp"));
    QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    QCOMPARE(Contents(korvanePath), "alpha\r\n" + jis + "\r\n");
}

void ServerBoxTest::readOnlyKorvaneIsShownAndTheChangeStays() {
    ExecutableFolderForTest folder;
    folder.letOthersSearch();
    const QString korvanePath = folder.path(QStringLiteral("Korvane.LST"));
    folder.write(QStringLiteral("Brenmar.LST"), "starter\r\n");
    folder.write(QStringLiteral("Korvane.LST"), "alpha\r\nbeta\r\n");
    QFile::setPermissions(korvanePath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    auto w = ShownWindow();

    struct Case {
        const char* name;
        QToolButton* button;
        const char* text;
        QStringList list;
    };
    for (const Case& c : {Case{"add", w->ToolButton1, "gamma", {"alpha", "beta", "gamma"}},
                          Case{"delete", w->ToolButton2, "ALPHA", {"beta", "gamma"}}}) {
        w->ServerList->setEditText(U(c.text));
        MessageBoxAnswerer answerer;
        {
            const WithoutRootRights restricted;
            SKIP_UNLESS(restricted.permissionBitsApply(), "cannot leave root's rights here");
            QTest::mouseClick(c.button, Qt::LeftButton);
        }
        QVERIFY2(answerer.shown.shown, c.name);
        QCOMPARE(answerer.shown.text, U("ファイル ") + korvanePath + U(" を作成できません."));
        QCOMPARE(answerer.shown.icon, QMessageBox::Critical);
        QCOMPARE(Entries(*w->ServerList), c.list);
        QCOMPARE(w->ServerList->currentText(), U(c.text));
        QCOMPARE(Contents(korvanePath), QByteArray("alpha\r\nbeta\r\n"));
    }

    // Once the file may be written, the next change writes the whole list.
    QFile::setPermissions(korvanePath, QFile::permissions(korvanePath) | QFile::WriteOwner);
    w->ServerList->setEditText(QStringLiteral("delta"));
    MessageBoxAnswerer silent;
    QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    QVERIFY(!silent.shown.shown);
    QCOMPARE(Contents(korvanePath), QByteArray("beta\r\ngamma\r\ndelta\r\n"));
}

void ServerBoxTest::unreadableBrenmarEndsTheStartUp() {
    ExecutableFolderForTest folder;
    folder.letOthersSearch();
    const QString brenmarPath = folder.path(QStringLiteral("Brenmar.LST"));
    folder.write(QStringLiteral("Brenmar.LST"), "alpha\r\n");
    QFile::setPermissions(brenmarPath, QFileDevice::Permissions());

    bool windowVisibleMeanwhile = false;
    MessageBoxAnswerer answerer([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            windowVisibleMeanwhile |= qobject_cast<TZirerForm*>(top) != nullptr && top->isVisible();
        }
    });
    {
        const WithoutRootRights restricted;
        SKIP_UNLESS(restricted.permissionBitsApply(), "cannot leave root's rights here");
        QCOMPARE(RunBrenmarWhois(), 0);
    }
    QVERIFY(answerer.shown.shown);
    QCOMPARE(answerer.shown.text, U("ファイル ") + brenmarPath + U(" は開けません."));
    QVERIFY(!windowVisibleMeanwhile);
    QVERIFY(ZirerForm == nullptr);
}

void ServerBoxTest::pipeNamedKorvaneNeverHoldsTheWindow() {
    // Nobody reads the pipe: opening it to read or write would wait for ever.
    ExecutableFolderForTest folder;
    const QString korvanePath = folder.path(QStringLiteral("Korvane.LST"));
    folder.write(QStringLiteral("Brenmar.LST"), "alpha\r\n");
    QCOMPARE(::mkfifo(QFile::encodeName(korvanePath).constData(), 0666), 0);
    auto w = ShownWindow();
    QCOMPARE(Entries(*w->ServerList), QStringList({"alpha"}));

    w->ServerList->setEditText(QStringLiteral("gamma"));
    MessageBoxAnswerer answerer;
    QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    QVERIFY(answerer.shown.shown);
    QCOMPARE(answerer.shown.text, U("ファイル ") + korvanePath + U(" を作成できません."));
    QCOMPARE(Entries(*w->ServerList), QStringList({"alpha", "gamma"}));
    QVERIFY(QFileInfo(korvanePath).exists() && !QFileInfo(korvanePath).isFile());
}

void ServerBoxTest::fullListRefusesAnAddAndWritesNothing() {
    ExecutableFolderForTest folder;
    QByteArray brenmar;
    for (std::size_t i = 0; i < ServerListItems::DefaultCapacity; ++i) {
        brenmar += "h" + QByteArray::number(static_cast<qulonglong>(i)) + "\r\n";
    }
    folder.write(QStringLiteral("Brenmar.LST"), brenmar);
    auto w = ShownWindow();
    const int full = w->ServerList->count();
    QCOMPARE(full, static_cast<int>(ServerListItems::DefaultCapacity));

    w->ServerList->setEditText(QStringLiteral("gamma"));
    MessageBoxAnswerer answerer;
    QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    QVERIFY(answerer.shown.shown);
    QCOMPARE(answerer.shown.text, U("行を挿入できません."));
    QCOMPARE(w->ServerList->count(), full);
    QCOMPARE(w->ServerList->currentText(), QStringLiteral("gamma"));
    QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("Korvane.LST"))));

    // A delete makes room again.
    w->ServerList->setEditText(QStringLiteral("H0"));
    QTest::mouseClick(w->ToolButton2, Qt::LeftButton);
    w->ServerList->setEditText(QStringLiteral("gamma"));
    QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
    QCOMPARE(w->ServerList->itemText(full - 1), QStringLiteral("gamma"));
    QVERIFY(Contents(folder.path(QStringLiteral("Korvane.LST"))).endsWith("h32766\r\ngamma\r\n"));
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    ServerBoxTest test;
    return RunTestCases(test, argc, argv);
}

#include "ServerBoxTest.moc"
