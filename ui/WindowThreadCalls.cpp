/*
 * Carries a worker's calls to the window thread through a mutex-guarded queue and one condition
 * variable. The worker sleeps until its call is marked done, while the window thread drains the
 * queue from a queued Qt event or from its wait to join.
 */
#include "WindowThreadCalls.h"

#include <QMetaObject>
#include <QObject>

WindowThreadCalls::WindowThreadCalls(QObject* receiver_) : receiver(receiver_), windowThread(std::this_thread::get_id())
{
}

void WindowThreadCalls::Run(std::function<void()> work)
{
    if (std::this_thread::get_id() == windowThread) {
        work();
        return;
    }
    Call call{std::move(work)};
    std::unique_lock lock(mutex);
    // The queue points into this stack frame, which stays valid because Run waits for done.
    pending.push_back(&call);
    QMetaObject::invokeMethod(
        receiver, [this] { RunPending(); }, Qt::QueuedConnection);
    // Wakes ServeAndJoin, which blocks the event loop and so would never see the queued event.
    changed.notify_all();
    changed.wait(lock, [&] { return call.done; });
}

void WindowThreadCalls::Finish(std::function<void()> done)
{
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    changed.notify_all();
    QMetaObject::invokeMethod(receiver, std::move(done), Qt::QueuedConnection);
}

void WindowThreadCalls::RunPending()
{
    std::unique_lock lock(mutex);
    // Already empty if ServeAndJoin served the call before its event arrived.
    while (!pending.empty()) {
        Call* call = pending.front();
        pending.pop_front();
        lock.unlock();
        call->work();
        lock.lock();
        call->done = true;
        changed.notify_all();
    }
}

void WindowThreadCalls::ServeAndJoin(std::thread& worker)
{
    if (!worker.joinable())
        return;
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return finished || !pending.empty(); });
        if (pending.empty())
            break;
        lock.unlock();
        RunPending();
        lock.lock();
    }
    finished = false;
    lock.unlock();
    worker.join();
}
