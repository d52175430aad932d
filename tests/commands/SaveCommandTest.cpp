// Saving the output pane: the file writer on its own, and the Save as command of the real main
// window under Qt's offscreen platform, its dialog answered as a user would.
#include "Unit1/form/SaveOutput.h"
#include "Unit1/form/ZirerForm.h"
#include "Unit1/pane/OutputPane.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalScript.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/WindowTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace brenmar;
using namespace brenmar::test;

namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<unreadable>";
    }
    return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray EveryByteValue() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.append(static_cast<char>(i));
    }
    return bytes;
}

// Lowers the largest file this process may write for as long as it lives; a write beyond it
// fails with EFBIG, since the program ignores SIGXFSZ.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

  private:
    rlimit saved_{};
};

} // namespace

class SaveCommandTest : public QObject {
    Q_OBJECT
  private slots:
    void writerKeepsEveryByteAndReplacesWholeFile();
    void writerReportsFailures_data();
    void writerReportsFailures();
    void writerKeepsTheEarlierFileWhenWritingFails();
    void savesPaneText_data();
    void savesPaneText();
    void refusingToReplaceReturnsToDialog();
    void dialogOffersPathChosenLast();
    void savesUtf8ForTheLinuxTools();
    void proposesTheQueryInTheFolderUsedLast();
    void failureShownWithPathAndPaneKept_data();
    void failureShownWithPathAndPaneKept();
    void savesReplyAsPaneHoldsIt();

  private:
    QTemporaryDir dir_;
};

void SaveCommandTest::writerKeepsEveryByteAndReplacesWholeFile() {
    const QString path = dir_.filePath(QStringLiteral("bytes.bin"));
    const QByteArray bytes = EveryByteValue() + "\r\n\n\r" + EveryByteValue();
    WriteWholeFile(path, TextView(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    QCOMPARE(ReadFile(path), bytes);
    // A shorter text over a longer file leaves nothing of the old content behind.
    WriteWholeFile(path, "x\r\n");
    QCOMPARE(ReadFile(path), QByteArray("x\r\n"));
    WriteWholeFile(path, "");
    QCOMPARE(ReadFile(path), QByteArray());
}

void SaveCommandTest::writerReportsFailures_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    const QString missing = dir_.filePath(U("無い/out.txt"));
    QTest::newRow("folder missing") << missing << U("ファイル %1 を作成できません").arg(missing);
    QTest::newRow("path of a folder")
        << dir_.path() << U("ファイル %1 を作成できません").arg(dir_.path());
    const QString pipe = dir_.filePath(QStringLiteral("pipe"));
    mkfifo(QFile::encodeName(pipe).constData(), 0600);
    QTest::newRow("pipe without a reader") << pipe << U("ファイル %1 を作成できません").arg(pipe);
    // A device is no file to save in; /dev/full would otherwise take the place of a full disk.
    QTest::newRow("device") << "/dev/full" << U("ファイル /dev/full を作成できません");
}

void SaveCommandTest::writerReportsFailures() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    const std::string shown = ThrownMessage([&] { WriteWholeFile(path, "BrenmarWhois\r\n"); });
    QCOMPARE(QString::fromStdString(shown), message);
    QVERIFY(!QFileInfo::exists(dir_.filePath(U("無い"))));
}

