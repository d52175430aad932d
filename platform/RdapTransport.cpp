#include "platform/RdapTransport.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>

#include <algorithm>

namespace brenmar {
namespace {

// OpenSSL's own variable for the system's trust store, which Qt reads only from its fixed
// folders: the authorities it names are trusted as the system's are. Parsing a whole bundle
// takes a while, so it is done once, when RDAP is first used.
const QList<QSslCertificate>& SystemBundleCertificates() {
    static const QList<QSslCertificate> certificates = [] {
        const QString bundle = qEnvironmentVariable("SSL_CERT_FILE");
        return bundle.isEmpty() ? QList<QSslCertificate>()
                                : QSslCertificate::fromPath(bundle, QSsl::Pem);
    }();
    return certificates;
}

QByteArray UserAgent() {
    return QByteArrayLiteral("BrenmarWhois/" BRENMAR_PROGRAM_VERSION);
}

std::string Bytes(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

RdapTransport::RdapTransport(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)) {}

RdapTransport::~RdapTransport() {
    abort();
}

void RdapTransport::addTrustedCertificates(const QList<QSslCertificate>& certificates) {
    trusted_ += certificates;
}

void RdapTransport::get(const std::string& url, const std::string& accept) {
    abort();
    QNetworkRequest request(QUrl(QString::fromStdString(url), QUrl::StrictMode));
    request.setRawHeader("Accept", QByteArray::fromStdString(accept));
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    ssl.addCaCertificates(SystemBundleCertificates());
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
    connect(reply_, &QNetworkReply::redirected, this, &RdapTransport::signOfLife);
    connect(reply_, &QNetworkReply::encrypted, this, &RdapTransport::signOfLife);
    connect(reply_, &QNetworkReply::requestSent, this, &RdapTransport::signOfLife);
}

void RdapTransport::abort() {
    if (reply_ == nullptr) {
        return;
    }
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void RdapTransport::signOfLife() {
    if (events_ != nullptr) {
        events_->peerActive();
    }
}

void RdapTransport::metaDataChanged() {
    signOfLife();
    if (reply_ == nullptr) {
        return;
    }
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || begun_) {
        return;
    }
    const int code = status.toInt();
    // A redirect's own answer is no answer yet.
    if (code >= 300 && code < 400 && reply_->hasRawHeader("Location")) {
        return;
    }
    // Headers past its own limit Qt drops without a word, then waits for a body whose end it
    // no longer knows; an RDAP answer always has some (its media type at least).
    if (reply_->rawHeaderPairs().isEmpty()) {
        stopWith(QStringLiteral("応答ヘッダーが大きすぎるか壊れているため中止しました"));
        return;
    }
    qint64 headerBytes = 0;
    for (const QNetworkReply::RawHeaderPair& header : reply_->rawHeaderPairs()) {
        headerBytes += header.first.size() + header.second.size() + 4;
    }
    if (headerBytes > MaxHeaderBytes) {
        stopWith(QStringLiteral("応答ヘッダーが 64 KiB を超えるため中止しました"));
        return;
    }
    begun_ = true;
    response_.httpStatus = code;
    response_.retryAfter = Bytes(reply_->rawHeader("Retry-After"));
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > MaxAnswerBytes) {
        stopWith(QStringLiteral("答えが 64 MiB を超えるため中止しました"));
        return;
    }
    // Room for the body at once where its length is known and not compressed: growing a large
    // body step by step copies it again and again on the GUI thread.
    if (length.isValid() && !reply_->hasRawHeader("Content-Encoding")) {
        response_.body.reserve(static_cast<std::size_t>(length.toLongLong()));
    }
    if (events_ != nullptr) {
        events_->answerBegins(Bytes(reply_->url().toEncoded()));
    }
}

void RdapTransport::readyRead() {
    signOfLife();
    if (reply_ == nullptr) {
        return;
    }
    if (!takeAvailable()) {
        stopWith(QStringLiteral("答えが 64 MiB を超えるため中止しました"));
    }
}

bool RdapTransport::takeAvailable() {
    // Read straight into the body: a large answer is copied on the GUI thread once, not twice.
    const qint64 room = MaxAnswerBytes - static_cast<qint64>(response_.body.size());
    const qint64 wanted = std::min(room, reply_->bytesAvailable());
    if (wanted > 0) {
        const std::size_t had = response_.body.size();
        response_.body.resize(had + static_cast<std::size_t>(wanted));
        const qint64 got = reply_->read(response_.body.data() + had, wanted);
        response_.body.resize(had + static_cast<std::size_t>(std::max<qint64>(got, 0)));
    }
    return reply_->bytesAvailable() == 0;
}

void RdapTransport::replyFinished() {
    QNetworkReply* reply = reply_;
    if (reply == nullptr) {
        return;
    }
    if (!takeAvailable()) {
        stopWith(QStringLiteral("答えが 64 MiB を超えるため中止しました"));
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    const bool answered = begun_ && response_.httpStatus != 0;
    // An HTTP status other than 2xx is an answer, not a failure of the transport, whichever
    // error Qt files it under (400 and 418, for one, come as ProtocolInvalidOperationError,
    // 429 as UnknownContentError, which a body that does not decompress gives too).
    const bool httpStatusError = answered && response_.httpStatus >= 400 && !decompressionFailed();
    if (error != QNetworkReply::NoError && !httpStatusError) {
        response_.error = Bytes(transportError().toUtf8());
        // What arrived of a body that failed is neither what was sent nor what it meant.
        response_.body.clear();
    }
    reply_ = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    if (events_ != nullptr) {
        events_->finished(std::move(response_));
    }
}

void RdapTransport::stopWith(const QString& error) {
    RdapResponse response = std::move(response_);
    response.error = Bytes(error.toUtf8());
    response.body.clear();
    abort();
    if (events_ != nullptr) {
        events_->finished(std::move(response));
    }
}

bool RdapTransport::decompressionFailed() const {
    // Qt names no error of its own for it; its text is not translated.
    return reply_->error() == QNetworkReply::UnknownContentError &&
           reply_->hasRawHeader("Content-Encoding") &&
           (response_.httpStatus < 400 ||
            reply_->errorString().contains(QLatin1String("ecompress")));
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
    case QNetworkReply::UnknownContentError:
        if (decompressionFailed()) {
            return QStringLiteral("答えの圧縮 (%1) を解けません。壊れているか、解くと大きすぎます")
                .arg(QString::fromLatin1(reply_->rawHeader("Content-Encoding")));
        }
        return reply_->errorString();
    default:
        return reply_->errorString();
    }
}

} // namespace brenmar
