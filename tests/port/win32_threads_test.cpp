/*
 * Checks the port's critical sections, events, waits and threads through their Win32 calls, with
 * std::thread workers supplying the contention. The tests share no objects: each builds what it
 * needs, reads the state back mostly through waits with a timeout of zero, and closes its handles
 * at the end. A zero timeout turns a wait into a query, but a successful one still consumes an
 * auto-reset signal, so the order of the waits is part of what is checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "port/win32/windows.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(Win32Threads, CriticalSectionIsRecursiveAndExclusive) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    // Starts at -1, which is neither TRUE nor FALSE, so the first check passes only on a value the
    // other thread stored.
    std::atomic<int> otherGotIt{-1};
    // The attempt has to come from another thread, because the owner may enter again at will.
    // Joining at once makes the result ready before it is read.
    std::thread([&] { otherGotIt = TryEnterCriticalSection(&section); }).join();
    EXPECT_EQ(otherGotIt.load(), FALSE);
    LeaveCriticalSection(&section);
    std::thread([&] { otherGotIt = TryEnterCriticalSection(&section); }).join();
    EXPECT_EQ(otherGotIt.load(), FALSE);  // entered twice, left once
    LeaveCriticalSection(&section);
    std::thread([&] {
        otherGotIt = TryEnterCriticalSection(&section);
        // Ownership belongs to the thread that entered, so it must leave here; the main thread
        // could not do it later, and the section would be deleted while still held.
        if (otherGotIt) LeaveCriticalSection(&section);
    }).join();
    EXPECT_EQ(otherGotIt.load(), TRUE);
    DeleteCriticalSection(&section);
}

TEST(Win32Threads, AutoResetAndManualResetEvents) {
    // The second argument selects manual reset and the third the initial state: this one starts
    // unsignalled, the next one signalled.
    HANDLE automatic = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE manual = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(automatic));
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);  // the wait reset it
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);    // stays signalled
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

    auto before = Clock::now();
    EXPECT_EQ(WaitForSingleObject(automatic, 20), WAIT_TIMEOUT);
    // One millisecond less than the 20 asked for is accepted, so rounding in the wait does not
    // fail the test.
    EXPECT_GE(Clock::now() - before, std::chrono::milliseconds(19));
    EXPECT_TRUE(CloseHandle(automatic));
    EXPECT_TRUE(CloseHandle(manual));
}

TEST(Win32Threads, WaitingOnSeveralEvents) {
    HANDLE events[3];
    for (HANDLE& e : events) e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // Signalled in falling order, 2 before 1, so a wait that reported the earliest signal instead
    // of the lowest index would return 2 and fail.
    SetEvent(events[2]);
    SetEvent(events[1]);
    // Any: the lowest signalled index, and only that one is reset.
    EXPECT_EQ(MsgWaitForMultipleObjects(3, events, FALSE, 1, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    // The wait before took event 1 and left event 2 signalled, so index 2 comes now and nothing is
    // left for the wait after it.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 1), WAIT_TIMEOUT);
    // All: nothing is consumed until every one is signalled.
    SetEvent(events[0]);
    SetEvent(events[1]);
    // Events 0 and 1 are signalled and 2 is not. The failed wait must leave both as they are,
    // since only event 2 is set before the next wait for all three succeeds.
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_TIMEOUT);
    SetEvent(events[2]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_OBJECT_0);
    // The successful wait for all has reset the three events together.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);

    // One null handle fails the whole wait, even beside a valid one, and so does a count of zero.
    const HANDLE invalid[] = {events[0], nullptr};
    EXPECT_EQ(WaitForMultipleObjects(2, invalid, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(0, events, FALSE, 0), WAIT_FAILED);
    for (HANDLE e : events) CloseHandle(e);
}

TEST(Win32Threads, ADuplicatedHandleKeepsTheEventAfterTheOriginalIsClosed) {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE copy = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &copy, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(SetEvent(event));
    EXPECT_TRUE(CloseHandle(event));
    // The same object: the signal made through the first handle is taken through the copy.
    EXPECT_EQ(WaitForSingleObject(copy, 0), WAIT_OBJECT_0);
    // The copy can signal as well as wait after the first handle is gone.
    EXPECT_TRUE(SetEvent(copy));
    EXPECT_EQ(WaitForSingleObject(copy, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(copy));

    HANDLE other = nullptr;
    EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), nullptr, GetCurrentProcess(), &other, 0, FALSE, 0));
    EXPECT_FALSE(DuplicateHandle(nullptr, copy, GetCurrentProcess(), &other, 0, FALSE, 0));
}

// Every waiter sleeps on its own condition: each is released by the objects it waits on,
// and a signal of an auto-reset event shared by several waiters releases one of them.
TEST(Win32Threads, EachWaiterIsReleasedByItsOwnObjects) {
    constexpr int kPairs = 4;
    HANDLE events[kPairs];
    for (HANDLE& e : events) e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE shared = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> released[kPairs] = {};
    std::atomic<int> sharedReleased{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kPairs; ++i) {
        // The index is captured by value because the loop goes on counting while the threads
        // start.
        waiters.emplace_back([&, i] {
            // The waiter's own event stands first, so index 0 means its own event released it and
            // index 1 the shared one.
            const HANDLE mine[] = {events[i], shared};
            DWORD r = WaitForMultipleObjects(2, mine, FALSE, INFINITE);
            if (r == WAIT_OBJECT_0) ++released[i];
            if (r == WAIT_OBJECT_0 + 1) ++sharedReleased;
        });
    }
    // Polls for up to ten seconds and then asks once more, so a condition that becomes true right
    // at the deadline still counts.
    auto eventually = [](auto condition) {
        auto until = Clock::now() + std::chrono::seconds(10);
        while (!condition() && Clock::now() < until) std::this_thread::yield();
        return condition();
    };
    // Released in an order of our choosing, each by its own event.
    for (int i : {2, 0, 3}) {
        SetEvent(events[i]);
        EXPECT_TRUE(eventually([&] { return released[i].load() == 1; })) << i;
    }
    // Waiters 2, 0 and 3 have ended, so waiter 1 is the one left to take this signal. Its own
    // event is never set, which is why released[1] stays 0.
    SetEvent(shared);
    EXPECT_TRUE(eventually([&] { return sharedReleased.load() == 1; }));
    // The waiters wait without a limit, so these joins return only because all four have been
    // released.
    for (std::thread& t : waiters) t.join();
    EXPECT_EQ(released[1].load(), 0);
    for (HANDLE e : events) CloseHandle(e);
    CloseHandle(shared);
}

// The short sleep lets the creating thread reach its wait first in the usual case. The 42 is
// returned to be found again as the exit code.
DWORD signalAfterAWhile(LPVOID parameter) {
    Sleep(5);
    SetEvent(static_cast<HANDLE>(parameter));
    return 42;
}

TEST(Win32Threads, ThreadsRunSignalAndEnd) {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &signalAfterAWhile, event, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    // The event is set before the procedure returns, so the end of the thread needs a wait of its
    // own. Until then its exit code would not be final.
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_TRUE(CloseHandle(thread));

    // Closing the handle of a running thread leaves it running.
    thread = CreateThread(nullptr, 0, &signalAfterAWhile, event, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
    Sleep(5);
    CloseHandle(event);

    // Makes the next CreateThread fail, which must show as a null handle. The procedure does not
    // run, so its null parameter is never used.
    Win32FailNextThreadForTesting();
    EXPECT_EQ(CreateThread(nullptr, 0, &signalAfterAWhile, nullptr, 0, nullptr), nullptr);
}

}  // namespace
