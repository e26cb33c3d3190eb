#include "platform/content/gio_type_descriptions.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>

#include "platform/content/glib_ptr.h"

namespace ravelstash {
namespace {

// The generic document icon, one of the freedesktop icon names every theme must have; the last
// resort, so that the interface always has an icon to draw.
constexpr const char* kGenericFileIcon = "text-x-generic";

// "type/subtype" in lower case without parameters, or empty when the identifier is no MIME type.
std::string mimeEssence(std::string_view identifier) {
  identifier = identifier.substr(0, identifier.find(';'));
  while (!identifier.empty() && std::isspace(static_cast<unsigned char>(identifier.back()))) {
    identifier.remove_suffix(1);
  }
  const std::size_t slash = identifier.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == identifier.size() ||
      identifier.find('/', slash + 1) != std::string_view::npos) {
    return {};
  }
  std::string essence(identifier);
  std::transform(essence.begin(), essence.end(), essence.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return essence;
}

ThemeIcon themeIconOf(GIcon* icon) {
  ThemeIcon result;
  if (icon != nullptr && G_IS_THEMED_ICON(icon)) {
    for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon));
         name != nullptr && *name != nullptr; ++name) {
      result.names.emplace_back(*name);
    }
  }
  if (std::find(result.names.begin(), result.names.end(), kGenericFileIcon) == result.names.end()) {
    result.names.emplace_back(kGenericFileIcon);
  }
  return result;
}

ThemeIcon iconForContentType(const char* contentType) {
  GObjectPtr<GIcon> icon(g_content_type_get_icon(contentType));
  return themeIconOf(icon.get());
}

// Absent when nothing is at `path`.
std::optional<ThemeIcon> iconForExistingFile(const std::string& path) {
  // The local VFS only: the path is a local file, and GVfs would start talking to its daemon.
  GObjectPtr<GFile> file(g_vfs_get_file_for_path(g_vfs_get_local(), path.c_str()));
  // A stat and a guess from the name; the full content type would read the file.
  GObjectPtr<GFileInfo> info(g_file_query_info(
      file.get(), G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_FAST_CONTENT_TYPE,
      G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
  if (!info) return std::nullopt;
  if (g_file_info_get_file_type(info.get()) != G_FILE_TYPE_REGULAR) {
    // GIO sniffs only regular files, so folders and special files can take the desktop's own
    // icon (a home or music folder has one of its own).
    GObjectPtr<GFileInfo> iconInfo(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_ICON,
                                                     G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    if (iconInfo) return themeIconOf(g_file_info_get_icon(iconInfo.get()));
  }
  const char* contentType =
      g_file_info_get_attribute_string(info.get(), G_FILE_ATTRIBUTE_STANDARD_FAST_CONTENT_TYPE);
  if (contentType == nullptr) return std::nullopt;
  return iconForContentType(contentType);
}

}  // namespace

bool GioTypeDescriptions::isRegistered(const std::string& mimeType) {
  if (!registered_) {
    registered_.emplace();
    GList* types = g_content_types_get_registered();
    for (GList* type = types; type != nullptr; type = type->next) {
      registered_->emplace(static_cast<const char*>(type->data));
    }
    g_list_free_full(types, g_free);
  }
  if (registered_->contains(mimeType)) return true;
  // Aliases (image/x-bmp for image/bmp) have no entry of their own; GIO resolves them when
  // comparing.
  return std::any_of(registered_->begin(), registered_->end(), [&](const std::string& known) {
    return g_content_type_equals(mimeType.c_str(), known.c_str());
  });
}

std::optional<std::string> GioTypeDescriptions::description(std::string_view typeIdentifier) {
  const std::string mimeType = mimeEssence(typeIdentifier);
  // GIO describes any string it does not know as "<string> type", and octet streams as
  // "unknown": neither tells the user anything.
  if (mimeType.empty() || g_content_type_is_unknown(mimeType.c_str()) || !isRegistered(mimeType)) {
    return std::nullopt;
  }
  GMallocPtr<gchar> text(g_content_type_get_description(mimeType.c_str()));
  if (!text || *text == '\0') return std::nullopt;
  return std::string(text.get());
}

ThemeIcon GioTypeDescriptions::iconForFile(const std::string& path) {
  // A relative path means nothing outside the application that copied it; GIO would resolve it
  // against our working folder.
  if (g_path_is_absolute(path.c_str())) {
    if (auto icon = iconForExistingFile(path)) return *icon;
  }
  GMallocPtr<gchar> guessed(g_content_type_guess(path.c_str(), nullptr, 0, nullptr));
  return iconForContentType(guessed.get());
}

}  // namespace ravelstash
