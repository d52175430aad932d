// The logo's bitmap reader on real files: what it accepts, how it places the pixels, and which
// error each kind of broken file gives.
#include "platform/BitmapLoader.h"
#include "platform/Exceptions.h"
#include "tests/support/BitmapFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <fstream>

using namespace brenmar;
using brenmar::test::BitmapFile;

namespace {

std::string WriteFile(const QTemporaryDir& dir, const std::string& bytes) {
    const std::string path = dir.filePath(QStringLiteral("mark.bmp")).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The error a load throws, as "class: message", or "loaded" when it throws none.
QString Outcome(const std::string& path) {
    try {
        LoadBitmapFile(path);
        return QStringLiteral("loaded");
    } catch (const EReadError& error) {
        return QStringLiteral("EReadError: ") + QString::fromStdString(error.message());
    } catch (const EInvalidGraphic& error) {
        return QStringLiteral("EInvalidGraphic: ") + QString::fromStdString(error.message());
    } catch (const EFOpenError& error) {
        return QStringLiteral("EFOpenError: ") + QString::fromStdString(error.message());
    }
}

const QString ReadError = QStringLiteral("EReadError: ストリームからの読み込みエラー");
const QString Invalid = QStringLiteral("EInvalidGraphic: ビットマップイメージが不正です");

} // namespace

class BitmapLoaderTest : public QObject {
    Q_OBJECT
  private slots:
    void brokenFiles_data();
    void brokenFiles();
    void missingFileCannotBeOpened();
    void emptyFileIsEmptyPicture();
    void pixelsOfEveryDepth_data();
    void pixelsOfEveryDepth();
    void runLengthCoded();
    void designedLogoReadsAsQtReadsIt();

  private:
    QTemporaryDir dir_;
};

void BitmapLoaderTest::brokenFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("outcome");

    const BitmapFile good = BitmapFile::Rgb24(2, 2);
    const std::string valid = good.bytes();
    auto bytes = [](const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); };

    QTest::newRow("valid") << bytes(valid) << QStringLiteral("loaded");
    QTest::newRow("shorter than the file header") << bytes(valid.substr(0, 13)) << ReadError;
    QTest::newRow("one byte") << QByteArray("B") << ReadError;
    QTest::newRow("file header only") << bytes(valid.substr(0, 14)) << ReadError;
    QTest::newRow("ends inside the info header") << bytes(valid.substr(0, 30)) << ReadError;
    QTest::newRow("text instead of a bitmap")
        << QByteArray("This is no picture at all, just some words.\r\n") << Invalid;
    QTest::newRow("signature BA") << bytes("BA" + valid.substr(2)) << Invalid;
    QTest::newRow("pixel data cut short") << bytes(valid.substr(0, valid.size() - 1)) << ReadError;

    BitmapFile b = good;
    b.headerSize = 20;
    QTest::newRow("unknown header size") << bytes(b.bytes()) << Invalid;
    b = good;
    b.width = 0;
    QTest::newRow("zero width") << bytes(b.bytes()) << Invalid;
    b = good;
    b.height = 0;
    QTest::newRow("zero height") << bytes(b.bytes()) << Invalid;
    b = good;
    b.width = -2;
    QTest::newRow("negative width") << bytes(b.bytes()) << Invalid;
    b = good;
    b.width = 1000000;
    b.height = 1000000;
    QTest::newRow("absurd dimensions") << bytes(b.bytes()) << Invalid;
    b = good;
    b.width = 0x7FFFFFFF;
    b.height = -0x7FFFFFFF;
    QTest::newRow("largest dimensions, top-down") << bytes(b.bytes()) << Invalid;
    b = good;
    b.bitCount = 3;
    QTest::newRow("three bits per pixel") << bytes(b.bytes()) << Invalid;
    b = good;
    b.planes = 2;
    QTest::newRow("two planes") << bytes(b.bytes()) << Invalid;
    b = good;
    b.compression = 4; // JPEG inside
    QTest::newRow("JPEG compression") << bytes(b.bytes()) << Invalid;
    b = good;
    b.compression = 1; // RLE8 with 24 bits
    QTest::newRow("RLE8 at 24 bits") << bytes(b.bytes()) << Invalid;

    BitmapFile indexed = BitmapFile::Indexed(8, 2, 2, {0xFF0000, 0x00FF00});
    indexed.colorsUsed = 2;
    QTest::newRow("8 bits, table complete") << bytes(indexed.bytes()) << QStringLiteral("loaded");
    indexed.colorsUsed = 200; // the table now reaches past the file's end
    QTest::newRow("colour table past the end") << bytes(indexed.bytes()) << ReadError;
    indexed.colorsUsed = 300;
    QTest::newRow("more colours than 8 bits address") << bytes(indexed.bytes()) << Invalid;
    b = good;
    b.colorsUsed = 0xFFFFFFFF; // a table for palette devices that cannot be there
    QTest::newRow("24 bits, huge optional table") << bytes(b.bytes()) << ReadError;
}

void BitmapLoaderTest::brokenFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, outcome);
    QCOMPARE(Outcome(WriteFile(dir_, bytes.toStdString())), outcome);
}

