// The file save store when the machine is against it: a full disk, a file or folder it may not write,
// a disk it cannot read, paths that are not files, a level's writes cut short, and two copies of the game
// creating one save at once. An intact save is never set aside and never loses a value.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/log.h"
#include "platform/save/sqlite_save_store.h"
#include "support/faulty_vfs.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test_support::FaultyVfs;
using test_support::TempDir;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everything in the folder beside the save itself and its own log and index.
std::vector<std::string> Strays(const fs::path& dir, const std::string& save = "save.db") {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // A save.db-journal or a copy moved aside as save.db.corrupt-... matches none of the three
        // names and is returned, so an empty result also shows that neither was left behind.
        if (name != save && name != save + "-wal" && name != save + "-shm") out.push_back(name);
    }
    return out;
}

// The faults act through the VFS named here. Tests open a second store with default options when
// they want to see what really reached the file.
SqliteSaveOptions Faulty() {
    SqliteSaveOptions o;
    o.vfs = FaultyVfs::Name();
    return o;
}

// The fault switches are static and outlive a test, so they are cleared before the first save is
// written and again afterwards; otherwise one test's full disk would break the next.
class SaveStoreFaults : public testing::Test {
  protected:
    void SetUp() override {
        FaultyVfs::Reset();
        // This store closes at the end of SetUp, so each test starts from a finished save holding
        // 7 and 120.5 with no connection left open on it.
        SqliteSaveStore s(path_);
        ASSERT_TRUE(s.SetInt("currentLevel", 7));
        ASSERT_TRUE(s.SetFloat("gold", 120.5f));
    }
    void TearDown() override { FaultyVfs::Reset(); }

    // Clears the faults first, so that it judges the file and not the fault still switched on. The
    // log capture comes before the store because warnings given while opening count too.
    void ExpectIntact() {
        FaultyVfs::Reset();
        LogCapture log;
        SqliteSaveStore s(path_);
        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(s.GetInt("currentLevel", 0), 7);
        EXPECT_EQ(s.GetFloat("gold", 0), 120.5f);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        EXPECT_TRUE(Strays(dir_.path()).empty());
    }

    // Must stay declared before path_, whose initializer calls dir_.path().
    TempDir dir_;
    fs::path path_ = dir_.path() / "save.db";
};

TEST_F(SaveStoreFaults, AFullDiskKeepsTheSaveAndWritesWhatWaitedOnceThereIsSpace) {
    FaultyVfs::diskFull = true;
    LogCapture log;
    SqliteSaveStore s(path_, Faulty());
    EXPECT_EQ(s.GetInt("currentLevel", 0), 7);
    EXPECT_FALSE(s.SetInt("currentLevel", 8));
    EXPECT_FALSE(s.SetFloat("gold", 150.0f));
    EXPECT_EQ(s.GetInt("currentLevel", 0), 8);  // played on in memory
    EXPECT_EQ(s.Keys().size(), 2u);
    EXPECT_EQ(s.UnsavedCount(), 2u);
    // Two writes have been refused by now, yet one warning is expected: the store reports the
    // trouble once, not once for each write.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "cannot be saved"), 1);
    EXPECT_TRUE(Strays(dir_.path()).empty());
    {
        // Another start while the disk is still full finds the save as it was.
        SqliteSaveStore other(path_, Faulty());
        // The value 8 lives only in the memory of s; the file still says 7.
        EXPECT_EQ(other.GetInt("currentLevel", 0), 7);
        EXPECT_TRUE(Strays(dir_.path()).empty());
    }

    FaultyVfs::diskFull = false;
    EXPECT_TRUE(s.SetBool("SoundsEnabled", false));  // the next write takes the waiting ones along
    // The level, the gold and the new bool all went out with that one call, so the count falls
    // from 2 waiting values to 0.
    EXPECT_EQ(s.UnsavedCount(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Info, "can be written again"), 1);
    // Opened while s is still open, so these values must come from the file and cannot be the
    // copies s holds in memory.
    SqliteSaveStore reopened(path_);
    EXPECT_EQ(reopened.GetInt("currentLevel", 0), 8);
    EXPECT_EQ(reopened.GetFloat("gold", 0), 150.0f);
    EXPECT_FALSE(reopened.GetBool("SoundsEnabled", true));
}

