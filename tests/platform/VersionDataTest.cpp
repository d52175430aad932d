// The version data format and the reading of it from an ELF file: this test program carries
// the same data as the real executable, built by the same CMake function.
#include "platform/VersionInfoData.h"
#include "platform/VersionInfoElf.h"
#include "tests/platform/VersionBlob.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace brenmar;
using brenmar::test::Entries;
using brenmar::test::OneTableBlob;
using brenmar::test::ProgramLikeBlob;
using brenmar::test::VersionBlob;

namespace {

std::string OwnExecutable() {
    return std::filesystem::canonical("/proc/self/exe").string();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Put(std::string& bytes, std::size_t offset, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

std::uint64_t Get(const std::string& bytes, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

} // namespace

class VersionDataTest : public QObject {
    Q_OBJECT
  private slots:
    void parsesEntries_data();
    void parsesEntries();
    void everyTruncationIsNoData();
    void executableCarriesTheVersionTable();
    void unreadableFilesGiveNoData_data();
    void unreadableFilesGiveNoData();
};

void VersionDataTest::parsesEntries_data() {
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<bool>("hasData");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("fileVersion");
    QTest::addColumn<QString>("copyright");

    const auto row = [](const char* name, const std::string& blob, bool hasData,
                        const char* translation, const char* fileVersion, const char* copyright) {
        QTest::newRow(name) << QByteArray(blob.data(), static_cast<qsizetype>(blob.size()))
                            << hasData << translation << fileVersion << copyright;
    };
    row("as the program carries it", ProgramLikeBlob("(C) Brenmar"), true, "041103A4", "3.3.3.4",
        "(C) Brenmar");
    row("ampersand kept", ProgramLikeBlob("Brenmar & Partners"), true, "041103A4", "3.3.3.4",
        "Brenmar & Partners");
    row("missing entry is empty", OneTableBlob(0x0411, 932, "041103A4", {{"FileVersion", "1"}}),
        true, "041103A4", "1", "");
    row("digits padded and upper case",
        OneTableBlob(0x0009, 0x04E4, "000904E4", {{"FileVersion", "2"}}), true, "000904E4", "2",
        "");
    row("table of another translation is not used",
        OneTableBlob(0x0409, 1252, "041103A4", {{"FileVersion", "2"}}), true, "040904E4", "", "");
    row("first of two entries wins",
        OneTableBlob(0x0411, 932, "041103A4", {{"FileVersion", "1"}, {"FileVersion", "2"}}), true,
        "041103A4", "1", "");
    row("keys match whole", OneTableBlob(0x0411, 932, "041103A4", {{"FileVersionX", "1"}}), true,
        "041103A4", "", "");
    row("bytes after the tables ignored", ProgramLikeBlob("(C)") + std::string("\0junk", 5), true,
        "041103A4", "3.3.3.4", "(C)");
    row("no translation",
        VersionBlob()
            .raw("BRVI")
            .u16(1)
            .version(1, 0, 0, 0)
            .version(1, 0, 0, 0)
            .u16(0)
            .u16(1)
            .text("041103A4")
            .u16(1)
            .text("FileVersion")
            .text("1")
            .bytes(),
        true, "", "", "");
    row("empty input", "", false, "", "", "");
    row("wrong magic", "BRVX" + ProgramLikeBlob("(C)").substr(4), false, "", "", "");
    row("unknown format", VersionBlob().raw("BRVI").u16(2).bytes() + ProgramLikeBlob("").substr(6),
        false, "", "", "");
    row("entry count beyond the data",
        VersionBlob()
            .raw("BRVI")
            .u16(1)
            .version(1, 0, 0, 0)
            .version(1, 0, 0, 0)
            .u16(1)
            .u16(0x0411)
            .u16(932)
            .u16(1)
            .text("041103A4")
            .u16(0xFFFF)
            .text("FileVersion")
            .text("1")
            .bytes(),
        false, "", "", "");
    row("translation count beyond the data",
        VersionBlob()
            .raw("BRVI")
            .u16(1)
            .version(1, 0, 0, 0)
            .version(1, 0, 0, 0)
            .u16(0xFFFF)
            .u16(0x0411)
            .u16(932)
            .bytes(),
        false, "", "", "");
}

void VersionDataTest::parsesEntries() {
    QFETCH(QByteArray, blob);
    QFETCH(bool, hasData);
    QFETCH(QString, translation);
    QFETCH(QString, fileVersion);
    QFETCH(QString, copyright);

    const auto data =
        ParseVersionData(std::string_view(blob.constData(), static_cast<std::size_t>(blob.size())));
    QCOMPARE(data.has_value(), hasData);
    if (!data) {
        return;
    }
    const std::string table = FirstTranslationName(*data);
    QCOMPARE(QString::fromStdString(table), translation);
    QCOMPARE(QString::fromStdString(StringEntry(*data, table, "FileVersion")), fileVersion);
    QCOMPARE(QString::fromStdString(StringEntry(*data, table, "LegalCopyright")), copyright);
}

void VersionDataTest::everyTruncationIsNoData() {
    const std::string blob = ProgramLikeBlob("Copyright (C) Brenmar");
    QVERIFY(ParseVersionData(blob).has_value());
    for (std::size_t length = 0; length < blob.size(); ++length) {
        if (ParseVersionData(std::string_view(blob).substr(0, length))) {
            QFAIL(qPrintable(QStringLiteral("data cut at %1 bytes was accepted").arg(length)));
        }
    }
}

void VersionDataTest::executableCarriesTheVersionTable() {
    const auto section = ReadElfSection(OwnExecutable(), VersionDataSectionName);
    QVERIFY(section.has_value());
    const auto data = ParseVersionData(*section);
    QVERIFY(data.has_value());

    const std::array<std::uint16_t, 4> fixed{3, 3, 3, 4};
    QVERIFY(data->fixedFileVersion == fixed);
    QVERIFY(data->fixedProductVersion == fixed);
    QCOMPARE(data->translations.size(), std::size_t{1});
    QCOMPARE(data->translations[0].language, std::uint16_t{0x0411});
    QCOMPARE(data->translations[0].codePage, std::uint16_t{932});
    QCOMPARE(data->stringTables.size(), std::size_t{1});

    const Entries expected{{"CompanyName", ""},
                           {"FileDescription", ""},
                           {"FileVersion", "3.3.3.4"},
                           {"InternalName", ""},
                           {"LegalCopyright", BRENMAR_EXPECTED_NOTICE},
                           {"LegalTrademarks", ""},
                           {"OriginalFilename", ""},
                           {"ProductName", "BrenmarWhois"},
                           {"ProductVersion", "1.0.0.0"},
                           {"Comments", ""}};
    QCOMPARE(data->stringTables[0].name, std::string("041103A4"));
    QVERIFY(data->stringTables[0].entries == expected);
    QVERIFY(!std::string(BRENMAR_EXPECTED_NOTICE).empty());
}

void VersionDataTest::unreadableFilesGiveNoData_data() {
    QTest::addColumn<QByteArray>("fileBytes");
    const std::string exe = ReadAll(OwnExecutable());
    const auto row = [](const char* name, const std::string& bytes) {
        QTest::newRow(name) << QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    };
    const auto patched = [&exe](std::size_t offset, std::uint64_t value, std::size_t width) {
        std::string bytes = exe;
        Put(bytes, offset, value, width);
        return bytes;
    };
    row("empty file", "");
    row("text file", "not an executable\n");
    row("ELF header only", exe.substr(0, 64));
    row("cut before the end", exe.substr(0, exe.size() - 1));
    row("32-bit class", patched(4, 1, 1));
    row("big-endian", patched(5, 2, 1));
    row("section headers past the end", patched(0x28, exe.size(), 8));
    row("section headers offset overflows", patched(0x28, ~std::uint64_t{0} - 8, 8));
    row("section header entries too small", patched(0x3A, 32, 2));
    row("name table index out of range", patched(0x3E, Get(exe, 0x3C, 2), 2));

    // The section's name spelt differently in the section name table: nothing is found.
    const std::uint64_t namesHeader = Get(exe, 0x28, 8) + Get(exe, 0x3E, 2) * Get(exe, 0x3A, 2);
    const std::uint64_t namesOffset = Get(exe, namesHeader + 24, 8);
    const std::string name = std::string(VersionDataSectionName) + '\0';
    const std::size_t at = exe.find(name, namesOffset);
    QVERIFY(at != std::string::npos && at < namesOffset + Get(exe, namesHeader + 32, 8));
    std::string renamed = exe;
    renamed[at + name.size() - 2] = 'X';
    row("no section of that name", renamed);
}

void VersionDataTest::unreadableFilesGiveNoData() {
    QFETCH(QByteArray, fileBytes);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("file")).toStdString();
    WriteAll(path, fileBytes.toStdString());
    QVERIFY(!ReadElfSection(path, VersionDataSectionName).has_value());
    QVERIFY(!ReadElfSection(path + ".missing", VersionDataSectionName).has_value());
}

QTEST_GUILESS_MAIN(VersionDataTest)
#include "VersionDataTest.moc"
