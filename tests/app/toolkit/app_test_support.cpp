#include "app/toolkit/app_test_support.h"

#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "app/toolkit/toolkit.h"

namespace zorvika::testing {

bool IsWindowFontFamily(const QString& family) {
  return family == QStringLiteral("WenQuanYi Micro Hei") || family == QString::fromUtf8("文泉驿微米黑");
}

void WhenModalShown(std::function<void(QWidget* modal)> action) {
  auto* poll = new QTimer();
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, action = std::move(action)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    action(modal);
  });
  poll->start();
}

}  // namespace zorvika::testing
