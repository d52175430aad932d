// The main window asking RDAP: an https URL in the server box sends the query to that service
// (a loopback one whose test CA the process trusts through SSL_CERT_FILE), the answer's lines
// reach the pane, Escape stops a slow answer with "中断しました", a 404 reads as no data, and a
// host name still goes to port 43's exchange.

#include "tests/support/LoopbackRdapService.h"

#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/QtTestRun.h"

#include <QApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace brenmar;
using namespace brenmar::test;

namespace {

constexpr int Patience = 20000;

bool WaitForStatus(TZirerForm& w, const QString& text) {
    return QTest::qWaitFor([&] { return w.Sb->currentMessage() == text; }, Patience);
}

// Waits until no query runs: the status is one an exchange ends with.
bool WaitForEnd(TZirerForm& w) {
    return QTest::qWaitFor(
        [&] {
            const QString status = w.Sb->currentMessage();
            return status == QStringLiteral("Disconneted") ||
                   status.startsWith(QStringLiteral("エラーが発生しました")) ||
                   status == QStringLiteral("中断しました");
        },
        Patience);
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The types the Save as dialog offers just now; the dialog is then cancelled.
QStringList SaveTypesOffered(TZirerForm& w) {
    QStringList types;
    ModalScript script;
    script.then<QFileDialog>([&](QFileDialog& d) {
        types = d.nameFilters();
        d.reject();
    });
    w.SaveFileAs->trigger();
    return types;
}

const QString RdapJson = QStringLiteral("RDAP JSON (*.json)");

// Remarks, notices and a vCard whose text reads like whois referrals, as a hostile server
// writes them, with `extra` members; Ctrl+J must never take a server from such text.
QByteArray WhoisStyleAnswer(const QJsonObject& extra) {
    QJsonObject answer{
        {"objectClassName", "domain"},
        {"ldhName", "x.example"},
        {"remarks",
         QJsonArray{QJsonObject{{"description", QJsonArray{"Terms\nwhois: evil-remark.example"}}}}},
        {"notices", QJsonArray{QJsonObject{
                        {"title", "t"},
                        {"description", QJsonArray{"Registrar WHOIS Server: evil-notice.example",
                                                   "x\nRegistrar WHOIS Server: evil.example"}}}}},
        {"entities",
         QJsonArray{QJsonObject{
             {"objectClassName", "entity"},
             {"roles", QJsonArray{"registrant"}},
             {"vcardArray",
              QJsonArray{"vcard", QJsonArray{QJsonArray{"fn", QJsonObject{}, "text",
                                                        "Org\nwhois: evil-vcard.example"}}}}}}}};
    for (auto member = extra.begin(); member != extra.end(); ++member) {
        answer.insert(member.key(), member.value());
    }
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

QJsonObject RelatedLink(const QString& href) {
    return {{"links", QJsonArray{QJsonObject{
                          {"rel", "related"}, {"type", "application/rdap+json"}, {"href", href}}}}};
}

} // namespace

class RdapWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        service_ = std::make_unique<LoopbackRdapService>(
            QStringList{QStringLiteral("--files"), answers_.path()});
        const QString registrar = service_->url("ok/registrar/domain/related.example");
        // Reads as Verisign's service, asks the loopback one.
        const QString userInfo = service_->url("ok/domain/userinfo.example")
                                     .replace("https://", "https://rdap.verisign.com@");
        QJsonObject related = RelatedLink(registrar);
        related.insert("port43", "whois.port43.example");
        WriteFile(answers_.filePath("related.example"), WhoisStyleAnswer(related));
        WriteFile(answers_.filePath("port43.example"),
                  WhoisStyleAnswer({{"port43", "whois.port43.example"}}));
        WriteFile(answers_.filePath("neither.example"), WhoisStyleAnswer({}));
        WriteFile(answers_.filePath("userinfo.example"), WhoisStyleAnswer(RelatedLink(userInfo)));
        qputenv("SSL_CERT_FILE", service_->caPath().toUtf8());
    }
    void cleanupTestCase() { service_.reset(); }
    void init() { window_.open(); }
    void cleanup() { window_.close(); }

