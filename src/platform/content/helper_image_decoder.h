// HelperImageDecoder: thumbnails made by the ravelstash-thumbnailer process, started on demand.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/image_decoder.h"
#include "platform/thumbnailer/thumbnailer_protocol.h"

namespace ravelstash {

struct ThumbnailerTiming {
  // For the whole exchange, request and answer: a 200-megapixel photo takes about two seconds.
  std::chrono::milliseconds deadline{20000};
  // Passed to the helper, which ends after this long without a request.
  std::chrono::milliseconds helperIdle = thumbnailer::kDefaultIdle;
};

// libvips links a hundred libraries (OpenEXR, HDF5, poppler's, TLS, ...) that would stay mapped
// in the program for good, about 20 MB, and it parses bytes that other programs chose. The helper
// carries both, and ends by itself when no image comes for a while.
class HelperImageDecoder : public ImageDecoder {
 public:
  // Where the helper is looked for, in order: beside the program (its build tree), then in its
  // installed place.
  static std::vector<std::string> helperPaths();

  // `paths` in the order to try; the first that starts is used.
  explicit HelperImageDecoder(std::vector<std::string> paths = helperPaths(),
                              ThumbnailerTiming timing = {});
  // Ends the helper and reaps it.
  ~HelperImageDecoder() override;
  HelperImageDecoder(const HelperImageDecoder&) = delete;
  HelperImageDecoder& operator=(const HelperImageDecoder&) = delete;

  // No thumbnail when no helper starts (logged once until one does), or when it dies, hangs
  // past the deadline or answers nonsense (each logged; it is ended and the next image starts
  // another). Safe to call from several threads; one image is decoded at a time.
  std::optional<Thumbnail> thumbnail(std::span<const std::uint8_t> data, int maxWidth,
                                     int maxHeight) override;

 private:
  struct Exchange;

  bool start();
  // Keeps the helper's pidfd and starts its reaper; false, the helper ended, when it cannot.
  bool watch(pid_t pid);
  Exchange exchange(const thumbnailer::Request& request, std::span<const std::uint8_t> data);
  // Forgets a helper that ended on its own, logging an end that was not its idle time's.
  void forgetIfEnded();
  // Kills the helper and waits for it to be reaped; returns its wait status.
  int stop();

  const std::vector<std::string> paths_;
  const ThumbnailerTiming timing_;
  std::mutex mutex_;
  bool startFailureLogged_ = false;
  // The running helper; no helper when pidfd_ is -1.
  int pidfd_ = -1;    // signals reach this helper even once its pid is reaped and reused
  int channel_ = -1;  // our end of the socket pair that is the helper's stdin and stdout
  // Waits for the helper's end and reaps it at once, so that an idle program keeps no zombie.
  std::thread reaper_;
  std::atomic<bool> ended_{false};
  int status_ = 0;  // the helper's wait status, once reaper_ is done
};

}  // namespace ravelstash
