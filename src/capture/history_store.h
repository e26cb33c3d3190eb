// HistoryStore: the clipboard history in memory, newest first, one entry per content.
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

  // The history, index 0 the newest. Users clear it by assigning an empty list.
  Published<std::vector<ClipboardItem>> items;

  // Puts `item` in front, replacing an entry with the same content, and trims to the maximum.
  void add(ClipboardItem item);
  // Moves the entry with `id` to the front unchanged; nothing when unknown or already there.
  void moveToFront(const Uuid& id);
  // Puts `item` in place of the entry with its id, if any: a later classification of it.
  void replace(const ClipboardItem& item);
  // Removes the entry with `id`, if any.
  void remove(const Uuid& id);

 private:
  void trim(std::int64_t to);

  Settings& settings_;
  Cancellables cancellables_;  // last: destroyed first, before what its handlers use
};

}  // namespace ravelstash