    void answerReadsInThePane() {
        StatusLog status(*window_);
        AskServer(*window_, service_->url("ok/"), QStringLiteral(" example.com "));
        QVERIFY(WaitForStatus(*window_, QStringLiteral("Disconneted")));
        QVERIFY(PaneHolds(*window_, "RDAP 問い合わせ先: " +
                                        service_->url("ok/domain/example.com").toStdString()));
        QVERIFY(PaneHolds(
            *window_,
            "名前 (LDH): example.com\r\n登録日: 1995-08-14 13:00:00 JST (1995-08-14T04:00:00Z)"));
        QCOMPARE(status.texts, (QStringList{QStringLiteral("サーバーを検索中"),
                                            QStringLiteral("Connected 127.0.0.1"),
                                            QStringLiteral("Disconneted")}));
    }

    void escapeStopsASlowAnswer() {
        AskServer(*window_, service_->url("slow/"), QStringLiteral("example.com"));
        QVERIFY(WaitForStatus(*window_, QStringLiteral("Connected 127.0.0.1")));
        QTest::keyClick(window_->InputData, Qt::Key_Escape);
        QCOMPARE(window_->Sb->currentMessage(), QStringLiteral("中断しました"));
        QTest::qWait(300);
        QCOMPARE(window_->Sb->currentMessage(), QStringLiteral("中断しました"));
    }

    void notFoundReadsAsNoData() {
        AskServer(*window_, service_->url("missing/"), QStringLiteral("nothing.example"));
        QVERIFY(WaitForStatus(
            *window_, QStringLiteral("エラーが発生しました。HTTP 404 該当するデータがありません: "
                                     "Not Found The object does not exist.")));
        QVERIFY(PaneHolds(*window_, "該当するデータがありません\r\nエラーコード: 404"));
    }

    void relatedLinkFollowedAsksTheRegistrarsService() {
        AskServer(*window_, service_->url("related/"), QStringLiteral("example.com"));
        QVERIFY(WaitForStatus(*window_, QStringLiteral("Disconneted")));
        const QString link = service_->url("ok/registrar/domain/example.com");
        QVERIFY(
            PaneHolds(*window_, "リンク (related, application/rdap+json): " + link.toStdString()));
        QVERIFY(window_->Info->linkAt(PointOn(*window_->Info, link)).has_value());
        // The registry's own whois server is a link too, but Ctrl+J prefers the registrar's
        // RDAP service, which tells more.
        QVERIFY(PaneHolds(*window_, "whois サーバー: whois.registry.example"));
        QVERIFY(
            window_->Info->linkAt(PointOn(*window_->Info, QStringLiteral("whois.registry.example")))
                .has_value());
        // Nothing is asked until the user asks.
        QTest::qWait(200);
        QCOMPARE(window_->ServerList->currentText(), service_->url("related/"));

        QTest::keyClick(window_->InputData, Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(window_->ServerList->currentText(), service_->url("ok/registrar/"));
        QVERIFY(WaitForStatus(*window_, QStringLiteral("Disconneted")));
        QVERIFY(PaneHolds(*window_, "RDAP 問い合わせ先: " + link.toStdString()));
    }

    void ctrlJFollowsOnlyTheAnswersStructure_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("status");
        QTest::newRow("relatedLinkFirst")
            << "related.example" << service_->url("ok/registrar/") << QString();
        QTest::newRow("port43") << "port43.example" << QStringLiteral("whois.port43.example")
                                << QString();
        QTest::newRow("neither") << "neither.example" << QString()
                                 << QStringLiteral("照会先が見つかりません");
        // Refused whether the renderer names the link (Ctrl+J says why) or leaves it out.
        QTest::newRow("userInfoRefused") << "userinfo.example" << QString() << QString();
    }
    void ctrlJFollowsOnlyTheAnswersStructure() {
        QFETCH(QString, name);
        QFETCH(QString, server);
        QFETCH(QString, status);
        const QString asked = service_->url("files/");
        AskServer(*window_, asked, name);
        QVERIFY(WaitForStatus(*window_, QStringLiteral("Disconneted")));
        QTest::keyClick(window_->InputData, Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(window_->ServerList->currentText(), server.isEmpty() ? asked : server);
        if (!status.isEmpty()) {
            QVERIFY2(window_->Sb->currentMessage().contains(status),
                     qPrintable(window_->Sb->currentMessage()));
        }
        if (name == QStringLiteral("related.example")) {
            QVERIFY(WaitForStatus(*window_, QStringLiteral("Disconneted")));
            QVERIFY(PaneHolds(
                *window_, "RDAP 問い合わせ先: " +
                              service_->url("ok/registrar/domain/related.example").toStdString()));
        }
    }

    void paneLinksComeOnlyFromTheAnswersStructure() {
        AskServer(*window_, service_->url("files/"), QStringLiteral("related.example"));
        QVERIFY(WaitForStatus(*window_, QStringLiteral("Disconneted")));
        OutputPane& pane = *window_->Info;
        // Text that reads like a referral in a remark, a notice or a vCard is no link.
        for (const char* text :
             {"evil-remark.example", "evil-notice.example", "evil-vcard.example"}) {
            QVERIFY2(!pane.linkAt(PointOn(pane, QString::fromLatin1(text))).has_value(), text);
        }
        // The related link and the whois server the answer names are.
        QVERIFY(pane.linkAt(PointOn(pane, service_->url("ok/registrar/domain/related.example")))
                    .has_value());
        const QPoint port43 = PointOn(pane, QStringLiteral("whois.port43.example"));
        QVERIFY(pane.linkAt(port43).has_value());
        QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::ControlModifier, port43);
        QCOMPARE(window_->ServerList->currentText(), QStringLiteral("whois.port43.example"));
    }

