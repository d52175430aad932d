#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <stdexcept>

namespace brenmar::test {

// tests/support/loopback_rdap.py as a child process: an HTTPS RDAP service on 127.0.0.1 with a
// certificate of its own test CA ("good" port) and a self-signed one ("bad" port). It ends when
// this object goes (its standard input closes) or after its lifetime.
class LoopbackRdapService {
  public:
    explicit LoopbackRdapService(const QStringList& arguments = {}) {
        const QString script = QString::fromUtf8(std::getenv("BRENMAR_SOURCE_DIR")) +
                               "/tests/support/loopback_rdap.py";
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("python3"),
                       QStringList{script, QStringLiteral("--lifetime"), QStringLiteral("90")} +
                           arguments);
        if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(30000)) {
            throw std::runtime_error("the loopback RDAP service did not start");
        }
        const QList<QByteArray> fields = process_.readLine().trimmed().split(' ');
        for (const QByteArray& field : fields) {
            const QByteArray value = field.mid(field.indexOf('=') + 1);
            if (field.startsWith("good=")) {
                good_ = value.toInt();
            } else if (field.startsWith("bad=")) {
                bad_ = value.toInt();
            } else if (field.startsWith("ca=")) {
                caPath_ = QString::fromUtf8(value);
                QFile file(caPath_);
                file.open(QIODevice::ReadOnly);
                ca_ = QSslCertificate::fromData(file.readAll());
            }
        }
        if (good_ == 0 || ca_.isEmpty()) {
            throw std::runtime_error("the loopback RDAP service said nothing usable");
        }
    }
    ~LoopbackRdapService() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    QString url(const QString& path, bool badCertificate = false) const {
        return QStringLiteral("https://127.0.0.1:%1/%2")
            .arg(badCertificate ? bad_ : good_)
            .arg(path);
    }
    const QList<QSslCertificate>& ca() const { return ca_; }
    // The CA's certificate file, for SSL_CERT_FILE.
    const QString& caPath() const { return caPath_; }

  private:
    QProcess process_;
    int good_ = 0;
    int bad_ = 0;
    QList<QSslCertificate> ca_;
    QString caPath_;
};

} // namespace brenmar::test
