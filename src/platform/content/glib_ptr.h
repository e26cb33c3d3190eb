// GLib ownership: unique_ptr aliases that drop a GObject reference or g_free a GLib allocation.
#pragma once

#include <glib-object.h>

#include <memory>

namespace ravelstash {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// Owns one reference to a GObject (a VipsImage, a GFile, a GIcon, ...).
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};

// Owns a string or buffer that GLib (or libvips) allocated and the caller must g_free.
template <typename T>
using GMallocPtr = std::unique_ptr<T, GFree>;

}  // namespace ravelstash
