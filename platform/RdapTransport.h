#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace brenmar {

// What one RDAP request ended with.
struct RdapResponse {
    // The answer's HTTP status; 0 when none arrived.
    int httpStatus = 0;
    // The bytes of the answer's body as they arrived (up to the size limit when cut there).
    QByteArray body;
    // The Retry-After header of the answer, when it has one.
    QByteArray retryAfter;
    // Why the request failed, in Japanese; empty when an answer arrived whole, whatever its
    // status.
    QString error;
};

// One HTTPS GET at a time over Qt Network, raising events only; the window's RDAP exchange holds
// it and reacts. Certificates are verified against the system's authorities and those added
// with addTrustedCertificates (never fewer), the file that OpenSSL's SSL_CERT_FILE names counting
// as the system's; a certificate error is an error. Redirects are
// followed up to five times and never from https to http; an answer past 64 MiB, or 30 s
// without a byte, ends the request with an error.
class RdapTransport : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 MaxAnswerBytes = qint64{64} * 1024 * 1024;
    static constexpr int MaxRedirects = 5;
    static constexpr std::chrono::milliseconds IdleLimit{30000};

    explicit RdapTransport(QObject* parent = nullptr);
    ~RdapTransport() override;

    void addTrustedCertificates(const QList<QSslCertificate>& certificates);
    // Shortens the time without bytes after which a request fails (tests).
    void setIdleLimit(std::chrono::milliseconds limit) { idle_.setInterval(limit); }

    // Starts a GET of `url` asking for `accept`; a request still running is dropped silently.
    void get(const QUrl& url, const QByteArray& accept = "application/rdap+json");
    // Ends the running request; no event of it follows.
    void abort();
    bool running() const { return reply_ != nullptr; }

  signals:
    // The answer's status and headers arrived (after any redirects), from `host`.
    void answerBegins(const QString& host);
    void finished(const brenmar::RdapResponse& response);

  private:
    void metaDataChanged();
    void readyRead();
    void replyFinished();
    void stopWith(const QString& error);
    QString transportError() const;

    QNetworkAccessManager* network_;
    QNetworkReply* reply_ = nullptr;
    QList<QSslCertificate> trusted_;
    QTimer idle_;
    RdapResponse response_;
    bool begun_ = false;
    QString sslErrors_;
};

} // namespace brenmar
