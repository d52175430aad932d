// Prints figures for three hostile RDAP answers served over loopback HTTPS into the real main
// window (Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise): an answer of nearly
// 64 MiB of contact entities, one object of 100 000 keys, and an array of nearly 64 MiB of
// one-digit numbers. For each: the longest stretch the window's event loop did not run (wall, and
// the GUI thread's own CPU), the time from Enter to the end of the answer in the pane, and
// `jq . > /dev/null` on the same file in the same run.
//
//   rdap_window_bench [big|keys|numbers ...]

#include "BigAnswer.h"

#include "Unit1/form/ZirerForm.h"
#include "Unit1/pane/OutputPane.h"
#include "bench/window/StallMeter.h"
#include "platform/Application.h"
#include "platform/ExecutableFolder.h"
#include "tests/support/LoopbackRdapService.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace brenmar;
using namespace brenmar::bench;

namespace {

constexpr std::size_t Cap = std::size_t{64} * 1024 * 1024;
constexpr int GiveUpMs = 600000;

std::string OneObjectOfKeys(int keys) {
    std::string json = R"({"objectClassName":"domain","ldhName":"keys.example")";
    for (int i = 0; i < keys; ++i) {
        json += ",\"k" + std::to_string(i) + "\":" + std::to_string(i % 10);
    }
    return json + "}";
}

std::string OneArrayOfDigits(std::size_t bytes) {
    std::string json = R"({"objectClassName":"domain","ldhName":"numbers.example","x":[0)";
    json.reserve(bytes);
    while (json.size() + 4 < bytes) {
        json += ",7";
    }
    return json + "]}";
}

double MsSince(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double JqMs(const std::string& path) {
    QElapsedTimer clock;
    clock.start();
    const std::string command = "jq . '" + path + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return -1;
    }
    return MsSince(clock);
}

void RunOne(const test::LoopbackRdapService& service, const std::string& name,
            const std::string& path, std::size_t bytes) {
    QTemporaryDir folder; // no server list, no logo
    OverrideExecutableFolderForTesting(folder.path().toStdString() + "/");
    TZirerForm window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::printf("the main window was not exposed\n");
    }
    window.ServerList->setEditText(service.url("files/"));
    window.InputData->setText(QString::fromStdString(name));
    window.InputData->setFocus();
    QTest::qWait(200);

    QEventLoop loop;
    QElapsedTimer clock;
    double doneMs = 0;
    QString endStatus;
    StallMeter stalls(50);
    QObject::connect(window.Sb, &QStatusBar::messageChanged, [&](const QString& status) {
        if (status == QStringLiteral("Disconneted") ||
            status.startsWith(QStringLiteral("エラー"))) {
            doneMs = MsSince(clock);
            endStatus = status;
            // Half a second more, so that a stall the last lines leave behind counts too.
            QTimer::singleShot(500, &loop, &QEventLoop::quit);
        }
    });
    QTimer::singleShot(GiveUpMs, &loop, &QEventLoop::quit);
    stalls.start();
    clock.start();
    QTest::keyClick(window.InputData, Qt::Key_Return);
    loop.exec();
    stalls.stop();
    const int lines = window.Info->lineCount();
    window.close();
    OverrideExecutableFolderForTesting("");
    std::printf("%-8s %9zu bytes: longest block %8.1f ms wall, %8.1f ms CPU; to the end %9.1f ms "
                "(%d lines, \"%s\"); jq . %8.1f ms\n",
                name.c_str(), bytes, stalls.longestGapMs(), stalls.longestCpuGapMs(), doneMs, lines,
                endStatus.toStdString().c_str(), JqMs(path));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("BRENMAR_SOURCE_DIR", BRENMAR_SOURCE_DIR);
    std::vector<std::string> wanted;
    for (int i = 1; i < argc; ++i) {
        wanted.emplace_back(argv[i]);
    }
    if (wanted.empty()) {
        wanted = {"big", "keys", "numbers"};
    }
    QTemporaryDir files;
    std::vector<std::pair<std::string, std::size_t>> written;
    for (const std::string& kind : wanted) {
        // The query's name is the file's: the service serves /files/domain/NAME from there.
        const std::string name = kind + ".example";
        const std::string json = kind == "big"    ? BigAnswer(Cap - 4096)
                                 : kind == "keys" ? OneObjectOfKeys(100000)
                                                  : OneArrayOfDigits(Cap - 64);
        const std::string path = files.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << json;
        written.emplace_back(name, json.size());
    }
    Application application(argc, argv);
    const test::LoopbackRdapService service({QStringLiteral("--files"), files.path(),
                                             QStringLiteral("--lifetime"), QStringLiteral("1200")});
    qputenv("SSL_CERT_FILE", service.caPath().toUtf8());
    for (const auto& [name, bytes] : written) {
        RunOne(service, name, files.path().toStdString() + "/" + name, bytes);
    }
    return 0;
}
