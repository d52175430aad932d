#include "TransportEventLog.h"
#include "tests/support/LoopbackRdapService.h"

#include "platform/BootstrapRefresh.h"
#include "platform/RdapParts.h"
#include "platform/RdapTransport.h"
#include "rdap/RdapExchange.h"
#include "tests/support/QtTestRun.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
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
    void requestNamesWhatItAcceptsAndTheProgram();
    void exchangeEndsWhatTakesTooLong_data();
    void exchangeEndsWhatTakesTooLong();
    void abortRaisesNothing();
    void unknownCertificateAuthorityIsRefused();
    void bootstrapRefreshReplacesTheCopyOnceADay();
    void failedBootstrapRefreshKeepsTheCopy();

  private:
    // Runs one GET to its end.
    RdapResponse fetch(const QString& url, std::vector<std::string>* begins = nullptr);

    std::unique_ptr<LoopbackRdapService> service_;
};

RdapResponse RdapTransportTest::fetch(const QString& url, std::vector<std::string>* begins) {
    RdapTransport transport;
    TransportEventLog log;
    transport.setEvents(&log);
    transport.addTrustedCertificates(service_->ca());
    transport.get(url.toStdString(), RdapExchange::Accept);
    if (!log.waitForEnd(Patience)) {
        return {0, {}, {}, "no end within the test's patience"};
    }
    // Nothing more comes after the end.
    QTest::qWait(50);
    [&] { QCOMPARE(log.ends.size(), std::size_t{1}); }();
    [&] { QVERIFY(!transport.running()); }();
    if (begins) {
        *begins = log.begins;
    }
    return log.ends.front();
}

void RdapTransportTest::answersEndAsTheServerSaid_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bodyStart");
    QTest::addColumn<QByteArray>("retryAfter");
    QTest::addColumn<QString>("errorPart");
    const QByteArray ok = "{\"objectClassName\"";
    QTest::newRow("success") << "ok/domain/example.com" << 200 << ok << QByteArray() << QString();
    QTest::newRow("notFound") << "missing/domain/x.example" << 404
                              << QByteArray("{\"errorCode\":404") << QByteArray() << QString();
    // Qt files these two under another error than the other statuses: they are answers too.
    QTest::newRow("badRequestWithBody")
        << "status/400/domain/x.example" << 400
        << QByteArray("{\"errorCode\":400,\"title\":\"Status 400\"") << QByteArray() << QString();
    QTest::newRow("teapotWithBody")
        << "status/418/domain/x.example" << 418 << QByteArray("{\"errorCode\":418") << QByteArray()
        << QString();
    QTest::newRow("unavailable") << "status/503/domain/x.example" << 503
                                 << QByteArray("{\"errorCode\":503") << QByteArray() << QString();
    QTest::newRow("tooManyRequests")
        << "busy/domain/x.example" << 429 << QByteArray("{\"errorCode\":429") << QByteArray("120")
        << QString();
    QTest::newRow("redirect") << "redirect/domain/example.com" << 200 << ok << QByteArray()
                              << QString();
    QTest::newRow("redirectLoop") << "loop/domain/example.com" << 0 << QByteArray() << QByteArray()
                                  << QStringLiteral("転送が 5 回を超えました");
    QTest::newRow("httpsToHttpRefused")
        << "downgrade/domain/example.com" << 0 << QByteArray() << QByteArray()
        << QStringLiteral("https から http への転送は受け付けません");
    // Neither the compressed tail nor a part of the blanks is kept as the answer.
    QTest::newRow("gzipBomb") << "bomb/domain/example.com" << 200 << QByteArray() << QByteArray()
                              << QStringLiteral("答えの圧縮 (gzip) を解けません");
    // Past Qt's own limit, which drops them and waits for a body it cannot end.
    QTest::newRow("headersQtDrops")
        << "bigheaders/90/3000/domain/example.com" << 0 << QByteArray() << QByteArray()
        << QStringLiteral("応答ヘッダーが大きすぎるか壊れている");
    QTest::newRow("hugeHeaders") << "bigheaders/50/4000/domain/example.com" << 0 << QByteArray()
                                 << QByteArray() << QStringLiteral("応答ヘッダー");
    QTest::newRow("pastTheLimit") << "huge/domain/example.com" << 200 << QByteArray()
                                  << QByteArray()
                                  << QStringLiteral("答えが 64 MiB を超えるため中止しました");
}

void RdapTransportTest::answersEndAsTheServerSaid() {
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, bodyStart);
    QFETCH(QByteArray, retryAfter);
    QFETCH(QString, errorPart);
    std::vector<std::string> begins;
    const RdapResponse response = fetch(service_->url(path), &begins);
    const QString error = QString::fromStdString(response.error);
    QVERIFY2(error.contains(errorPart), qPrintable(error));
    QCOMPARE(errorPart.isEmpty(), error.isEmpty());
    QCOMPARE(response.httpStatus, status);
    const QByteArray body = QByteArray::fromStdString(response.body);
    QVERIFY2(body.startsWith(bodyStart), body.left(200).constData());
    // A failed request keeps no body: what arrived is not the answer.
    QCOMPARE(error.isEmpty() || body.isEmpty(), true);
    QCOMPARE(QByteArray::fromStdString(response.retryAfter), retryAfter);
    // The answer begins once, at the address reached, never for a redirect's own answer.
    if (status != 0) {
        const QString reached = path.startsWith("redirect/")
                                    ? service_->url("ok/" + path.mid(path.indexOf('/') + 1))
                                    : service_->url(path);
        QCOMPARE(begins, std::vector<std::string>{reached.toStdString()});
    } else {
        QVERIFY(begins.empty());
    }
}

