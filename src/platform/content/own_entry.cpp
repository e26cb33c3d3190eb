/*
 * Merges the lists of a write into one without duplicate types, and serves the result from memory
 * by type. Types keep the order of their first appearance.
 */
#include "platform/content/own_entry.h"

#include <algorithm>

namespace ravelstash {

std::vector<Representation> selectionEntry(const std::vector<std::vector<Representation>>& items) {
  std::vector<Representation> entry;
  for (const auto& list : items) {
    for (const Representation& representation : list) {
      // The data seen first wins: text and html, then another text and png, give the first text,
      // html and png.
      const bool present = std::any_of(entry.begin(), entry.end(), [&](const Representation& r) {
        return r.type == representation.type;
      });
      if (!present) entry.push_back(representation);
    }
  }
  return entry;
}

std::vector<std::string> OwnEntryItem::types() {
  std::vector<std::string> types;
  for (const Representation& representation : entry_) types.push_back(representation.type);
  return types;
}

std::optional<Bytes> OwnEntryItem::dataForType(const std::string& type, std::int64_t) {
  if (!stillOurs_()) return std::nullopt;
  for (const Representation& representation : entry_) {
    if (representation.type == type) return representation.data;
  }
  return std::nullopt;
}

}  // namespace ravelstash
