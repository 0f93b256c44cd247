// Lets a worker thread run a piece of work on the thread that owns the windows
// and wait until it has run, the way a synchronous window call would. The call
// can be abandoned when the windows go away mid-run: a waiting worker is
// released, and later calls return at once without touching anything.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QThread;

class MainThreadCall : public std::enable_shared_from_this<MainThreadCall> {
public:
    // receiver lives on the window thread; the work runs in its event loop.
    // Held through a shared_ptr so that queued work can outlive its caller.
    static std::shared_ptr<MainThreadCall> Create(QObject* receiver);

    // Runs work on the window thread and returns once it has run: directly when
    // called there, otherwise queued while the caller waits. Returns false (and
    // the work does not run) once the call has been abandoned.
    bool Run(std::function<void()> work);

    // On the window thread, before the receiver or anything the work touches is
    // destroyed.
    void Abandon();
    bool IsAbandoned();

private:
    explicit MainThreadCall(QObject* receiver);

    QObject* receiver;
    QThread* windowThread;
    std::mutex mutex;
    std::condition_variable ran;
    bool abandoned = false;
};
