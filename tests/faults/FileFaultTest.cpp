// Broken and oversized files beside the program, met by the real main window at its creation:
// a list file of 50 MB full of binary bytes, and logo pictures cut short or describing far more
// than they hold. What the window shows or which message the start-up gives, never a crash,
// and, where the build can watch its allocations, never a block larger than the file could
// describe.
#include "app/StartUp.h"
#include "platform/Application.h"
#include "platform/Cp932.h"
#include "platform/Exceptions.h"
#include "platform/LogoImage.h"
#include "platform/Settings.h"
#include "tests/support/BitmapFiles.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/WindowTestSupport.h"

#include <QElapsedTimer>

#include <random>

#if defined(__SANITIZE_ADDRESS__)
#define BRENMAR_WATCH_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRENMAR_WATCH_ALLOCATIONS 1
#endif
#endif

#ifdef BRENMAR_WATCH_ALLOCATIONS
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// The sanitizer runtime has the call; GCC ships no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*,
                                                                              std::size_t),
                                                         void (*onRelease)(const volatile void*));
#endif
#endif

using namespace brenmar;
using namespace brenmar::test;

namespace {

const QString ReadError = U("ストリームからの読み込みエラー");
const QString Invalid = U("ビットマップイメージが不正です");
constexpr std::size_t Megabyte = 1024 * 1024;

// The largest single allocation since the last reset, where the sanitizer's allocator reports
// them; 0 elsewhere.
std::size_t largestAllocation = 0;
#ifdef BRENMAR_WATCH_ALLOCATIONS
void OnAllocation(const volatile void* /*pointer*/, std::size_t size) {
    if (size > largestAllocation) {
        largestAllocation = size;
    }
}
void OnRelease(const volatile void* /*pointer*/) {}
#endif

// The outcome of making the main window: "loaded WxH" (a null picture is 0x0), or the message
// of the error that left its construction.
QString MakeWindow() {
    try {
        TZirerForm w;
        const QImage& picture = w.CMark->picture();
        return QStringLiteral("loaded %1x%2").arg(picture.width()).arg(picture.height());
    } catch (const Exception& error) {
        return QString::fromStdString(error.message());
    }
}

// Bytes 0x01 to 0xFF other than CR and LF.
Text NonBreakingBytes(std::size_t size, std::mt19937& random) {
    Text bytes(size, '\0');
    for (char& byte : bytes) {
        do {
            byte = static_cast<char>(1 + random() % 255);
        } while (byte == '\r' || byte == '\n');
    }
    return bytes;
}

// Lines of such bytes, of fewer than `longest` bytes each, `total` bytes in all.
std::vector<Text> BinaryLines(std::size_t total, std::size_t longest, std::mt19937& random) {
    std::vector<Text> lines;
    std::size_t size = 0;
    while (size < total) {
        lines.push_back(NonBreakingBytes(random() % longest, random));
        size += lines.back().size() + 2;
    }
    return lines;
}

// Bytes of every value, 0x00, CR and LF included.
Text AnyBytes(std::size_t size, std::mt19937& random) {
    Text bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

BitmapFile Paletted8(int width, int height) {
    std::vector<std::uint32_t> colors;
    for (std::uint32_t i = 0; i < 16; ++i) {
        colors.push_back(i * 0x111111);
    }
    return BitmapFile::Indexed(8, width, height, colors);
}

} // namespace

class FileFaultTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void bitmapCutAtEveryLength_data();
    void bitmapCutAtEveryLength();
    void bitmapDescribingMoreThanItHolds_data();
    void bitmapDescribingMoreThanItHolds();
    void startUpShowsTheBitmapMessage();
    void listOf50MegabytesWithBinaryBytes_data();
    void listOf50MegabytesWithBinaryBytes();

  private:
    std::unique_ptr<ExecutableFolderForTest> folder_;
    // The largest allocation of making a window with no files beside it.
    std::size_t windowAllocation_ = 0;
};

void FileFaultTest::initTestCase() {
#ifdef BRENMAR_WATCH_ALLOCATIONS
    __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease);
    const ExecutableFolderForTest empty;
    largestAllocation = 0;
    QCOMPARE(MakeWindow(), QStringLiteral("loaded 109x39")); // the designed logo
    windowAllocation_ = largestAllocation;
    qInfo("largest allocation of a window without files: %zu bytes", windowAllocation_);
#endif
}

void FileFaultTest::init() {
    folder_ = std::make_unique<ExecutableFolderForTest>();
}

void FileFaultTest::cleanup() {
    folder_.reset();
}

