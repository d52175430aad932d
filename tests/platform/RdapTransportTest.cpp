#include "tests/support/LoopbackRdapService.h"

#include "platform/BootstrapRefresh.h"
#include "platform/RdapTransport.h"
#include "tests/support/QtTestRun.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace brenmar;
using namespace brenmar::test;

namespace {

constexpr int Patience = 20000; // milliseconds any single wait may take

} // namespace

class RdapTransportTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { service_ = std::make_unique<LoopbackRdapService>(); }
    void cleanupTestCase() { service_.reset(); }

    void answersEndAsTheServerSaid_data();
    void answersEndAsTheServerSaid();
    void malformedJsonKeepsItsBytes();
    void answerPastTheLimitIsCut();
    void abortRaisesNothing();
    void silenceEndsTheRequest();
    void unknownCertificateAuthorityIsRefused();
    void bootstrapRefreshReplacesTheCopyOnceADay();
    void failedBootstrapRefreshKeepsTheCopy();

  private:
    // Runs one GET to its end.
    RdapResponse fetch(RdapTransport& transport, const QString& url, QStringList* hosts = nullptr);

    std::unique_ptr<LoopbackRdapService> service_;
};

RdapResponse RdapTransportTest::fetch(RdapTransport& transport, const QString& url,
                                      QStringList* hosts) {
    QSignalSpy finished(&transport, &RdapTransport::finished);
    QSignalSpy begins(&transport, &RdapTransport::answerBegins);
    transport.addTrustedCertificates(service_->ca());
    transport.get(QUrl(url));
    if (!finished.wait(Patience)) {
        return {0, {}, {}, QStringLiteral("no end within the test's patience")};
    }
    [&] { QCOMPARE(finished.count(), 1); }();
    if (hosts) {
        for (const auto& arguments : begins) {
            *hosts << arguments.at(0).toString();
        }
    }
    return finished.at(0).at(0).value<RdapResponse>();
}

void RdapTransportTest::answersEndAsTheServerSaid_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bodyStart");
    QTest::addColumn<QByteArray>("retryAfter");
    QTest::addColumn<QString>("errorPart");
    QTest::newRow("success") << "ok/domain/example.com" << 200 << QByteArray("{\"objectClassName\"")
                             << QByteArray() << QString();
    QTest::newRow("notFound") << "missing/domain/x.example" << 404
                              << QByteArray("{\"errorCode\":404") << QByteArray() << QString();
    QTest::newRow("tooManyRequests")
        << "busy/domain/x.example" << 429 << QByteArray("{\"errorCode\":429") << QByteArray("120")
        << QString();
    QTest::newRow("redirect") << "redirect/domain/example.com" << 200
                              << QByteArray("{\"objectClassName\"") << QByteArray() << QString();
    QTest::newRow("redirectLoop") << "loop/domain/example.com" << 0 << QByteArray() << QByteArray()
                                  << QStringLiteral("転送が 5 回を超えました");
    QTest::newRow("httpsToHttpRefused")
        << "downgrade/domain/example.com" << 0 << QByteArray() << QByteArray()
        << QStringLiteral("https から http への転送は受け付けません");
}

void RdapTransportTest::answersEndAsTheServerSaid() {
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, bodyStart);
    QFETCH(QByteArray, retryAfter);
    QFETCH(QString, errorPart);
    RdapTransport transport;
    QStringList hosts;
    const RdapResponse response = fetch(transport, service_->url(path), &hosts);
    QVERIFY2(response.error.contains(errorPart), qPrintable(response.error));
    QCOMPARE(errorPart.isEmpty(), response.error.isEmpty());
    QCOMPARE(response.httpStatus, status);
    QVERIFY(response.body.startsWith(bodyStart));
    QCOMPARE(response.retryAfter, retryAfter);
    // The answer begins once, from the server that gave it, never for a redirect's own answer.
    QCOMPARE(hosts, status != 0 ? QStringList{QStringLiteral("127.0.0.1")} : QStringList{});
    QVERIFY(!transport.running());
}

void RdapTransportTest::malformedJsonKeepsItsBytes() {
    RdapTransport transport;
    const RdapResponse response = fetch(transport, service_->url("badjson/domain/example.com"));
    QCOMPARE(response.httpStatus, 200);
    QVERIFY(response.error.isEmpty());
    QCOMPARE(response.body, QByteArray("{\"objectClassName\":\"domain\",\xff"));
}

void RdapTransportTest::answerPastTheLimitIsCut() {
    RdapTransport transport;
    const RdapResponse response = fetch(transport, service_->url("huge/domain/example.com"));
    QCOMPARE(response.error, QStringLiteral("答えが 64 MiB を超えるため中止しました"));
    QCOMPARE(response.body.size(), RdapTransport::MaxAnswerBytes);
}

