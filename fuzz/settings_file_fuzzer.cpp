// The settings file as another program (or a broken disk) may leave it: loading never fails,
// the settings stay in range, and writing one setting back keeps every other key.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/xdg/json_defaults_store.h"
#include "settings/settings.h"
#include "support/fake_login_items.h"

namespace {

namespace fs = std::filesystem;

const fs::path& settingsFile() {
  static const fs::path file = fs::temp_directory_path() /
                               ("ravelstash-settings-fuzz-" + std::to_string(getpid()) + ".json");
  return file;
}

// Each input leaves nothing behind, also when the run ends after it.
struct RemovedAtEnd {
  ~RemovedAtEnd() {
    std::error_code ignored;
    fs::remove(settingsFile(), ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ravelstash::JsonDefaultsStore;
  const fs::path& file = settingsFile();
  const RemovedAtEnd removed;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  JsonDefaultsStore store(file);
  ravelstash::FakeLoginItems loginItems;
  ravelstash::Settings settings(store, loginItems);
  const std::int64_t maxItems = settings.maxItems;
  if (maxItems < ravelstash::Settings::kMinItems || maxItems > ravelstash::Settings::kMaxItems) {
    std::abort();
  }

  // Whatever was readable before an assignment is still there after it.
  const auto sizeBefore = store.objectForKey("maxItemSizeMB");
  const auto autoPasteBefore = store.objectForKey("autoPaste");
  const auto keystrokesBefore = store.tableForKey("pasteKeystrokes");
  settings.maxItems = maxItems == 1 ? 2 : 1;
  JsonDefaultsStore reloaded(file);
  const auto written = reloaded.objectForKey("maxItems");
  if (!written || *written != ravelstash::DefaultsValue(std::int64_t{maxItems == 1 ? 2 : 1})) {
    std::abort();
  }
  if (reloaded.objectForKey("maxItemSizeMB") != sizeBefore) std::abort();
  if (reloaded.objectForKey("autoPaste") != autoPasteBefore) std::abort();
  if (reloaded.tableForKey("pasteKeystrokes") != keystrokesBefore) std::abort();
  return 0;
}
