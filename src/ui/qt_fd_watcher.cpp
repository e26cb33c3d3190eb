/*
 * Turns a descriptor's readiness into a function call through an owned QSocketNotifier; destroying
 * the watcher ends the calls.
 */
#include "ui/qt_fd_watcher.h"

#include <QSocketNotifier>

namespace ravelstash {

QtFdWatcher::QtFdWatcher(int fd, std::function<void()> onReadable)
    : notifier_(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read)) {
  QObject::connect(notifier_.get(), &QSocketNotifier::activated,
                   [onReadable = std::move(onReadable)] { onReadable(); });
}

// Defined here because deleting the notifier needs its complete type.
QtFdWatcher::~QtFdWatcher() = default;

}  // namespace ravelstash