void RdapTransportTest::abortRaisesNothing() {
    RdapTransport transport;
    transport.addTrustedCertificates(service_->ca());
    QSignalSpy begins(&transport, &RdapTransport::answerBegins);
    QSignalSpy finished(&transport, &RdapTransport::finished);
    transport.get(QUrl(service_->url("slow/domain/example.com")));
    QVERIFY(begins.wait(Patience));
    transport.abort();
    QVERIFY(!transport.running());
    QTest::qWait(300);
    QCOMPARE(finished.count(), 0);
}

void RdapTransportTest::silenceEndsTheRequest() {
    RdapTransport transport;
    transport.setIdleLimit(std::chrono::milliseconds(700));
    const RdapResponse response = fetch(transport, service_->url("slow/domain/example.com"));
    QCOMPARE(response.error, QStringLiteral("30 秒間データが届かないため中止しました"));
    QCOMPARE(response.body, QByteArray("{\"objectClassName\":"));
}

void RdapTransportTest::unknownCertificateAuthorityIsRefused() {
    RdapTransport transport;
    const RdapResponse response =
        fetch(transport, service_->url("ok/domain/example.com", /*badCertificate=*/true));
    QVERIFY2(response.error.startsWith(QStringLiteral("サーバーの証明書を検証できません")),
             qPrintable(response.error));
    QCOMPARE(response.httpStatus, 0);
    QVERIFY(response.body.isEmpty());
}

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// IANA's four files as the loopback service serves them: the service for .com differs from the
// copy's.
void WriteIanaFiles(const QString& folder, const QByteArray& comService) {
    WriteFile(folder + "/dns.json", "{\"services\":[[[\"com\"],[\"" + comService + "\"]]]}");
    WriteFile(folder + "/ipv4.json", "{\"services\":[[[\"192.0.2.0/24\"],[\"https://a/\"]]]}");
    WriteFile(folder + "/ipv6.json", "{\"services\":[[[\"2001:db8::/32\"],[\"https://a/\"]]]}");
    WriteFile(folder + "/asn.json", "{\"services\":[[[\"1-10\"],[\"https://a/\"]]]}");
}

} // namespace

void RdapTransportTest::bootstrapRefreshReplacesTheCopyOnceADay() {
    QTemporaryDir iana;
    QTemporaryDir user;
    WriteIanaFiles(iana.path(), "https://new.example/");
    LoopbackRdapService service({QStringLiteral("--files"), iana.path()});
    BootstrapRefresh refresh(user.path().toStdString(), QUrl(service.url("files/")));
    refresh.transport().addTrustedCertificates(service.ca());
    QSignalSpy refreshed(&refresh, &BootstrapRefresh::refreshed);
    QSignalSpy failed(&refresh, &BootstrapRefresh::failed);
    refresh.refreshIfDue();
    QVERIFY(refreshed.wait(Patience));
    QCOMPARE(failed.count(), 0);
    for (const char* name : {"dns.json", "ipv4.json", "ipv6.json", "asn.json"}) {
        QCOMPARE(ReadFile(user.path() + "/" + name), ReadFile(iana.path() + "/" + name));
    }
    // Within the day nothing is fetched again.
    WriteIanaFiles(iana.path(), "https://newer.example/");
    refresh.refreshIfDue();
    QVERIFY(!refresh.running());
    QTest::qWait(300);
    QCOMPARE(refreshed.count(), 1);
    QVERIFY(ReadFile(user.path() + "/dns.json").contains("https://new.example/"));
}

void RdapTransportTest::failedBootstrapRefreshKeepsTheCopy() {
    QTemporaryDir iana;
    QTemporaryDir user;
    // IANA's side serves three good files and one that is no bootstrap file.
    WriteIanaFiles(iana.path(), "https://new.example/");
    WriteFile(iana.path() + "/asn.json", "<html>maintenance</html>");
    const QByteArray copy = "{\"services\":[[[\"com\"],[\"https://old.example/\"]]]}";
    WriteFile(user.path() + "/dns.json", copy);
    // A copy older than a day is due for a refresh.
    QFile old(user.path() + "/dns.json");
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-2),
                            QFileDevice::FileModificationTime));
    old.close();
    LoopbackRdapService service({QStringLiteral("--files"), iana.path()});
    BootstrapRefresh refresh(user.path().toStdString(), QUrl(service.url("files/")));
    refresh.transport().addTrustedCertificates(service.ca());
    QSignalSpy failed(&refresh, &BootstrapRefresh::failed);
    refresh.refreshIfDue();
    QVERIFY(failed.wait(Patience));
    QCOMPARE(failed.count(), 1);
    QVERIFY2(failed.at(0).at(0).toString().contains(QStringLiteral("asn.json")),
             qPrintable(failed.at(0).at(0).toString()));
    QCOMPARE(ReadFile(user.path() + "/dns.json"), copy);
    QVERIFY(!QFile::exists(user.path() + "/ipv4.json"));
    // The failed attempt counts: no second attempt the same day.
    refresh.refreshIfDue();
    QVERIFY(!refresh.running());
}

SKIPPING_QTEST_MAIN(RdapTransportTest)
#include "RdapTransportTest.moc"
