// FakeKeyEventMonitor: key presses sent by tests through the installed local monitors.
#pragma once

#include <map>

#include "platform/key_event_monitor.h"

namespace ravelstash {

class FakeKeyEventMonitor : public KeyEventMonitor {
 public:
  std::unique_ptr<KeyMonitorHandle> addLocalMonitor(Handler handler) override {
    const int id = nextId_++;
    handlers_[id] = std::move(handler);
    ++installs_;
    return std::make_unique<Handle>(*this, id);
  }

  // A key press of the program: true when a monitor used it up (the window never sees it).
  bool press(const KeyEvent& event) {
    auto handlers = handlers_;
    for (auto& [id, handler] : handlers) {
      if (handlers_.count(id) && handler(event)) return true;
    }
    return false;
  }

  std::size_t monitorCount() const { return handlers_.size(); }
  int installs() const { return installs_; }

 private:
  class Handle : public KeyMonitorHandle {
   public:
    Handle(FakeKeyEventMonitor& owner, int id) : owner_(owner), id_(id) {}
    ~Handle() override { owner_.handlers_.erase(id_); }

   private:
    FakeKeyEventMonitor& owner_;
    int id_;
  };

  std::map<int, Handler> handlers_;
  int nextId_ = 0;
  int installs_ = 0;
};

}  // namespace ravelstash
