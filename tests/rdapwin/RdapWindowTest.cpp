// The main window asking RDAP: an https URL in the server box sends the query to that service
// (a loopback one whose test CA the process trusts through SSL_CERT_FILE), the answer's lines
// reach the pane, Escape stops a slow answer with "中断しました", a 404 reads as no data, and a
// host name still goes to port 43's exchange.

#include "tests/support/LoopbackRdapService.h"

#include "tests/support/MainWindowFixture.h"
#include "tests/support/QtTestRun.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace brenmar;
using namespace brenmar::test;

namespace {

constexpr int Patience = 20000;

bool WaitForStatus(TZirerForm& w, const QString& text) {
    return QTest::qWaitFor([&] { return w.Sb->currentMessage() == text; }, Patience);
}

} // namespace

class RdapWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        service_ = std::make_unique<LoopbackRdapService>();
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
        QVERIFY(WaitForStatus(*window_, QStringLiteral("エラーが発生しました。HTTP 404")));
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

    void handleWithoutUrlNamesTheKinds() {
        AskServer(*window_, QStringLiteral("rdap"), QStringLiteral("XXXX-ARIN"));
        QVERIFY(window_->Sb->currentMessage().startsWith(
            QStringLiteral("RDAP で検索できるのは IP アドレス、AS 番号、ドメイン名です")));
    }

  private:
    std::unique_ptr<LoopbackRdapService> service_;
    WindowPerCase window_;
};

SKIPPING_QTEST_MAIN(RdapWindowTest)
#include "RdapWindowTest.moc"
