// QtKeyEventMonitor: the program's key presses, as stored virtual key codes, before its windows
// handle them.
#pragma once

#include <QObject>
#include <cstdint>
#include <map>

#include "platform/key_event_monitor.h"

class QKeyEvent;

namespace ravelstash {

class QtKeyEventMonitor : public QObject, public KeyEventMonitor {
 public:
  QtKeyEventMonitor();
  ~QtKeyEventMonitor() override;

  std::unique_ptr<KeyMonitorHandle> addLocalMonitor(Handler handler) override;

  // What the logic sees of a Qt key press; absent for a key with no stored code.
  static std::optional<KeyEvent> convert(const QKeyEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Handle;

  std::map<std::uint64_t, Handler> handlers_;
  std::uint64_t nextId_ = 0;
};

}  // namespace ravelstash
