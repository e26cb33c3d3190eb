// GnomePasteboard: the clipboard of GNOME's Wayland session as the program's Pasteboard: watched
// and read through Ravelstash's GNOME Shell extension, written as an X11 client of Xwayland.
#pragma once

#include <QDBusConnection>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gnome/shell_extension_client.h"
#include "platform/pasteboard.h"
#include "platform/posix/capture_limits.h"
#include "platform/posix/worker_thread.h"

namespace ravelstash {

class X11Pasteboard;

// The extension's changes come through Qt's event loop; the program also watches
// `captureDescriptor()` (then `deliverCaptures()`) and, with Xwayland, the X11 pasteboard's
// descriptor (then its `processEvents()`).
//
// The extension can set one type only. Every type of an entry is written as an X11 client of
// Xwayland, which Mutter hands on to Wayland programs and which needs neither a window nor the
// keyboard; without Xwayland one type, the entry's first, goes through the extension.
class GnomePasteboard : public Pasteboard, public PasteboardContent {
 public:
  // Through the extension on `bus`, writing through `x11` (on Xwayland; null: through the
  // extension). Null, with `problem` set, when the extension does not serve this program.
  static std::unique_ptr<GnomePasteboard> open(const QDBusConnection& bus,
                                               std::unique_ptr<X11Pasteboard> x11,
                                               CaptureLimits limits,
                                               ShellExtensionClient::Problem& problem);
  ~GnomePasteboard() override;
  GnomePasteboard(const GnomePasteboard&) = delete;
  GnomePasteboard& operator=(const GnomePasteboard&) = delete;

  // Null without Xwayland.
  X11Pasteboard* x11() const { return x11_.get(); }
  // The extension, for the other services that go through it.
  ShellExtensionClient& extension() const { return *client_; }
  int captureDescriptor() const { return captureThread_.fileDescriptor(); }
  void deliverCaptures() { captureThread_.deliver(); }
  // The same for reads of the primary selection, which have a thread of their own.
  int selectionCaptureDescriptor() const;
  void deliverSelectionCaptures();

  // One more for every change the extension tells of, other than those our own writes make.
  std::int64_t changeCount() override { return changeCount_.load(); }
  CancellationHandle observeChanges(std::function<void()> changed) override;
  CancellationHandle readInBackground(CaptureJob job) override;
  std::vector<std::string> types() override;
  std::vector<std::unique_ptr<PasteboardItem>> pasteboardItems() override;
  bool isCurrent() override { return true; }
  // The clipboard became empty, or Mutter put its own copy of one type in the place of what a
  // program that quit offered.
  bool ownerLeftAt(std::int64_t changeCount) override;
  // Mutter keeps the content of programs that quit itself (one type of it): null.
  CancellationHandle offerToKeepContent(KeepRequest request) override;
  void clearContents() override;
  void writeObjects(const std::vector<std::vector<Representation>>& items) override;
  bool offerClipboardAsPrimary() override;
  PrimarySelection* primarySelection() override;

 private:
  class Content;
  class Primary;

  GnomePasteboard(std::unique_ptr<X11Pasteboard> x11, CaptureLimits limits);
  void onChange(const ShellExtensionClient::Change& change);
  // Whether the clipboard holds what this program wrote last.
  bool holdsOurs() const;

  std::unique_ptr<ShellExtensionClient> client_;
  std::unique_ptr<X11Pasteboard> x11_;
  CaptureLimits limits_;
  std::unique_ptr<Primary> primary_;
  // Written on the main thread, read by captures to see whether their content is still current.
  std::atomic<std::int64_t> changeCount_{0};
  std::function<void()> changed_;
  // The clipboard as the extension last told: the change it reads from and its types.
  std::uint64_t serial_ = 0;
  std::vector<std::string> types_;
  // Our own last write, until another program's change: its entry and, through the extension,
  // the change it made there.
  std::optional<std::vector<Representation>> ownEntry_;
  std::optional<std::uint64_t> ownSerial_;
  bool clearing_ = false;  // our clearContents, until the clipboard has an owner again
  bool toldOfNoHandover_ = false;
  // For ownerLeftAt: the latest changes, each with whether it was an owner going.
  std::deque<std::pair<std::int64_t, bool>> recentChanges_;
  // An eventfd written at every change: it wakes a background read waiting for content that is
  // no longer the clipboard's.
  int changeNotice_ = -1;
  // Declared last: stopped and joined first, while what its captures use still exists.
  WorkerThread captureThread_;
};

}  // namespace ravelstash
