// Bytes: an immutable, shared byte buffer; copying one copies a pointer, never the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace ravelstash {

class Bytes {
 public:
  // Frees a buffer that malloc or realloc made.
  struct Free {
    void operator()(std::uint8_t* data) const { std::free(data); }
  };
  using MallocBuffer = std::unique_ptr<std::uint8_t, Free>;

  Bytes() = default;
  explicit Bytes(std::vector<std::uint8_t>&& data) {
    auto owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(data));
    size_ = owner->size();
    data_ = std::shared_ptr<const std::uint8_t>(owner, owner->data());
  }
  explicit Bytes(std::string_view text)
      : Bytes(std::vector<std::uint8_t>(text.begin(), text.end())) {}
  // Takes over `size` bytes that malloc made: large data is grown with realloc, which moves
  // pages instead of copying them.
  Bytes(MallocBuffer data, std::size_t size) : data_(std::move(data)), size_(size) {}

  std::size_t size() const { return data_ ? size_ : 0; }
  bool empty() const { return size() == 0; }
  const std::uint8_t* data() const { return data_.get(); }
  std::span<const std::uint8_t> span() const { return {data(), size()}; }
  std::string_view view() const { return {reinterpret_cast<const char*>(data()), size()}; }

  // True when both refer to the same buffer (not merely equal contents).
  bool sharesBufferWith(const Bytes& other) const { return data_ == other.data_; }

  friend bool operator==(const Bytes& a, const Bytes& b) { return a.view() == b.view(); }

 private:
  std::shared_ptr<const std::uint8_t> data_;
  std::size_t size_ = 0;
};

}  // namespace ravelstash
