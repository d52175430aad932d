// The built-in pictures against the two palettes a desktop may use, and their drawings for
// denser screens as the toolkit picks them.
#include "resources/BuiltInPictures.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

namespace brenmar {
namespace {

const QColor LightWindow(239, 239, 239);
const QColor DarkWindow(45, 45, 45);

// Pixels of `picture`, drawn on `background`, that stand apart from it: far enough in colour
// for the eye to tell them from the window around the picture.
int ContrastingPixels(const QImage& picture, const QColor& background) {
    QImage canvas(picture.size(), QImage::Format_RGB32);
    canvas.fill(background);
    {
        QPainter painter(&canvas);
        painter.drawImage(0, 0, picture);
    }
    int count = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const QColor c = canvas.pixelColor(x, y);
            const int dr = c.red() - background.red();
            const int dg = c.green() - background.green();
            const int db = c.blue() - background.blue();
            if (dr * dr + dg * dg + db * db >= 100 * 100) {
                ++count;
            }
        }
    }
    return count;
}

QImage Comparable(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { RegisterBuiltInPictures(); }
    void legibleOnLightAndDark_data();
    void legibleOnLightAndDark();
    void sharpDrawingsForDenserScreens_data();
    void sharpDrawingsForDenserScreens();
    void applicationIconInEverySize();
};

void PicturesTest::legibleOnLightAndDark_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("least");
    // A toolbar picture needs a stroke's worth of pixels; the logo a tenth of its area.
    for (int i = 0; i < 9; ++i) {
        QTest::addRow("toolbar %d", i) << ToolbarPicture(i) << 30;
    }
    QTest::newRow("logo") << LogoPicture << 109 * 39 / 10;
    QTest::newRow("icon") << IconPicture << 100;
}

void PicturesTest::legibleOnLightAndDark() {
    QFETCH(QString, path);
    QFETCH(int, least);
    const QImage picture(path);
    QVERIFY(!picture.isNull());
    QVERIFY2(ContrastingPixels(picture, LightWindow) >= least, "faint on a light palette");
    QVERIFY2(ContrastingPixels(picture, DarkWindow) >= least, "faint on a dark palette");
}

void PicturesTest::sharpDrawingsForDenserScreens_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    for (int i = 0; i < 9; ++i) {
        QTest::addRow("toolbar %d", i) << ToolbarPicture(i) << QSize(16, 16);
    }
    QTest::newRow("logo") << LogoPicture << QSize(109, 39);
}

void PicturesTest::sharpDrawingsForDenserScreens() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QIcon sharp = SharpPicture(path);
    const QString stem = path.chopped(4);
    for (int density : {1, 2, 3}) {
        const QPixmap pixmap = sharp.pixmap(size, density);
        QCOMPARE(pixmap.size(), size * density);
        QCOMPARE(pixmap.devicePixelRatio(), qreal(density));
        // The drawing made for this density, not another one scaled.
        const QString file = density == 1 ? path : stem + QStringLiteral("@%1x.png").arg(density);
        QCOMPARE(Comparable(pixmap.toImage()), Comparable(QImage(file)));
    }
}

void PicturesTest::applicationIconInEverySize() {
    const QIcon icon = ApplicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    }
}

} // namespace brenmar

QTEST_MAIN(brenmar::PicturesTest)
#include "PicturesTest.moc"
