// Process-wide pools, made on first use and deliberately never destroyed.

#include "platform/work_pools.h"

#include <QCoreApplication>
#include <QThread>

namespace glimra {

namespace {

QThreadPool* makePool(int maxThreads, QThread::Priority priority) {
    auto* pool = new QThreadPool;  // leaked on purpose, see the header
    pool->setMaxThreadCount(maxThreads);
    pool->setThreadPriority(priority);
    return pool;
}

}  // namespace

QThreadPool& userInitiatedPool() {
    static QThreadPool* pool = makePool(QThread::idealThreadCount(), QThread::NormalPriority);
    return *pool;
}

void postToMainThread(std::function<void()> action) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(app, std::move(action), Qt::QueuedConnection);
}

}  // namespace glimra
