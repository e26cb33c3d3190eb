/*
 * Keeps the list of entries and the list of pinned ids in step. A change is prepared on a separate
 * list, which is then assigned whole, so no half-edited state is published. Assigning the entries
 * also drops the pins of those that are gone, so removal code need not touch the pins. Inserting,
 * unpinning and a new maximum all end in a trim, which looks at the pins to decide what may go.
 */
#include "capture/history_store.h"

#include <algorithm>

#include "settings/settings.h"

namespace ravelstash {
namespace {

// The predicate holds a reference to the id, so it must not outlive it; use it within the call it
// is made for.
auto withId(const Uuid& id) {
  return [&id](const ClipboardItem& entry) { return entry.id() == id; };
}

bool contains(const std::vector<Uuid>& ids, const Uuid& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

HistoryStore::HistoryStore(Settings& settings)
    : items(*this, {},
            [this](const std::vector<ClipboardItem>& now) {
              // A pin never outlives its entry, however the list was replaced.
              const auto gone = [&now](const Uuid& id) {
                return std::none_of(now.begin(), now.end(), withId(id));
              };
              // Checked first so that the pins are not published again when none of them is gone.
              if (std::any_of(pinned.get().begin(), pinned.get().end(), gone)) {
                auto kept = pinned.get();
                std::erase_if(kept, gone);
                pinned = std::move(kept);
              }
            }),
      pinned(*this, {}),
      settings_(settings) {
  // A lowered maximum takes effect at once, not with the next entry.
  settings_.maxItems.publisher()
      .removeDuplicates()
      .sink([this](std::int64_t maximum) { trim(maximum); })
      .store(cancellables_);
}

void HistoryStore::add(ClipboardItem item) { insert(std::move(item), false); }

void HistoryStore::addPinned(ClipboardItem item) { insert(std::move(item), true); }

void HistoryStore::insert(ClipboardItem item, bool pinIt) {
  // Taken before the item is moved from, because the pinning below still needs it.
  const Uuid id = item.id();
  const auto& current = items.get();
  const auto duplicate = std::find_if(current.begin(), current.end(), [&](const auto& entry) {
    return entry.contentHash() == item.contentHash();
  });
  if (duplicate != current.end()) {
    // Copying a pinned entry's content again keeps it pinned, in its place.
    auto pins = pinned.get();
    // Does nothing when the duplicate is not pinned; the comparison below then leaves the pins
    // unpublished.
    std::replace(pins.begin(), pins.end(), duplicate->id(), item.id());
    auto without = current;
    without.erase(without.begin() + (duplicate - current.begin()));
    without.insert(without.begin(), std::move(item));
    // The pin moves to the new id before the old entry goes, so it is never dropped.
    if (pins != pinned.get()) pinned = std::move(pins);
    items = std::move(without);
  } else {
    auto with = current;
    with.insert(with.begin(), std::move(item));
    items = std::move(with);
  }
  // Must come after the entry is in the list, since unknown ids are refused, and before the trim:
  // with a maximum of 0 an unpinned entry would be dropped right here.
  if (pinIt) pin(id);
  trim(settings_.maxItems);
}

void HistoryStore::moveToFront(const Uuid& id) {
  const auto& current = items.get();
  const auto found = std::find_if(current.begin(), current.end(), withId(id));
  if (found == current.end() || found == current.begin()) return;
  auto moved = current;
  // Moves one entry and keeps the order of the others: for A B C D and C found at index 2, the
  // result is C A B D.
  std::rotate(moved.begin(), moved.begin() + (found - current.begin()),
              moved.begin() + (found - current.begin()) + 1);
  items = std::move(moved);
}

void HistoryStore::replace(const ClipboardItem& item) {
  const auto& current = items.get();
  const auto found = std::find_if(current.begin(), current.end(), withId(item.id()));
  // An entry removed or trimmed in the meantime is not brought back by its later classification.
  if (found == current.end()) return;
  auto replaced = current;
  replaced[static_cast<std::size_t>(found - current.begin())] = item;
  items = std::move(replaced);
}

void HistoryStore::remove(const Uuid& id) {
  auto remaining = items.get();
  std::erase_if(remaining, withId(id));
  items = std::move(remaining);
}

void HistoryStore::clearUnpinned() {
  // Without pins nothing is kept, so the list need not be copied and filtered.
  if (pinned.get().empty()) {
    items = {};
    return;
  }
  auto kept = items.get();
  std::erase_if(kept, [this](const ClipboardItem& entry) { return !isPinned(entry.id()); });
  items = std::move(kept);
}

void HistoryStore::pin(const Uuid& id) {
  const auto& current = items.get();
  // Refusing unknown ids keeps every pin naming an entry; refusing pinned ones keeps their place
  // in the pin order.
  if (isPinned(id) || std::none_of(current.begin(), current.end(), withId(id))) return;
  auto pins = pinned.get();
  pins.push_back(id);
  pinned = std::move(pins);
}

void HistoryStore::unpin(const Uuid& id) {
  if (!isPinned(id)) return;
  auto pins = pinned.get();
  std::erase(pins, id);
  pinned = std::move(pins);
  // An entry unpinned beyond the maximum goes, as if it had never been pinned.
  trim(settings_.maxItems);
}

bool HistoryStore::isPinned(const Uuid& id) const { return contains(pinned.get(), id); }

// The first pass follows the pins, the second the entries: A B C D with pins D B gives D B A C.
std::vector<ClipboardItem> HistoryStore::pinnedFirst(const std::vector<ClipboardItem>& entries,
                                                     const std::vector<Uuid>& pins) {
  std::vector<ClipboardItem> ordered;
  ordered.reserve(entries.size());
  for (const Uuid& id : pins) {
    const auto found = std::find_if(entries.begin(), entries.end(), withId(id));
    if (found != entries.end()) ordered.push_back(*found);
  }
  for (const ClipboardItem& entry : entries) {
    if (!contains(pins, entry.id())) ordered.push_back(entry);
  }
  return ordered;
}

void HistoryStore::trim(std::int64_t to) {
  // A maximum below zero keeps nothing, like zero. Only unpinned entries count and go.
  const auto maximum = static_cast<std::size_t>(std::max<std::int64_t>(to, 0));
  const auto& current = items.get();
  std::size_t unpinned = 0;
  std::vector<ClipboardItem> kept;
  kept.reserve(current.size());
  for (const ClipboardItem& entry : current) {
    // The pin test comes first, so a pinned entry never raises the count. With a maximum of 2 and
    // A P B C, P pinned, A and B use up the two places, P stays and C goes: the oldest unpinned
    // entries are the ones dropped.
    if (isPinned(entry.id()) || unpinned++ < maximum) kept.push_back(entry);
  }
  // Entries are only left out, never altered, so an equal size means nothing changed and nothing
  // needs publishing.
  if (kept.size() != current.size()) items = std::move(kept);
}

}  // namespace ravelstash
