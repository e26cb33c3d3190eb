// PanelViewModel: the history panel's rows, filter and selection, the state its list reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "capture/clipboard_item.h"
#include "platform/geometry.h"
#include "settings/observable.h"

namespace ravelstash {

// One entry as the panel lists it.
struct PanelRow {
  ClipboardItem item;
  bool pinned = false;
};

class PanelViewModel : public ObservableObject {
 public:
  PanelViewModel() = default;

  // What the user typed to find entries, as typed; empty while not filtering.
  Published<std::string> filter{*this, {}};

  // The entries listed: the pinned ones in the order they were pinned, then the others newest
  // first, only those the filter matches.
  Published<std::vector<PanelRow>> rows{*this, {}};

  // Position in `rows` of the highlighted entry. Not kept within the rows' bounds: readers
  // check it against the current number of rows.
  Published<std::optional<std::int64_t>> selectedIndex{*this, std::nullopt};

  // Whether choosing an entry also pastes it; the footer's hint follows it.
  Published<bool> canAutoPaste{*this, true};

  // Where the pointer was when hovering last moved the selection. Deliberately unpublished:
  // writing it must not redraw the list.
  std::optional<Point> lastHoverLocation;
};

}  // namespace ravelstash
