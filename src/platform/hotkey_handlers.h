// HotkeyHandlers: the handlers installed on a hotkey service that is told of presses itself (a
// desktop's portal or shell), each removed when its handle goes.
#pragma once

#include <memory>
#include <vector>

#include "platform/hotkey_service.h"

namespace ravelstash {

class HotkeyHandlers {
 public:
  std::unique_ptr<HotkeyHandle> install(HotkeyService::Handler handler) {
    auto shared = std::make_shared<HotkeyService::Handler>(std::move(handler));
    list_->push_back(shared);
    return std::make_unique<Installed>(list_, shared);
  }

  // Hands a press of `id` to the handlers in turn until one takes it.
  bool deliver(HotkeyId id) const {
    const auto handlers = *list_;  // a handler may remove itself
    for (const auto& handler : handlers) {
      if ((*handler)(id)) return true;
    }
    return false;
  }

 private:
  using List = std::vector<std::shared_ptr<HotkeyService::Handler>>;

  class Installed : public HotkeyHandle {
   public:
    Installed(std::weak_ptr<List> list, std::shared_ptr<HotkeyService::Handler> handler)
        : list_(std::move(list)), handler_(std::move(handler)) {}
    ~Installed() override {
      if (auto list = list_.lock()) std::erase(*list, handler_);
    }

   private:
    std::weak_ptr<List> list_;
    std::shared_ptr<HotkeyService::Handler> handler_;
  };

  // Shared with the handles, which may outlive the service.
  std::shared_ptr<List> list_ = std::make_shared<List>();
};

}  // namespace ravelstash
