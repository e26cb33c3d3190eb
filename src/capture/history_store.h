// HistoryStore: the clipboard history in memory, newest first, one entry per content, and the
// entries the user pinned.
#pragma once

#include <cstdint>
#include <vector>

#include "capture/clipboard_item.h"
#include "settings/observable.h"

namespace ravelstash {

class Settings;

class HistoryStore : public ObservableObject {
 public:
  explicit HistoryStore(Settings& settings);

  // The history, index 0 the newest, pinned entries among the rest. Assigning a list drops the
  // pins of entries it no longer holds.
  Published<std::vector<ClipboardItem>> items;
  // The ids of the pinned entries in the order they were pinned; each names an entry of
  // `items`. Pinned entries are never trimmed and survive `clearUnpinned`.
  Published<std::vector<Uuid>> pinned;

  // Puts `item` in front, replacing an entry with the same content (which passes its pin on),
  // and trims the unpinned entries to the maximum.
  void add(ClipboardItem item);
  // The same for an entry that comes pinned (after those pinned before), so that it takes no
  // unpinned entry's place.
  void addPinned(ClipboardItem item);
  // Moves the entry with `id` to the front unchanged; nothing when unknown or already there.
  void moveToFront(const Uuid& id);
  // Puts `item` in place of the entry with its id, if any: a later classification of it.
  void replace(const ClipboardItem& item);
  // Removes the entry with `id`, pinned or not, if any.
  void remove(const Uuid& id);
  // Removes every entry that is not pinned.
  void clearUnpinned();

  // Pins the entry with `id` after those pinned before; nothing when unknown or pinned.
  void pin(const Uuid& id);
  void unpin(const Uuid& id);
  bool isPinned(const Uuid& id) const;

  // The order the panel lists `entries` in: the pinned ones in the order they were pinned, then
  // the others, newest first. Ids of `pins` that name no entry are passed over.
  static std::vector<ClipboardItem> pinnedFirst(const std::vector<ClipboardItem>& entries,
                                                const std::vector<Uuid>& pins);

 private:
  void insert(ClipboardItem item, bool pinIt);
  void trim(std::int64_t to);

  Settings& settings_;
  Cancellables cancellables_;  // last: destroyed first, before what its handlers use
};

}  // namespace ravelstash
