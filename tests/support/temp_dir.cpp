/*
 * Creates a uniquely named folder under the system's temporary directory and deletes the whole
 * tree when the object goes away. Creation errors throw; cleanup errors are dropped, since a
 * destructor must not throw.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <cerrno>

#include <stdexcept>
#include <string>
#include <system_error>

namespace ravelstash {

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "ravelstash-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the string must be writable and holds the real path
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave entries unreadable or unwritable; give the owner access back first.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Changing permissions follows symlinks, which would alter a target that may lie outside this
    // folder.
    if (!it->is_symlink(ignored)) {
      // Happens before the iterator advances, so a locked folder is open by the time the loop
      // descends into it.
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace ravelstash
