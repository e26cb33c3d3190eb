// Test data in files and in memory, for the clipboard tests of both windowing systems.
#pragma once

#include <cstddef>
#include <fstream>
#include <random>
#include <string>

namespace ravelstash::testing {

// `size` bytes of every value, the same for the same seed: no text reader or image decoder takes
// them for its own.
inline std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator());
  return bytes;
}

// `bytes` in the file `name` of `directory`; its path.
inline std::string writeFileIn(const std::string& directory, const std::string& name,
                               const std::string& bytes) {
  const std::string path = directory + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace ravelstash::testing
