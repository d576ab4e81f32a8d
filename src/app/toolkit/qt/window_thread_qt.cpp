// RunOnWindowThread on Qt: a call from another thread is queued to the
// application object, which lives on the window thread, and the caller blocks
// until it has run there (Qt::BlockingQueuedConnection).
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "app/toolkit/window_thread.h"

namespace zorvika {

void RunOnWindowThread(const std::function<void()>& call) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() == application->thread()) {
    call();
    return;
  }
  QMetaObject::invokeMethod(application, [&call] { call(); }, Qt::BlockingQueuedConnection);
}

}  // namespace zorvika
