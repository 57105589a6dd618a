// The single-instance lock on a file of the save folder: seen by other processes while held,
// gone with a holder that dies, and never taken on a name that is not the user's own file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/filesystem/private_folder.h"
#include "tests/fixtures/fixture_files.h"

namespace {

using zephra::filesystem::FolderLock;
using zephra::filesystem::LockResult;

// What another process gets when it asks for the lock: its result as a number.
int otherProcessGets(const std::string& path) {
    pid_t pid = fork();
    if (pid == 0) {
        FolderLock lock;
        _exit(static_cast<int>(lock.acquire(path.c_str())));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FolderLock, IsSeenByOtherProcessesWhileHeld) {
    fixtures::TempDir dir;
    const std::string path = dir.file("Nightloom.lock");
    {
        FolderLock lock;
        ASSERT_EQ(lock.acquire(path.c_str()), LockResult::Held);
        EXPECT_TRUE(lock.held());
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(otherProcessGets(path), static_cast<int>(LockResult::HeldElsewhere));
        lock.release();
        EXPECT_FALSE(lock.held());
        EXPECT_EQ(otherProcessGets(path), static_cast<int>(LockResult::Held));
    }
}

TEST(FolderLock, ADeadHoldersLockIsFree) {
    fixtures::TempDir dir;
    const std::string path = dir.file("Nightloom.lock");
    pid_t pid = fork();
    if (pid == 0) {
        FolderLock lock;
        lock.acquire(path.c_str());
        _exit(0);  // dies holding it
    }
    int status = 0;
    waitpid(pid, &status, 0);
    FolderLock lock;
    EXPECT_EQ(lock.acquire(path.c_str()), LockResult::Held);
}

// A name that is not this user's regular file is not used: the lock fails with a reason other
// than another holder, and nothing is taken through it.
TEST(FolderLock, ANameThatIsNotOursFailsWithoutClaimingAnotherHolder) {
    struct Case {
        const char* name;
        bool (*make)(const std::string& path, const std::string& folder);
    } cases[] = {
        {"a folder", [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0700) == 0; }},
        {"a link", [](const std::string& p, const std::string& folder) {
             return fixtures::writeFile(folder + "/elsewhere", "") && symlink((folder + "/elsewhere").c_str(), p.c_str()) == 0;
         }},
        {"a FIFO", [](const std::string& p, const std::string&) { return mkfifo(p.c_str(), 0600) == 0; }},
        {"another user's file", [](const std::string& p, const std::string&) {
             return fixtures::writeFile(p, "") && chmod(p.c_str(), 0666) == 0 && chown(p.c_str(), getuid() + 1, -1) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempDir dir;
        const std::string path = dir.file("Nightloom.lock");
        if (!c.make(path, dir.path())) {
            ASSERT_STREQ(c.name, "another user's file");  // only chown needs rights we may not have
            continue;
        }
        FolderLock lock;
        EXPECT_EQ(lock.acquire(path.c_str()), LockResult::Failed);
        EXPECT_FALSE(lock.held());
        if (std::string(c.name) == "a link") {
            EXPECT_EQ(fixtures::readFile(dir.path() + "/elsewhere"), "") << "the link's target is left alone";
        }
    }
}

}  // namespace
