// The thumbnailer's protocol: requests on ravelstash-thumbnailer's stdin, answers on its stdout.
#pragma once

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace ravelstash::thumbnailer {

// Both ends are built together and run on one machine, so numbers travel in native byte order.
// The magic numbers tell an answer from an echoed request and keep a helper of another version
// from being understood wrongly.
//
// Request: magic, max width (u32), max height (u32), byte count (u64), then the image's bytes.
// Answer: magic, ok (u32, 0 or 1), pixel width (u32), pixel height (u32), full width and full
// height (double), then, when ok, width x height x 4 bytes of RGBA.
inline constexpr std::uint32_t kRequestMagic = 0x31515452;  // "RTQ1"
inline constexpr std::uint32_t kAnswerMagic = 0x31415452;   // "RTA1"

inline constexpr const char* kProgramName = "ravelstash-thumbnailer";

// Far beyond any image a clipboard entry holds; a larger count is a corrupt request.
inline constexpr std::uint64_t kMaxImageBytes = std::uint64_t{1} << 30;
// Thumbnails are the size of a panel row; this bounds an answer's pixels to 256 MiB.
inline constexpr std::uint32_t kMaxSide = 8192;
// How long the helper waits for its next request before it ends: an image copied rarely costs
// a start (tens of milliseconds), and an idle program keeps no helper with libvips around.
inline constexpr std::chrono::milliseconds kDefaultIdle{5000};

struct Request {
  std::uint32_t maxWidth = 0;
  std::uint32_t maxHeight = 0;
  std::uint64_t byteCount = 0;
};

struct Answer {
  bool ok = false;
  std::uint32_t pixelWidth = 0;
  std::uint32_t pixelHeight = 0;
  double fullWidth = 0;
  double fullHeight = 0;
};

inline constexpr std::size_t kRequestHeaderSize = 20;
inline constexpr std::size_t kAnswerHeaderSize = 32;
using RequestHeader = std::array<std::uint8_t, kRequestHeaderSize>;
using AnswerHeader = std::array<std::uint8_t, kAnswerHeaderSize>;

namespace detail {

template <typename T>
void put(std::uint8_t*& out, T value) {
  std::memcpy(out, &value, sizeof value);
  out += sizeof value;
}

template <typename T>
T take(const std::uint8_t*& in) {
  T value;
  std::memcpy(&value, in, sizeof value);
  in += sizeof value;
  return value;
}

}  // namespace detail

inline bool withinBounds(const Request& request) {
  return request.maxWidth >= 1 && request.maxWidth <= kMaxSide && request.maxHeight >= 1 &&
         request.maxHeight <= kMaxSide && request.byteCount >= 1 &&
         request.byteCount <= kMaxImageBytes;
}

inline RequestHeader encode(const Request& request) {
  RequestHeader header;
  std::uint8_t* out = header.data();
  detail::put(out, kRequestMagic);
  detail::put(out, request.maxWidth);
  detail::put(out, request.maxHeight);
  detail::put(out, request.byteCount);
  return header;
}

// Absent for another magic or a request out of bounds.
inline std::optional<Request> decodeRequest(const RequestHeader& header) {
  const std::uint8_t* in = header.data();
  if (detail::take<std::uint32_t>(in) != kRequestMagic) return std::nullopt;
  Request request;
  request.maxWidth = detail::take<std::uint32_t>(in);
  request.maxHeight = detail::take<std::uint32_t>(in);
  request.byteCount = detail::take<std::uint64_t>(in);
  if (!withinBounds(request)) return std::nullopt;
  return request;
}

inline AnswerHeader encode(const Answer& answer) {
  AnswerHeader header;
  std::uint8_t* out = header.data();
  detail::put(out, kAnswerMagic);
  detail::put(out, std::uint32_t{answer.ok ? 1u : 0u});
  detail::put(out, answer.pixelWidth);
  detail::put(out, answer.pixelHeight);
  detail::put(out, answer.fullWidth);
  detail::put(out, answer.fullHeight);
  return header;
}

// Absent unless it answers `request`: a thumbnail inside the box asked for, with a full size
// that is a size.
inline std::optional<Answer> decodeAnswer(const AnswerHeader& header, const Request& request) {
  const std::uint8_t* in = header.data();
  if (detail::take<std::uint32_t>(in) != kAnswerMagic) return std::nullopt;
  const auto ok = detail::take<std::uint32_t>(in);
  if (ok > 1) return std::nullopt;
  Answer answer;
  answer.ok = ok == 1;
  answer.pixelWidth = detail::take<std::uint32_t>(in);
  answer.pixelHeight = detail::take<std::uint32_t>(in);
  answer.fullWidth = detail::take<double>(in);
  answer.fullHeight = detail::take<double>(in);
  if (!answer.ok) return answer;
  const auto isSize = [](double value) { return std::isfinite(value) && value >= 0; };
  if (answer.pixelWidth < 1 || answer.pixelWidth > request.maxWidth || answer.pixelHeight < 1 ||
      answer.pixelHeight > request.maxHeight || !isSize(answer.fullWidth) ||
      !isSize(answer.fullHeight)) {
    return std::nullopt;
  }
  return answer;
}

}  // namespace ravelstash::thumbnailer