void SaveCommandTest::writerKeepsTheEarlierFileWhenWritingFails() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.txt"));
    WriteFile(path, "an earlier save\r\n");
    QByteArray bytes;
    for (int i = 0; i < 40; ++i) {
        bytes += EveryByteValue();
    }
    std::string shown;
    {
        FileSizeLimit limit(4096);
        shown = ThrownMessage([&] {
            WriteWholeFile(path,
                           TextView(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        });
    }
    QCOMPARE(QString::fromStdString(shown), U("ストリームへの書き込みエラー"));
    QCOMPARE(ReadFile(path), QByteArray("an earlier save\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList("kept.txt"));
}

void SaveCommandTest::savesPaneText_data() {
    QTest::addColumn<QString>("before"); // "", "clear" or "edit": what happens to the pane first
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("savedAs");
    QTest::addColumn<QByteArray>("existing"); // null: no file there yet
    QTest::addColumn<QByteArray>("saved");

    const QByteArray none;
    const QByteArray old = "an older and much longer content\r\nof two lines\r\n";
    QTest::newRow("start-up line, name without extension")
        << ""
        << "out"
        << "out.txt" << none << QByteArray("BrenmarWhois\r\n");
    QTest::newRow("name with an extension keeps it")
        << ""
        << "out.log"
        << "out.log" << none << QByteArray("BrenmarWhois\r\n");
    QTest::newRow("name ending in a dot-less folder name")
        << ""
        << "x.d/out"
        << "x.d/out.txt" << none << QByteArray("BrenmarWhois\r\n");
    QTest::newRow("after clear") << "clear"
                                 << "empty"
                                 << "empty.txt" << none << QByteArray();
    QTest::newRow("after clear over an existing file") << "clear"
                                                       << "old.txt"
                                                       << "old.txt" << old << QByteArray();
    QTest::newRow("existing file replaced whole")
        << ""
        << "old.txt"
        << "old.txt" << old << QByteArray("BrenmarWhois\r\n");
    QTest::newRow("name without extension whose .txt file exists")
        << ""
        << "old"
        << "old.txt" << old << QByteArray("BrenmarWhois\r\n");
    QTest::newRow("final line break deleted by hand")
        << "edit"
        << "edited"
        << "edited.txt" << none << QByteArray("BrenmarWhois");
}

void SaveCommandTest::savesPaneText() {
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, savedAs);
    QFETCH(QByteArray, existing);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("x.d"));
    const QString path = dir.filePath(savedAs);
    if (!existing.isNull()) {
        WriteFile(path, existing);
    }
    auto w = ShownWindow();
    if (before == "clear") {
        QTest::mouseClick(w->ToolButton13, Qt::LeftButton);
    } else if (before == "edit") {
        QTest::keyClick(w->Info, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(w->Info, Qt::Key_Backspace);
    }

    ModalScript script;
    script.then<QFileDialog>([&](QFileDialog& d) { TypeNameAndSave(d, dir.filePath(typed)); });
    if (!existing.isNull()) {
        script.then<QMessageBox>([](QMessageBox& box) { Press(box, QMessageBox::Yes); });
    }
    w->SaveFileAs->trigger();
    QVERIFY(script.finished());
    QCOMPARE(ReadFile(path), saved);
    // Only that file.
    QCOMPARE(QFileInfo(path).dir().entryList(QDir::Files), QStringList(QFileInfo(path).fileName()));

    if (before == "edit") {
        // A line that arrives after the edit still begins a line of its own.
        w->Info->appendLines({"next"});
        QCOMPARE(w->Info->text(), Text("BrenmarWhois\r\nnext"));
    }
}

void SaveCommandTest::refusingToReplaceReturnsToDialog() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    WriteFile(path, "kept\r\n");
    auto w = ShownWindow();
    QString question;
    bool dialogBack = false;
    ModalScript script;
    script.then<QFileDialog>([&](QFileDialog& d) { TypeNameAndSave(d, path); })
        .then<QMessageBox>([&](QMessageBox& box) {
            question = box.text();
            Press(box, QMessageBox::No);
        })
        .then<QFileDialog>([&](QFileDialog& d) {
            dialogBack = d.isVisible();
            d.reject();
        });
    w->SaveFileAs->trigger();
    QVERIFY(script.finished());
    QVERIFY(question.contains(QStringLiteral("keep.txt")));
    QVERIFY(dialogBack);
    QCOMPARE(ReadFile(path), QByteArray("kept\r\n"));
}

void SaveCommandTest::dialogOffersPathChosenLast() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("first"));
    auto w = ShownWindow();
    QString firstName = QStringLiteral("<not shown>");
    {
        ModalScript script;
        script.then<QFileDialog>([&](QFileDialog& d) {
            firstName = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            TypeNameAndSave(d, path);
        });
        w->SaveFileAs->trigger();
        QVERIFY(script.finished());
    }
    QCOMPARE(firstName, QString());
    QTest::mouseClick(w->ToolButton13, Qt::LeftButton);

    // Offered again; cancelling touches no file.
    QStringList offered;
    {
        ModalScript script;
        script.then<QFileDialog>([&](QFileDialog& d) {
            offered = d.selectedFiles();
            d.reject();
        });
        w->SaveFileAs->trigger();
        QVERIFY(script.finished());
    }
    QCOMPARE(offered, QStringList(path + ".txt"));
    QCOMPARE(ReadFile(path + ".txt"), QByteArray("BrenmarWhois\r\n"));

    // Taking the offer as it is asks before replacing the file.
    ModalScript script;
    script.then<QFileDialog>([](QFileDialog& d) { PressSave(d); })
        .then<QMessageBox>([](QMessageBox& box) { Press(box, QMessageBox::Yes); });
    w->SaveFileAs->trigger();
    QVERIFY(script.finished());
    QCOMPARE(ReadFile(path + ".txt"), QByteArray());
}

