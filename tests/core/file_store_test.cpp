#include "file_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FileStoreTest : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        // The test's name is part of the path, so tests do not share a folder. What an aborted run
        // left there is removed first.
        dir = fs::temp_directory_path() /
              ("qm-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // One test takes away the folder's write permission, and without it the contents could not
        // be deleted. The error code overloads keep a failed cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    // Reads the bytes without the store, so that a fault in its read cannot hide one in its
    // replace.
    static std::string slurp(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Counts direct entries only, not those of subfolders. A forgotten temporary file shows up
    // here as one too many.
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
    // The hook stands in for a crash at the worst moment, with the new contents written but not
    // yet in place. Its exception must reach the caller unchanged.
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
        // Root ignores permission bits. In a fresh user namespace with no ids mapped, the child
        // has no such power over files outside it. 77 tells the test to skip when the system
        // refuses a namespace.
        if (geteuid() == 0 && unshare(CLONE_NEWUSER) != 0) _exit(77);
        // _exit leaves without running the parent's exit handlers or flushing its copied output
        // buffers a second time.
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
    // Write permission is taken from the folder, not the file, since creating the temporary file
    // and renaming it both change the folder.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    // The child works on a copy of memory, so the outcome travels as a number: 0 for the right
    // error, 1 for a write that succeeded, 2 for an error naming another path.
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
    // An unreadable file yields the caller's default, here 3, while a write to it must fail
    // loudly.
    EXPECT_EQ(ini.ReadInteger("sasi", "color", 3), 3);
    EXPECT_THROW(ini.WriteInteger("sasi", "color", 1), qm::IniWriteError);
    EXPECT_TRUE(fs::is_directory(dir / "Quillmark.ini"));
}

TEST_F(FileStoreTest, KeepsTheFilesPermissions) {
    qm::AtomicFileStore store;
    const fs::path path = dir / "Quillmark.ini";
    store.replace(path.string(), "a");
    // Mode 0640. The rename puts a different file under the name, so the old permissions last only
    // if the store carries them over.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    store.replace(path.string(), "b");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

using Step = qm::AtomicFileStore::Step;

// The durable road: the temporary file beside the target is flushed, renamed over it,
// and the folder flushed after the rename, in that order.
TEST_F(FileStoreTest, TheFileThenTheRenameThenTheFolderReachTheDisk) {
    qm::AtomicFileStore store;
    std::vector<std::pair<Step, std::string>> steps;
    store.onStep = [&](Step s, const std::string& p) { steps.emplace_back(s, p); };
    const std::string path = (dir / "quillmark.ini").string();
    store.replace(path, "x\r\n");
    // An assertion that stops the test, because the lines below index three steps.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].first, Step::FileFlushed);
    EXPECT_EQ(fs::path(steps[0].second).parent_path(), dir);
    // The temporary name carries the writer's process id, which a later write uses to tell
    // abandoned files from live ones.
    EXPECT_EQ(
        qm::temporaryFileOwner(fs::path(steps[0].second).filename().string(), "quillmark.ini"),
        (unsigned long)getpid());
    EXPECT_EQ(steps[1], std::make_pair(Step::Renamed, path));
    EXPECT_EQ(steps[2], std::make_pair(Step::FolderFlushed, dir.string()));
}

// The same road as the system calls themselves see it, through the store's seam: the
// file's data flushed before the rename, the folder flushed after it. Without either
// flush, or with them in another order, this fails.
TEST_F(FileStoreTest, TheSystemCallsFlushTheFileRenameThenFlushTheFolder) {
    qm::AtomicFileStore store;
    std::vector<std::string> calls;
    const auto real = store.calls;
    store.calls.fsync = [&](int fd) {
        struct stat st {};
        ::fstat(fd, &st);
        calls.push_back(S_ISDIR(st.st_mode) ? "flush folder" : "flush file");
        return real.fsync(fd);
    };
    store.calls.rename = [&](const char* a, const char* b) {
        calls.push_back("rename");
        return real.rename(a, b);
    };
    const std::string path = (dir / "quillmark.ini").string();
    store.replace(path, "old\r\n");
    EXPECT_EQ(calls, (std::vector<std::string>{"flush file", "rename", "flush folder"}));

    // A flush that fails leaves the old file whole and no temporary file behind.
    store.calls.fsync = [](int) {
        errno = EIO;
        return -1;
    };
    EXPECT_THROW(store.replace(path, "new\r\n"), qm::IniWriteError);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A failed write says which file it was to write (a link's target, not the link) and
// why, in the words the report uses.
TEST_F(FileStoreTest, AFailedWriteNamesTheFileAndTheReason) {
    qm::AtomicFileStore store;
    const fs::path file = dir / "quillmark.ini";
    const auto failure = [&](const fs::path& p) {
        try {
            store.replace(p.string(), "x\r\n");
        } catch (const qm::IniWriteError& e) {
            return std::make_pair(e.path(), e.why());
        }
        return std::make_pair(std::string("written"), qm::WriteFailure::Unknown);
    };
    using W = qm::WriteFailure;
    // A folder where the file should be; a path through a file; a read-only file.
    fs::create_directory(dir / "folder.ini");
    EXPECT_EQ(failure(dir / "folder.ini"),
              std::make_pair((dir / "folder.ini").string(), W::NotAFile));
    std::ofstream(file) << "old";
    EXPECT_EQ(failure(file / "inside.ini").second, W::NoFolder);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(failure(file), std::make_pair(file.string(), W::ReadOnlyFile));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    // A link into a folder that is not there names the link's target.
    fs::create_symlink(dir / "gone" / "target.ini", dir / "link.ini");
    EXPECT_EQ(failure(dir / "link.ini"),
              std::make_pair((dir / "gone" / "target.ini").string(), W::NoFolder));
    // Links that lead round in a circle.
    fs::create_symlink(dir / "b.ini", dir / "a.ini");
    fs::create_symlink(dir / "a.ini", dir / "b.ini");
    EXPECT_EQ(failure(dir / "a.ini").second, W::LinkLoop);
    // A full disk, as the flush reports it.
    store.calls.fsync = [](int) {
        errno = ENOSPC;
        return -1;
    };
    EXPECT_EQ(failure(file), std::make_pair(file.string(), W::DiskFull));
    EXPECT_EQ(slurp(file), "old");
}

// Run once as root (sudo -E, a portable copy started with sudo), the replacement keeps
// the user's file the user's: every later close by the user can still write it.
TEST_F(FileStoreTest, RootKeepsTheFilesOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    const fs::path path = dir / "quillmark.ini";
    std::ofstream(path) << "a";
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    qm::AtomicFileStore store;
    store.replace(path.string(), "b");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

// A new file gets the permissions the umask allows, and the process's umask is read by
// nobody and left as it was.
TEST_F(FileStoreTest, ANewFileFollowsTheUmask) {
    const mode_t before = ::umask(027);
    qm::AtomicFileStore store;
    const fs::path path = dir / "quillmark.ini";
    store.replace(path.string(), "a");
    const mode_t during = ::umask(before);
    EXPECT_EQ(during, mode_t(027));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileStoreTest, ASymbolicLinkStaysALinkAndItsTargetIsReplaced) {
    qm::AtomicFileStore store;
    fs::create_directories(dir / "dotfiles");
    const fs::path target = dir / "dotfiles" / "quillmark.ini";
    std::ofstream(target) << "[sasi]\r\ncolor=1\r\n";
    // A relative link to a relative link, as a dotfiles manager makes them.
    fs::create_symlink("dotfiles/quillmark.ini", dir / "middle.ini");
    // A relative link is resolved from the folder that holds it, so the store has to follow
    // middle.ini and then dotfiles/quillmark.ini step by step.
    fs::create_symlink("middle.ini", dir / "quillmark.ini");
    qm::IniFile ini((dir / "quillmark.ini").string(), store);
    ini.WriteInteger("sasi", "color", 2);
    EXPECT_TRUE(fs::is_symlink(dir / "quillmark.ini"));
    EXPECT_TRUE(fs::is_symlink(dir / "middle.ini"));
    EXPECT_EQ(slurp(target), "[sasi]\r\ncolor=2\r\n");
    // One entry means the temporary file was made and cleared beside the target as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dotfiles"), {}), 1);

    // A dangling link gets its target made; a loop of links is a failed write.
    fs::create_symlink("made/later.ini", dir / "dangling.ini");
    // Only the folder is made; the file the link points to must come from the store.
    fs::create_directories(dir / "made");
    store.replace((dir / "dangling.ini").string(), "new\r\n");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.ini"));
    EXPECT_EQ(slurp(dir / "made" / "later.ini"), "new\r\n");
    fs::create_symlink("loop-b.ini", dir / "loop-a.ini");
    fs::create_symlink("loop-a.ini", dir / "loop-b.ini");
    EXPECT_THROW(store.replace((dir / "loop-a.ini").string(), "x"), qm::IniWriteError);
}

// Runs `body` in a child that the alarm ends after a few seconds; its exit status, or
// -1 when it was still blocked then.
int inChildWithin(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Opening a fifo for reading can wait forever for a writer. SIGALRM then kills the child,
        // which counts as not exited and gives -1.
        alarm(5);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FileStoreTest, AnythingButARegularFileReadsAsDefaultsAtOnceAndIsNeverReplaced) {
    ASSERT_EQ(mkfifo((dir / "fifo.ini").c_str(), 0644), 0);
    fs::create_directory(dir / "folder.ini");
    // The devices fail in different ways if opened like files: /dev/null looks like an empty file
    // and /dev/zero never ends.
    for (const fs::path& p :
         {dir / "fifo.ini", dir / "folder.ini", fs::path("/dev/null"), fs::path("/dev/zero")}) {
        // Return values 1 to 4 name the check that failed, as an expectation failing inside the
        // child would not be counted by the parent.
        const int r = inChildWithin([&] {
            qm::AtomicFileStore store;
            qm::IniFile ini(p.string(), store);
            if (store.read(p.string()).status != qm::FileRead::Unreadable) return 1;
            if (ini.ReadInteger("sasi", "color", 7) != 7) return 2;
            try {
                ini.WriteInteger("sasi", "color", 1);
                return 3;
            } catch (const qm::IniWriteError&) {
            }
            try {
                store.replace(p.string(), "x"); // the store refuses on its own too
                return 4;
            } catch (const qm::IniWriteError&) {
            }
            return 0;
        });
        EXPECT_EQ(r, 0) << p << (r == -1 ? ": blocked" : "");
    }
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.ini"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.ini"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(entries(), 2u); // no temporary file left beside them
}

// A file without write permission stays as it is, even for root, who could write it.
TEST_F(FileStoreTest, AReadOnlyFileIsNeverReplaced) {
    qm::AtomicFileStore store;
    const fs::path path = dir / "quillmark.ini";
    std::ofstream(path) << "[sasi]\r\ncolor=1\r\n";
    // A rename asks for rights on the folder only, so the store has to look at the file's own
    // permission bits to refuse this.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    qm::IniFile ini(path.string(), store);
    EXPECT_EQ(ini.ReadInteger("sasi", "color", 0), 1);
    EXPECT_THROW(ini.WriteInteger("sasi", "color", 2), qm::IniWriteError);
    EXPECT_EQ(slurp(path), "[sasi]\r\ncolor=1\r\n");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(FileStoreTest, AWriteRemovesTheTemporaryFilesThatKilledWritesLeftAndNothingElse) {
    // A child that has exited and been waited for leaves a process id that belonged to a real
    // process and is now free.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0); // a process that no longer runs
    const std::string dead = std::to_string(gone), mine = std::to_string(getpid());
    // The test's own id counts as stale too, although this process is running: a file under it can
    // only come from an earlier write.
    const std::vector<std::string> stale = {"quillmark.ini.tmp-" + dead + "-a1B2c3",
                                            "quillmark.ini.tmp-" + mine + "-zzzzzz"};
    const std::vector<std::string> kept = {
        "quillmark.ini.tmp-1-abcdef",          // a running process's write
        "other.ini.tmp-" + dead + "-abcdef",   // another file's
        "quillmark.ini.tmp-" + dead + "-ab.c", // not a name we make
        "quillmark.ini.tmp-x-abcdef",          "quillmark.ini.bak", "notes.txt"};
    for (const auto& n : stale)
        std::ofstream(dir / n) << "half";
    for (const auto& n : kept)
        std::ofstream(dir / n) << "keep";
    qm::AtomicFileStore store;
    int removed = 0;
    store.onStep = [&](Step s, const std::string&) { removed += s == Step::StaleRemoved; };
    store.replace((dir / "quillmark.ini").string(), "x");
    EXPECT_EQ(removed, 2);
    for (const auto& n : stale)
        EXPECT_FALSE(fs::exists(dir / n)) << n;
    for (const auto& n : kept)
        EXPECT_EQ(slurp(dir / n), "keep") << n;
    // The six kept files plus the newly written quillmark.ini make seven.
    EXPECT_EQ(entries(), kept.size() + 1);
}

// Zero means the name is not one of ours. The match is exact: case, prefix, a numeric id and a
// non-empty suffix of letters and digits all count. 99999999999 would fit a 64-bit unsigned long
// but is beyond a 32-bit process id, so it gives 0 as well.
TEST(TemporaryFileOwner, KnowsOnlyTheNamesAWriteMakes) {
    const struct {
        const char* name;
        unsigned long owner;
    } cases[] = {
        {"q.ini.tmp-123-AbC9zz", 123},
        {"q.ini.tmp-7-x", 7},
        {"q.ini.tmp--abc", 0},
        {"q.ini.tmp-12-", 0},
        {"q.ini.tmp-12", 0},
        {"q.ini.tmp-12-a.b", 0},
        {"Q.ini.tmp-12-abc", 0},
        {"q.ini.tmpx-12-abc", 0},
        {"q.ini", 0},
        {"xq.ini.tmp-12-abc", 0},
        {"q.ini.tmp-99999999999-a", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qm::temporaryFileOwner(c.name, "q.ini"), c.owner) << c.name;
}

} // namespace
