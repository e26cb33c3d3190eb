// ravelstash-thumbnailer: makes thumbnails with libvips for the program, one request at a time,
// so that libvips, its hundred libraries and the parsing of other programs' bytes stay out of
// the program's process.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "platform/thumbnailer/thumbnailer_protocol.h"
#include "platform/thumbnailer/vips_image_decoder.h"

namespace {

using namespace ravelstash;

constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;

enum class ReadResult { complete, closed, failed };

// `closed` only when the stream ended before the first byte.
ReadResult readAll(std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(kIn, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      return done == 0 ? ReadResult::closed : ReadResult::failed;
    } else if (errno != EINTR) {
      return ReadResult::failed;
    }
  }
  return ReadResult::complete;
}

bool writeAll(std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(kOut, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

// True when a request begins within `idle`; false when stdin closes, fails or stays silent.
bool awaitRequest(int idleMs) {
  pollfd in{kIn, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&in, 1, idleMs);
    if (ready > 0) return true;  // data, or an end that the read will see
    if (ready == 0 || errno != EINTR) return false;
  }
}

int usage() {
  std::fputs("usage: ravelstash-thumbnailer [--idle-ms N]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int idleMs = static_cast<int>(thumbnailer::kDefaultIdle.count());
  if (argc == 3 && std::string_view(argv[1]) == "--idle-ms") {
    const std::string_view text(argv[2]);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), idleMs);
    if (error != std::errc() || end != text.data() + text.size() || idleMs < 1) return usage();
  } else if (argc != 1) {
    return usage();
  }
  // A program that went away shows as a failed write, not a signal.
  std::signal(SIGPIPE, SIG_IGN);

  VipsImageDecoder decoder;
  while (awaitRequest(idleMs)) {
    thumbnailer::RequestHeader header;
    const ReadResult begun = readAll(header.data(), header.size());
    if (begun == ReadResult::closed) return 0;
    if (begun == ReadResult::failed) return 1;
    const auto request = thumbnailer::decodeRequest(header);
    if (!request) return 1;  // out of step with the program: nothing after it can be trusted

    // Left uninitialised: the pages are touched only as bytes arrive.
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[request->byteCount]);
    if (readAll(bytes.get(), request->byteCount) != ReadResult::complete) return 1;

    auto thumb = decoder.thumbnail(std::span(bytes.get(), request->byteCount),
                                   static_cast<int>(request->maxWidth),
                                   static_cast<int>(request->maxHeight));
    bytes.reset();
    thumbnailer::Answer answer;
    if (thumb) {
      answer.ok = true;
      answer.pixelWidth = static_cast<std::uint32_t>(thumb->image.pixelWidth);
      answer.pixelHeight = static_cast<std::uint32_t>(thumb->image.pixelHeight);
      answer.fullWidth = thumb->fullSize.width;
      answer.fullHeight = thumb->fullSize.height;
    }
    if (!writeAll(thumbnailer::encode(answer))) return 1;
    if (thumb && !writeAll(thumb->image.rgba)) return 1;
  }
  return 0;
}