TEST_F(SaveStoreFaults, AReadOnlyFileIsReadAndWrittenOnceItCanBe) {
    FaultyVfs::readOnlyFile = true;
    LogCapture log;
    SqliteSaveStore s(path_, Faulty());
    // The two answers differ here: the store can read the file's values but cannot write them
    // back, so it is not persistent although it reads the file.
    EXPECT_FALSE(s.persistent());
    EXPECT_TRUE(s.readsFile());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "cannot be written (the file is read-only)"), 1);
    EXPECT_EQ(s.GetInt("currentLevel", 0), 7);
    EXPECT_FALSE(s.SetInt("currentLevel", 9));
    EXPECT_EQ(s.GetInt("currentLevel", 0), 9);
    // The deletion fails for the file but takes effect in memory. It has to wait like a value
    // does, since the Flush below must remove gold from the file as well as write the 9.
    EXPECT_FALSE(s.DeleteKey("gold"));
    EXPECT_FALSE(s.HasKey("gold"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(Strays(dir_.path()).empty());

    FaultyVfs::readOnlyFile = false;
    // No new write is needed to recover: Flush tries the file again by itself, and success makes
    // the store persistent once more.
    EXPECT_TRUE(s.Flush());
    EXPECT_TRUE(s.persistent());
    SqliteSaveStore reopened(path_);
    EXPECT_EQ(reopened.GetInt("currentLevel", 0), 9);
    EXPECT_FALSE(reopened.HasKey("gold"));
}

TEST_F(SaveStoreFaults, ADiskThatCannotBeReadIsNotTakenForDamage) {
    const std::string before = ReadAll(path_);
    FaultyVfs::readErrors = true;
    {
        LogCapture log;
        SqliteSaveStore s(path_, Faulty());
        EXPECT_FALSE(s.readsFile());
        EXPECT_EQ(log.Count(LogLevel::Warning, "cannot be read"), 1);
        // Played on from nothing, this run must not overwrite the save it could not read.
        EXPECT_FALSE(s.SetInt("currentLevel", 1));
        // The disk becomes readable while the store is still open, and Flush must refuse all the
        // same: the store began without the saved values, so its 1 would replace the 7 in the
        // file.
        FaultyVfs::readErrors = false;
        EXPECT_FALSE(s.Flush());
    }
    // The bytes are compared before ExpectIntact, which opens the file itself.
    EXPECT_EQ(ReadAll(path_), before);
    ExpectIntact();
}

TEST_F(SaveStoreFaults, ALevelsWritesInOneBatchReachTheDiskAllOrNone) {
    // Opened before the fault is armed, so that whatever opening writes does not use up the count
    // and the failure falls in the batch's commit.
    SqliteSaveStore s(path_, Faulty());
    // The disk fills in the middle of the batch's commit.
    FaultyVfs::writesUntilFull = 1;
    {
        SaveBatch batch(s);
        // Inside a batch, true means that the value was taken into the batch, not that it is on
        // disk. A failed commit shows afterwards in UnsavedCount.
        EXPECT_TRUE(s.SetInt("playedLevelCount", 1));
        EXPECT_TRUE(s.SetInt("currentLevel", 8));
        EXPECT_TRUE(s.SetFloat("gold", 130.5f));
        EXPECT_EQ(s.UnsavedCount(), 3u);  // nothing is written before the batch closes
    }
    // The batch closed at the brace above and its commit failed, so all three values still wait; a
    // count of 1 or 2 would mean that part of the level had been written.
    EXPECT_EQ(s.UnsavedCount(), 3u);
    EXPECT_EQ(s.GetInt("currentLevel", 0), 8);
    {
        // Reads the file while s still holds the newer values: a missing playedLevelCount beside
        // the old 7 and 120.5 shows that no part of the batch got through.
        SqliteSaveStore other(path_);
        EXPECT_FALSE(other.HasKey("playedLevelCount"));
        EXPECT_EQ(other.GetInt("currentLevel", 0), 7);
        EXPECT_EQ(other.GetFloat("gold", 0), 120.5f);
    }
    FaultyVfs::Reset();
    EXPECT_TRUE(s.Flush());
    SqliteSaveStore other(path_);
    EXPECT_EQ(other.GetInt("playedLevelCount", 0), 1);
    EXPECT_EQ(other.GetInt("currentLevel", 0), 8);
    EXPECT_EQ(other.GetFloat("gold", 0), 130.5f);
}

// Only a throwaway save skips waiting on the disk; either way a batch's values are all in the file.
TEST_F(SaveStoreFaults, OnlyAThrowawaySaveIsWrittenWithoutSyncs) {
    for (const bool throwaway : {false, true}) {
        SCOPED_TRACE(throwaway ? "throwaway" : "durable");
        // The durable round leaves a sync count above zero, so the count must start again before
        // the throwaway round can expect exactly 0.
        FaultyVfs::Reset();
        SqliteSaveOptions options = Faulty();
        options.throwaway = throwaway;
        {
            SqliteSaveStore s(path_, options);
            // Declared after the store, so it is destroyed first and commits while the store is
            // still open.
            SaveBatch batch(s);
            // Each round writes its own level, 8 and then 9, so the second cannot pass on the
            // value left by the first.
            EXPECT_TRUE(s.SetInt("currentLevel", throwaway ? 9 : 8));
            EXPECT_TRUE(s.SetFloat("gold", 130.5f));
        }
        // Checked after the block has closed the store, so syncs made by the commit and by closing
        // are both counted.
        if (throwaway)
            EXPECT_EQ(FaultyVfs::syncs.load(), 0);
        else
            EXPECT_GT(FaultyVfs::syncs.load(), 0);
        SqliteSaveStore other(path_);
        EXPECT_EQ(other.GetInt("currentLevel", 0), throwaway ? 9 : 8);
        EXPECT_EQ(other.GetFloat("gold", 0), 130.5f);
    }
}

// A real full disk: a small memory file system of its own, where one can be mounted (as root).
class SmallDisk {
  public:
    // Makes the folder first because a mount needs an existing one. A failed mount is not an error
    // here: mounted() tells the test to skip.
    explicit SmallDisk(const fs::path& at) : at_(at) {
        fs::create_directories(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=512k") == 0;
    }
    ~SmallDisk() {
        // A lazy unmount works even if something on the disk is still open, and the folder must be
        // free of the mount before the temporary folder around it can be removed.
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Writes a file until the disk takes no more.
    void Fill() {
        // Writes 4096-byte blocks until write gives 0 or an error; a short write counts as
        // progress and the loop goes on. On a 512k disk that is at most 128 blocks. If the file
        // cannot be opened, nothing is written and nothing is reported.
        const int fd = ::open((at_ / "fill").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string block(4096, 'x');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        if (fd >= 0) ::close(fd);
    }
    void Free() { fs::remove(at_ / "fill"); }

  private:
    fs::path at_;
    bool mounted_ = false;
};

TEST(SaveStoreFullDisk, AnIntactSaveOnAFullDiskIsReadAndSavedOnceThereIsSpace) {
    TempDir dir;
    SmallDisk disk(dir.path() / "disk");
    // The skip has to come before Fill. Without the mount, the folder lies on the machine's own
    // file system, and Fill would write until that one is full.
    if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
    const fs::path path = dir.path() / "disk" / "save.db";
    {
        SqliteSaveStore s(path);
        ASSERT_TRUE(s.SetInt("currentLevel", 7));
    }
    disk.Fill();
    LogCapture log;
    {
        SqliteSaveStore s(path);
        EXPECT_EQ(s.GetInt("currentLevel", 0), 7);
        EXPECT_FALSE(s.SetInt("currentLevel", 8));
        EXPECT_EQ(s.GetInt("currentLevel", 0), 8);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(Strays(dir.path() / "disk").size() == 1);  // the filler only
        // Space returns while s is still open, so Flush can write the 8 it has kept in memory.
        disk.Free();
        EXPECT_TRUE(s.Flush());
    }
    SqliteSaveStore s(path);
    EXPECT_EQ(s.GetInt("currentLevel", 0), 8);
}

// ---- Files the player may not write, as a player without root's powers ----

// Runs `check` in a child process that has no more rights than an ordinary user: as root it becomes
// nobody. The child's verdict is its exit status; 77 means it could not drop its rights.
int AsOrdinaryUser(const std::function<bool()>& check) {
    // The check runs on the child's copy of memory, so what it changes there is lost and only the
    // exit status comes back: 0 for true, 1 for false. The child leaves with _exit to avoid
    // running the parent's exit handlers and the rest of the tests.
    pid_t child = fork();
    if (child == 0) {
        Log::SetStderrEnabled(false);
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            // The group must go before the user: after setuid the process no longer has the right
            // to change its group.
            if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(77);
        }
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    // Gives -1 when the fork or the wait fails or a signal ended the child, which cannot be
    // confused with 0, 1 or 77.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

struct PermissionCase {
    const char* name;
    // Takes the write rights away (the folder is reachable by everyone); false when it cannot here.
    std::function<bool(const fs::path& dir, const fs::path& save)> restrict;
};

class SaveStorePermissions : public testing::TestWithParam<PermissionCase> {};

TEST_P(SaveStorePermissions, AnIntactSaveIsReadAndNothingIsSetAside) {
    TempDir dir;
    const fs::path save = dir.path() / "save.db";
    {
        SqliteSaveStore s(save);
        ASSERT_TRUE(s.SetInt("currentLevel", 7));
    }
    // The child may run as another user, who must be able to get into the folder. This comes
    // before restrict, which may narrow the rights again.
    fs::permissions(dir.path(), fs::perms::all);
    if (!GetParam().restrict(dir.path(), save)) GTEST_SKIP() << "cannot make this case as this user";

    // A failed EXPECT in the child would not reach the parent's test result, so the conditions are
    // folded into one bool.
    const int verdict = AsOrdinaryUser([&] {
        LogCapture log;
        SqliteSaveStore s(save);
        bool ok = !s.persistent() && s.readsFile() && s.GetInt("currentLevel", 0) == 7;
        ok = ok && !s.SetInt("currentLevel", 8) && s.GetInt("currentLevel", 0) == 8;
        return ok && log.Count(LogLevel::Warning) == 1 && log.Count(LogLevel::Warning, "cannot be written") == 1;
    });
    if (verdict == 77) GTEST_SKIP() << "cannot run as an ordinary user";
    EXPECT_EQ(verdict, 0);

    // Gives the rights back so that the folder can be listed and cleaned up and the save opened
    // normally. The file must still hold 7, as the 8 was only in the child's memory.
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(save, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(Strays(dir.path()).empty());
    SqliteSaveStore s(save);
    EXPECT_EQ(s.GetInt("currentLevel", 0), 7);
}

INSTANTIATE_TEST_SUITE_P(
    Rights, SaveStorePermissions,
    testing::Values(PermissionCase{"ReadOnlyFile",
                                   [](const fs::path&, const fs::path& save) {
                                       if (geteuid() == 0) chown(save.c_str(), 65534, 65534);
                                       // Mode 0444: even the file's owner may not write it.
                                       fs::permissions(save, fs::perms::owner_read | fs::perms::group_read |
                                                                 fs::perms::others_read);
                                       return true;
                                   }},
                    PermissionCase{"ReadOnlyFolder",
                                   [](const fs::path& dir, const fs::path& save) {
                                       if (geteuid() == 0) {
                                           chown(dir.c_str(), 65534, 65534);
                                           chown(save.c_str(), 65534, 65534);
                                       }
                                       // The file itself stays writable by its owner (0644), but
                                       // the folder becomes 0555. SQLite then cannot create the
                                       // log and index files that a save in WAL mode needs beside
                                       // it.
                                       fs::permissions(save, fs::perms::owner_read | fs::perms::owner_write |
                                                                 fs::perms::group_read | fs::perms::others_read);
                                       fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec |
                                                                fs::perms::group_read | fs::perms::group_exec |
                                                                fs::perms::others_read | fs::perms::others_exec);
                                       return true;
                                   }},
                    // Left owned by root after one run with root's rights.
                    PermissionCase{"OwnedByRoot",
                                   [](const fs::path&, const fs::path& save) {
                                       // Only root can leave a file owned by root, so any other
                                       // user skips this case. With mode 0644, the child is left
                                       // with the right to read.
                                       if (geteuid() != 0) return false;
                                       fs::permissions(save, fs::perms::owner_read | fs::perms::owner_write |
                                                                 fs::perms::group_read | fs::perms::others_read);
                                       return true;
                                   }}),
    [](const testing::TestParamInfo<PermissionCase>& info) { return std::string(info.param.name); });

// ---- Paths that are not files ----

TEST(SaveStorePaths, APathThatIsNotAFileIsRefusedAndNothingIsMadeBesideIt) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // Opening a fifo can block until its other end is opened, so a store that did not look at the
    // type first could hang here. The device is reached through a symlink, so the type that counts
    // is that of the link's target.
    const Case cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/full", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path path = dir.path() / "save.db";
        c.make(path);
        LogCapture log;
        SqliteSaveOptions given;
        given.givenPath = true;
        SqliteSaveStore s(path, given);
        EXPECT_FALSE(s.readsFile());
        EXPECT_EQ(log.Count(LogLevel::Warning, "is not a regular file"), 1);
        EXPECT_FALSE(s.SetInt("currentLevel", 2));
        EXPECT_EQ(s.GetInt("currentLevel", 0), 2);
        EXPECT_TRUE(Strays(dir.path()).empty());
        // Strays lets a -wal file pass as the save's own, so it has to be looked for by name.
        EXPECT_FALSE(fs::exists(path.string() + "-wal"));
        EXPECT_FALSE(fs::exists(path.string() + "-journal"));
    }
}

// ---- Two copies of the game creating one save ----

TEST(SaveStoreConcurrency, TwoProcessesCreatingOneSaveBothSucceedAndLoseNothing) {
    // The race is a matter of timing, so it is run many times, each round with a new file name so
    // that creation itself is contested.
    constexpr int kRounds = 200;
    TempDir dir;
    int failedRounds = 0;
    for (int round = 0; round < kRounds; ++round) {
        const fs::path path = dir.path() / ("save-" + std::to_string(round) + ".db");
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        pid_t children[2];
        for (int c = 0; c < 2; ++c) {
            children[c] = fork();
            ASSERT_NE(children[c], -1);
            if (children[c] == 0) {
                Log::SetStderrEnabled(false);
                // The read below ends when every copy of the write end is closed. A child that
                // kept its own copy would wait for itself forever.
                close(gate[1]);
                char byte;
                (void)!read(gate[0], &byte, 1);  // both start when the gate closes
                LogCapture log;
                SqliteSaveStore s(path);
                // Each child writes a key of its own, child0 = 1 and child1 = 2, so a file created
                // over the other's shows up as a missing key.
                const bool ok = s.persistent() && s.SetInt("child" + std::to_string(c), c + 1) &&
                                log.Count(LogLevel::Warning) == 0;
                _exit(ok ? 0 : 1);
            }
        }
        close(gate[0]);
        close(gate[1]);
        bool ok = true;
        for (pid_t child : children) {
            int status = 0;
            // The earlier result is tested last, so waitpid still runs for the second child when
            // the first has failed, and neither is left behind as a zombie.
            ok = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
        }
        SqliteSaveStore s(path);
        ok = ok && s.GetInt("child0", 0) == 1 && s.GetInt("child1", 0) == 2;
        if (!ok) ++failedRounds;
    }
    EXPECT_EQ(failedRounds, 0);
    // Looks through the files of all rounds at once: a half-created save must not have been taken
    // for damage by the other process.
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace engine
