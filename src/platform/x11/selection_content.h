// SelectionContent: another owner's CLIPBOARD content as of one change, read through a
// SelectionRequestor on the caller's thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pasteboard.h"

namespace ravelstash {

class SelectionRequestor;
class X11Connection;

class SelectionContent : public PasteboardContent {
 public:
  using Clock = std::chrono::steady_clock;

  // `stillCurrent` says whether the content read is still the clipboard's; `pump` handles what
  // the connection received meanwhile. Both run on the calling thread, between reads.
  SelectionContent(X11Connection& connection, SelectionRequestor& requestor,
                   std::function<bool()> stillCurrent, std::function<void()> pump,
                   Clock::duration captureTimeLimit);
  ~SelectionContent() override;

  // The owner's targets in its order, protocol targets left out; asked once.
  std::vector<std::string> types() override;
  // One item (a selection holds one). Its reads share the capture's time limit, counted from
  // this call; once that is spent, or once the owner left one read unanswered, the remaining
  // reads give none at once. Items stay usable after the content is gone: they give none.
  std::vector<std::unique_ptr<PasteboardItem>> pasteboardItems() override;
  bool isCurrent() override;

 private:
  struct Shared;
  class Item;
  const std::vector<std::string>& offeredTypes(Clock::time_point deadline);

  std::shared_ptr<Shared> shared_;
  std::optional<std::vector<std::string>> offer_;
};

}  // namespace ravelstash
