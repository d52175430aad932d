// The real executables, each copied alone into a fresh folder and run under the offscreen
// platform with a probe plugin inside that opens the About window through the main window's
// About command and reports what the windows show (see AboutProbe.cpp).
#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What the probe did not report.
const QString Absent = QStringLiteral("<absent>");

struct Run {
    int exitCode = -1;
    QMap<QString, QString> seen;
};

Run RunWithProbe(const QString& executable, const QString& folder) {
    const QString copy = folder + QStringLiteral("/BrenmarWhois");
    QFile::copy(executable, copy);
    QFile::setPermissions(copy, QFile::permissions(executable));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(PROBE_PLUGIN_PATH));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
                       QStringLiteral("brenmaraboutprobe"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(copy, {});
    Run run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0) {
            run.seen.insert(QString::fromUtf8(line.left(equals)),
                            QString::fromUtf8(line.mid(equals + 1)));
        }
    }
    return run;
}

QString BuiltInLogoPixel() {
    const QImage logo(QStringLiteral(BRENMAR_SOURCE_PATH "/resources/pictures/logo.png"));
    return logo.pixelColor(8, 16).name();
}

} // namespace

class AboutExecutablesTest : public QObject {
    Q_OBJECT
  private slots:
    void aboutWindowOfTheRealProgram_data();
    void aboutWindowOfTheRealProgram();
};

void AboutExecutablesTest::aboutWindowOfTheRealProgram_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QByteArray>("markBmp"); // empty: no file
    QTest::addColumn<QVariantMap>("expected");

    const QString logo = BuiltInLogoPixel();
    const QVariantMap shownAndClosed{{"about.hiddenAtStart", "1"},
                                     {"about.caption", "バージョン情報"},
                                     {"about.product", "BrenmarWhois"},
                                     {"about.focus", "OKButton"},
                                     {"about.result", "1"},
                                     {"error", Absent}};
    QVariantMap withData = shownAndClosed;
    withData.insert({{"about.fileVersion", "3.3.3.4"},
                     {"about.copyright", BRENMAR_EXPECTED_NOTICE},
                     {"main.logo", logo},
                     {"about.logo", logo}});
    QVariantMap withoutData = shownAndClosed;
    withoutData.insert({{"about.fileVersion", ""},
                        {"about.copyright", ""},
                        {"main.logo", logo},
                        {"about.logo", logo}});
    QVariantMap ownLogo = withData;
    ownLogo.insert({{"main.logo", "#ff0000"}, {"about.logo", "#ff0000"}});

    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray redBmp;
    {
        QBuffer buffer(&redBmp);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "BMP");
    }

    QTest::newRow("with version data") << BRENMAR_EXECUTABLE << QByteArray() << withData;
    QTest::newRow("built without version data")
        << BRENMAR_NOVERSION_EXECUTABLE << QByteArray() << withoutData;
    QTest::newRow("mark.bmp beside the executable") << BRENMAR_EXECUTABLE << redBmp << ownLogo;
    QTest::newRow("mark.bmp that is not a bitmap")
        << BRENMAR_EXECUTABLE << QByteArray("not a picture\n")
        << QVariantMap{{"error", "ビットマップイメージが不正です."},
                       {"windows.shown", "0"},
                       {"about.caption", Absent},
                       {"main.logo", Absent}};
}

void AboutExecutablesTest::aboutWindowOfTheRealProgram() {
    QFETCH(QString, executable);
    QFETCH(QByteArray, markBmp);
    QFETCH(QVariantMap, expected);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (!markBmp.isEmpty()) {
        QFile mark(folder.filePath(QStringLiteral("mark.bmp")));
        QVERIFY(mark.open(QIODevice::WriteOnly));
        mark.write(markBmp);
    }
    const Run run = RunWithProbe(executable, folder.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(!run.seen.contains(QStringLiteral("probe")),
             qPrintable(run.seen.value(QStringLiteral("probe"))));
    for (auto item = expected.cbegin(); item != expected.cend(); ++item) {
        QCOMPARE(QPair(item.key(), run.seen.value(item.key(), Absent)),
                 QPair(item.key(), item.value().toString()));
    }
}

QTEST_GUILESS_MAIN(AboutExecutablesTest)
#include "AboutExecutablesTest.moc"