void FileFaultTest::bitmapCutAtEveryLength_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("outcome");
    // Headers of both kinds with a colour table, and a deep picture without one.
    BitmapFile core = Paletted8(4, 2);
    core.bitCount = 4;
    core.headerSize = 12;
    struct File {
        const char* name;
        std::string bytes;
        QString loaded;
    };
    const File files[] = {
        {"info header", Paletted8(4, 2).bytes(), QStringLiteral("loaded 4x2")},
        {"core header", core.bytes(), QStringLiteral("loaded 4x2")},
        {"24 bits", BitmapFile::Rgb24(3, 2).bytes(), QStringLiteral("loaded 3x2")}};
    for (const File& file : files) {
        QTest::addRow("%s, whole", file.name) << Bytes(file.bytes) << file.loaded;
        for (std::size_t length = 1; length < file.bytes.size(); ++length) {
            // Too short for the file header, inside the bitmap header, the colour table or the
            // pixels: the stream ends before the reader is done.
            QTest::addRow("%s, cut to %zu bytes", file.name, length)
                << Bytes(file.bytes.substr(0, length)) << ReadError;
        }
    }
    QTest::newRow("no bytes at all") << QByteArray() << QStringLiteral("loaded 0x0");
}

void FileFaultTest::bitmapCutAtEveryLength() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, outcome);
    folder_->write(QStringLiteral("mark.bmp"), bytes);
    QCOMPARE(MakeWindow(), outcome);
}

void FileFaultTest::bitmapDescribingMoreThanItHolds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("outcome");

    auto dimensions = [](int width, int height, int bits) {
        BitmapFile f = BitmapFile::Rgb24(width, height);
        f.bitCount = static_cast<std::uint16_t>(bits);
        f.pixels = std::string(8, '\0'); // far fewer than the rows need
        return Bytes(f.bytes());
    };
    QTest::newRow("largest dimensions, top-down")
        << dimensions(0x7FFFFFFF, -0x7FFFFFFF, 24) << Invalid;
    QTest::newRow("100000 x 100000") << dimensions(100000, 100000, 24) << Invalid;
    QTest::newRow("one row of 2^31 - 1 pixels") << dimensions(0x7FFFFFFF, 1, 1) << Invalid;
    // Sizes a logo may have, whose pixels are not in the file.
    QTest::newRow("4096 x 4096 at 24 bits, 8 bytes of pixels")
        << dimensions(4096, 4096, 24) << ReadError;
    QTest::newRow("16777216 rows of 1 pixel") << dimensions(1, 16777216, 1) << ReadError;
    QTest::newRow("4096 x 4096 at 32 bits, top-down") << dimensions(4096, -4096, 32) << ReadError;

    // A run-length coded picture may leave most pixels implied: it ends at once, all black.
    BitmapFile rle = BitmapFile::Indexed(8, 4096, 4096, {0x000000, 0xFFFFFF});
    rle.compression = 1;
    rle.pixels = std::string("\0\1", 2);
    QTest::newRow("run-length coded 4096 x 4096, ended at once")
        << Bytes(rle.bytes()) << QStringLiteral("loaded 4096x4096");

    BitmapFile table = Paletted8(2, 2);
    table.colorsUsed = 200; // 16 given
    QTest::newRow("colour table of 200 past the end") << Bytes(table.bytes()) << ReadError;
    table.colorsUsed = 0xFFFFFFFF;
    QTest::newRow("colour table of 2^32 - 1 at 8 bits") << Bytes(table.bytes()) << Invalid;
    BitmapFile deep = BitmapFile::Rgb24(2, 2);
    deep.colorsUsed = 0x40000000; // an optional table that cannot be there
    QTest::newRow("colour table of 2^30 at 24 bits") << Bytes(deep.bytes()) << ReadError;
    BitmapFile core = Paletted8(2, 2);
    core.headerSize = 12;
    std::string coreBytes = core.bytes();
    coreBytes.resize(14 + 12 + 100); // the table of 256 entries of three bytes is cut
    QTest::newRow("core header, colour table past the end") << Bytes(coreBytes) << ReadError;
    std::string farData = Paletted8(2, 2).bytes();
    farData[10] = farData[11] = farData[12] = '\xFF';
    QTest::newRow("pixels said to start past the end") << Bytes(farData) << ReadError;
}

void FileFaultTest::bitmapDescribingMoreThanItHolds() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, outcome);
    folder_->write(QStringLiteral("mark.bmp"), bytes);
    largestAllocation = 0;
    QCOMPARE(MakeWindow(), outcome);
