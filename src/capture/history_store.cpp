#include "capture/history_store.h"

#include <algorithm>

#include "settings/settings.h"

namespace ravelstash {

HistoryStore::HistoryStore(Settings& settings) : items(*this, {}), settings_(settings) {
  settings_.maxItems.publisher()
      .removeDuplicates()
      .sink([this](std::int64_t maximum) { trim(maximum); })
      .store(cancellables_);
}

void HistoryStore::add(ClipboardItem item) {
  const auto& current = items.get();
  const auto duplicate = std::find_if(current.begin(), current.end(), [&](const auto& entry) {
    return entry.contentHash() == item.contentHash();
  });
  if (duplicate != current.end()) {
    auto without = current;
    without.erase(without.begin() + (duplicate - current.begin()));
    items = std::move(without);
  }
  auto with = items.get();
  with.insert(with.begin(), std::move(item));
  items = std::move(with);
  trim(settings_.maxItems);
}

void HistoryStore::moveToFront(const Uuid& id) {
  const auto& current = items.get();
  const auto found = std::find_if(current.begin(), current.end(),
                                  [&](const auto& entry) { return entry.id() == id; });
  if (found == current.end() || found == current.begin()) return;
  const ClipboardItem entry = *found;
  auto without = current;
  without.erase(without.begin() + (found - current.begin()));
  items = std::move(without);
  auto with = items.get();
  with.insert(with.begin(), entry);
  items = std::move(with);
}

void HistoryStore::replace(const ClipboardItem& item) {
  const auto& current = items.get();
  const auto found = std::find_if(current.begin(), current.end(),
                                  [&](const auto& entry) { return entry.id() == item.id(); });
  if (found == current.end()) return;
  auto replaced = current;
  replaced[static_cast<std::size_t>(found - current.begin())] = item;
  items = std::move(replaced);
}

void HistoryStore::remove(const Uuid& id) {
  auto remaining = items.get();
  std::erase_if(remaining, [&](const auto& entry) { return entry.id() == id; });
  items = std::move(remaining);
}

void HistoryStore::trim(std::int64_t to) {
  // A maximum below zero keeps nothing, like zero.
  const auto maximum = static_cast<std::size_t>(std::max<std::int64_t>(to, 0));
  if (items.get().size() <= maximum) return;
  auto kept = items.get();
  kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(maximum), kept.end());
  items = std::move(kept);
}

}  // namespace ravelstash
