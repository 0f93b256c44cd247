// A worker thread's synchronous calls into the window thread: the worker waits
// until its call has run there, the way a call into a window of another thread
// waits on Windows. The window thread runs them from its event loop, or, while
// it waits to join the worker, from that wait.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class QObject;

class WindowThreadCalls {
public:
    // receiver lives on the window thread and outlives every worker served here.
    explicit WindowThreadCalls(QObject* receiver);
    WindowThreadCalls(const WindowThreadCalls&) = delete;
    WindowThreadCalls& operator=(const WindowThreadCalls&) = delete;

    // Runs work on the window thread and returns once it has run; on the window
    // thread itself it runs at once.
    void Run(std::function<void()> work);
    // The worker's last call: marks it finished and queues done on the window
    // thread without waiting for it.
    void Finish(std::function<void()> done);
    // Window thread: serves the worker's calls until it has called Finish, then
    // joins it; ready for the next worker. The done queued by Finish may still
    // come: it must cope with a worker already joined.
    void ServeAndJoin(std::thread& worker);

private:
    struct Call {
        std::function<void()> work;
        bool done = false;
    };
    void RunPending();

    QObject* receiver;
    std::thread::id windowThread;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Call*> pending;
    bool finished = false;
};
