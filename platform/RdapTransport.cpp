#include "platform/RdapTransport.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>

namespace brenmar {

RdapTransport::RdapTransport(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)) {
    // OpenSSL's own variable for the system's trust store, which Qt reads only from its fixed
    // folders: the authorities it names are trusted as the system's are.
    const QString bundle = qEnvironmentVariable("SSL_CERT_FILE");
    if (!bundle.isEmpty()) {
        trusted_ = QSslCertificate::fromPath(bundle, QSsl::Pem);
    }
    idle_.setSingleShot(true);
    idle_.setInterval(IdleLimit);
    connect(&idle_, &QTimer::timeout, this,
            [this] { stopWith(QStringLiteral("30 秒間データが届かないため中止しました")); });
}

RdapTransport::~RdapTransport() {
    abort();
}

void RdapTransport::addTrustedCertificates(const QList<QSslCertificate>& certificates) {
    trusted_ += certificates;
}

void RdapTransport::get(const QUrl& url, const QByteArray& accept) {
    abort();
    QNetworkRequest request(url);
    request.setRawHeader("Accept", accept);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QCoreApplication::applicationName().toUtf8() + "/" +
                          QCoreApplication::applicationVersion().toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!trusted_.isEmpty()) {
        ssl.addCaCertificates(trusted_);
    }
    request.setSslConfiguration(ssl);

    response_ = {};
    begun_ = false;
    sslErrors_.clear();
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &RdapTransport::metaDataChanged);
    connect(reply_, &QNetworkReply::readyRead, this, &RdapTransport::readyRead);
    connect(reply_, &QNetworkReply::finished, this, &RdapTransport::replyFinished);
    connect(reply_, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        for (const QSslError& error : errors) {
            sslErrors_ +=
                (sslErrors_.isEmpty() ? QString() : QStringLiteral("; ")) + error.errorString();
        }
    });
    // Any sign of the peer restarts the idle limit, the redirects' answers included.
    connect(reply_, &QNetworkReply::redirected, &idle_, qOverload<>(&QTimer::start));
    connect(reply_, &QNetworkReply::encrypted, &idle_, qOverload<>(&QTimer::start));
    idle_.start();
}

void RdapTransport::abort() {
    idle_.stop();
    if (reply_ == nullptr) {
        return;
    }
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void RdapTransport::metaDataChanged() {
    idle_.start();
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || begun_) {
        return;
    }
    const int code = status.toInt();
    // A redirect's own answer is no answer yet.
    if (code >= 300 && code < 400 && reply_->hasRawHeader("Location")) {
        return;
    }
    begun_ = true;
    response_.httpStatus = code;
    response_.retryAfter = reply_->rawHeader("Retry-After");
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > MaxAnswerBytes) {
        stopWith(QStringLiteral("答えが 64 MiB を超えるため中止しました"));
        return;
    }
    emit answerBegins(reply_->url().host());
}

void RdapTransport::readyRead() {
    idle_.start();
    const qint64 room = MaxAnswerBytes - response_.body.size();
    response_.body += reply_->read(room);
    if (reply_->bytesAvailable() > 0) {
        stopWith(QStringLiteral("答えが 64 MiB を超えるため中止しました"));
    }
}

void RdapTransport::replyFinished() {
    idle_.stop();
    QNetworkReply* reply = reply_;
    if (reply == nullptr) {
        return;
    }
    response_.body += reply->readAll().left(MaxAnswerBytes - response_.body.size());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool answered = status.isValid() && begun_;
    // An HTTP status other than 2xx is an answer, not a failure of the transport.
    const bool httpStatusError = reply->error() >= QNetworkReply::ContentAccessDenied &&
                                 reply->error() <= QNetworkReply::UnknownServerError &&
                                 reply->error() != QNetworkReply::ProtocolUnknownError &&
                                 reply->error() != QNetworkReply::ProtocolInvalidOperationError &&
                                 reply->error() != QNetworkReply::ProtocolFailure;
    if (reply->error() != QNetworkReply::NoError && !(answered && httpStatusError)) {
        response_.error = transportError();
    }
    reply_ = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    emit finished(response_);
}

void RdapTransport::stopWith(const QString& error) {
    RdapResponse response = response_;
    response.error = error;
    abort();
    emit finished(response);
}

QString RdapTransport::transportError() const {
    switch (reply_->error()) {
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("サーバーの証明書を検証できません: ") +
               (sslErrors_.isEmpty() ? reply_->errorString() : sslErrors_);
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("https から http への転送は受け付けません");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("転送が %1 回を超えました").arg(MaxRedirects);
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("サーバーが見つかりません: ") + reply_->url().host();
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("サーバーに接続を拒否されました");
    default:
        return reply_->errorString();
    }
}

} // namespace brenmar