#ifdef BRENMAR_WATCH_ALLOCATIONS
    // Uncompressed pixels take a bit of the file at least and four bytes of the picture; a
    // run-length coded picture is held to 2^24 pixels.
    const bool runLength =
        QTest::currentDataTag() == QStringLiteral("run-length coded 4096 x 4096, ended at once");
    const std::size_t allowed =
        std::max(windowAllocation_, runLength ? (std::size_t{4} << 24) + 4096
                                              : 32 * static_cast<std::size_t>(bytes.size()));
    QVERIFY2(largestAllocation <= allowed,
             qPrintable(QStringLiteral("an allocation of %1 bytes for a file of %2")
                            .arg(largestAllocation)
                            .arg(bytes.size())));
#endif
}

void FileFaultTest::startUpShowsTheBitmapMessage() {
    // The start-up shows the error in its message box and ends without a window.
    for (const auto& [bytes, message] :
         {std::pair{Bytes(Paletted8(4, 2).bytes().substr(0, 60)), ReadError + QLatin1Char('.')},
          std::pair{QByteArray("BM") + QByteArray(60, 'x'), Invalid + QLatin1Char('.')}}) {
        folder_->write(QStringLiteral("mark.bmp"), bytes);
        MessageBoxAnswerer answerer([] {
            for (QWidget* shown : QApplication::topLevelWidgets()) {
                QVERIFY(!shown->isVisible() || qobject_cast<QMessageBox*>(shown) != nullptr);
            }
        });
        QCOMPARE(RunBrenmarWhois(), 0);
        QVERIFY(answerer.shown.shown);
        QCOMPARE(answerer.shown.text, message);
        QCOMPARE(answerer.shown.icon, QMessageBox::Critical);
    }
}

void FileFaultTest::listOf50MegabytesWithBinaryBytes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QByteArray>>("entries");
    std::mt19937 random(5);
    auto entries = [](const std::vector<Text>& lines) {
        QList<QByteArray> out;
        for (const Text& line : lines) {
            out << Bytes(line);
        }
        return out;
    };

    // Lines of binary bytes with every kind of line end, then a 0x00 and bytes of any value:
    // the list is the lines, and nothing after the 0x00 is read.
    const std::vector<Text> lines = BinaryLines(30 * Megabyte, 20000, random);
    const char* const ends[] = {"\r\n", "\r", "\n"};
    Text file;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        file += lines[i];
        file += ends[i % 3];
    }
    file += '\0';
    file += AnyBytes(50 * Megabyte - file.size(), random);
    QTest::newRow("binary lines, 0x00 after 30 MB") << Bytes(file) << entries(lines);

    // A list that ends at its second line, followed by 50 MB of bytes of any value.
    Text early = "alpha\r\nbeta";
    early += '\0';
    early += AnyBytes(50 * Megabyte, random);
    QTest::newRow("0x00 on the second line") << Bytes(early) << entries({"alpha", "beta"});
}

void FileFaultTest::listOf50MegabytesWithBinaryBytes() {
    QFETCH(QByteArray, file);
    QFETCH(QList<QByteArray>, entries);
    folder_->write(QStringLiteral("Brenmar.LST"), file);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<TZirerForm> w;
    try {
        w = std::make_unique<TZirerForm>();
    } catch (const Exception& error) {
        QFAIL(error.what());
    }
    qInfo("window with a list file of %lld bytes made in %lld ms, %d entries",
          static_cast<long long>(file.size()), clock.elapsed(), w->ServerList->count());
    QCOMPARE(w->ServerList->count(), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const QByteArray& entry = entries.at(i);
        QCOMPARE(w->ServerList->itemText(i),
                 Cp932ToUnicode(TextView(entry.constData(), static_cast<std::size_t>(entry.size())))
                     .text);
    }
    QCOMPARE(w->ServerList->currentText(), QString::fromLatin1(DefaultWhoisServer));
    // A combo box that sizes itself to its entries measures the text of every one of them
    // when it is first shown: for megabytes of entries that holds the window up for minutes.
    qsizetype entryBytes = 0;
    for (const QByteArray& entry : entries) {
        entryBytes += entry.size();
    }
    const auto policy = w->ServerList->sizeAdjustPolicy();
    QVERIFY(entryBytes < qsizetype{Megabyte} || (policy != QComboBox::AdjustToContents &&
                                                 policy != QComboBox::AdjustToContentsOnFirstShow));
    clock.restart();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    qInfo("shown in %lld ms", clock.elapsed());
    QVERIFY(TakesTypedKeys(*w));
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    FileFaultTest test;
    return RunTestCases(test, argc, argv);
}

#include "FileFaultTest.moc"
