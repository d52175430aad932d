// The main window on a screen of two device pixels a pixel (QT_SCALE_FACTOR=2): the logo is
// painted from its own drawing for that density, not scaled up from the one-pixel picture.
#include "Unit1/form/ZirerForm.h"
#include "platform/LogoImage.h"
#include "resources/BuiltInPictures.h"
#include "tests/support/WindowTestSupport.h"

#include <QTest>

namespace brenmar {

class ScaledWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void logoIsSharpAtTwiceTheDensity();
};

void ScaledWindowTest::logoIsSharpAtTwiceTheDensity() {
    test::ExecutableFolderForTest folder;
    TZirerForm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.devicePixelRatio(), 2.0);

    const QImage shown = w.CMark->grab().toImage();
    const QImage sharp(LogoPicture.chopped(4) + QStringLiteral("@2x.png"));
    QCOMPARE(sharp.size(), QSize(218, 78));
    QVERIFY(shown.width() >= sharp.width() && shown.height() >= sharp.height());
    // Where the drawing is opaque, the screen shows exactly its pixels.
    int opaque = 0;
    for (int y = 0; y < sharp.height(); ++y) {
        for (int x = 0; x < sharp.width(); ++x) {
            const QColor drawn = sharp.pixelColor(x, y);
            if (drawn.alpha() == 255) {
                ++opaque;
                QCOMPARE(shown.pixelColor(x, y).rgb(), drawn.rgb());
            }
        }
    }
    QVERIFY(opaque > 1000);
}

} // namespace brenmar

QTEST_MAIN(brenmar::ScaledWindowTest)
#include "ScaledWindowTest.moc"
