// RunOnWindowThread and PostToWindowThread on Qt: a call from another thread
// is queued to the application object, which lives on the window thread; the
// caller of RunOnWindowThread blocks until it has run there
// (Qt::BlockingQueuedConnection), the caller of PostToWindowThread goes on.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <utility>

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

void PostToWindowThread(std::function<void()> call, std::chrono::milliseconds delay) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return;
  // The timer is made on the window thread, the one whose event loop runs it.
  QMetaObject::invokeMethod(
      application,
      [application, delay, call = std::move(call)] {
        if (delay.count() <= 0) {
          call();
        } else {
          QTimer::singleShot(delay, application, call);
        }
      },
      Qt::QueuedConnection);
}

}  // namespace zorvika
