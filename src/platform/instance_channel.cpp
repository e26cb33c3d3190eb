/*
 * Translates between instance requests and the words that carry them, in both directions through
 * the one table, so a request and its word cannot drift apart.
 */
#include "platform/instance_channel.h"

#include <array>
#include <utility>

namespace ravelstash {
namespace {

constexpr std::array<std::pair<InstanceRequest, std::string_view>, 3> kWords{{
    {InstanceRequest::openSettings, "settings"},
    {InstanceRequest::togglePanel, "toggle"},
    {InstanceRequest::quit, "quit"},
}};

}  // namespace

std::string_view requestWord(InstanceRequest request) {
  for (const auto& [known, word] : kWords)
    if (known == request) return word;
  // Reached only by a value the table lacks, which yields an empty view.
  return {};
}

std::optional<InstanceRequest> requestFromWord(std::string_view word) {
  for (const auto& [request, known] : kWords)
    if (known == word) return request;
  return std::nullopt;
}

}  // namespace ravelstash
