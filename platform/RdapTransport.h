#pragma once

#include "rdap/RdapTransportApi.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace brenmar {

// One HTTPS GET at a time over Qt Network. Certificates are verified against the system's
// authorities and those added with addTrustedCertificates (never fewer), the file that OpenSSL's
// SSL_CERT_FILE names counting as the system's (read once, at the first request of the run); a
// certificate error is an error. Redirects are followed up to five times and never from https to
// http; an answer past 64 MiB, headers past 64 KiB (or past Qt's own limit, beyond which it drops
// them), or a body that does not decompress end the request with an error. Time limits are the
// caller's.
class RdapTransport : public QObject, public RdapTransportApi {
    Q_OBJECT
  public:
    static constexpr qint64 MaxAnswerBytes = qint64{64} * 1024 * 1024;
    static constexpr qint64 MaxHeaderBytes = qint64{64} * 1024;
    static constexpr int MaxRedirects = 5;

    explicit RdapTransport(QObject* parent = nullptr);
    ~RdapTransport() override;

    void addTrustedCertificates(const QList<QSslCertificate>& certificates);

    void setEvents(RdapTransportEvents* events) override { events_ = events; }
    void get(const std::string& url, const std::string& accept) override;
    void abort() override;
    bool running() const override { return reply_ != nullptr; }

  private:
    void metaDataChanged();
    void readyRead();
    void replyFinished();
    void stopWith(const QString& error);
    QString transportError() const;
    bool decompressionFailed() const;
    void signOfLife();
    // Moves what has arrived into the body; false when more is there than the limit leaves room
    // for.
    bool takeAvailable();

    QNetworkAccessManager* network_;
    RdapTransportEvents* events_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    QList<QSslCertificate> trusted_;
    RdapResponse response_;
    bool begun_ = false;
    QString sslErrors_;
};

} // namespace brenmar
