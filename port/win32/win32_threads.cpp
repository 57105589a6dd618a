/*
 * Implements threads, events and waits on top of pthreads and the C++ standard library. SetEvent
 * and the end of a thread change an object's state under the dispatcher's lock and wake the
 * registered waiters. WaitForMultipleObjects tests its objects under the same lock and sleeps
 * between tests, and the other wait functions pass through it. Critical sections stand apart: each
 * is a recursive mutex on the heap, which has to be initialised before it is entered and deleted
 * after its last use.
 */
#include "port/win32/win32_threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <typeinfo>
#include <vector>

#include <pthread.h>

#include "port/win32/win32_object.h"
#include "port/win32/win32_system.h"

namespace {

// One lock over the state of every waitable object, so a wait on several objects sees them
// together; each waiting thread sleeps on a condition of its own and is woken only by the
// objects it waits on.
struct Dispatcher {
    std::mutex lock;
};

Dispatcher& dispatcher() {
    // Never destroyed: a thread still running at exit may signal through it.
    static Dispatcher* instance = new Dispatcher;
    return *instance;
}

// A thread in a wait, registered with every object it waits on; lives on its stack.
struct Waiter {
    std::condition_variable wake;
    // Read and written under the dispatcher's lock. It tells a real signal from a spurious
    // wake-up: the waiter clears it just before sleeping and sleeps on until wakeWaiters sets it.
    bool woken = false;
};

using WaiterList = std::vector<Waiter*>;

// With the dispatcher's lock held: every thread waiting on the object looks again.
void wakeWaiters(WaiterList& waiters) {
    // Notifying under the lock keeps each Waiter alive here, because the waiting thread must
    // retake the lock before it can unregister and leave the stack frame that holds it. The
    // entries stay in the list; the waiter removes its own.
    for (Waiter* w : waiters) {
        w->woken = true;
        w->wake.notify_one();
    }
}

struct Waitable : Win32Object {
    // All three run with the dispatcher's lock held.
    virtual bool isSignalled() const = 0;
    // Runs when a wait succeeds on the object. The empty default leaves the object signalled, so a
    // finished thread satisfies later waits too.
    virtual void satisfyWait() {}
    virtual WaiterList& waiters() = 0;
};

struct EventObject final : Waitable {
    EventObject(bool manual, bool initial) : manualReset(manual), signalled(initial) {}
    bool isSignalled() const override { return signalled; }
    void satisfyWait() override {
        // An auto-reset event is used up by the one wait that succeeds on it. Other threads woken
        // by the same SetEvent find it unsignalled and sleep again.
        if (!manualReset) signalled = false;
    }
    WaiterList& waiters() override { return waiting; }
    bool manualReset;
    bool signalled;
    WaiterList waiting;
};

// Shared with the running thread, which may outlive its handle.
struct ThreadState {
    bool finished = false;
    // Reads STILL_ACTIVE until runThread stores the result, so a routine that itself returns 0x103
    // cannot be told from a running one by its exit code.
    DWORD exitCode = STILL_ACTIVE;
    WaiterList waiting;
};

struct ThreadObject final : Waitable {
    bool isSignalled() const override { return state->finished; }
    WaiterList& waiters() override { return state->waiting; }
    std::shared_ptr<ThreadState> state = std::make_shared<ThreadState>();
};

// The mixer waits on its events many times a second: an exact type test is cheaper than a
// dynamic_cast through the hierarchy.
Waitable* asWaitable(HANDLE handle) {
    // INVALID_HANDLE_VALUE is not null but points at no object, so it must be turned away before
    // typeid reads through the pointer.
    if (!handle || handle == INVALID_HANDLE_VALUE) return nullptr;
    const std::type_info& type = typeid(*handle);
    if (type == typeid(EventObject)) return static_cast<EventObject*>(handle);
    if (type == typeid(ThreadObject)) return static_cast<ThreadObject*>(handle);
    return nullptr;
}

EventObject* asEvent(HANDLE handle) {
    return handle && handle != INVALID_HANDLE_VALUE && typeid(*handle) == typeid(EventObject)
               ? static_cast<EventObject*>(handle)
               : nullptr;
}

ThreadObject* asThread(HANDLE handle) {
    return handle && handle != INVALID_HANDLE_VALUE && typeid(*handle) == typeid(ThreadObject)
               ? static_cast<ThreadObject*>(handle)
               : nullptr;
}

std::atomic<DWORD> nextThreadId{1000};

struct ThreadStart {
    LPTHREAD_START_ROUTINE routine;
    LPVOID parameter;
    std::shared_ptr<ThreadState> state;
};

void* runThread(void* raw) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
    DWORD code = start->routine(start->parameter);
    // Taken after the routine has returned, so the thread's own code runs without the lock. The
    // exit code and the finished flag change together, and a waiter that sees the thread finished
    // can read its final code.
    std::lock_guard<std::mutex> hold(dispatcher().lock);
    start->state->exitCode = code;
    start->state->finished = true;
    wakeWaiters(start->state->waiting);
    return nullptr;
}

