// ShellExtensionClient: Ravelstash's side of its GNOME Shell extension, which gives it the
// clipboard and the primary selection of GNOME's Wayland session over the session bus.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDBusMessage;

namespace ravelstash {

class ShellExtensionClient : public QObject {
  Q_OBJECT

 public:
  enum class Selection : std::uint32_t { clipboard = 0, primary = 1 };

  // One change of a selection: the extension counts the changes of both in `serial`; `types` in
  // the owner's order, empty when the selection is empty. `kept`: the owner quit, and what is
  // offered is the shell's own copy of one of its types.
  struct Change {
    Selection selection = Selection::clipboard;
    std::uint64_t serial = 0;
    std::vector<std::string> types;
    bool kept = false;
  };
  using ChangeHandler = std::function<void(const Change&)>;

  // The extension's interface version this program speaks.
  static constexpr std::uint32_t kVersion = 1;

  // Why there is no client: the sentence for the user.
  enum class Problem { notRunning, refused, otherVersion };
  static std::string describe(Problem problem);

  // Starts watching through the extension on `bus`: `changed` is called from the event loop with
  // the current state of both selections, then at every change. Absent, with `problem` set, when
  // the extension does not answer, refuses this program or speaks another version.
  static std::unique_ptr<ShellExtensionClient> connect(const QDBusConnection& bus,
                                                       ChangeHandler changed, Problem& problem);
  ~ShellExtensionClient() override;

  // Asks the extension to write `type` of the selection's content `serial` into `fd`, which the
  // call takes, and to close it once the owner's bytes are written, at once when `serial` is no
  // longer the content or when a newer change comes. Any thread; returns without waiting.
  void read(Selection selection, std::uint64_t serial, const std::string& type, int fd);

  // Makes `data` as `type` the selection's whole content; the serial of that change, absent when
  // the extension did not take it. Waits for the extension's answer, a bounded time.
  std::optional<std::uint64_t> set(Selection selection, const std::string& type,
                                   const std::string& data);

  // The windows, named by the shell's id for them (0: none), and the keyboard. Each waits for the
  // extension's answer, a bounded time; none when it gave none.
  struct WindowInfo {
    bool focused = false;
    std::string windowClass;  // a Wayland window's app id
  };
  std::uint64_t frontWindow();
  std::optional<WindowInfo> windowInfo(std::uint64_t window);
  void activate(std::uint64_t window);
  // The modifiers held now, as Clutter's mask.
  std::optional<std::uint32_t> modifiers();
  // Types the key at evdev code `key` with the keys `modifiers` (evdev codes) held around it.
  bool keyStroke(std::uint16_t key, const std::vector<std::uint16_t>& modifiers);

 private slots:
  void onSelectionChanged(const QDBusMessage& message);

 private:
  ShellExtensionClient(const QDBusConnection& bus, ChangeHandler changed);

  QDBusConnection bus_;
  ChangeHandler changed_;
};

}  // namespace ravelstash
