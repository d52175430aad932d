#include "servers/ServerList.h"

#include "servers/TextListFile.h"
#include "tests/support/TestFiles.h"
#include "text/Exceptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace brenmar {
namespace {

using Lines = std::vector<Text>;

TEST(ServerListItems, FindExactGivesTheFirstSameEntry) {
    const ServerListItems items({"alpha", "beta", "ALPHA", ""});
    EXPECT_EQ(items.findExact("Alpha"), 0);
    EXPECT_EQ(items.findExact("BETA"), 1);
    EXPECT_EQ(items.findExact(""), 3);
    EXPECT_EQ(items.findExact("gamma"), -1);
}

// The folder beside the executable: the start-up list file and the file every change goes to.
class ServerListFiles : public testing::Test {
  protected:
    std::string brenmarPath() const { return folder.path(BrenmarListFileName); }
    std::string korvanePath() const { return folder.path(KorvaneListFileName); }
    Text korvane() const { return folder.read(KorvaneListFileName); }

    test::TempFolder folder;
};

enum class Button { Add, Delete };

struct ChangeCase {
    const char* name;
    std::optional<Text> brenmar; // none: no start-up file
    Button button;
    Text currentText;
    std::optional<Text> korvane; // none: the list does not change and no file is written
};

void PrintTo(const ChangeCase& row, std::ostream* out) {
    *out << row.name;
}

const ChangeCase ChangeCases[] = {
    {"AddNewAtTheEnd", "alpha\r\nbeta\r\n", Button::Add, "gamma", "alpha\r\nbeta\r\ngamma\r\n"},
    {"AddToAnEmptyList", std::nullopt, Button::Add, "alpha", "alpha\r\n"},
    {"AddInCapitalsOfAnEntry", "alpha\r\nbeta\r\n", Button::Add, "ALPHA", std::nullopt},
    {"AddWithALeadingSpace", "alpha\r\nbeta\r\n", Button::Add, " alpha",
     "alpha\r\nbeta\r\n alpha\r\n"},
    {"AddEmptyText", "alpha\r\nbeta\r\n", Button::Add, "", "alpha\r\nbeta\r\n\r\n"},
    {"AddEmptyTextBesideAnEmptyEntry", "alpha\r\n\r\nbeta\r\n", Button::Add, "", std::nullopt},
    {"DeleteInCapitals", "alpha\r\nbeta\r\n", Button::Delete, "BETA", "alpha\r\n"},
    {"DeleteOnlyTheFirstOfTwins", "alpha\r\nbeta\r\nalpha\r\n", Button::Delete, "alpha",
     "beta\r\nalpha\r\n"},
    {"DeleteTheOnlyEntry", "alpha\r\n", Button::Delete, "alpha", ""},
    {"DeleteATextNotInTheList", "alpha\r\nbeta\r\n", Button::Delete, "gamma", std::nullopt},
    {"DeleteFromAnEmptyList", std::nullopt, Button::Delete, "alpha", std::nullopt},
};

class ServerListChangeTable : public ServerListFiles,
                              public testing::WithParamInterface<ChangeCase> {};

TEST_P(ServerListChangeTable, ChangesTheListAndWritesItWhole) {
    const ChangeCase& row = GetParam();
    if (row.brenmar)
        folder.write(BrenmarListFileName, *row.brenmar);
    ServerListItems items(LoadServerList(korvanePath(), brenmarPath()));
    const Lines before = items.entries();

    const bool changed = row.button == Button::Add
                             ? AddServer(items, row.currentText, korvanePath())
                             : DeleteServer(items, row.currentText, korvanePath());

    EXPECT_EQ(changed, row.korvane.has_value());
    ASSERT_EQ(folder.exists(KorvaneListFileName), row.korvane.has_value());
    if (row.korvane) {
        EXPECT_EQ(korvane(), *row.korvane);
        EXPECT_EQ(items.entries(), ParseTextList(*row.korvane));
    } else {
        EXPECT_EQ(items.entries(), before);
    }
    if (row.brenmar)
        EXPECT_EQ(folder.read(BrenmarListFileName), *row.brenmar);
    else
        EXPECT_FALSE(folder.exists(BrenmarListFileName));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ServerListChangeTable, testing::ValuesIn(ChangeCases),
                         test::RowName());

TEST_F(ServerListFiles, ChangeThatFindsNothingLeavesAnEarlierFileUntouched) {
    folder.write(KorvaneListFileName, "earlier\r\n");
    const auto stamp = std::filesystem::last_write_time(korvanePath()) - std::chrono::hours(1);
    std::filesystem::last_write_time(korvanePath(), stamp);
    ServerListItems items({"alpha"});

    EXPECT_FALSE(AddServer(items, "ALPHA", korvanePath()));
    EXPECT_FALSE(DeleteServer(items, "beta", korvanePath()));

    EXPECT_EQ(korvane(), "earlier\r\n");
    EXPECT_EQ(std::filesystem::last_write_time(korvanePath()), stamp);
}

TEST_F(ServerListFiles, SecondDeleteFindsNothingAndAnAddPutsTheNameBackAtTheEnd) {
    ServerListItems items({"alpha", "beta", "gamma"});
    ASSERT_TRUE(DeleteServer(items, "beta", korvanePath()));
    EXPECT_FALSE(DeleteServer(items, "beta", korvanePath()));
    EXPECT_EQ(korvane(), "alpha\r\ngamma\r\n");

    ASSERT_TRUE(AddServer(items, "beta", korvanePath()));
    EXPECT_EQ(korvane(), "alpha\r\ngamma\r\nbeta\r\n");
}

TEST_F(ServerListFiles, StartUpListIsEmptyWithoutAFile) {
    EXPECT_TRUE(LoadServerList(korvanePath(), brenmarPath()).empty());
    std::filesystem::create_directory(brenmarPath());
    std::filesystem::create_directory(korvanePath());
    EXPECT_TRUE(LoadServerList(korvanePath(), brenmarPath()).empty());
}

TEST_F(ServerListFiles, StartUpReadsTheUsersListWhenItIsThereAndElseTheStarterList) {
    folder.write(BrenmarListFileName, "alpha\r\nbeta\r\n");
    EXPECT_EQ(LoadServerList(korvanePath(), brenmarPath()), (Lines{"alpha", "beta"}));
    // An empty user's list is the list as the user left it: empty.
    folder.write(KorvaneListFileName, "");
    EXPECT_EQ(LoadServerList(korvanePath(), brenmarPath()), Lines{});
    folder.write(KorvaneListFileName, "gamma\r\n");
    EXPECT_EQ(LoadServerList(korvanePath(), brenmarPath()), Lines{"gamma"});
    // Only a regular file counts: a pipe there would hold the start-up for ever.
    std::filesystem::remove(korvanePath());
    ASSERT_EQ(::mkfifo(korvanePath().c_str(), 0666), 0);
    EXPECT_EQ(LoadServerList(korvanePath(), brenmarPath()), (Lines{"alpha", "beta"}));
}

TEST_F(ServerListFiles, FirstWriteMakesTheFolderOfTheUsersList) {
    const std::string inConfig = folder.path("config/BrenmarWhois/") + KorvaneListFileName;
    ServerListItems items({"alpha"});
    ASSERT_TRUE(AddServer(items, "beta", inConfig));
    EXPECT_EQ(folder.read("config/BrenmarWhois/Korvane.LST"), "alpha\r\nbeta\r\n");
    EXPECT_EQ(LoadServerList(inConfig, brenmarPath()), (Lines{"alpha", "beta"}));
    // The user's list is the user's alone.
    struct stat status {};
    ASSERT_EQ(::stat(inConfig.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(ServerListFiles, StartUpFileThatCannotBeOpenedIsAnOpenErrorNamingThePath) {
    folder.write(BrenmarListFileName, "alpha\r\n");
    folder.write(KorvaneListFileName, "beta\r\n");
    for (const std::string& path : {korvanePath(), brenmarPath()}) {
        std::filesystem::permissions(path, std::filesystem::perms::none);
        {
            const test::WithoutRootRights restricted;
            if (!restricted.permissionBitsApply())
                GTEST_SKIP() << "cannot leave root's rights here";
            try {
                LoadServerList(korvanePath(), brenmarPath());
                ADD_FAILURE() << "no error";
            } catch (const EFOpenError& error) {
                EXPECT_EQ(error.message(), "ファイル " + path + " は開けません");
            }
        }
        std::filesystem::remove(korvanePath()); // then the starter list's turn
    }
}

TEST_F(ServerListFiles, ReadOnlyFileKeepsItsContentAndTheChangesStayUntilTheNextWrite) {
    folder.write(KorvaneListFileName, "alpha\r\n");
    std::filesystem::permissions(korvanePath(), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::group_read |
                                                    std::filesystem::perms::others_read);
    ServerListItems items({"alpha"});
    {
        const test::WithoutRootRights restricted;
        if (!restricted.permissionBitsApply())
            GTEST_SKIP() << "cannot leave root's rights here";
        const std::string expected = "ファイル " + korvanePath() + " を作成できません";
        try {
            AddServer(items, "gamma", korvanePath());
            ADD_FAILURE() << "no error on add";
        } catch (const EFCreateError& error) {
            EXPECT_EQ(error.message(), expected);
        }
        try {
            DeleteServer(items, "alpha", korvanePath());
            ADD_FAILURE() << "no error on delete";
        } catch (const EFCreateError& error) {
            EXPECT_EQ(error.message(), expected);
        }
    }
    EXPECT_EQ(items.entries(), Lines{"gamma"});
    EXPECT_EQ(korvane(), "alpha\r\n");

    std::filesystem::permissions(korvanePath(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    ASSERT_TRUE(AddServer(items, "delta", korvanePath()));
    EXPECT_EQ(korvane(), "gamma\r\ndelta\r\n");
}

TEST_F(ServerListFiles, FullListRefusesANewEntryBeforeAnythingIsWritten) {
    ServerListItems items({"alpha", "beta"}, 2);
    try {
        AddServer(items, "gamma", korvanePath());
        ADD_FAILURE() << "no error";
    } catch (const EStringListError& error) {
        EXPECT_EQ(error.message(), "行を挿入できません");
    }
    EXPECT_EQ(items.entries(), (Lines{"alpha", "beta"}));
    EXPECT_FALSE(folder.exists(KorvaneListFileName));

    EXPECT_FALSE(AddServer(items, "BETA", korvanePath()));
    ASSERT_TRUE(DeleteServer(items, "alpha", korvanePath()));
    ASSERT_TRUE(AddServer(items, "gamma", korvanePath()));
    EXPECT_EQ(korvane(), "beta\r\ngamma\r\n");
}

TEST_F(ServerListFiles, ViewHearsOfEveryChangeEvenWhenTheWriteFails) {
    ServerListItems items({"alpha", "beta"});
    std::vector<std::pair<ServerListChange::Kind, std::size_t>> heard;
    items.setChangeListener(
        [&](const ServerListChange& c) { heard.emplace_back(c.kind, c.index); });
    folder.write("file", "x");
    const std::string unwritable = folder.path("file/" + std::string(KorvaneListFileName));

    EXPECT_THROW(AddServer(items, "gamma", unwritable), EFCreateError);
    EXPECT_THROW(DeleteServer(items, "BETA", unwritable), EFCreateError);
    EXPECT_FALSE(AddServer(items, "ALPHA", unwritable));

    using Kind = ServerListChange::Kind;
    const std::vector<std::pair<Kind, std::size_t>> expected = {{Kind::Added, 2},
                                                                {Kind::Removed, 1}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(items.entries(), (Lines{"alpha", "gamma"}));
}

} // namespace
} // namespace brenmar
