#include "platform/JapaneseSystemLocale.h"

#include <QByteArray>
#include <QLocale>

namespace brenmar {

int& MakeSystemLocaleJapanese(int& argc) {
    // LC_ALL outranks every other variable Qt looks at.
    const QByteArray before = qgetenv("LC_ALL");
    qputenv("LC_ALL", "ja_JP.UTF-8");
    static_cast<void>(QLocale::system());
    if (before.isNull()) {
        qunsetenv("LC_ALL");
    } else {
        qputenv("LC_ALL", before);
    }
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    return argc;
}

} // namespace brenmar