    void errorStatusesTellTheirMeaningAndTitle_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("status");
        QTest::newRow("400") << "status/400/"
                             << QStringLiteral(
                                    "エラーが発生しました。HTTP 400 "
                                    "問い合わせの形が正しくないと断られました: Status 400 "
                                    "The server said 400. Second line.");
        QTest::newRow("418") << "status/418/"
                             << QStringLiteral(
                                    "エラーが発生しました。HTTP 418 "
                                    "問い合わせを受け付けられないと断られました: Status 418 "
                                    "The server said 418. Second line.");
        QTest::newRow("gzipBomb") << "bomb/"
                                  << QStringLiteral(
                                         "エラーが発生しました。答えの圧縮 (gzip) "
                                         "を解けません。壊れているか、解くと大きすぎます");
    }
    void errorStatusesTellTheirMeaningAndTitle() {
        QFETCH(QString, path);
        QFETCH(QString, status);
        AskServer(*window_, service_->url(path), QStringLiteral("example.com"));
        QVERIFY(WaitForEnd(*window_));
        QCOMPARE(window_->Sb->currentMessage(), status);
    }

    void tooManyRequestsIsAskedAgainAfterTheWait() {
        StatusLog status(*window_);
        AskServer(*window_, service_->url("retry/1/"), QStringLiteral("example.com"));
        QVERIFY(WaitForStatus(*window_, QStringLiteral("Disconneted")));
        QVERIFY(
            status.texts.contains(QStringLiteral("問い合わせが多すぎると断られました。あと 1 "
                                                 "秒でもう一度問い合わせます (Escape で中止)")));
        QVERIFY(PaneHolds(*window_,
                          "問い合わせが多すぎると断られました。1 秒待ってもう一度問い合わせます"));
        QVERIFY(PaneHolds(*window_, "名前 (LDH): example.com"));
    }

    void saveOffersTheAnswerShownOnly() {
        QTemporaryDir folder;
        // An answer shown: offered, and written exactly as it came.
        AskServer(*window_, service_->url("files/"), QStringLiteral("port43.example"));
        QVERIFY(WaitForStatus(*window_, QStringLiteral("Disconneted")));
        const QString path = folder.filePath("answer.json");
        ModalScript script;
        script.then<QFileDialog>([&](QFileDialog& d) {
            d.selectNameFilter(RdapJson);
            TypeNameAndSave(d, path);
        });
        window_->SaveFileAs->trigger();
        QVERIFY(script.finished());
        QCOMPARE(ReadFile(path), ReadFile(answers_.filePath("port43.example")));

        // Escape during the next answer: the one before is not offered for it.
        AskServer(*window_, service_->url("slow/"), QStringLiteral("example.com"));
        QVERIFY(WaitForStatus(*window_, QStringLiteral("Connected 127.0.0.1")));
        QTest::keyClick(window_->InputData, Qt::Key_Escape);
        QVERIFY(!SaveTypesOffered(*window_).contains(RdapJson));

        // An error without a body.
        AskServer(*window_, service_->url("ok/", /*badCertificate=*/true),
                  QStringLiteral("example.com"));
        QVERIFY(WaitForEnd(*window_));
        QVERIFY(window_->Sb->currentMessage().startsWith(
            QStringLiteral("エラーが発生しました。サーバーの証明書")));
        QVERIFY(!SaveTypesOffered(*window_).contains(RdapJson));

        // An error answer with a body is an answer shown.
        AskServer(*window_, service_->url("status/400/"), QStringLiteral("example.com"));
        QVERIFY(WaitForEnd(*window_));
        QVERIFY(SaveTypesOffered(*window_).contains(RdapJson));
    }

    // The header above an RDAP answer names the URL that answered, with no port-43 address of
    // the whois reply before it.
    void headerNamesTheUrlThatAnswered() {
        LoopbackWhoisServer whois({ReadQuery(), Send("port 43 reply\r\n")}, ServerEnd::Close,
                                  ServerPort::Whois);
        SKIP_UNLESS(whois.listening(), "port 43 on loopback needs root");
        AskServer(*window_, Latin1(whois.address()), QStringLiteral("example.com"));
        QVERIFY(WaitForStatus(*window_, QStringLiteral("Disconneted")));
        AskServer(*window_, service_->url("ok/"), QStringLiteral("example.com"));
        QVERIFY(WaitForStatus(*window_, QStringLiteral("Disconneted")));
        const QString header = window_->SbDetail->toolTip();
        QVERIFY2(header.startsWith(service_->url("ok/") + QStringLiteral("domain/example.com · ")),
                 qPrintable(header));
        // The whois reply's "(address:43)"; the service's own port may well begin with 43.
        QVERIFY2(!header.contains(QStringLiteral(":43)")), qPrintable(header));
    }

    void saveDoesNotOfferAnAnswerAfterAPort43Reply() {
        LoopbackWhoisServer whois({ReadQuery(), Send("port 43 reply\r\n")}, ServerEnd::Close,
                                  ServerPort::Whois);
        SKIP_UNLESS(whois.listening(), "port 43 on loopback needs root");
        AskServer(*window_, service_->url("ok/"), QStringLiteral("example.com"));
        QVERIFY(WaitForStatus(*window_, QStringLiteral("Disconneted")));
        QVERIFY(SaveTypesOffered(*window_).contains(RdapJson));
        AskServer(*window_, Latin1(whois.address()), QStringLiteral("example.com"));
        QVERIFY(QTest::qWaitFor([&] { return PaneHolds(*window_, "port 43 reply"); }, Patience));
        QVERIFY(WaitForStatus(*window_, QStringLiteral("Disconneted")));
        QCOMPARE(SaveTypesOffered(*window_), (QStringList{QStringLiteral("テキスト (*)"),
                                                          QStringLiteral("テキスト (UTF-8) (*)")}));
        // Nor does Ctrl+J read the RDAP answer's links for the port-43 reply (the window is
        // active again after the dialog, as it is for a user).
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*window_));
        QTest::keyClick(window_->InputData, Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(window_->Sb->currentMessage(), QStringLiteral("照会先が見つかりません"));
    }

    void handleWithoutUrlNamesTheKinds() {
        AskServer(*window_, QStringLiteral("rdap"), QStringLiteral("XXXX-ARIN"));
        QVERIFY(window_->Sb->currentMessage().startsWith(
            QStringLiteral("RDAP で検索できるのは IP アドレス、AS 番号、ドメイン名です")));
    }

  private:
    QTemporaryDir answers_;
    std::unique_ptr<LoopbackRdapService> service_;
    WindowPerCase window_;
};

SKIPPING_QTEST_MAIN(RdapWindowTest)
#include "RdapWindowTest.moc"
