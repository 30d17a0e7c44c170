#include "file_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <fstream>
#include <sched.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FileStoreTest : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("qm-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    static std::string slurp(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::size_t entries() const {
        return std::size_t(std::distance(fs::directory_iterator(dir), {}));
    }
};

TEST_F(FileStoreTest, ReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
    qm::AtomicFileStore store;
    const std::string path = (dir / "Quillmark.ini").string();
    EXPECT_EQ(store.read(path).status, qm::FileRead::Missing);
    store.replace(path, "first\r\n");
    store.replace(path, "second\r\n");
    const auto r = store.read(path);
    EXPECT_EQ(r.status, qm::FileRead::Ok);
    EXPECT_EQ(r.bytes, "second\r\n");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(FileStoreTest, AFailureBeforeTheRenameLeavesTheOldFileIntact) {
    qm::AtomicFileStore store;
    const std::string path = (dir / "Quillmark.ini").string();
    store.replace(path, "old contents\r\n");
    store.beforeRename = [] { throw std::runtime_error("power cut"); };
    EXPECT_THROW(store.replace(path, "new contents\r\n"), std::runtime_error);
    EXPECT_EQ(slurp(path), "old contents\r\n");
    EXPECT_EQ(entries(), 1u); // the temporary file is gone too
}

// Runs `body` in a child that cannot override file permissions even when the tests
// run as root (a user namespace of its own); its exit status is the result.
int inUnprivilegedChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && unshare(CLONE_NEWUSER) != 0) _exit(77);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(FileStoreTest, AnUnwritableFolderFailsWithThePathAndKeepsTheFile) {
    qm::AtomicFileStore store;
    const std::string path = (dir / "Quillmark.ini").string();
    store.replace(path, "kept\r\n");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    const int result = inUnprivilegedChild([&] {
        try {
            store.replace(path, "lost?\r\n");
            return 1; // written: the folder was not read-only after all
        } catch (const qm::IniWriteError& e) {
            return e.path() == path ? 0 : 2;
        }
    });
    if (result == 77) GTEST_SKIP() << "no user namespaces here to drop root's rights";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(slurp(path), "kept\r\n");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(FileStoreTest, AFolderWhereTheFileShouldBeIsUnreadableAndNotReplaced) {
    qm::AtomicFileStore store;
    fs::create_directory(dir / "Quillmark.ini");
    EXPECT_EQ(store.read((dir / "Quillmark.ini").string()).status, qm::FileRead::Unreadable);
    qm::IniFile ini((dir / "Quillmark.ini").string(), store);
    EXPECT_EQ(ini.ReadInteger("sasi", "color", 3), 3);
    EXPECT_THROW(ini.WriteInteger("sasi", "color", 1), qm::IniWriteError);
    EXPECT_TRUE(fs::is_directory(dir / "Quillmark.ini"));
}

TEST_F(FileStoreTest, KeepsTheFilesPermissions) {
    qm::AtomicFileStore store;
    const fs::path path = dir / "Quillmark.ini";
    store.replace(path.string(), "a");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    store.replace(path.string(), "b");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

} // namespace