void RdapTransportTest::malformedJsonKeepsItsBytes() {
    const RdapResponse response = fetch(service_->url("badjson/domain/example.com"));
    QCOMPARE(response.httpStatus, 200);
    QVERIFY(response.error.empty());
    QCOMPARE(response.body, std::string("{\"objectClassName\":\"domain\",\xff"));
}

void RdapTransportTest::requestNamesWhatItAcceptsAndTheProgram() {
    const RdapResponse response = fetch(service_->url("echo/domain/example.com"));
    QCOMPARE(response.httpStatus, 200);
    const QJsonObject echo =
        QJsonDocument::fromJson(QByteArray::fromStdString(response.body)).object();
    QCOMPARE(echo["accept"].toString(),
             QStringLiteral("application/rdap+json, application/json;q=0.9"));
    // The program and its version, as the About window names them.
    QVERIFY2(QRegularExpression(QStringLiteral("^BrenmarWhois/\\d+\\.\\d+\\.\\d+"))
                 .match(echo["userAgent"].toString())
                 .hasMatch(),
             qPrintable(echo["userAgent"].toString()));
}

namespace {

// The window as the exchange sees it, recording what it is given.
class RecordingWindow : public RdapWindow {
  public:
    Text queryText() const override { return "example.com"; }
    std::string queryUtf8() const override { return "example.com"; }
    Text serverText() const override { return {}; }
    void setStatusText(const std::string& utf8) override { status = utf8; }
    void appendLines(const std::vector<Text>& added) override {
        lines.insert(lines.end(), added.begin(), added.end());
    }
    void querySent(const Text& /*query*/) override {}
    void replyEnded(ReplyEnd /*how*/) override {}
    void rdapAnswerFrom(const std::string& /*url*/) override {}
    void rdapAnswerBegins() override {}
    void rdapAnswerEnds(const std::vector<AnswerLink>& /*links*/) override {}
    std::string status;
    std::vector<std::string> lines;
};

// A service is named: no whois server is ever offered.
class NoWhoisHint : public WhoisHintApi {
  public:
    std::string whoisServerFor(const RdapQuery& /*query*/) const override { return {}; }
};

} // namespace

void RdapTransportTest::exchangeEndsWhatTakesTooLong_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("line");
    // A byte every 0.2 s is never silent, and never ends.
    QTest::newRow("drip") << "drip/"
                          << QStringLiteral(
                                 "エラー: 答えが 2 秒以内に届き終わらないため中止しました");
    // Headers that never end.
    QTest::newRow("hugeHeaders")
        << "halfheaders/"
        << QStringLiteral("エラー: 応答ヘッダーが 1 秒間届き終わらないため中止しました");
    QTest::newRow("silence") << "slow/"
                             << QStringLiteral("エラー: 1 秒間データが届かないため中止しました");
}

void RdapTransportTest::exchangeEndsWhatTakesTooLong() {
    QFETCH(QString, base);
    QFETCH(QString, line);
    RecordingWindow window;
    QTemporaryDir folder;
    RdapParts parts(window, folder.path().toStdString(), folder.path().toStdString(), QUrl(),
                    {std::chrono::seconds(1), std::chrono::seconds(2), std::chrono::seconds(60)});
    parts.transport().addTrustedCertificates(service_->ca());
    parts.exchange().start({ServerChoice::Kind::RdapBaseUrl, service_->url(base).toStdString()},
                           NoWhoisHint());
    QVERIFY(QTest::qWaitFor([&] { return !parts.exchange().running(); }, Patience));
    QVERIFY(!window.lines.empty());
    QCOMPARE(QString::fromStdString(window.lines.back()), line);
    QVERIFY(parts.exchange().answerToSave() == nullptr);
}

void RdapTransportTest::abortRaisesNothing() {
    RdapTransport transport;
    TransportEventLog log;
    transport.setEvents(&log);
    transport.addTrustedCertificates(service_->ca());
    transport.get(service_->url("slow/domain/example.com").toStdString(), "application/rdap+json");
    QVERIFY(QTest::qWaitFor([&] { return !log.begins.empty(); }, Patience));
    transport.abort();
    QVERIFY(!transport.running());
    QTest::qWait(300);
    QVERIFY(log.ends.empty());
}

void RdapTransportTest::unknownCertificateAuthorityIsRefused() {
    const RdapResponse response =
        fetch(service_->url("ok/domain/example.com", /*badCertificate=*/true));
    QVERIFY2(QString::fromStdString(response.error)
                 .startsWith(QStringLiteral("サーバーの証明書を検証できません")),
             response.error.c_str());
    QCOMPARE(response.httpStatus, 0);
    QVERIFY(response.body.empty());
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