void SaveCommandTest::savesUtf8ForTheLinuxTools() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("utf8.txt"));
    auto w = ShownWindow();
    // A code page 932 line, a UTF-8 line, a reply line's own CR before the CR LF, a CR inside a
    // line, and a last line without a line break.
    const Text pane = "\x8a\x94\x8e\xae\x89\xef\x8e\xd0\r\n"
                      "\xe6\x97\xa5\xe6\x9c\xac.jp\r\n"
                      "Registrars.\r\r\n"
                      "a\rb\r\n"
                      "end";
    w->Info->setText(pane);
    QString offeredType;
    ModalScript script;
    script.then<QFileDialog>([&](QFileDialog& d) {
        offeredType = d.selectedNameFilter();
        d.selectNameFilter(U("テキスト (UTF-8) (*)"));
        TypeNameAndSave(d, path);
    });
    w->SaveFileAs->trigger();
    QVERIFY(script.finished());
    // The code page 932 type stays the default.
    QCOMPARE(offeredType, U("テキスト (*)"));
    QCOMPARE(ReadFile(path), U("株式会社\n日本.jp\nRegistrars.\nab\nend").toUtf8());
    QCOMPARE(w->Info->text(), pane);

    // The default type saves the bytes as ever.
    ModalScript again;
    again.then<QFileDialog>([&](QFileDialog& d) {
        d.selectNameFilter(U("テキスト (*)"));
        TypeNameAndSave(d, dir.filePath(QStringLiteral("bytes.txt")));
    });
    w->SaveFileAs->trigger();
    QVERIFY(again.finished());
    QCOMPARE(ReadFile(dir.filePath(QStringLiteral("bytes.txt"))), QByteArray::fromStdString(pane));
}

void SaveCommandTest::proposesTheQueryInTheFolderUsedLast() {
    const struct {
        const char* query;
        const char* proposed;
    } names[] = {
        {"example.jp", "example.jp.txt"},
        {"  192.0.2.0/24 ", "192.0.2.0_24.txt"},
        {"../etc/passwd", "___etc_passwd.txt"},
        {"a\tb", "a_b.txt"},
        {"", ""},
    };
    for (const auto& row : names) {
        QCOMPARE(ProposedSaveName(U(row.query)), U(row.proposed));
    }

    QTemporaryDir dir;
    auto w = ShownWindow();
    w->InputData->setText(QStringLiteral("example.jp"));
    QString firstName;
    {
        ModalScript script;
        script.then<QFileDialog>([&](QFileDialog& d) {
            firstName = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            TypeNameAndSave(d, dir.filePath(QStringLiteral("first.txt")));
        });
        w->SaveFileAs->trigger();
        QVERIFY(script.finished());
    }
    QCOMPARE(firstName, QStringLiteral("example.jp.txt"));

    w->InputData->setText(QStringLiteral("nsa.dns.jp"));
    QStringList offered;
    ModalScript script;
    script.then<QFileDialog>([&](QFileDialog& d) {
        offered = d.selectedFiles();
        d.reject();
    });
    w->SaveFileAs->trigger();
    QVERIFY(script.finished());
    QCOMPARE(offered, QStringList(dir.filePath(QStringLiteral("nsa.dns.jp.txt"))));
}

