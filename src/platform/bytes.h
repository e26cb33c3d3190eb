// Bytes: an immutable, shared byte buffer; copying one copies a pointer, never the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace ravelstash {

class Bytes {
 public:
  Bytes() = default;
  explicit Bytes(std::vector<std::uint8_t>&& data)
      : data_(std::make_shared<const std::vector<std::uint8_t>>(std::move(data))) {}
  explicit Bytes(std::string_view text)
      : Bytes(std::vector<std::uint8_t>(text.begin(), text.end())) {}

  std::size_t size() const { return data_ ? data_->size() : 0; }
  bool empty() const { return size() == 0; }
  const std::uint8_t* data() const { return data_ ? data_->data() : nullptr; }
  std::span<const std::uint8_t> span() const { return {data(), size()}; }
  std::string_view view() const { return {reinterpret_cast<const char*>(data()), size()}; }

  // True when both refer to the same buffer (not merely equal contents).
  bool sharesBufferWith(const Bytes& other) const { return data_ == other.data_; }

  friend bool operator==(const Bytes& a, const Bytes& b) { return a.view() == b.view(); }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> data_;
};

}  // namespace ravelstash
