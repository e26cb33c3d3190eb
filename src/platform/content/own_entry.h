// What the X11 and Wayland clipboards share about the entry this program writes: how the items
// of a write become the one entry a selection holds, and that entry read back without asking the
// system, which would have this program answer itself while it waits.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/pasteboard.h"

namespace ravelstash {

// A selection is one item: the first list is taken whole, and a later list adds only the types
// the first lacks, so that no representation is lost where another exists.
std::vector<Representation> selectionEntry(const std::vector<std::vector<Representation>>& items);

// Our entry while we hold the selection; gives none once `stillOurs` (asked before each read)
// is false.
class OwnEntryItem : public PasteboardItem {
 public:
  OwnEntryItem(std::vector<Representation> entry, std::function<bool()> stillOurs)
      : entry_(std::move(entry)), stillOurs_(std::move(stillOurs)) {}

  std::vector<std::string> types() override;
  std::optional<Bytes> dataForType(const std::string& type, std::int64_t maxLength) override;

 private:
  std::vector<Representation> entry_;
  std::function<bool()> stillOurs_;
};

}  // namespace ravelstash
