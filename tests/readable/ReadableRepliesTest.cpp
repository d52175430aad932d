// Recorded registry replies, sent by a whois server on loopback port 43 into the real main
// window: the Japanese that the pane shows whether the registry sent ISO-2022-JP or UTF-8, and
// the bytes that Save as writes, which the pane's text model predicts line by line.
#include "Unit1/form/ZirerForm.h"
#include "Unit1/pane/OutputPane.h"
#include "platform/Application.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalScript.h"
#include "tests/support/PaneModel.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/RecordedReplies.h"
#include "tests/support/ShownLines.h"
#include "tests/support/WindowTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace brenmar;
using namespace brenmar::test;

namespace {

// Small pieces, so that read events end inside escape sequences and UTF-8 characters.
constexpr int PieceSize = 7;

// A missing recording throws, and the case fails.
QByteArray Recorded(const char* name) {
    return QByteArray::fromStdString(RecordedReply(name));
}

// The characters outside ASCII of each shown line that has any, in order.
QStringList JapaneseOf(const QStringList& lines) {
    QStringList japanese;
    for (const QString& line : lines) {
        QString outsideAscii;
        for (const QChar c : line) {
            if (c.unicode() >= 0x80) {
                outsideAscii += c;
            }
        }
        if (!outsideAscii.isEmpty()) {
            japanese << outsideAscii;
        }
    }
    return japanese;
}

// A fresh main window that has queried a server sending `reply` and seen it close.
struct QueriedWindow {
    std::unique_ptr<ExecutableFolderForTest> folder = std::make_unique<ExecutableFolderForTest>();
    std::unique_ptr<TZirerForm> window;
    Text textBefore;
    bool served = false;
};

QueriedWindow Query(const QByteArray& reply) {
    const LoopbackWhoisServer server(ReplyInPieces(ToText(reply), PieceSize, 1), ServerEnd::Close,
                                     ServerPort::Whois);
    QueriedWindow queried;
    queried.window = ShownWindow();
    TZirerForm& w = *queried.window;
    queried.textBefore = w.Info->text();
    AskServer(w, Latin1(server.address()));
    queried.served = QTest::qWaitFor(
        [&] { return w.Sb->currentMessage() == QStringLiteral("Disconneted"); }, 15000);
    return queried;
}

} // namespace

class ReadableRepliesTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void jprsReplyShowsAlikeAsIso2022JpAndAsUtf8();
    void jprsJapaneseStaysTheSameAcrossTheEncodingChange();
    void saveWritesWhatTheTextModelPredicts_data();
    void saveWritesWhatTheTextModelPredicts();
};

void ReadableRepliesTest::init() {
    SKIP_UNLESS(WhoisPortCanBeBound(), "port 43 on loopback needs root");
}

// The same reply in the registry's two encodings: one decoded to Shift_JIS and shown from code
// page 932, the other shown as UTF-8. Both must read as the UTF-8 recording does.
void ReadableRepliesTest::jprsReplyShowsAlikeAsIso2022JpAndAsUtf8() {
    const QByteArray utf8 = Recorded("jprs-domain-google.co.jp.utf8.txt");
    QStringList expected{QStringLiteral("BrenmarWhois")};
    expected << QString::fromUtf8(utf8).split(QStringLiteral("\r\n"));

    for (const char* name :
         {"jprs-domain-google.co.jp.iso2022jp.txt", "jprs-domain-google.co.jp.utf8.txt"}) {
        const QueriedWindow queried = Query(Recorded(name));
        QVERIFY2(queried.served, name);
        const QStringList shown = ShownLines(*queried.window->Info);
        QVERIFY2(shown.contains(QStringLiteral("e. [そしきめい]                 "
                                               "ぐーぐるかぶしきかいしゃ")),
                 name);
        QCOMPARE(shown, expected);
    }
}

// nic.jp recorded in 2014 (ISO-2022-JP) and in 2020 (UTF-8): dates and the banner differ, the
// Japanese of every line does not.
void ReadableRepliesTest::jprsJapaneseStaysTheSameAcrossTheEncodingChange() {
    QList<QStringList> japanese;
    for (const char* name : {"jprs-domain-nic.jp.txt", "jprs-domain-nic.jp.2020-utf8.txt"}) {
        const QueriedWindow queried = Query(Recorded(name));
        QVERIFY2(queried.served, name);
        japanese << JapaneseOf(ShownLines(*queried.window->Info));
    }
    QCOMPARE(japanese.at(0).value(0), QStringLiteral("ドメイン情報"));
    QVERIFY(japanese.at(0).contains(
        QStringLiteral("登録者名一般社団法人日本ネットワークインフォメーションセンター")));
    QCOMPARE(japanese.at(1), japanese.at(0));
}

void ReadableRepliesTest::saveWritesWhatTheTextModelPredicts_data() {
    QTest::addColumn<QByteArray>("reply");
    const auto row = [](const char* name) { QTest::newRow(name) << Recorded(name); };
    row("jprs-domain-google.co.jp.iso2022jp.txt");
    row("jprs-domain-google.co.jp.utf8.txt");
    row("jprs-domain-nic.jp.txt");
    row("jprs-domain-nic.jp.2020-utf8.txt");
    row("krnic-domain-google.kr.utf8.txt"); // Hangul: UTF-8 lines with no code page 932 form
    row("isnic-domain-nic.is.latin1.txt");  // neither code page 932 nor UTF-8 text
}

void ReadableRepliesTest::saveWritesWhatTheTextModelPredicts() {
    QFETCH(QByteArray, reply);
    QueriedWindow queried = Query(reply);
    QVERIFY(queried.served);
    PaneModel model(queried.textBefore);
    model.receive(reply.toStdString());
    model.endReply();
    const Text& predicted = model.text();
    QCOMPARE(queried.window->Info->text(), predicted);

    // A reply without escapes needs no decoding: every LF becomes CR LF and every other byte,
    // the CR before an LF and each byte of a UTF-8 line included, is saved as it came.
    if (!reply.contains('\x1b')) {
        QByteArray asSaved = reply;
        asSaved.replace("\n", "\r\n");
        QCOMPARE(QByteArray::fromStdString(predicted),
                 QByteArray::fromStdString(queried.textBefore) + asSaved);
    }

    QTemporaryDir folder;
    const QByteArray saved =
        SavedBytes(*queried.window, folder.filePath(QStringLiteral("保存.txt")));
    QCOMPARE(saved, QByteArray::fromStdString(predicted));
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    ReadableRepliesTest test;
    return RunTestCases(test, argc, argv);
}

#include "ReadableRepliesTest.moc"
