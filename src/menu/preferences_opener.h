// PreferencesOpener: what the status menu needs of the settings window's controller.
#pragma once

namespace ravelstash {

class PreferencesOpener {
 public:
  virtual ~PreferencesOpener() = default;

  // Shows the settings window in front, making it first if needed.
  virtual void show() = 0;
};

}  // namespace ravelstash
