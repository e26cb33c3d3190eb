/*
 * Waits for the primary selection to come to rest, reads its text in the background, and passes it
 * to the clipboard, the history or both. A change goes through changed(), settle(),
 * checkForChanges() and finishCapture(), and a newer change drops whatever wait or read is under
 * way. In the other direction, clipboardChanged() puts new clipboard text into the selection.
 * watch() switches the selection side on and off as the two settings change, and start() has to be
 * called before anything happens.
 */
#include "capture/selection_monitor.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <string_view>

#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "capture/pasteboard_types.h"
#include "platform/log.h"
#include "platform/primary_selection.h"
#include "settings/settings.h"

namespace ravelstash {
namespace {

constexpr Logger kLog("monitor");

// Where the selection cannot report its changes.
constexpr Seconds kPollInterval{0.5};
constexpr Seconds kPollTolerance{0.2};

// X11's generic text targets, which the program's own type lists leave out.
constexpr std::array<std::string_view, 2> kX11TextTargets = {"TEXT", "COMPOUND_TEXT"};

template <typename List>
bool contains(const List& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// textOf() asks this before isTextType(), so a type that fits both counts as a picture or files.
bool isPictureOrFiles(std::string_view type) {
  return type.starts_with("image/") || contains(pasteboard_types::kImageTypes, type) ||
         contains(pasteboard_types::kFileUrlLists, type) || type == pasteboard_types::kFileUrl;
}

bool isTextType(std::string_view type) {
  return type.starts_with("text/") || contains(pasteboard_types::kUtf8Text, type) ||
         type == pasteboard_types::kLatin1Text || contains(pasteboard_types::kRtf, type) ||
         contains(pasteboard_types::kHtml, type) || contains(kX11TextTargets, type);
}

// Every text type of `content`, byte for byte, as one entry; empty when the content is not text:
// an image or files stay where they are, whatever text comes with them.
std::vector<Representation> textOf(const ClipboardItem::Representations& content) {
  std::vector<Representation> text;
  for (const auto& item : content) {
    for (const Representation& representation : item) {
      // One such type in any item discards the text already gathered from the others.
      if (isPictureOrFiles(representation.type)) return {};
      if (isTextType(representation.type)) text.push_back(representation);
    }
  }
  return text;
}

// Empty text counts as blank; an invalid byte counts as content.
bool isBlank(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  for (std::int32_t at = 0; at < length;) {
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    if (c < 0 || !u_isUWhiteSpace(c)) return false;
  }
  return true;
}

// One selection made step by step (by one owner, where the platform tells): each step's text
// holds the other's or is held by it.
bool isStepOf(const std::string& earlier, const std::string& later) {
  return later.find(earlier) != std::string::npos || earlier.find(later) != std::string::npos;
}

}  // namespace

SelectionMonitor::SelectionMonitor(PrimarySelection& selection, ClipboardMonitor& clipboard,
                                   HistoryStore& store, Settings& settings, MainQueue& queue)
    : selection_(selection),
      clipboard_(clipboard),
      store_(store),
      settings_(settings),
      queue_(queue) {}

// The callback holds `this`, and the clipboard monitor is only referenced here, so it must outlive
// this object and must not keep the callback.
SelectionMonitor::~SelectionMonitor() { clipboard_.contentChanged = nullptr; }

void SelectionMonitor::start() {
  if (started_) return;
  started_ = true;
  clipboard_.contentChanged = [this](const ClipboardItem::Representations& content) {
    clipboardChanged(content);
  };
  // Subscribers hear of a value before it is stored: the other setting is read, this one given.
  settings_.recordSelection.publisher()
      .sink([this](bool on) { watch(on || settings_.syncSelection); })
      .store(cancellables_);
  // With either setting still on, the sink calls watch(true), which changes nothing while already
  // watching: turning recording off leaves a running sync undisturbed.
  settings_.syncSelection.publisher()
      .sink([this](bool on) { watch(on || settings_.recordSelection); })
      .store(cancellables_);
}

void SelectionMonitor::watch(bool on) {
  if (on == watching_) return;
  watching_ = on;
  if (!on) {
    changes_.reset();
    timer_.reset();
    rest_.reset();
    capture_.reset();
    // Forgotten so that a selection made after watching resumes cannot replace an entry from
    // before.
    recorded_.reset();
    return;
  }
  // What is selected already was not selected to be kept.
  lastChangeCount_ = polledChangeCount_ = selection_.changeCount();
  changes_ = selection_.observeChanges([this] { changed(); });
  // Without a handle there will be no reports, so the change count is polled instead.
  if (!changes_) {
    timer_ = queue_.repeat(kPollInterval, kPollTolerance, [this] {
      const std::int64_t count = selection_.changeCount();
      if (count == polledChangeCount_) return;
      // Polling keeps its own count. If it moved lastChangeCount_, checkForChanges() would find
      // nothing new after the rest and never read the selection.
      polledChangeCount_ = count;
      changed();
    });
  }
}

void SelectionMonitor::changed() {
  lastChange_ = queue_.now();
  capture_.reset();  // its content is no longer the selection's
  // Replacing the handle restarts the wait: changes at 0, 0.1 and 0.2 s lead to one settle() at
  // about 0.5 s.
  rest_ = queue_.postAfter(kRest, [this] { settle(); });
}

void SelectionMonitor::settle() {
  // Moving it out also frees rest_ to take the next check below while this one is still running.
  auto self = std::move(rest_);  // ends its own handle once it has run
  const auto quiet = queue_.now() - lastChange_;
  // Looking again does not touch lastChange_, so `quiet` keeps growing and a button held without
  // movement delays the read to about 1.5 s at most.
  if (quiet < std::chrono::duration_cast<std::chrono::steady_clock::duration>(kHeldRest) &&
      selection_.isBeingMade()) {
    rest_ = queue_.postAfter(kHeldCheck, [this] { settle(); });
    return;
  }
  checkForChanges();
}

void SelectionMonitor::checkForChanges() {
  const std::int64_t count = selection_.changeCount();
  if (count == lastChangeCount_) return;
  // Noted before the read, so a selection that turns out to be unusable is not read again.
  lastChangeCount_ = count;
  const std::int64_t maxBytes = ClipboardMonitor::budget(settings_.maxItemSizeMB);
  capture_ = selection_.readInBackground(
      captureJob(maxBytes, clipboard_.decoders(),
                 [this, owner = selection_.owner()](CaptureOutcome outcome,
                                                    std::optional<ClipboardItem> item) {
                   finishCapture(outcome, std::move(item), owner);
                 }));
}

void SelectionMonitor::finishCapture(CaptureOutcome outcome, std::optional<ClipboardItem> item,
                                     std::uint64_t owner) {
  capture_.reset();
  switch (outcome) {
    case CaptureOutcome::marked:
      kLog.debug("Skipping transient/concealed selection");
      return;
    case CaptureOutcome::nothingKept:
      kLog.debug("Skipping selection (empty or over size limit)");
      return;
    case CaptureOutcome::superseded:
      return;
    case CaptureOutcome::captured:
      break;
  }
  // From here on `item` holds a value; the other outcomes have returned.
  std::vector<Representation> text = textOf(item->representations());
  std::optional<std::string> plain =
      text.empty() ? std::nullopt : item->plainText(clipboard_.decoders().richText);
  if (!plain) {
    kLog.debug("Skipping selection that is not text");
    return;
  }
  if (isBlank(*plain)) {
    kLog.debug("Skipping selection of white space only");
    return;
  }
  if (settings_.syncSelection) {
    // While this is set, clipboardChanged() returns at once, so the text is not written back to
    // the selection it came from.
    writingClipboard_ = true;
    clipboard_.writeBack({text});
    writingClipboard_ = false;
  }
  if (settings_.recordSelection) {
    // Taken now, because record() moves the item away.
    const std::int64_t bytes = item->byteCount();
    record(std::move(*item), std::move(*plain), owner);
    kLog.debug("Captured selection, " + std::to_string(bytes) + " bytes");
  }
}

void SelectionMonitor::record(ClipboardItem item, std::string text, std::uint64_t owner) {
  const auto now = queue_.now();
  // "hello" followed 3 s later by "hello world" from the same owner replaces the first entry. Each
  // step renews the time, so a selection can go on growing past 5 s in total as long as no single
  // gap is longer.
  if (recorded_ && recorded_->owner == owner &&
      now - recorded_->at <=
          std::chrono::duration_cast<std::chrono::steady_clock::duration>(kStepWindow) &&
      isStepOf(recorded_->text, text)) {
    // Only while nothing came in between and the user has not pinned it.
    const auto& entries = store_.items.get();
    if (!entries.empty() && entries.front().id() == recorded_->id &&
        !store_.isPinned(recorded_->id)) {
      store_.remove(recorded_->id);
    }
  }
  // The id has to be read before the item is moved into the store.
  recorded_ = Recorded{item.id(), owner, std::move(text), now};
  store_.add(std::move(item));
}

void SelectionMonitor::clipboardChanged(const ClipboardItem::Representations& content) {
  if (writingClipboard_ || !settings_.syncSelection) return;
  const std::vector<Representation> text = textOf(content);
  // A picture, files or content without text leaves the selection as it is.
  if (text.empty()) return;
  selection_.write(text);
}

}  // namespace ravelstash