bool failNextThread = false;

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* section) {
    if (section) section->lock = new std::recursive_mutex;
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
    static_cast<std::recursive_mutex*>(section->lock)->lock();
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
    return static_cast<std::recursive_mutex*>(section->lock)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    static_cast<std::recursive_mutex*>(section->lock)->unlock();
}

void DeleteCriticalSection(CRITICAL_SECTION* section) {
    if (!section) return;
    delete static_cast<std::recursive_mutex*>(section->lock);
    section->lock = nullptr;
}

void Win32FailNextThreadForTesting() {
    failNextThread = true;
}

HANDLE CreateThread(void*, size_t stackSize, LPTHREAD_START_ROUTINE routine, LPVOID parameter, DWORD,
                    DWORD* threadId) {
    if (!routine) return nullptr;
    if (failNextThread) {
        failNextThread = false;
        return nullptr;
    }
    auto* object = new ThreadObject;
    // The start block carries its own reference to the state, so runThread can still record the
    // result after the ThreadObject is gone. runThread frees the block.
    auto* start = new ThreadStart{routine, parameter, object->state};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // Small requests are raised to 65536 bytes: 4096 becomes 65536, while 1048576 is passed on as
    // it is. Zero keeps the system's default size.
    if (stackSize > 0) pthread_attr_setstacksize(&attributes, stackSize < 65536 ? 65536 : stackSize);
    pthread_t thread;
    int failed = pthread_create(&thread, &attributes, &runThread, start);
    pthread_attr_destroy(&attributes);
    if (failed) {
        // No thread took over the start block, so it is freed here along with the object.
        delete start;
        delete object;
        return nullptr;
    }
    if (threadId) *threadId = nextThreadId.fetch_add(1);
    return object;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    auto* object = asThread(thread);
    if (!object || !exitCode) return FALSE;
    std::lock_guard<std::mutex> hold(dispatcher().lock);
    *exitCode = object->state->exitCode;
    return TRUE;
}

HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, LPCSTR) {
    return new EventObject(manualReset != FALSE, initialState != FALSE);
}

BOOL SetEvent(HANDLE event) {
    auto* object = asEvent(event);
    if (!object) {
        return FALSE;
    }
    std::lock_guard<std::mutex> hold(dispatcher().lock);
    object->signalled = true;
    wakeWaiters(object->waiting);
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    auto* object = asEvent(event);
    if (!object) {
        return FALSE;
    }
    std::lock_guard<std::mutex> hold(dispatcher().lock);
    object->signalled = false;
    return TRUE;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    constexpr DWORD kMaximumObjects = 64;
    if (count == 0 || count > kMaximumObjects || !handles) {
        return WAIT_FAILED;
    }
    Waitable* objects[kMaximumObjects];
    for (DWORD i = 0; i < count; ++i) {
        objects[i] = asWaitable(handles[i]);
        if (!objects[i]) {
                return WAIT_FAILED;
        }
    }
    // Fixed once before the loop, so wake-ups that lead to nothing do not lengthen the wait. It is
    // not used when the wait is INFINITE.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> hold(dispatcher().lock);
    Waiter self;
    bool registered = false;
    // Leaves every object's list before the waiter goes out of scope, whatever the result.
    auto result = [&](DWORD code) {
        if (registered) {
            for (DWORD i = 0; i < count; ++i) {
                WaiterList& list = objects[i]->waiters();
                auto at = std::find(list.begin(), list.end(), &self);
                if (at != list.end()) list.erase(at);
            }
        }
        return code;
    };
    bool timedOut = false;
    for (;;) {
        if (waitAll) {
            bool all = true;
            for (DWORD i = 0; i < count && all; ++i) all = objects[i]->isSignalled();
            if (all) {
                // Nothing is consumed until all objects are signalled at the same moment, so a
                // wait for all never takes one auto-reset event while still waiting for another.
                for (DWORD i = 0; i < count; ++i) objects[i]->satisfyWait();
                return result(WAIT_OBJECT_0);
            }
        } else {
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->isSignalled()) {
                    // The lowest signalled index wins and only that object is consumed: with
                    // objects 1 and 2 signalled the result is WAIT_OBJECT_0 + 1, and object 2
                    // stays signalled.
                    objects[i]->satisfyWait();
                    return result(WAIT_OBJECT_0 + i);
                }
            }
        }
        // Tested after the objects, so a signal that arrives with the deadline still counts. A
        // timeout of zero only polls and never registers the waiter.
        if (timedOut || milliseconds == 0) return result(WAIT_TIMEOUT);
        if (!registered) {
            for (DWORD i = 0; i < count; ++i) objects[i]->waiters().push_back(&self);
            registered = true;
        }
        self.woken = false;
        if (milliseconds == INFINITE) self.wake.wait(hold, [&] { return self.woken; });
        else timedOut = !self.wake.wait_until(hold, deadline, [&] { return self.woken; });
    }
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD) {
    return WaitForMultipleObjects(count, handles, waitAll, milliseconds);
}