void SaveCommandTest::failureShownWithPathAndPaneKept_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("message");
    QTest::newRow("folder missing")
        << U("無い/out.txt") << false << U("ファイル %1 を作成できません.");
    // The file-size limit stands for a full disk: the write fails part way.
    QTest::newRow("write fails") << "kept.log" << true << U("ストリームへの書き込みエラー.");
}

void SaveCommandTest::failureShownWithPathAndPaneKept() {
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QByteArray earlier("an earlier save\r\n");
    WriteFile(dir.filePath(QStringLiteral("kept.log")), earlier);
    auto w = ShownWindow();
    w->Info->appendLines({"reply line"});
    // More than the limit below, so that the write fails.
    w->Info->appendLines({Text(8192, 'x')});
    const Text before = w->Info->text();
    FileSizeLimit limit(4096);

    QString shown;
    ModalScript script;
    script.then<QFileDialog>([&](QFileDialog& d) { TypeNameAndSave(d, path); });
    if (exists) {
        script.then<QMessageBox>([](QMessageBox& box) { Press(box, QMessageBox::Yes); });
    }
    script.then<QMessageBox>([&](QMessageBox& box) {
        shown = box.text();
        Press(box, QMessageBox::Ok);
    });
    w->SaveFileAs->trigger();
    QVERIFY(script.finished());
    QCOMPARE(shown, message.contains("%1") ? message.arg(path) : message);
    QCOMPARE(w->Info->text(), before);
    QVERIFY(!QFileInfo::exists(dir.filePath(U("無い"))));
    QCOMPARE(ReadFile(dir.filePath(QStringLiteral("kept.log"))), earlier);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList("kept.log"));
    QVERIFY(w->isVisible());
}

void SaveCommandTest::savesReplyAsPaneHoldsIt() {
    // Lines end in CR LF or LF; one holds a JIS run (亜, Shift_JIS 88 9F), one bytes that are no
    // code page 932, one a 0x00; the bytes after the last LF are the last line once it closes.
    static constexpr char ReplyBytes[] = "Domain Information:\r\n"
                                         "[Name] \x1b$B0!\x1b(B example\r\n"
                                         "bytes \x80\xa0\xfd\xff \x82\r\n"
                                         "cut\0 after the zero\r\n"
                                         "bare LF line\n"
                                         "last\r\n"
                                         "no line end yet";
    const QByteArray reply(ReplyBytes, sizeof ReplyBytes - 1);
    const QByteArray pane("BrenmarWhois\r\n"
                          "Domain Information:\r\r\n"
                          "[Name] \x88\x9f example\r\r\n"
                          "bytes \x80\xa0\xfd\xff \x82\r\r\n"
                          "cut"
                          "\r\nbare LF line"
                          "\r\nlast\r"
                          "\r\nno line end yet");
    LoopbackWhoisServer server({ReadQuery(), Send(ToText(reply))}, ServerEnd::Close,
                               ServerPort::Whois);
    SKIP_UNLESS(server.listening(), "port 43 on loopback needs root");
    auto w = ShownWindow();
    AskServer(*w, Latin1(server.address()));
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), QStringLiteral("Disconneted"), 10000);
    QCOMPARE(Bytes(server.query()), QByteArray("example.jp\r\n"));

    QTemporaryDir dir;
    QCOMPARE(SavedBytes(*w, dir.filePath(QStringLiteral("reply.txt"))), pane);
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    ExecutableFolderForTest folder;
    SaveCommandTest test;
    return RunTestCases(test, argc, argv);
}

#include "SaveCommandTest.moc"