void BitmapLoaderTest::missingFileCannotBeOpened() {
    const std::string path = dir_.filePath(QStringLiteral("表/none.bmp")).toStdString();
    QCOMPARE(Outcome(path), QStringLiteral("EFOpenError: ファイル ") +
                                QString::fromStdString(path) + QStringLiteral(" は開けません"));
}

void BitmapLoaderTest::emptyFileIsEmptyPicture() {
    QVERIFY(LoadBitmapFile(WriteFile(dir_, "")).isNull());
}

void BitmapLoaderTest::pixelsOfEveryDepth_data() {
    QTest::addColumn<QByteArray>("bytes");
    auto bytes = [](const BitmapFile& f) {
        const std::string s = f.bytes();
        return QByteArray(s.data(), qsizetype(s.size()));
    };
    // Every file holds the same 3 x 2 picture: top row red, green, blue; bottom row white,
    // black, yellow.
    QTest::newRow("24 bits, bottom-up") << bytes(BitmapFile::Rgb24(3, 2));
    BitmapFile topDown = BitmapFile::Rgb24(3, 2);
    topDown.height = -2;
    QTest::newRow("24 bits, top-down") << bytes(topDown);
    BitmapFile core = BitmapFile::Rgb24(3, 2);
    core.headerSize = 12;
    QTest::newRow("24 bits, core header") << bytes(core);
    QTest::newRow("32 bits") << bytes(BitmapFile::Direct(32, 3, 2, false));
    QTest::newRow("32 bits, bit fields") << bytes(BitmapFile::Direct(32, 3, 2, true));
    QTest::newRow("16 bits, 5-5-5") << bytes(BitmapFile::Direct(16, 3, 2, false));
    QTest::newRow("16 bits, 5-6-5 bit fields") << bytes(BitmapFile::Direct(16, 3, 2, true));
    QTest::newRow("8 bits") << bytes(BitmapFile::Indexed(8, 3, 2, BitmapFile::TestColors()));
    QTest::newRow("4 bits") << bytes(BitmapFile::Indexed(4, 3, 2, BitmapFile::TestColors()));
    BitmapFile coreIndexed = BitmapFile::Indexed(4, 3, 2, BitmapFile::TestColors());
    coreIndexed.headerSize = 12;
    QTest::newRow("4 bits, core header") << bytes(coreIndexed);
}

void BitmapLoaderTest::pixelsOfEveryDepth() {
    QFETCH(QByteArray, bytes);
    const QImage image = LoadBitmapFile(WriteFile(dir_, bytes.toStdString()));
    QCOMPARE(image.size(), QSize(3, 2));
    const QRgb expected[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                 {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 0)}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            QCOMPARE(QColor(image.pixel(x, y)), QColor(expected[y][x]));
        }
    }
}

void BitmapLoaderTest::runLengthCoded() {
    // 4 x 2 at 8 bits: the bottom row is a run of colour 1, the top row two literal pixels and
    // a run; a palette index past the table draws black.
    BitmapFile rle = BitmapFile::Indexed(8, 4, 2, {0x000000, 0xFF0000, 0x0000FF});
    rle.compression = 1;
    rle.pixels = std::string("\x04\x01"
                             "\x00\x00"
                             "\x00\x03\x02\x01\x07\x00"
                             "\x01\x02"
                             "\x00\x01",
                             14);
    const QImage image = LoadBitmapFile(WriteFile(dir_, rle.bytes()));
    QCOMPARE(image.size(), QSize(4, 2));
    for (int x = 0; x < 4; ++x) {
        QCOMPARE(QColor(image.pixel(x, 1)), QColor(Qt::red));
    }
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::blue));
    QCOMPARE(QColor(image.pixel(1, 0)), QColor(Qt::red));
    QCOMPARE(QColor(image.pixel(2, 0)), QColor(Qt::black));
    QCOMPARE(QColor(image.pixel(3, 0)), QColor(Qt::blue));

    // A stream that stops early leaves the rest black instead of failing.
    rle.pixels = std::string("\x02\x01", 2);
    const QImage cut = LoadBitmapFile(WriteFile(dir_, rle.bytes()));
    QCOMPARE(QColor(cut.pixel(1, 1)), QColor(Qt::red));
    QCOMPARE(QColor(cut.pixel(2, 1)), QColor(Qt::black));
    QCOMPARE(QColor(cut.pixel(0, 0)), QColor(Qt::black));
}

void BitmapLoaderTest::designedLogoReadsAsQtReadsIt() {
    // The logo's sharpest drawing as a 24-bit bitmap, the form a user's "mark.bmp" takes.
    const QImage logo(qEnvironmentVariable("BRENMAR_SOURCE_DIR") +
                      QStringLiteral("/resources/pictures/logo@3x.png"));
    QVERIFY(!logo.isNull());
    const QString path = dir_.filePath(QStringLiteral("logo.bmp"));
    QVERIFY(logo.convertToFormat(QImage::Format_RGB888).save(path, "BMP"));
    const QImage ours = LoadBitmapFile(path.toStdString());
    QCOMPARE(ours.size(), QSize(327, 117));
    QCOMPARE(ours, QImage(path).convertToFormat(ours.format()));
}

QTEST_GUILESS_MAIN(BitmapLoaderTest)
#include "BitmapLoaderTest.moc"
