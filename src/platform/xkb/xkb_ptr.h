// XkbPtr: owns one xkbcommon context, keymap or state, released with the pointer.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace ravelstash {

template <auto Unref>
struct XkbUnref {
  template <typename T>
  void operator()(T* object) const {
    Unref(object);
  }
};

// Move-only: each holds the one reference xkbcommon handed out.
using XkbContextPtr = std::unique_ptr<xkb_context, XkbUnref<xkb_context_unref>>;
using XkbKeymapPtr = std::unique_ptr<xkb_keymap, XkbUnref<xkb_keymap_unref>>;
using XkbStatePtr = std::unique_ptr<xkb_state, XkbUnref<xkb_state_unref>>;

}  // namespace ravelstash
