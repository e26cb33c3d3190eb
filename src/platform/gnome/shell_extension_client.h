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
  static constexpr std::uint32_t kVersion = 2;

  // Why there is no client: the extension does not answer (`notRunning`: not enabled, or not
  // loaded since), GNOME Shell has it but does not run it (`outOfDate`: not made for this
  // release; `failed`: its enable() failed, with the shell's error), it refuses this program, or
  // it speaks another version. `shellVersion`: GNOME Shell's release, where the shell told it.
  struct Problem {
    enum class Kind { notRunning, outOfDate, failed, refused, otherVersion };
    Kind kind = Kind::notRunning;
    std::string shellVersion;
    std::string shellError;
  };
  // The sentence for the user: in English for the log, or with `translated` in the user's
  // language.
  static std::string describe(const Problem& problem, bool translated = false);

  // Starts watching through the extension on `bus`: `changed` is called from the event loop with
  // the current state of both selections, then at every change. Absent, with `problem` set, when
  // the extension does not answer, refuses this program or speaks another version; when it does
  // not answer, GNOME Shell is asked why.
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

  // The global shortcut, by X keycode and X modifier mask (Shift 1, Control 4, Mod1 8, Mod4
  // 0x40), in place of the one bound before. Absent when the extension did not answer.
  struct Binding {
    bool bound = false;
    std::string takenBy;  // when refused: what the shell uses it for, if it has a name
  };
  std::optional<Binding> bindShortcut(std::uint32_t keycode, std::uint32_t modifiers);
  void unbindShortcut();
  // Called from the event loop at each press of the bound shortcut.
  std::function<void()> onShortcut;

  // The monitors, in the shell's coordinates (top left origin), and the pointer.
  struct Monitor {
    int x = 0, y = 0, width = 0, height = 0;
    int workX = 0, workY = 0, workWidth = 0, workHeight = 0;  // where windows may go
  };
  struct Monitors {
    std::size_t primary = 0;
    std::vector<Monitor> monitors;
  };
  std::optional<Monitors> monitors();
  struct PointerPosition {
    int x = 0, y = 0;
  };
  std::optional<PointerPosition> pointer();
  // This program's window of app id `appId` goes to (x, y) now and whenever it is shown, and
  // takes the keyboard when it appears. Returns without waiting.
  void placeWindow(const std::string& appId, int x, int y);

  // The status menu in the shell's top bar, with the theme's `icon`; an empty label is a
  // separator. No items: no menu. Returns without waiting.
  struct MenuItem {
    std::uint32_t id = 0;
    bool enabled = true;
    std::string label;
  };
  void setStatusMenu(const std::string& icon, const std::vector<MenuItem>& items);
  // Called from the event loop with the id of the item the user chose, and as the menu opens.
  std::function<void(std::uint32_t)> onStatusMenuItem;
  std::function<void()> onStatusMenuOpened;

 private slots:
  void onSelectionChanged(const QDBusMessage& message);
  void shortcutPressed();
  void statusMenuActivated(uint item);
  void statusMenuOpened();

 private:
  ShellExtensionClient(const QDBusConnection& bus, ChangeHandler changed);

  QDBusConnection bus_;
  ChangeHandler changed_;
};

}  // namespace ravelstash
