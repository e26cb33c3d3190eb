// PanelViewModel: the history panel's selection and the state its list reads.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/geometry.h"
#include "settings/observable.h"

namespace ravelstash {

class PanelViewModel : public ObservableObject {
 public:
  PanelViewModel() = default;

  // Position in the history (0 = newest) of the highlighted entry. Not kept within the
  // history's bounds: readers check it against the current number of entries.
  Published<std::optional<std::int64_t>> selectedIndex{*this, std::nullopt};

  // Whether choosing an entry also pastes it; the footer's hint follows it.
  Published<bool> canAutoPaste{*this, true};

  // Where the pointer was when hovering last moved the selection. Deliberately unpublished:
  // writing it must not redraw the list.
  std::optional<Point> lastHoverLocation;
};

}  // namespace ravelstash
