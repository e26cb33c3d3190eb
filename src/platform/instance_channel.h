// InstanceChannel: how later starts of the program (and desktop key bindings running it) reach
// the one running instance.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace ravelstash {

// What a later start asks of the running instance.
enum class InstanceRequest { openSettings, togglePanel, quit };

// The word that carries a request, and back; nothing for a word no request has.
std::string_view requestWord(InstanceRequest request);
std::optional<InstanceRequest> requestFromWord(std::string_view word);

class InstanceChannel {
 public:
  virtual ~InstanceChannel() = default;

  // Called on the event loop for each request that arrives, before its sender hears it was
  // handled.
  std::function<void(InstanceRequest)> onRequest;

  // Drive from the event loop: watch the descriptor, process when readable.
  virtual int fileDescriptor() const = 0;
  virtual void processEvents() = 0;
};

}  // namespace ravelstash
