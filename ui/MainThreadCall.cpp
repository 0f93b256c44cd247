#include "MainThreadCall.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

std::shared_ptr<MainThreadCall> MainThreadCall::Create(QObject* receiver)
{
    return std::shared_ptr<MainThreadCall>(new MainThreadCall(receiver));
}

MainThreadCall::MainThreadCall(QObject* receiver_) : receiver(receiver_), windowThread(receiver_->thread()) { }

bool MainThreadCall::Run(std::function<void()> work)
{
    if (QThread::currentThread() == windowThread) {
        // Only this thread abandons, so the flag cannot change under the work.
        if (IsAbandoned())
            return false;
        work();
        return true;
    }

    auto done = std::make_shared<bool>(false);
    std::unique_lock<std::mutex> lock(mutex);
    if (abandoned)
        return false;
    // A plain blocking queued call could not be released when the receiver goes
    // away; this one waits for either the work or the abandonment. Posting under
    // the lock keeps the receiver alive until the event is queued.
    QMetaObject::invokeMethod(
        receiver,
        [self = shared_from_this(), work = std::move(work), done] {
            if (self->IsAbandoned())
                return;
            work();
            {
                std::lock_guard<std::mutex> doneLock(self->mutex);
                *done = true;
            }
            self->ran.notify_all();
        },
        Qt::QueuedConnection);
    ran.wait(lock, [&] { return *done || abandoned; });
    return *done;
}

void MainThreadCall::Abandon()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        abandoned = true;
    }
    ran.notify_all();
}

bool MainThreadCall::IsAbandoned()
{
    std::lock_guard<std::mutex> lock(mutex);
    return abandoned;
}
