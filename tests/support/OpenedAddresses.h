#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace brenmar::test {

// While it lives, stands in for the desktop's handler of web addresses and keeps every address
// the program asks it to open.
class OpenedAddresses : public QObject {
    Q_OBJECT
  public:
    OpenedAddresses();
    ~OpenedAddresses() override;
    OpenedAddresses(const OpenedAddresses&) = delete;
    OpenedAddresses& operator=(const OpenedAddresses&) = delete;

    QList<QUrl> opened;

  public slots:
    void open(const QUrl& url);
};

} // namespace brenmar::test
