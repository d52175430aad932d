// 自動 in the real main window over real TCP to whois servers on loopback port 43: the TLD
// table beside the executable names the registry, whose referral leads to the registrar; a
// registry's refusal for too many queries is said on the status bar and ends the chain.
#include "Unit1/form/ZirerForm.h"
#include "Unit1/pane/OutputPane.h"
#include "platform/Application.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/WindowTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace brenmar;
using namespace brenmar::test;

namespace {

constexpr int Patience = 10000;

QByteArray Bytes(const Text& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::unique_ptr<LoopbackWhoisServer> Replying(const Text& reply) {
    return std::make_unique<LoopbackWhoisServer>(std::vector<ServerStep>{ReadQuery(), Send(reply)},
                                                 ServerEnd::Close, ServerPort::Whois);
}

} // namespace

class AutoQueryWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { folder_ = std::make_unique<ExecutableFolderForTest>(); }
    void cleanup() { folder_.reset(); }
    void rateLimitIsSaidAndTheReplyStays();
    void autoAsksTheTldsRegistryThenTheRegistrarUntilARateLimit();
    void rdapWithoutAServiceOffersTheWhoisServerAsALink();

  private:
    std::unique_ptr<ExecutableFolderForTest> folder_;
};

void AutoQueryWindowTest::rateLimitIsSaidAndTheReplyStays() {
    const auto server = Replying("WHOIS LIMIT EXCEEDED - SEE WWW.PIR.ORG/WHOIS FOR DETAILS\r\n");
    SKIP_UNLESS(server->listening(), "port 43 on loopback needs root");
    auto w = ShownWindow();
    AskServer(*w, Latin1(server->address()), QStringLiteral("example.org"));
    const QString status =
        U("問い合わせ回数の制限を超えました（") + Latin1(server->address()) + U("）");
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), status, Patience);
    QVERIFY(w->Info->text().find("WHOIS LIMIT EXCEEDED") != Text::npos);
    QCOMPARE(Bytes(server->query()), QByteArray("example.org\r\n"));
}

void AutoQueryWindowTest::autoAsksTheTldsRegistryThenTheRegistrarUntilARateLimit() {
    const auto next = Replying("domain: never asked\r\n");
    SKIP_UNLESS(next->listening(), "port 43 on loopback needs root");
    const auto registrar = Replying("Cannot process your search request.\r\n\r\n"
                                    "Service currently unavailable due to incoming of a large "
                                    "amount of\r\nrequests.\r\n"
                                    "Registrar WHOIS Server: " +
                                    next->address() + "\r\n");
    const auto registry = Replying(
        "Domain Name: EXAMPLE.TEST\r\nRegistrar WHOIS Server: " + registrar->address() + "\r\n");
    // A fresh copy of IANA's file in the configuration folder: no refresh is due.
    QTemporaryDir home;
    const ConfigHomeForTest configHome(home.path());
    QDir().mkpath(home.path() + QStringLiteral("/BrenmarWhois/rdap"));
    QFile dns(home.path() + QStringLiteral("/BrenmarWhois/rdap/dns.json"));
    QVERIFY(dns.open(QIODevice::WriteOnly));
    dns.write(R"({"services":[[["com"],["https://rdap.example/"]]]})");
    dns.close();
    folder_->makeFolder(QStringLiteral("autoquery"));
    folder_->write(QStringLiteral("autoquery/tld-whois.txt"),
                   QByteArray("test\t") + registry->address().c_str() + "\n");
    folder_->write(QStringLiteral("autoquery/rdap-supplement.txt"), {});
    folder_->write(QStringLiteral("autoquery/jpnic-space.txt"), {});

    auto w = ShownWindow();
    // A name in Unicode goes out as its A-labels.
    AskServer(*w, U("自動"), U("例え．test"));
    const QString status =
        U("問い合わせ回数の制限を超えました（") + Latin1(registrar->address()) + U("）");
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), status, Patience);
    QCOMPARE(Bytes(registry->query()), QByteArray("xn--r8jz45g.test\r\n"));
    QCOMPARE(Bytes(registrar->query()), QByteArray("xn--r8jz45g.test\r\n"));
    QVERIFY(next->query().empty());
    // Each hop is a reply of its own under a header band saying where and why; the detail field
    // says what the newest band does. The pane's bytes are the servers' only.
    const Text pane = w->Info->text();
    QCOMPARE(pane.find(U("自動: ").toStdString()), Text::npos);
    QVERIFY(w->SbDetail->toolTip().startsWith(U("自動: ") + Latin1(registry->address()) +
                                              U(" の照会先 → ") + Latin1(registrar->address())));
    // The server box keeps 自動; the query box what was typed.
    QCOMPARE(w->ServerList->currentText(), U("自動"));
    QCOMPARE(w->InputData->text(), U("例え．test"));
}

// RDAP names no service for the TLD: the status bar names the TLD's whois server from 自動's
// table, and the pane shows it as a line whose host is a link, which Ctrl+J follows.
void AutoQueryWindowTest::rdapWithoutAServiceOffersTheWhoisServerAsALink() {
    const auto registry = Replying("Domain Name: EXAMPLE.TEST\r\n");
    SKIP_UNLESS(registry->listening(), "port 43 on loopback needs root");
    QTemporaryDir home;
    const ConfigHomeForTest configHome(home.path());
    folder_->makeFolder(QStringLiteral("rdap"));
    folder_->write(QStringLiteral("rdap/dns.json"),
                   R"({"services":[[["com"],["https://rdap.example/"]]]})");
    folder_->makeFolder(QStringLiteral("autoquery"));
    folder_->write(QStringLiteral("autoquery/tld-whois.txt"),
                   QByteArray("test\t") + registry->address().c_str() + "\n");
    folder_->write(QStringLiteral("autoquery/rdap-supplement.txt"), {});
    folder_->write(QStringLiteral("autoquery/jpnic-space.txt"), {});
    auto w = ShownWindow();
    AskServer(*w, QStringLiteral("RDAP"), QStringLiteral("example.test"));
    const QString host = Latin1(registry->address());
    QCOMPARE(w->Sb->currentMessage(), U("RDAP サービスが見つかりません。whois サーバー ") + host +
                                          U(" (ポート 43) で検索できます"));
    QVERIFY(PaneHolds(*w, "whois サーバー: " + registry->address()));
    QVERIFY(w->Info->linkAt(PointOn(*w->Info, host)).has_value());

    QTest::keyClick(w->InputData, Qt::Key_J, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(registry->done(), true, Patience);
    QCOMPARE(w->ServerList->currentText(), host);
    QCOMPARE(Bytes(registry->query()), QByteArray("example.test\r\n"));
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    AutoQueryWindowTest test;
    return RunTestCases(test, argc, argv);
}
#include "AutoQueryWindowTest.moc"
